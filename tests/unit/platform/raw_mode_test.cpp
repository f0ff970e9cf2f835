// Raw mode from the settings found: exactly the flags the program has always
// set by hand (cfmakeraw's, with reads that return at once), whatever was in
// force before, and nothing else changed.
#include "platform/linux/terminal/raw_mode.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The settings raw mode has always had, flag by flag.
termios rawByHand(const termios& found) {
    // Starting from a copy keeps whatever is not named below, such as the speeds and the other
    // control characters.
    termios raw = found;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // With both at zero, a read that finds no input gives 0 bytes instead of waiting.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// Holds flags that raw mode must leave alone, such as IUTF8, ONLCR and HUPCL, beside those it
// clears.
termios cooked() {
    termios t{};
    t.c_iflag = ICRNL | IXON | BRKINT | IMAXBEL | IUTF8;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD | HUPCL | B38400;
    t.c_lflag = ISIG | ICANON | IEXTEN | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE;
    t.c_cc[VINTR] = 3;
    t.c_cc[VERASE] = 127;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

termios everythingSet() {
    termios t;
    // Fills every field, control characters included, so a flag cleared by mistake shows up.
    std::memset(&t, 0xFF, sizeof t);
    return t;
}

termios sevenBitsWithParity() {
    termios t = cooked();
    // The size bits are cleared first: CS7 added to the CS8 already there would still read as CS8.
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7 | PARENB | PARODD;
    t.c_iflag |= ISTRIP | INLCR | IGNCR | PARMRK | IGNBRK;
    t.c_lflag |= ECHONL;
    // Neither value is zero, so raw mode has to overwrite both; in the cooked settings VTIME is
    // zero already.
    t.c_cc[VMIN] = 4;
    t.c_cc[VTIME] = 9;
    return t;
}

TEST(RawMode, GivesExactlyTheSettingsSetByHand) {
    struct {
        const char* what;
        termios found;
    } cases[] = {
        {"a cooked terminal", cooked()},
        {"every bit set", everythingSet()},
        {"nothing set", termios{}},
        {"seven bits with parity", sevenBitsWithParity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const termios raw = platform::linux_host::rawModeFrom(c.found);
        const termios expected = rawByHand(c.found);
        // Compared field by field, so that a failure names the field and padding bytes play no
        // part.
        EXPECT_EQ(raw.c_iflag, expected.c_iflag);
        EXPECT_EQ(raw.c_oflag, expected.c_oflag);
        EXPECT_EQ(raw.c_cflag, expected.c_cflag);
        EXPECT_EQ(raw.c_lflag, expected.c_lflag);
        EXPECT_EQ(raw.c_line, expected.c_line);
        for (std::size_t i = 0; i < NCCS; ++i) EXPECT_EQ(raw.c_cc[i], expected.c_cc[i]) << "c_cc[" << i << "]";
        EXPECT_EQ(::cfgetispeed(&raw), ::cfgetispeed(&expected));
        EXPECT_EQ(::cfgetospeed(&raw), ::cfgetospeed(&expected));
    }
}

}  // namespace
