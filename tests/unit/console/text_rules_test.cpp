// The text rules: blanks, double quotes and commas in a typed text answer;
// and the text functions with which an answer is tested.
#include "console/text_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/prompted_input.h"

namespace {

using console::textAnswer;

constexpr std::nullopt_t kRefused = std::nullopt;

TEST(TextRules, AnswersOfTypedLines) {
    const struct {
        int line;
        std::string typed;
        std::optional<std::string> answer;
    } cases[] = {
        {__LINE__, "", ""},
        {__LINE__, "    ", ""},
        {__LINE__, "  hello  ", "hello"},
        {__LINE__, "ab ", "ab"},  // Right at the end of "ab" adds a blank
        {__LINE__, "Mixed Case", "Mixed Case"},
        {__LINE__, "in  between", "in  between"},
        {__LINE__, "a, b", kRefused},
        {__LINE__, "ab,", kRefused},
        {__LINE__, ",", kRefused},
        {__LINE__, "  ,ab", kRefused},
        // Between double quotes commas and blanks belong to the answer.
        {__LINE__, "\"a, b\"", "a, b"},
        {__LINE__, "  \" padded \"  ", " padded "},
        {__LINE__, "\" x", " x"},  // no closing quote: up to the end
        {__LINE__, "\"a, b  ", "a, b  "},
        {__LINE__, "\"\"", ""},
        {__LINE__, "\"", ""},
        {__LINE__, "\"ab\" c", kRefused},
        {__LINE__, "\"ab\",", kRefused},
        {__LINE__, "\"ab\"\"", kRefused},
        // Later double quotes are ordinary characters.
        {__LINE__, "a\"b\"", "a\"b\""},
        {__LINE__, "say \"hi\" ", "say \"hi\""},
        {__LINE__, "say \"a, b\"", kRefused},
        // Bytes beyond ASCII pass unchanged.
        {__LINE__, "\x98\xEC\xB0 ", "\x98\xEC\xB0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(textAnswer(c.typed), c.answer) << c.typed;
    }
}

TEST(TextFunctions, FirstCharacterFoldAndCompare) {
    EXPECT_EQ(console::firstCharacter(""), "");
    EXPECT_EQ(console::firstCharacter("yes"), "y");
    EXPECT_EQ(console::upperCaseAscii("yes"), "YES");
    EXPECT_EQ(console::upperCaseAscii("az{`@[\x98\xEC"), "AZ{`@[\x98\xEC");
    EXPECT_FALSE(console::sameText("Y", "y"));
    EXPECT_TRUE(console::sameText("Y", "Y"));
    EXPECT_FALSE(console::sameText("Y", "Y "));
    EXPECT_FALSE(console::sameText("Y", ""));
}

}  // namespace
