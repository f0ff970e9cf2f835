// A pseudo-terminal of 80 x 25 in raw mode whose other side a reader thread
// drains, for the benchmarks that write into a terminal; a command run with
// its standard output on such a terminal, for the baselines; and the two in
// turn, round after round, inside one benchmark process.
#pragma once

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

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

// The seconds until a drained terminal has taken all that write sends it.
inline double secondsInTerminal(const std::function<void(int slave)>& write) {
    DrainedTerminal terminal;
    const auto start = std::chrono::steady_clock::now();
    write(terminal.slave());
    terminal.drain();
    return secondsSince(start);
}

// Runs each of the runs in turn (each giving its seconds, negative when it
// failed), rounds times over, and gives the best seconds of each: -1 for one
// that failed. Before every run, listing or baseline alike, warmUp does the
// same untimed work: on this kind of machine a processor that has been
// waiting computes far slower for its first tens of milliseconds, and a run
// of a few milliseconds would measure that instead of itself.
inline std::vector<double> bestOfAlternated(int rounds, const std::function<void()>& warmUp,
                                            const std::vector<std::function<double()>>& runs) {
    std::vector<double> best(runs.size(), 1e9);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t run = 0; run < runs.size(); ++run) {
            if (best[run] < 0) continue;
            warmUp();
            const double seconds = runs[run]();
            best[run] = seconds < 0 ? -1 : std::min(best[run], seconds);
        }
    }
    return best;
}

}  // namespace bench
