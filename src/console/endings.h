// The normal end and the break ending. Both are requests carried to the
// program's top (startProgram), which closes the channels, writes what the
// ending writes, puts the machine back and returns the exit code.
#pragma once

namespace console {

struct NormalEndRequested {};
struct BreakRequested {};

// The normal end: exit code 0, nothing written, no key awaited.
[[noreturn]] void endProgram();
// The break ending: "*Break*" at the cursor, then the error ending with exit code 0.
[[noreturn]] void endOnBreak();

}  // namespace console
