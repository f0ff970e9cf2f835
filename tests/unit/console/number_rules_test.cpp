// The number rules: the forms a whole-number answer may be typed in, the
// values they give, and the refusals with and without a message.
#include "console/number_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using console::NumberRefusal;
using console::wholeNumberAnswer;

struct Taken {
    int line;
    std::string typed;
    std::int16_t value;
};

TEST(NumberRules, AcceptedAnswersAndTheirValues) {
    const Taken cases[] = {
        // Every part of a decimal number may be empty.
        {__LINE__, "", 0},
        {__LINE__, "   ", 0},
        {__LINE__, "-", 0},
        {__LINE__, "+", 0},
        {__LINE__, ".", 0},
        {__LINE__, "E", 0},
        {__LINE__, "d", 0},
        {__LINE__, "1e", 1},
        {__LINE__, "1E-", 1},
        // Plain whole numbers, with blanks around and inside.
        {__LINE__, "12", 12},
        {__LINE__, " +12 ", 12},
        {__LINE__, "1 2", 12},
        {__LINE__, "12 34", 1234},
        {__LINE__, "- 5", -5},
        {__LINE__, "1 e 3", 1000},
        {__LINE__, "007", 7},
        {__LINE__, "-0", 0},
        {__LINE__, "32767", 32767},
        {__LINE__, "-32768", -32768},
        // Reals, rounded to the nearest whole number, halves to the even one.
        {__LINE__, "3.7", 4},
        {__LINE__, "2.5", 2},
        {__LINE__, "3.5", 4},
        {__LINE__, "-2.5", -2},
        {__LINE__, "-0.5", 0},
        {__LINE__, "-32768.5", -32768},
        {__LINE__, "32766.5", 32766},
        {__LINE__, ".5", 0},
        {__LINE__, "1.5000001", 2},
        {__LINE__, "1e3", 1000},
        {__LINE__, "1D2", 100},
        {__LINE__, "1e+2", 100},
        {__LINE__, "15e-1", 2},
        {__LINE__, "25d-1", 2},
        {__LINE__, "0.00032767e8", 32767},
        {__LINE__, "3276700000000000000000000e-20", 32767},
        {__LINE__, "32767.4999999", 32767},
        {__LINE__, "1e-400", 0},
        {__LINE__, "0e400", 0},
        // The number passes through a double: these round to a half there.
        {__LINE__, "1.49999999999999999", 2},
        {__LINE__, "2.50000000000000001", 2},
        // Digits after the first 19 significant ones count as zeros.
        {__LINE__, "1.4999999999999999999999999", 2},
        // Hexadecimal and octal, 0 to 65535 as a 16-bit pattern.
        {__LINE__, "&H", 0},
        {__LINE__, "&", 0},
        {__LINE__, "&O", 0},
        {__LINE__, "&H-", 0},
        {__LINE__, "&H10", 16},
        {__LINE__, "&h1f", 31},
        {__LINE__, "  &H10  ", 16},
        {__LINE__, "&17", 15},
        {__LINE__, "&O17", 15},
        {__LINE__, "&o-17", -15},
        {__LINE__, "&H+7FFF", 32767},
        {__LINE__, "&HFFFF", -1},
        {__LINE__, "&H8000", -32768},
        {__LINE__, "&H-8000", -32768},
        {__LINE__, "&177777", -1},
        {__LINE__, "&H00000000000010", 16},
        // Suffixes whose conditions hold.
        {__LINE__, "12%", 12},
        {__LINE__, "12 !", 12},
        {__LINE__, "12#", 12},
        {__LINE__, "12 &", 12},
        {__LINE__, "-32768%", -32768},
        {__LINE__, "1.2345@", 1},
        {__LINE__, "12.5!", 12},
        {__LINE__, "1e3#", 1000},
        {__LINE__, "&H10%", 16},
        {__LINE__, "&HFFFF%", -1},
        {__LINE__, "&H10&", 16},
        {__LINE__, "&H-8000&", -32768},
        {__LINE__, "&&", 0},
        // "@" after hexadecimal and octal is taken, with no condition.
        {__LINE__, "&H10@", 16},
        {__LINE__, "&HFFFF@", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const console::WholeNumberAnswer answer = wholeNumberAnswer(c.typed);
        EXPECT_EQ(answer.refusal, NumberRefusal::None) << c.typed;
        EXPECT_EQ(answer.value, c.value) << c.typed;
    }
}

struct Refused {
    int line;
    std::string typed;
    NumberRefusal refusal;
};

TEST(NumberRules, RefusedAnswersAndTheirMessages) {
    const Refused cases[] = {
        // Out of range for a 16-bit whole number, or for a double.
        {__LINE__, "32768", NumberRefusal::Overflow},
        {__LINE__, "32767.5", NumberRefusal::Overflow},  // rounds to the even 32768
        {__LINE__, "-32769", NumberRefusal::Overflow},
        {__LINE__, "-32768.6", NumberRefusal::Overflow},
        {__LINE__, "32767.4999999999999999", NumberRefusal::Overflow},  // 32767.5 as a double
        {__LINE__, "1E5", NumberRefusal::Overflow},
        {__LINE__, "1E400", NumberRefusal::Overflow},
        {__LINE__, "1D1000000000000000000000", NumberRefusal::Overflow},
        {__LINE__, "99999999999999999999999", NumberRefusal::Overflow},
        {__LINE__, "40000!", NumberRefusal::Overflow},
        {__LINE__, "&H10000", NumberRefusal::Overflow},
        {__LINE__, "&H-8001", NumberRefusal::Overflow},
        {__LINE__, "&HFFFFFFFF", NumberRefusal::Overflow},
        {__LINE__, "&H100000000", NumberRefusal::Overflow},  // beyond 32 bits
        {__LINE__, "&HFFFF&", NumberRefusal::Overflow},      // no 16-bit pattern with "&"
        {__LINE__, "&H8000&", NumberRefusal::Overflow},
        {__LINE__, "&HFFFFFFFF&", NumberRefusal::Overflow},
        {__LINE__, "-922337203685477.5808@", NumberRefusal::Overflow},  // fits the suffix, not 16 bits
        // A suffix whose condition fails, tested before the value is converted.
        {__LINE__, "12.5%", NumberRefusal::TypeMismatch},
        {__LINE__, "40000%", NumberRefusal::TypeMismatch},
        {__LINE__, "1E2%", NumberRefusal::TypeMismatch},
        {__LINE__, "1.5&", NumberRefusal::TypeMismatch},
        {__LINE__, "2147483648&", NumberRefusal::TypeMismatch},
        {__LINE__, "1.23456@", NumberRefusal::TypeMismatch},
        {__LINE__, "1E2@", NumberRefusal::TypeMismatch},
        {__LINE__, "922337203685477.5808@", NumberRefusal::TypeMismatch},
        {__LINE__, "-922337203685477.5809@", NumberRefusal::TypeMismatch},
        {__LINE__, "&H10000%", NumberRefusal::TypeMismatch},
        {__LINE__, "&H-8001%", NumberRefusal::TypeMismatch},
        {__LINE__, "&H100000000&", NumberRefusal::TypeMismatch},
        // Not one number: "Redo from start" alone.
        {__LINE__, "abc", NumberRefusal::RedoFromStart},
        {__LINE__, "12abc", NumberRefusal::RedoFromStart},
        {__LINE__, "1,2", NumberRefusal::RedoFromStart},
        {__LINE__, "12,", NumberRefusal::RedoFromStart},
        {__LINE__, "1.2.3", NumberRefusal::RedoFromStart},
        {__LINE__, "1-2", NumberRefusal::RedoFromStart},
        {__LINE__, "--5", NumberRefusal::RedoFromStart},
        {__LINE__, "1EE", NumberRefusal::RedoFromStart},
        {__LINE__, "1E2.5", NumberRefusal::RedoFromStart},
        {__LINE__, "12%%", NumberRefusal::RedoFromStart},
        {__LINE__, "12% 3", NumberRefusal::RedoFromStart},
        {__LINE__, "12.5% x", NumberRefusal::RedoFromStart},  // the form is judged first
        {__LINE__, "32768 x", NumberRefusal::RedoFromStart},
        {__LINE__, "+&H1", NumberRefusal::RedoFromStart},
        {__LINE__, "&H10 %", NumberRefusal::RedoFromStart},  // no blank before a suffix here
        {__LINE__, "&H 10", NumberRefusal::RedoFromStart},   // no blanks inside
        {__LINE__, "& 17", NumberRefusal::RedoFromStart},
        {__LINE__, "&H1 0", NumberRefusal::RedoFromStart},
        {__LINE__, "&8", NumberRefusal::RedoFromStart},  // an octal prefix, then "8"
        {__LINE__, "&O9", NumberRefusal::RedoFromStart},
        {__LINE__, "&HG", NumberRefusal::RedoFromStart},
        {__LINE__, "&H1.5", NumberRefusal::RedoFromStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(wholeNumberAnswer(c.typed).refusal, c.refusal) << c.typed;
    }
}

TEST(NumberRules, MessagesBeforeRedoFromStart) {
    EXPECT_EQ(console::refusalMessage(NumberRefusal::Overflow), "Overflow");
    EXPECT_EQ(console::refusalMessage(NumberRefusal::TypeMismatch), "Type mismatch");
    EXPECT_EQ(console::refusalMessage(NumberRefusal::RedoFromStart), "");
}

}  // namespace
