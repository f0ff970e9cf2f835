// A pseudo-terminal whose slave side is in raw mode, as the program's
// terminal is while it runs: what is written at the master arrives as typed.
#pragma once

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>

namespace unit_testing {

inline void openRawPseudoTerminal(int& master, int& slave) {
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(slave, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
}

}  // namespace unit_testing
