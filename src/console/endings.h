// The break ending. Ctrl+C or Ctrl+Break comes from deep inside the line
// editor, so it is carried as an exception to the program's top
// (startProgram), which closes the channels, writes "*Break*", waits for a key
// at the console, puts the machine back and returns the exit code. The normal
// end needs no such request: it is the screen flow returning.
#pragma once

namespace console {

struct BreakRequested {};

// The break ending: "*Break*" at the cursor, then the error ending with exit code 0.
[[noreturn]] void endOnBreak();

}  // namespace console
