// The four dialogue screens: their rows, texts and colours, the answers they
// store or return, and where they leave the cursor and the colour.
#include "dialogue/screens.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_color.h"
#include "support/memory_platform.h"

namespace {

using namespace console::colors;
using dialogue::OutputMethod;
using dialogue::RepeatChoice;
using testing_support::MemoryPlatform;

// One row as it should look: its text and the colour of all its characters.
struct Row {
    std::string text;
    // The default row, empty and White, stands for each row below the expected ones. With no text
    // it has no columns whose colour would be checked.
    console::TextColor color = White;
};

class ScreensTest : public ::testing::Test {
protected:
    MemoryPlatform machine;
    // Must stay declared after machine: members are built in order of declaration, and the console
    // is built on the machine's platform.
    console::Console console{machine.platform};
    arrangement::Variables variables;

    // Leaves something on the screen, as the screen before would.
    void SetUp() override {
        // A colour and rows that none of the expected screens contain, so a screen that fails to
        // clear or to choose its own colours is noticed.
        console.setForeground(LightGreen);
        for (int row = 1; row <= 24; ++row) console.writeLine("left over from before");
    }

    // Types the answers ahead, each ended with Enter.
    void answer(std::initializer_list<std::string> lines) {
        // Answers have to be typed before the screen runs, since the test has no chance to type
        // while the screen function is reading.
        for (const std::string& line : lines) machine.keyboard.type(line + "\r");
    }

