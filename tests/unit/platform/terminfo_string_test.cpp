// Terminfo strings expanded as terminfo(5) has it, and never past what the
// caller gives: nine parameters, each of its own kind.
#include "platform/linux/terminal/terminfo_string.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::linux_host::expandTerminfoString;
using platform::linux_host::TerminfoParameter;

TerminfoParameter number(int value) { return TerminfoParameter{value, std::nullopt}; }
TerminfoParameter text(const char* value) { return TerminfoParameter::ofText(value); }

std::string repeated(const std::string& part, int times) {
    std::string whole;
    for (int i = 0; i < times; ++i) whole += part;
    return whole;
}

struct Case {
    int line;
    std::string string;
    std::vector<TerminfoParameter> given;
    std::optional<std::string> expanded;  // nothing: no expansion
};

void expectExpansions(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto expansion = expandTerminfoString(c.string, c.given);
        EXPECT_EQ(expansion.has_value(), c.expanded.has_value());
        if (expansion && c.expanded) {
            EXPECT_EQ(expansion->bytes, *c.expanded);
        } else if (expansion) {
            ADD_FAILURE() << "expanded to " << testing::PrintToString(expansion->bytes);
        }
    }
}

TEST(TerminfoString, ExpandsTheParameterLanguage) {
    expectExpansions({
        {__LINE__, "\x1b[H\x1b[2J", {}, "\x1b[H\x1b[2J"},
        {__LINE__, "\x1b]12;%p1%s\a", {text("rgb:aa/aa/aa")}, "\x1b]12;rgb:aa/aa/aa\a"},
        {__LINE__, "100%%", {}, "100%"},
        // cup: %i counts rows and columns from 1.
        {__LINE__, "\x1b[%i%p1%d;%p2%dH", {number(0), number(9)}, "\x1b[1;10H"},
        {__LINE__, "%p1%p2%+%d %p1%p2%-%d %p1%p2%*%d %p2%p1%/%d %p2%p1%m%d", {number(3), number(7)}, "10 -4 21 2 1"},
        {__LINE__, "%p1%p2%&%d %p1%p2%|%d %p1%p2%^%d %p1%!%d %p1%~%d", {number(12), number(10)}, "8 14 6 0 -13"},
        {__LINE__, "%p1%p2%=%d%p1%p2%<%d%p1%p2%>%d%p1%p2%A%d%p1%{0}%O%d", {number(2), number(5)}, "01011"},
        {__LINE__, "%'A'%c%{66}%c", {}, "AB"},
        {__LINE__, "%p1%l%d", {text("four")}, "4"},
        {__LINE__, "%p1%Pa%p2%PZ%gZ%ga%+%d %gq%d", {number(2), number(3)}, "5 0"},
        // The printf forms, a '-' flag after ':'.
        {__LINE__, "[%:-4d][%03d][%x][%X][%#o][% d][%5s][%.2s]", {}, std::nullopt},
        {__LINE__,
         "[%p1%:-4d][%p1%03d][%p2%x][%p2%X][%p3%#o][%p1% d][%p4%5s][%p4%.2s]",
         {number(7), number(255), number(8), text("abc")},
         "[7   ][007][ff][FF][010][ 7][  abc][ab]"},
        // Conditionals, with an else-if chain and one inside another.
        {__LINE__, "%?%p1%t yes%e no%;", {number(1)}, " yes"},
        {__LINE__, "%?%p1%t yes%e no%;", {number(0)}, " no"},
        {__LINE__, "%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%eother%;!", {number(2)}, "two!"},
        {__LINE__, "%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%eother%;!", {number(5)}, "other!"},
        {__LINE__, "%?%p1%t%?%p2%tboth%eone%;%eneither%;.", {number(1), number(0)}, "one."},
        {__LINE__, "%?%p1%t%?%p2%tboth%eone%;%eneither%;.", {number(0), number(1)}, "neither."},
        {__LINE__, "%?%p1%t%'%'%e;%;", {number(0)}, ";"},
        // Padding is left out; a $ that begins none is text.
        {__LINE__, "\x1b[H$<5>\x1b[J$<2.5*/>", {}, "\x1b[H\x1b[J"},
        {__LINE__, "$5 $<x> $<>", {}, "$5 $<x> $<>"},
        // Arithmetic wraps as an int does.
        {__LINE__, "%{2147483647}%{1}%+%d", {}, "-2147483648"},
    });
}

