// The printer timeout: 30 seconds for every printer, shorter only for tests.
#include "platform/printer_timeout.h"

#include <gtest/gtest.h>

TEST(PrinterTimeout, IsThirtySecondsAndOnlyShorterForTests) {
    struct {
        int line;
        // The text of the setting, null when there is none.
        const char* setting;
        int milliseconds;
    } cases[] = {
        {__LINE__, nullptr, 30000},
        {__LINE__, "", 30000},
        {__LINE__, "200", 200},
        {__LINE__, "1", 1},
        {__LINE__, "30000", 30000},
        {__LINE__, "30001", 30000},
        {__LINE__, "0", 30000},
        {__LINE__, "-5", 30000},
        {__LINE__, "20s", 30000},
        {__LINE__, " 20", 30000},
        {__LINE__, "99999999999999", 30000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Only a plain whole number from 1 to 30000 counts. Anything else gives the full 30000:
        // "20s" and " 20" are not read as 20, and a number too large for an int does not wrap
        // round.
        EXPECT_EQ(platform::printerTimeoutMilliseconds(c.setting), c.milliseconds);
    }
}
