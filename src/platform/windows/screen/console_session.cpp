/*
 * Decides at construction whether the program draws on a console, then swaps in its own screen
 * buffer and input mode, which putBack undoes. buffer_ carries the outcome: it stays
 * INVALID_HANDLE_VALUE on every early return, and active() reads it. original_ has to be opened
 * before the new buffer is made active, because CONOUT$ opens whichever buffer is active at that
 * moment.
 */
#include "platform/windows/screen/console_session.h"

#include <algorithm>

namespace platform::windows_host {

namespace {

bool isConsole(DWORD standardHandle) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(standardHandle), &mode) != 0;
}

// CONOUT$ and CONIN$ reach the console even where a standard handle is redirected, so one console
// stream is enough.
HANDLE openConsole(const wchar_t* name) {
    return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         0, nullptr);
}

// Resetting the handle makes a second call harmless: the destructor runs over handles that a
// failed start has already closed.
void closeIfOpen(HANDLE& handle) {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
}

}  // namespace

ConsoleSession::ConsoleSession() {
    if (!isConsole(STD_INPUT_HANDLE) && !isConsole(STD_OUTPUT_HANDLE)) return;
    original_ = openConsole(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO found{};
    if (original_ == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(original_, &found)) {
        closeIfOpen(original_);
        return;
    }
    // srWindow is inclusive at both ends: Left 0 and Right 79 are 80 columns.
    const int columns = found.srWindow.Right - found.srWindow.Left + 1;
    if (columns < 40) {
        startProblem_ =
            "the console window is too narrow (" + std::to_string(columns) + " columns; the program needs at least 40)";
        closeIfOpen(original_);
        return;
    }
    width_ = columns >= 80 ? 80 : 40;
    takeOver(found);
}

void ConsoleSession::takeOver(const CONSOLE_SCREEN_BUFFER_INFO& found) {
    buffer_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer_ == INVALID_HANDLE_VALUE || buffer_ == nullptr) {
        buffer_ = INVALID_HANDLE_VALUE;
        closeIfOpen(original_);
        return;
    }
    // The window always fits in the buffer: first a window no larger than
    // the screen, then the buffer of the screen's size, then the window the
    // whole buffer (which a console too small to show it refuses).
    const auto columns = static_cast<SHORT>(width_);
    const auto rows = static_cast<SHORT>(kRows);
    const SHORT windowColumns = found.srWindow.Right - found.srWindow.Left + 1;
    const SHORT windowRows = found.srWindow.Bottom - found.srWindow.Top + 1;
    // For an 80 by 25 screen in a 120 by 20 window this is 0 to 79 and 0 to 19.
    const SMALL_RECT smaller{0, 0, static_cast<SHORT>(std::min(columns, windowColumns) - 1),
                             static_cast<SHORT>(std::min(rows, windowRows) - 1)};
    ::SetConsoleWindowInfo(buffer_, TRUE, &smaller);
    ::SetConsoleScreenBufferSize(buffer_, COORD{columns, rows});
    const SMALL_RECT whole{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    ::SetConsoleWindowInfo(buffer_, TRUE, &whole);
    // Cells are written as cells; the mode matters only to the bell, which
    // processed output sounds instead of showing.
    ::SetConsoleMode(buffer_, ENABLE_PROCESSED_OUTPUT);
    const CONSOLE_CURSOR_INFO hidden{25, FALSE};
    ::SetConsoleCursorInfo(buffer_, &hidden);
    ::SetConsoleActiveScreenBuffer(buffer_);

    input_ = openConsole(L"CONIN$");
    if (input_ != INVALID_HANDLE_VALUE && ::GetConsoleMode(input_, &inputMode_)) {
        // Set only once the old mode has been read, so that putBack never writes back a mode that
        // was not found.
        inputModeSet_ = true;
        ::SetConsoleMode(input_, ENABLE_PROCESSED_INPUT);
    }
}

ConsoleSession::~ConsoleSession() {
    // Before the handles close, since putBack still uses original_ and input_.
    putBack();
    closeIfOpen(buffer_);
    closeIfOpen(original_);
    closeIfOpen(input_);
}

void ConsoleSession::putBack() {
    if (putBack_) return;
    putBack_ = true;
    if (inputModeSet_) ::SetConsoleMode(input_, inputMode_);
    // A valid buffer_ implies an open original_: takeOver closes original_ only when creating the
    // buffer failed.
    if (buffer_ != INVALID_HANDLE_VALUE) ::SetConsoleActiveScreenBuffer(original_);
}

}  // namespace platform::windows_host
