// The view of the display memory: the terminal on Linux, nothing at all in the
// in-memory platform. The console writes the grid; the view shows it.
//
// A terminal that is shared with other programs (standard output goes
// elsewhere while the keys come from it) or that cannot move its cursor is a
// line device: it shows no grid, only a transcript of what the console
// writes, line after line, and the answer being typed where its cursor
// stands. Such a view says so with isLineDevice, and the console then tells
// it the transcript and the answer besides writing the grid.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// How the typing of an answer ends on a line device.
enum class AnswerEnd {
    TakenBack,  // Enter: the transcript brings the finished text next, in its place
    Kept,       // the break: the text stays as typed, and "*Break*" follows it
};

class Terminal {
public:
    virtual ~Terminal() = default;
    // Sends what changed in the display memory (and the cursor) to the screen
    // and flushes it. Called before every wait and at every ending.
    virtual void present() = 0;
    // Sounds the bell on the screen.
    virtual void bell() = 0;

    // Whether the terminal is a line device, which is told the transcript.
    virtual bool isLineDevice() const { return false; }
    // Transcript bytes: texts (code page 437), CR LF line ends and BEL, as a
    // redirected standard output receives them.
    virtual void transcribe(std::string_view) {}
    // The answer as it stands, and the cursor's place in it (0 to its length).
    virtual void showAnswer(std::string_view, std::size_t) {}
    // The typing of the answer is over.
    virtual void endAnswer(AnswerEnd) {}
};

}  // namespace platform