    // Checks rows 1 to expected.size(), and that the rest of the screen is blank.
    void expectScreen(const std::vector<Row>& expected) {
        for (int row = 1; row <= machine.display.height(); ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            const auto index = static_cast<std::size_t>(row - 1);
            const Row want = index < expected.size() ? expected[index] : Row{};
            // row() gives the text without trailing blanks, while display.rowText() keeps them;
            // tests that care about written blanks use the latter.
            ASSERT_EQ(machine.row(row), want.text);
            for (int column = 1; column <= static_cast<int>(want.text.size()); ++column)
                ASSERT_EQ(machine.attributeAt(row, column), want.color) << "column " << column;
        }
    }
};

// The answer is part of the last row because typing is echoed after the question, in the
// question's colour.
std::vector<Row> introductionRows(const std::string& answer) {
    return {
        {"quendrilvasteum", BrightWhite},
        {"===============", White},
        {std::string(dialogue::kMakersNotice), Grey},
        {"", Grey},
        {"this program will ask you for ten phrases/lines to be randomly arranged.", Red},
        {"the number of lines in the end result is also randomly generated,", Brown},
        {"though you may specify the minimum number of lines arranged.", Yellow},
        {"keep in mind repetition will most likely occur with minimums > ten.", Green},
        {"after the results are output, you'll be given the opportunity to generate", Cyan},
        {"a new set of results using your previously input phrases, or using new ones.", Blue},
        {"", Blue},
        {"how few lines are acceptable? " + answer, Magenta},
    };
}

TEST_F(ScreensTest, IntroductionRowsAndTheMinimumStored) {
    const struct {
        int line;
        std::string typed;
        std::int16_t minimum;
    } cases[] = {
        {__LINE__, "7", 7},
        {__LINE__, "0", 0},
        {__LINE__, "-5", -5},
        {__LINE__, "32767", 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A value that no case types, so each case, 0 included, shows that the answer was really
        // stored.
        variables.minimumLines = 99;
        answer({c.typed});
        dialogue::runIntroduction(console, variables);
        EXPECT_EQ(variables.minimumLines, c.minimum);
        // The cases share one screen, so from the second on this also shows that the rows of the
        // case before were cleared away.
        expectScreen(introductionRows(c.typed));
        // The question is on row 12, so Enter alone would lead to row 13; row 14 means one blank
        // row follows the answer.
        EXPECT_EQ(console.cursorRow(), 14);
        EXPECT_EQ(console.cursorColumn(), 1);
        EXPECT_EQ(console.foreground(), BrightWhite);
    }
}

TEST_F(ScreensTest, IntroductionTrailingBlanksOfTheExplanationAreWritten) {
    answer({"1"});
    dialogue::runIntroduction(console, variables);
    // The sentence is 65 characters long, so offset 64 is its comma, in column 65, and the two
    // blanks are in columns 66 and 67.
    EXPECT_EQ(machine.display.rowText(6).substr(64, 3), ",  ");
    // Columns count from 1 here but offsets from 0 in substr. The colour is checked as well
    // because by its text a written blank looks like an empty cell.
    EXPECT_EQ(machine.attributeAt(6, 66), Brown);
    EXPECT_EQ(machine.display.rowText(7).substr(59, 3), ".  ");
    // The sentence on row 7 has 60 characters, which makes column 62 the second of its two blanks.
    EXPECT_EQ(machine.attributeAt(7, 62), Yellow);
}

TEST_F(ScreensTest, PhraseEntryRowsAndTheTenPhrases) {
    // Index 2 is the third phrase, so the old text must give way to "three".
    variables.phrases[2] = "was here before";
    // The blanks around "three" are echoed as typed but are not stored: row 6 shows them after the
    // number, while the phrase kept is "three" alone.
    answer({"one", "", "  three  ", "four", "", "six", "seven", "", "nine", "ten"});
    dialogue::runPhraseEntry(console, variables);
    // From the first phrase on the colours repeat in fours: Grey, White, BrightWhite, White.
    // Numbers below ten get a leading blank, so all answers start in column 5.
    expectScreen({
        {"feel free to leave any of these blank", BrightWhite},
        {"====================================", White},
        {"", White},
        {" 1: one", Grey},
        {" 2:", White},
        {" 3:   three", BrightWhite},
        {" 4: four", White},
        {" 5:", Grey},
        {" 6: six", White},
        {" 7: seven", BrightWhite},
        {" 8:", White},
        {" 9: nine", Grey},
        {"10: ten", White},
    });
    const std::array<std::string, 10> phrases{"one", "", "three", "four", "", "six", "seven", "", "nine", "ten"};
    EXPECT_EQ(variables.phrases, phrases);
    // Three heading rows and ten prompts fill rows 1 to 13, and the last Enter leads to row 14.
    EXPECT_EQ(console.cursorRow(), 14);
    EXPECT_EQ(console.foreground(), White);
}

TEST_F(ScreensTest, PhraseEntryAnswerEndingInColumn80LeavesOneBlankRow) {
    // The prompt " 1: " takes 4 columns, so 76 characters fill the row exactly to column 80.
    const std::string longest(76, 'x');
    answer({longest, "b", "", "", "", "", "", "", "", ""});
    dialogue::runPhraseEntry(console, variables);
    EXPECT_EQ(variables.phrase(1), longest);
    EXPECT_EQ(machine.row(4), " 1: " + longest);
    // Filling column 80 already moves the cursor to row 5, and Enter then moves it on to row 6, so
    // row 5 stays empty.
    EXPECT_EQ(machine.row(5), "");
    EXPECT_EQ(machine.row(6), " 2: b");
    // One row lower than the usual row 13, because the full first row pushed the later prompts
    // down.
    EXPECT_EQ(machine.row(14), "10:");
}

TEST_F(ScreensTest, PhraseEntryLongerAnswerPushesTheRestDown) {
    // Two characters more than fit beside the prompt: "yz" continues on row 5. Enter is then
    // pressed on that row, so the second prompt is on row 6, just as after an answer of exactly
    // 76.
    const std::string longer = std::string(76, 'x') + "yz";
    answer({longer, "", "", "", "", "", "", "", "", "last"});
    dialogue::runPhraseEntry(console, variables);
    EXPECT_EQ(variables.phrase(1), longer);
    EXPECT_EQ(machine.row(5), "yz");
    // The overflow keeps the colour of the first prompt, not the White of the second.
    EXPECT_EQ(machine.attributeAt(5, 1), Grey);
    EXPECT_EQ(machine.row(6), " 2:");
    EXPECT_EQ(machine.row(14), "10: last");
}

std::vector<Row> menuRows(const std::string& answer) {
    return {
        {"output method", BrightWhite},
        {"=============", BrightWhite},
        {"1) screen (with carriage returns)", White},
        {"2) screen (with / dividers)", Grey},
        {"3) printer", White},
        {"4) file (c:\\results.txt)", BrightWhite},
        {"", BrightWhite},
        {"choose output method: " + answer, Grey},
    };
}

TEST_F(ScreensTest, OutputMenuRowsAndTheMethodChosen) {
    const struct {
        int line;
        std::string typed;
        OutputMethod method;
    } cases[] = {
        {__LINE__, "1", OutputMethod::ScreenLines},  {__LINE__, "2", OutputMethod::ScreenDividers},
        {__LINE__, "3", OutputMethod::Printer},      {__LINE__, "4", OutputMethod::ResultsFile},
        {__LINE__, "0", OutputMethod::ScreenLines},  {__LINE__, "5", OutputMethod::ScreenLines},
        {__LINE__, "99", OutputMethod::ScreenLines}, {__LINE__, "-1", OutputMethod::ScreenLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        answer({c.typed});
        EXPECT_EQ(dialogue::runOutputMenu(console), c.method);
        expectScreen(menuRows(c.typed));
        // The question is on row 8 and Enter leads to row 9; unlike the introduction, the menu
        // adds no blank row.
        EXPECT_EQ(console.cursorRow(), 9);
        EXPECT_EQ(console.foreground(), BrightWhite);
    }
}

// The repeat prompts under an empty screen, as the printer output leaves it.
class RepeatPromptsTest : public ScreensTest {
protected:
    // Replaces the base set-up without calling it, so the leftover rows are not written and the
    // prompts start at the top of an empty screen.
    void SetUp() override {
        console.setForeground(BrightWhite);
        console.clearScreen();
    }
};

// Only the first character of the answer decides, which is why "yak" is a yes. Outer blanks are
// dropped first, so " y" is one too, but blanks inside quotes are kept and make "\" yes\"" a no.
// Upper-casing covers ASCII only, so byte 0x98 does not become Y.
TEST_F(RepeatPromptsTest, FirstAnswerYesOrNo) {
    const struct {
        int line;
        std::string typed;
        bool yes;
    } cases[] = {
        {__LINE__, "y", true},       {__LINE__, "Y", true},   {__LINE__, "yes", true},
        {__LINE__, "YES", true},     {__LINE__, "yak", true}, {__LINE__, " y", true},
        {__LINE__, "\"yes\"", true}, {__LINE__, "n", false},  {__LINE__, "no", false},
        {__LINE__, "x", false},      {__LINE__, "1", false},  {__LINE__, "\x98", false},  // an accented y
        {__LINE__, "\xEC", false},   {__LINE__, "", false},   {__LINE__, "\" yes\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The prompts do not clear the screen themselves, so each case has to, or its rows would
        // move down.
        console.clearScreen();
        answer({c.typed});
        // The second question is asked only after a yes. An "n" typed after a no would stay in the
        // type-ahead and answer the next case's question.
        if (c.yes) answer({"n"});
        const RepeatChoice choice = dialogue::runRepeatPrompts(console);
        EXPECT_EQ(choice, c.yes ? RepeatChoice::SameVariables : RepeatChoice::Quit);
        EXPECT_EQ(machine.row(1), "");
        // The question with its closing blank is 17 characters long. rowText() is used because
        // that blank must be there even when the answer is empty.
        EXPECT_EQ(machine.display.rowText(2).substr(0, 17 + c.typed.size()), "try again? (y/n) " + c.typed);
        for (int column = 1; column <= 17 + static_cast<int>(c.typed.size()); ++column)
            ASSERT_EQ(machine.attributeAt(2, column), Grey) << "column " << column;
        EXPECT_EQ(machine.row(3), c.yes ? "with new variables? (y/n) n" : "");
        // Each question takes one row: a no on row 2 ends on row 3, a yes followed by the second
        // question on row 4.
        EXPECT_EQ(console.cursorRow(), c.yes ? 4 : 3);
        EXPECT_EQ(console.foreground(), BrightWhite);
        EXPECT_TRUE(machine.keyboard.typeAhead.empty());
    }
}

TEST_F(RepeatPromptsTest, YesThenYesIsNewVariables) {
    answer({"y", "Yes"});
    EXPECT_EQ(dialogue::runRepeatPrompts(console), RepeatChoice::NewVariables);
    EXPECT_EQ(machine.row(2), "try again? (y/n) y");
    EXPECT_EQ(machine.row(3), "with new variables? (y/n) Yes");
    // 29 is the question's 26 characters, closing blank included, plus the 3 of "Yes".
    for (int column = 1; column <= 29; ++column) ASSERT_EQ(machine.attributeAt(3, column), Grey);
    EXPECT_EQ(console.foreground(), BrightWhite);
}

TEST_F(RepeatPromptsTest, AnswerWithACommaIsAskedAgainAndNeverCountsAsYes) {
    // The "n" tells the two outcomes apart: were "y, please" taken as a yes, it would answer the
    // second question and give SameVariables instead of Quit.
    answer({"y, please", "n"});
    EXPECT_EQ(dialogue::runRepeatPrompts(console), RepeatChoice::Quit);
    EXPECT_EQ(machine.row(2), "try again? (y/n) y, please");
    EXPECT_EQ(machine.row(3), "");
    EXPECT_EQ(machine.row(4), "Redo from start");
    EXPECT_EQ(machine.attributeAt(4, 1), Grey);
    EXPECT_EQ(machine.row(5), "try again? (y/n) n");
}

TEST_F(RepeatPromptsTest, BelowAnOutputTheBlankRowComesFirst) {
    // The cursor is now at the start of row 2, which the prompts leave blank, so the question
    // moves to row 3 and the output above stays readable.
    console.writeLine("a phrase");
    answer({"n"});
    EXPECT_EQ(dialogue::runRepeatPrompts(console), RepeatChoice::Quit);
    EXPECT_EQ(machine.row(1), "a phrase");
    EXPECT_EQ(machine.row(2), "");
    EXPECT_EQ(machine.row(3), "try again? (y/n) n");
}

}  // namespace
