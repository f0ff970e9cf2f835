#include "console/line_on_screen.h"

#include <algorithm>

namespace console {

LineOnScreen::LineOnScreen(Console& console, bool shown)
    : console_(console), shown_(shown), startRow_(console.cursorRow()), startColumn_(console.cursorColumn()) {
    // A prompt that ended in the last column leaves the cursor past the end:
    // the line then starts on column 1 of the next row, and the cursor goes there now.
    placeCursor(0);
}

void LineOnScreen::show(std::string_view before, std::string_view after, std::size_t editPosition) {
    if (!shown_) return;
    const auto differ = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    const auto firstChanged = static_cast<std::size_t>(differ.second - after.begin());
    for (std::size_t position = firstChanged; position < after.size(); ++position) put(position, after[position]);
    for (std::size_t position = after.size(); position < before.size(); ++position) put(position, ' ');
    text_ = after;
    placeCursor(editPosition);
}

void LineOnScreen::placeCursor(std::size_t position) {
    if (!shown_) return;
    const Place place = placeOf(position);
    // Only a line longer than the scroll area (a very small screen) can have
    // its start scrolled off the top; the cursor then waits on the top row.
    console_.moveCursor(std::max(place.row, 1), place.column);
    console_.showAnswer(text_, position);
}

void LineOnScreen::end(platform::AnswerEnd how) {
    if (shown_) console_.endAnswer(how);
}

LineOnScreen::Place LineOnScreen::placeOf(std::size_t position) {
    const int width = console_.width();
    const int offset = startColumn_ - 1 + static_cast<int>(position);
    int row = startRow_ + offset / width;
    while (row > console_.scrollAreaBottom()) {
        console_.scrollUp();
        --startRow_;
        --row;
    }
    return Place{row, offset % width + 1};
}

void LineOnScreen::put(std::size_t position, char character) {
    const Place place = placeOf(position);
    if (place.row >= 1) console_.putCell(place.row, place.column, static_cast<std::uint8_t>(character));
}

}  // namespace console
