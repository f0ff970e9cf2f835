// A named pipe for the program to print to, whose reader misbehaves:
//   printer_pipe.exe NAME stall|leave
// It makes \\.\pipe\NAME (one instance, 4 KB of buffer) and prints "ready";
// with "stall" it never reads a byte, with "leave" it disconnects the
// printer as soon as it connects, as a reader that has gone. It ends when
// its standard input ends.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kBuffer = 4096;

DWORD WINAPI leaveOnConnect(void* server) {
    if (::ConnectNamedPipe(server, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED) ::DisconnectNamedPipe(server);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "stall") != 0 && std::strcmp(argv[2], "leave") != 0)) {
        std::fprintf(stderr, "usage: printer_pipe NAME stall|leave\n");
        return 2;
    }
    const std::string name = std::string("\\\\.\\pipe\\") + argv[1];
    const HANDLE server = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, kBuffer,
                                             kBuffer, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "printer_pipe: cannot make %s: error %lu\n", name.c_str(), ::GetLastError());
        return 1;
    }
    if (std::strcmp(argv[2], "leave") == 0) ::CreateThread(nullptr, 0, leaveOnConnect, server, 0, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);
    char byte;
    DWORD got = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got > 0) {
    }
    ::ExitProcess(0);
}
