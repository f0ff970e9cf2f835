#include "platform/display_memory.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/cell_words.h"

namespace platform {

DisplayMemory::DisplayMemory(int width, int height)
    : width_(width),
      height_(height),
      cells_(static_cast<std::size_t>(width * height)),
      rowStart_(static_cast<std::size_t>(height)),
      changed_(static_cast<std::size_t>(height), kWholeRowChanged),
      changedColumns_(static_cast<std::size_t>(height)) {
    // The table starts in screen order: with 80 columns the rows begin at 0, 80, 160 and so on.
    for (std::size_t row = 0; row < rowStart_.size(); ++row)
        rowStart_[row] = static_cast<std::uint32_t>(row * static_cast<std::size_t>(width));
}

void DisplayMemory::putCharacters(int row, int column, std::string_view characters, std::uint8_t attribute) {
    assert(column >= 1 && column - 1 + static_cast<int>(characters.size()) <= width_);
    Cell* const target = rowCellsToChange(row) + (column - 1);
    const std::size_t count = characters.size();
    bool changed = false;
    if (count >= 4) {
        // Four cells at a time, the last four overlapping those before them
        // (stored already, so they compare equal), noting any difference.
        // Measured by bench/screen_lines.sh, with the row comparisons by
        // words and the sixteen-cell fills: the listing's computing went
        // from 4.1-4.2 ms to 2.6-2.8 ms (about 1,240 to 870 instructions a
        // line under callgrind).
        cell_words::Word differences = 0;
        auto putFour = [&](std::size_t at) {
            const cell_words::Word four = cell_words::fromCharacters(characters.data() + at, attribute);
            // The load must come before the store, or the comparison would find the new cells
            // equal to themselves.
            differences |= cell_words::load(target + at) ^ four;
            cell_words::store(target + at, four);
        };
        // Ten characters go as blocks at 0 and 4, then the last at 6, which stores cells 6 and 7
        // again. The strict comparison leaves the final block to the call below, so eight
        // characters take just two blocks.
        for (std::size_t done = 0; done + 4 < count; done += 4) putFour(done);
        putFour(count - 4);
        changed = differences != 0;
    } else {
        for (std::size_t done = 0; done < count; ++done) {
            const Cell cell{static_cast<std::uint8_t>(characters[done]), attribute};
            changed |= !(target[done] == cell);
            target[done] = cell;
        }
    }
    // The range covers the whole text even when a single cell differs, as differences does not
    // tell which one.
    if (changed) noteChange(row, column, column - 1 + static_cast<int>(count));
}

void DisplayMemory::fillRow(int row, int fromColumn, int toColumn, Cell cell) {
    if (fromColumn > toColumn) return;
    assert(fromColumn >= 1 && toColumn <= width_);
    Cell* const target = rowCellsToChange(row) + (fromColumn - 1);
    const auto count = static_cast<std::size_t>(toColumn - fromColumn + 1);
    // The cells already as wanted are left, four at a time where they can be.
    std::size_t same = 0;
    const cell_words::Word four = cell_words::repeated(cell);
    while (same + 4 <= count && cell_words::load(target + same) == four) same += 4;
    while (same < count && target[same] == cell) ++same;
    if (same == count) return;
    cell_words::fill(target + same, count - same, cell);
    noteChange(row, fromColumn + static_cast<int>(same), toColumn);
}

void DisplayMemory::scrollUp(int top, int bottom, std::uint8_t attribute) {
    assert(top >= 1 && bottom <= height_ && top <= bottom);
    const Cell blank{' ', attribute};
    // Must run before the table turns, while the observer can still read the rows at their old
    // places.
    const bool blankShown = observer_ != nullptr && observer_->beforeScroll(*this, top, bottom, blank);
    // The top row's cells become the new blank bottom row.
    std::uint32_t* const starts = rowStart_.data() + (top - 1);
    const std::uint32_t topStart = starts[0];
    // The ranges overlap, hence memmove. Rows starting at 0, 80, 160 come to start at 80, 160, 0;
    // when top equals bottom nothing moves and the row is just blanked.
    std::memmove(starts, starts + 1, static_cast<std::size_t>(bottom - top) * sizeof *starts);
    starts[bottom - top] = topStart;
    // The table is already turned, so bottom now leads to the cells of the old top row.
    cell_words::fill(rowCellsToChange(bottom), static_cast<std::size_t>(width_), blank);
    // An observer has scrolled its own copy of the rows, which were up to date.
    unsigned char* const flags = changed_.data();
    std::memset(flags + (top - 1), observer_ == nullptr ? kWholeRowChanged : kUnchanged,
                static_cast<std::size_t>(bottom - top));
    flags[bottom - 1] = blankShown ? kUnchanged : kWholeRowChanged;
}

std::string DisplayMemory::rowText(int row) const {
    const Cell* cells = rowCells(row);
    std::string text(static_cast<std::size_t>(width_), ' ');
    for (int column = 0; column < width_; ++column)
        text[static_cast<std::size_t>(column)] = static_cast<char>(cells[column].character);
    return text;
}

int DisplayMemory::firstChangedRow(int from, int to) const {
    assert(from >= 1 && to <= height_);
    const unsigned char* const flags = changed_.data();
    int row = from;
    // Eight flags at a time while they are all clear.
    for (std::uint64_t eight; row + 7 <= to; row += 8) {
        std::memcpy(&eight, flags + (row - 1), sizeof eight);
        if (eight != 0) {
            // The first flag in memory is the lowest byte on a little-endian machine.
            const int first =
                std::endian::native == std::endian::little ? std::countr_zero(eight) : std::countl_zero(eight);
            // The set bit lies somewhere inside its flag's byte, and the division drops that
            // offset: kColumnsChanged in the fourth flag gives bit 25 on a little-endian machine,
            // and 25 / 8 is 3, so row + 3.
            return row + first / 8;
        }
    }
    // Takes the rows left over when fewer than eight remain.
    for (; row <= to; ++row)
        if (flags[row - 1] != 0) return row;
    return 0;
}

void DisplayMemory::clearChanged() { std::fill(changed_.begin(), changed_.end(), kUnchanged); }

void DisplayMemory::markAllChanged() { std::fill(changed_.begin(), changed_.end(), kWholeRowChanged); }

void DisplayMemory::markRowsChanged(int from, int to) {
    // The range may reach outside the grid: with 25 rows, 20 to 30 marks 20 to 25, and 26 to 30
    // marks nothing.
    from = std::max(from, 1);
    to = std::min(to, height_);
    if (from > to) return;
    std::fill(changed_.begin() + (from - 1), changed_.begin() + to, kWholeRowChanged);
}

}  // namespace platform
