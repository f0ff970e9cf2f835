// Reading what the terminal can show: the back-colour-erase flag of a compiled
// terminfo entry, and the names of the UTF-8 character set.
#include "platform/linux/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::linux_host::isUtf8CodesetName;
using platform::linux_host::terminfoHasBackColorErase;

// A compiled entry: header, names, then one byte per flag.
std::string terminfoEntry(int magic, int flagCount, int backColorErase) {
    const std::string names = "test|a test terminal";
    const int namesSize = static_cast<int>(names.size()) + 1;
    std::string entry;
    for (int number : {magic, namesSize, flagCount, 0, 0, 0}) {
        entry += static_cast<char>(number & 0xFF);
        entry += static_cast<char>(number >> 8);
    }
    entry += names;
    entry += '\0';
    for (int flag = 0; flag < flagCount; ++flag) entry += static_cast<char>(flag == 28 ? backColorErase : flag % 2);
    return entry;
}

TEST(TerminfoBackColorErase, ReadsFlag28OfEitherFormat) {
    struct {
        int line;
        std::string entry;
        bool expected;
    } cases[] = {
        {__LINE__, terminfoEntry(0432, 38, 1), true},
        {__LINE__, terminfoEntry(0432, 38, 0), false},
        {__LINE__, terminfoEntry(01036, 38, 1), true},                // the format with 32-bit numbers
        {__LINE__, terminfoEntry(0432, 28, 1), false},                // too few flags to have it
        {__LINE__, terminfoEntry(0777, 38, 1), false},                // not a terminfo entry
        {__LINE__, terminfoEntry(0432, 38, 1).substr(0, 40), false},  // cut short
        {__LINE__, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(terminfoHasBackColorErase(c.entry), c.expected);
    }
}

TEST(Utf8CodesetName, AcceptsTheSpellingsOfUtf8Only) {
    for (const char* name : {"UTF-8", "utf8", "UTF8", "utf-8"}) EXPECT_TRUE(isUtf8CodesetName(name)) << name;
    for (const char* name : {"ANSI_X3.4-1968", "ISO-8859-1", "", "UTF-16"})
        EXPECT_FALSE(isUtf8CodesetName(name)) << name;
}

}  // namespace
