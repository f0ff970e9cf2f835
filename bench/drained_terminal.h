// A pseudo-terminal of 80 x 25 in raw mode whose other side a reader thread
// drains, for the benchmarks that write into a terminal; and a command run
// with its standard output on such a terminal, for the baselines.
#pragma once

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace bench {

class DrainedTerminal {
public:
    DrainedTerminal() {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        termios settings{};
        ::tcgetattr(slave_, &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(slave_, TCSANOW, &settings);
        reader_ = std::thread([this] {
            char buffer[65536];
            while (::read(master_, buffer, sizeof buffer) > 0) {
            }
        });
    }
    ~DrainedTerminal() {
        closeSlave();
        reader_.join();
        ::close(master_);
    }
    DrainedTerminal(const DrainedTerminal&) = delete;
    DrainedTerminal& operator=(const DrainedTerminal&) = delete;

    int slave() const { return slave_; }
    void closeSlave() {
        if (slave_ >= 0) ::close(slave_);
        slave_ = -1;
    }
    // Waits until everything written has been read.
    void drain() {
        closeSlave();
        reader_.join();
        reader_ = std::thread([] {});
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
};

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs a command (argv style, ending in nullptr) with its standard output on a
// drained terminal; the seconds until the terminal has taken everything, or a
// negative number when the command failed.
inline double secondsOfCommandInTerminal(char** command) {
    DrainedTerminal terminal;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(terminal.slave(), STDOUT_FILENO);
        ::execvp(command[0], command);
        std::_Exit(127);
    }
    terminal.closeSlave();
    int status = 0;
    ::waitpid(child, &status, 0);
    terminal.drain();
    const double seconds = secondsSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

}  // namespace bench
