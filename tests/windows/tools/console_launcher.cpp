// Starts a console program in a console of its own with no window
// (CREATE_NO_WINDOW), which is how a test gets a console without a display:
//   console_launcher.exe [--before LINES] PROGRAM [ARGUMENT...]
// It starts itself in the new console, and that second launcher starts the
// program there. With --before, the console first shows that many numbered
// lines, the cursor below them (so that a test can see them come back after
// the program), and the launcher prints the console's state then, as
// "console WIDTH HEIGHT LEFT TOP RIGHT BOTTOM ROW COLUMN VISIBLE SIZE
// OUTPUTMODE INPUTMODE" (the modes in hex, the cursor counted from 1).
// Prints "pid N" once the program runs, so that the console helper can
// attach to its console, and "exit N" when it has ended, with whose code the
// launcher then ends.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

std::wstring quoted(const wchar_t* argument) {
    std::wstring text = L"\"";
    for (const wchar_t* c = argument; *c != 0; ++c) {
        if (*c == L'"') text += L'\\';
        text += *c;
    }
    return text + L"\"";
}

// The command line of the arguments from first on.
std::wstring commandLineOf(int argc, wchar_t** argv, int first) {
    std::wstring line;
    for (int n = first; n < argc; ++n) line += (n > first ? L" " : L"") + quoted(argv[n]);
    return line;
}

HANDLE openConsole(const wchar_t* name, bool inherited) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, inherited ? TRUE : FALSE};
    return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                         OPEN_EXISTING, 0, nullptr);
}

void say(const char* text) {
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// Writes the lines into the console and tells its state.
void showLinesBefore(int lines) {
    const HANDLE out = openConsole(L"CONOUT$", false);
    for (int line = 1; line <= lines; ++line) {
        wchar_t text[64];
        const int length = std::swprintf(text, 64, L"before the program, line %d\r\n", line);
        DWORD written = 0;
        ::WriteConsoleW(out, text, static_cast<DWORD>(length), &written, nullptr);
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    CONSOLE_CURSOR_INFO cursor{};
    DWORD outputMode = 0;
    DWORD inputMode = 0;
    ::GetConsoleScreenBufferInfo(out, &info);
    ::GetConsoleCursorInfo(out, &cursor);
    ::GetConsoleMode(out, &outputMode);
    const HANDLE in = openConsole(L"CONIN$", false);
    ::GetConsoleMode(in, &inputMode);
    char state[160];
    std::snprintf(state, sizeof state, "console %d %d %d %d %d %d %d %d %d %lu %lx %lx\n", info.dwSize.X, info.dwSize.Y,
                  info.srWindow.Left, info.srWindow.Top, info.srWindow.Right, info.srWindow.Bottom,
                  info.dwCursorPosition.Y + 1, info.dwCursorPosition.X + 1, cursor.bVisible ? 1 : 0, cursor.dwSize,
                  outputMode, inputMode);
    say(state);
    ::CloseHandle(in);
    ::CloseHandle(out);
}

// Waits for a process and gives its exit code.
DWORD waitFor(const PROCESS_INFORMATION& process) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

// In the new console: the lines, then the program with the console as its standard streams.
int inside(int linesBefore, const std::wstring& program) {
    if (linesBefore > 0) showLinesBefore(linesBefore);
    const HANDLE in = openConsole(L"CONIN$", true);
    const HANDLE out = openConsole(L"CONOUT$", true);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = out;
    std::wstring commandLine = program;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &process)) {
        std::fprintf(stderr, "console_launcher: cannot start the program (error %lu)\n", ::GetLastError());
        return 2;
    }
    // Ctrl+C reaches every process of the console: this one waits on.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    char line[64];
    std::snprintf(line, sizeof line, "pid %lu\n", process.dwProcessId);
    say(line);
    const DWORD code = waitFor(process);
    std::snprintf(line, sizeof line, "exit %lu\n", code);
    say(line);
    return static_cast<int>(code);
}

// Outside: this launcher again in a new console with no window, its output passed on.
int outside(int linesBefore, const std::wstring& program) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    ::CreatePipe(&reading, &writing, &inherited, 0);
    ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = quoted(self) + L" --inside " + std::to_wstring(linesBefore) + L" " + program;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = writing;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &process)) {
        std::fprintf(stderr, "console_launcher: cannot start itself (error %lu)\n", ::GetLastError());
        return 2;
    }
    ::CloseHandle(writing);
    char bytes[4096];
    DWORD got = 0;
    while (::ReadFile(reading, bytes, sizeof bytes, &got, nullptr) && got > 0) {
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes, got, &written, nullptr);
    }
    return static_cast<int>(waitFor(process));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool inner = argc >= 4 && std::wcscmp(argv[1], L"--inside") == 0;
    const bool before = argc >= 4 && std::wcscmp(argv[1], L"--before") == 0;
    const int lines = inner || before ? std::wcstol(argv[2], nullptr, 10) : 0;
    const int first = inner || before ? 3 : 1;
    if (first >= argc) {
        std::fprintf(stderr, "usage: console_launcher.exe [--before LINES] PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const std::wstring program = commandLineOf(argc, argv, first);
    return inner ? inside(lines, program) : outside(lines, program);
}
