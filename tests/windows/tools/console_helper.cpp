// Attaches to the console of a process and answers a test's commands about
// it, one a line on standard input, each answered on standard output:
//   screen          the active screen buffer: "size W H", "window L T R B",
//                   "cursor ROW COLUMN VISIBLE SIZE" (counted from 1), "mode M",
//                   then H lines of W cells, each four hex digits of its
//                   character (UTF-16) and two of its attribute; then "end"
//   key VK SCAN CHARACTER STATE [up]
//                   writes one key event record (numbers in hex): the key
//                   down and then up, or with "up" the release alone
//   down VK SCAN CHARACTER STATE
//                   the key down alone (Ctrl+C as a console takes it)
//   input           the console input's mode: "mode M"
//   terminate       ends the process (exit code 1): "ok"
//   quit
// The helper ignores Ctrl+C, which reaches every process of the console.
//   console_helper.exe PID
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Standard input and output as they were at start (the test's pipes); the
// C runtime's streams are not used, so that nothing waits in their buffers.
HANDLE commandsIn = INVALID_HANDLE_VALUE;
HANDLE answersOut = INVALID_HANDLE_VALUE;
std::string answer;

void say(const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    answer.append(text, static_cast<std::size_t>(std::max(0, std::min<int>(length, sizeof text - 1))));
}

void sendAnswer() {
    std::size_t done = 0;
    while (done < answer.size()) {
        DWORD written = 0;
        if (!::WriteFile(answersOut, answer.data() + done, static_cast<DWORD>(answer.size() - done), &written, nullptr))
            break;
        done += written;
    }
    answer.clear();
}

// The next command line; false at the end of the input.
bool nextCommand(std::string& command) {
    static std::string pending;
    for (;;) {
        const std::size_t end = pending.find('\n');
        if (end != std::string::npos) {
            command = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!command.empty() && command.back() == '\r') command.pop_back();
            return true;
        }
        char bytes[1];  // one at a time: Wine fills a larger read of a pipe before it returns
        DWORD got = 0;
        if (!::ReadFile(commandsIn, bytes, sizeof bytes, &got, nullptr) || got == 0) return false;
        pending.append(bytes, got);
    }
}

HANDLE openConsole(const wchar_t* name) {
    return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         0, nullptr);
}

void showScreen() {
    // The active screen buffer, which the program may have changed.
    const HANDLE out = openConsole(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    CONSOLE_CURSOR_INFO cursor{};
    DWORD mode = 0;
    if (out == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(out, &info) ||
        !::GetConsoleCursorInfo(out, &cursor)) {
        say("error %lu\nend\n", ::GetLastError());
        if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
        return;
    }
    ::GetConsoleMode(out, &mode);
    const int width = info.dwSize.X;
    const int height = info.dwSize.Y;
    say("size %d %d\n", width, height);
    say("window %d %d %d %d\n", info.srWindow.Left, info.srWindow.Top, info.srWindow.Right, info.srWindow.Bottom);
    say("cursor %d %d %d %lu\n", info.dwCursorPosition.Y + 1, info.dwCursorPosition.X + 1, cursor.bVisible ? 1 : 0,
        cursor.dwSize);
    say("mode %lx\n", mode);
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width));
    std::vector<char> line(static_cast<std::size_t>(width) * 6 + 1);
    for (int row = 0; row < height; ++row) {
        SMALL_RECT region{0, static_cast<SHORT>(row), static_cast<SHORT>(width - 1), static_cast<SHORT>(row)};
        if (!::ReadConsoleOutputW(out, cells.data(), COORD{static_cast<SHORT>(width), 1}, COORD{0, 0}, &region))
            std::memset(cells.data(), 0, cells.size() * sizeof(CHAR_INFO));
        for (int column = 0; column < width; ++column)
            std::snprintf(line.data() + column * 6, 7, "%04x%02x",
                          static_cast<unsigned>(cells[static_cast<std::size_t>(column)].Char.UnicodeChar),
                          static_cast<unsigned>(cells[static_cast<std::size_t>(column)].Attributes & 0xFF));
        answer.append(line.data()).append(1, '\n');
    }
    say("end\n");
    ::CloseHandle(out);
}

void writeKey(HANDLE input, const char* arguments, bool downOnly) {
    unsigned virtualKey = 0, scan = 0, character = 0;
    unsigned long state = 0;
    char release[8] = "";
    const int count = std::sscanf(arguments, "%x %x %x %lx %7s", &virtualKey, &scan, &character, &state, release);
    if (count < 4) {
        say("error bad key\n");
        return;
    }
    INPUT_RECORD records[2]{};
    for (INPUT_RECORD& record : records) {
        record.EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = static_cast<WORD>(virtualKey);
        key.wVirtualScanCode = static_cast<WORD>(scan);
        key.uChar.UnicodeChar = static_cast<WCHAR>(character);
        key.dwControlKeyState = state;
    }
    records[0].Event.KeyEvent.bKeyDown = TRUE;
    records[1].Event.KeyEvent.bKeyDown = FALSE;
    const bool upOnly = std::strcmp(release, "up") == 0;
    const INPUT_RECORD* first = upOnly ? &records[1] : &records[0];
    const DWORD length = downOnly || upOnly ? 1 : 2;
    DWORD written = 0;
    if (!::WriteConsoleInputW(input, first, length, &written)) {
        say("error %lu\n", ::GetLastError());
        return;
    }
    say("ok\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: console_helper.exe PID\n");
        return 2;
    }
    commandsIn = ::GetStdHandle(STD_INPUT_HANDLE);
    answersOut = ::GetStdHandle(STD_OUTPUT_HANDLE);
    // A console Wine or Windows gave the helper itself is left first.
    ::FreeConsole();
    // The console may still be on its way to a program just started.
    const auto pid = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
    bool attached = false;
    for (int attempt = 0; attempt < 500 && !(attached = ::AttachConsole(pid)); ++attempt) ::Sleep(10);
    if (!attached) {
        say("error attach %lu\n", ::GetLastError());
        sendAnswer();
        return 1;
    }
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    const HANDLE input = openConsole(L"CONIN$");
    say("attached\n");
    sendAnswer();
    std::string line;
    while (nextCommand(line)) {
        const char* command = line.c_str();
        if (std::strcmp(command, "screen") == 0) {
            showScreen();
        } else if (std::strncmp(command, "key ", 4) == 0) {
            writeKey(input, command + 4, false);
        } else if (std::strncmp(command, "down ", 5) == 0) {
            writeKey(input, command + 5, true);
        } else if (std::strcmp(command, "input") == 0) {
            DWORD mode = 0;
            ::GetConsoleMode(input, &mode);
            say("mode %lx\n", mode);
        } else if (std::strcmp(command, "terminate") == 0) {
            const HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, pid);
            const bool ended = process != nullptr && ::TerminateProcess(process, 1);
            if (process != nullptr) ::CloseHandle(process);
            say(ended ? "ok\n" : "error %lu\n", ::GetLastError());
        } else if (std::strcmp(command, "quit") == 0) {
            break;
        } else {
            say("error unknown command\n");
        }
        sendAnswer();
    }
    return 0;
}
