// The signal policy: every disposition it sets, the signals it leaves ignored,
// the dispositions put back when it is cleared, and an ending by a signal that
// writes out what waited for standard output before the program dies of it.
#include "platform/linux/process/signal_policy.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/linux/process/linux_standard_streams.h"

namespace {

using platform::linux_host::clearSignalPolicy;
using platform::linux_host::setSignalPolicy;

struct sigaction dispositionOf(int signal) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now;
}

enum class Expected { Ignored, Handled, HandledInterrupting };

TEST(SignalPolicy, SetsEveryDispositionAndClearingPutsThemBack) {
    struct {
        int signal;
        Expected expected;
    } cases[] = {
        {SIGPIPE, Expected::Ignored}, {SIGXFSZ, Expected::Ignored}, {SIGINT, Expected::HandledInterrupting},
        {SIGTERM, Expected::Handled}, {SIGHUP, Expected::Handled},  {SIGQUIT, Expected::Handled},
        {SIGXCPU, Expected::Handled}, {SIGUSR1, Expected::Handled}, {SIGUSR2, Expected::Handled},
        {SIGALRM, Expected::Handled}, {SIGSEGV, Expected::Handled}, {SIGBUS, Expected::Handled},
        {SIGFPE, Expected::Handled},  {SIGILL, Expected::Handled},  {SIGABRT, Expected::Handled},
        {SIGTSTP, Expected::Handled}, {SIGCONT, Expected::Handled}, {SIGWINCH, Expected::Handled},
    };
    // What was there before: the defaults, or a sanitizer's own fault handlers.
    // A signal an earlier test of this process left ignored (SIGPIPE, as the
    // program ignores it) is taken back to its default for the test and left
    // ignored again after it, since the policy keeps an ignored signal ignored.
    std::vector<int> ignoredBefore;
    std::vector<void (*)(int)> before;
    for (const auto& c : cases) {
        if (dispositionOf(c.signal).sa_handler == SIG_IGN) {
            ignoredBefore.push_back(c.signal);
            ::signal(c.signal, SIG_DFL);
        }
        before.push_back(dispositionOf(c.signal).sa_handler);
    }
    // Without a terminal the program sets no disposition a terminal alone needs.
    setSignalPolicy();
    for (const int terminalOnly : {SIGTSTP, SIGCONT, SIGWINCH})
        EXPECT_EQ(dispositionOf(terminalOnly).sa_handler, SIG_DFL) << terminalOnly;
    platform::linux_host::setTerminalSignalPolicy();
    const sigset_t ignored = platform::linux_host::signalsIgnoredByPolicy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        const struct sigaction now = dispositionOf(c.signal);
        EXPECT_EQ(sigismember(&ignored, c.signal) == 1, c.expected == Expected::Ignored);
        if (c.expected == Expected::Ignored) {
            EXPECT_EQ(now.sa_handler, SIG_IGN);
            continue;
        }
        EXPECT_NE(now.sa_handler, SIG_IGN);
        EXPECT_NE(now.sa_handler, SIG_DFL);
        EXPECT_NE(now.sa_handler, before[static_cast<std::size_t>(&c - cases)]);
        EXPECT_EQ((now.sa_flags & SA_RESTART) != 0, c.expected == Expected::Handled);
        // No handler runs inside another.
        EXPECT_EQ(sigismember(&now.sa_mask, SIGTERM), 1);
        EXPECT_EQ(sigismember(&now.sa_mask, SIGINT), 1);
    }
    clearSignalPolicy();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(dispositionOf(cases[i].signal).sa_handler, before[i]) << cases[i].signal;
    for (int signal : ignoredBefore) ::signal(signal, SIG_IGN);
}

TEST(SignalPolicy, AnEndingSignalIgnoredAtStartStaysIgnored) {
    struct {
        int signal;
        bool staysIgnored;
    } cases[] = {{SIGHUP, true}, {SIGUSR1, true}, {SIGTSTP, true}, {SIGINT, false}, {SIGWINCH, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        ::signal(c.signal, SIG_IGN);
        setSignalPolicy();
        platform::linux_host::setTerminalSignalPolicy();
        EXPECT_EQ(dispositionOf(c.signal).sa_handler == SIG_IGN, c.staysIgnored);
        clearSignalPolicy();
        EXPECT_EQ(dispositionOf(c.signal).sa_handler, SIG_IGN);
        ::signal(c.signal, SIG_DFL);
    }
}

// In a child whose standard output is a pipe: bytes written but not flushed,
// then an ending signal. The parent reads them all and sees the child die of
// that signal. SIGINT is one too where no keyboard lives to take it as the break.
TEST(SignalPolicy, AnEndingSignalWritesOutWhatWaitsForStandardOutputAndDiesOfIt) {
    for (int signal : {SIGTERM, SIGHUP, SIGUSR1, SIGALRM, SIGXCPU, SIGINT}) {
        SCOPED_TRACE(signal);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            setSignalPolicy();
            platform::linux_host::LinuxStandardStreams streams;
            streams.writeOutput("written before the signal\r\n");
            ::raise(signal);
            ::_exit(0);
        }
        ::close(ends[1]);
        std::string received;
        char chunk[256];
        for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;) received.append(chunk, got);
        ::close(ends[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(received, "written before the signal\r\n");
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

}  // namespace