// Whatever an entry holds, the expansion reads only what it was given: the
// nine parameters (the ones not passed are the number 0), each as what it is.
TEST(TerminfoString, NoStringReadsWhatWasNotGiven) {
    expectExpansions({
        // Cs naming a parameter that was not passed: a number, not a text.
        {__LINE__, "\x1b]12;%p2%s\a", {text("rgb:aa/aa/aa")}, std::nullopt},
        {__LINE__, "%p9%d", {}, "0"},
        // A text is never printed as a number or a character.
        {__LINE__, "%p1%c", {text("rgb:aa/aa/aa")}, std::nullopt},
        {__LINE__, "%p1%d", {text("x")}, std::nullopt},
        {__LINE__, "%p1%{1}%+%d", {text("x")}, std::nullopt},
        {__LINE__, "%?%p1%tx%;", {text("x")}, std::nullopt},
        {__LINE__, "%p1%l%d", {number(3)}, std::nullopt},
        // %i counts numbers on, texts stay as they are.
        {__LINE__, "%i%p1%s%p2%d", {text("x"), number(1)}, "x2"},
        // An empty stack, at any depth.
        {__LINE__, "%d", {}, std::nullopt},
        {__LINE__, "%p1%+%d", {number(1)}, std::nullopt},
        {__LINE__, "%c", {}, std::nullopt},
        {__LINE__, "%Pa", {}, std::nullopt},
        {__LINE__, repeated("%p1", 32) + "%d", {number(4)}, "4"},
        {__LINE__, repeated("%p1", 33) + "%d", {number(4)}, std::nullopt},
        // Division by zero, a constant past an int, a field too wide.
        {__LINE__, "%p1%p2%/%d", {number(1)}, std::nullopt},
        {__LINE__, "%p1%p2%m%d", {number(1)}, std::nullopt},
        {__LINE__, "%{2147483648}%d", {}, std::nullopt},
        {__LINE__, "%p1%99d", {number(1)}, std::nullopt},
        {__LINE__, "%p1%.99d", {number(1)}, std::nullopt},
        // The grammar broken.
        {__LINE__, "abc%", {}, std::nullopt},
        {__LINE__, "%p", {}, std::nullopt},
        {__LINE__, "%p0%d", {}, std::nullopt},
        {__LINE__, "%z", {}, std::nullopt},
        {__LINE__, "%{12", {}, std::nullopt},
        {__LINE__, "%'A", {}, std::nullopt},
        {__LINE__, "%P!", {number(1)}, std::nullopt},
        {__LINE__, "%:-", {}, std::nullopt},
    });
    const std::vector<TerminfoParameter> ten(10, number(1));
    EXPECT_FALSE(expandTerminfoString("%p1%d", ten).has_value());
}

TEST(TerminfoString, TellsWhichParametersTheStringNames) {
    const auto cs = expandTerminfoString("\x1b]12;%p1%s\a", std::vector{text("red")});
    ASSERT_TRUE(cs.has_value());
    EXPECT_TRUE(cs->namesParameter(1));
    EXPECT_FALSE(cs->namesParameter(2));
    const auto plain = expandTerminfoString("\x1b[4h");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->parametersNamed, 0U);
    const auto ninth = expandTerminfoString("%?%p1%t%p9%d%;", std::vector{number(1)});
    ASSERT_TRUE(ninth.has_value());
    EXPECT_EQ(ninth->parametersNamed, 1U | 1U << 8);
}

}  // namespace
