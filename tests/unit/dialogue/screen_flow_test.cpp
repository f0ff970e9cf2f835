// The screen flow: its transitions, the variables it hands the screens and
// outputs, the menu number mapping, and that long use leaves memory as it was.
#include "dialogue/screen_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/heap_usage.h"

namespace {

using dialogue::FlowState;
using dialogue::OutputMethod;
using dialogue::RepeatChoice;

// Records every operation the flow calls and answers from a script.
class ScriptedScreens final : public dialogue::ScreenOperations {
public:
    void runIntroduction(arrangement::Variables& variables) override {
        calls.push_back("introduction");
        // The count moves on with each introduction, so the first pass stores 1 and the second 2.
        // A test can then tell from the number which pass a value came from.
        variables.minimumLines = nextMinimum++;
    }
    void runPhraseEntry(arrangement::Variables& variables) override {
        calls.push_back("phrases");
        // The introduction has already moved the counter on, so one less is the minimum it just
        // stored: after the second introduction every phrase reads "set 2".
        for (auto& phrase : variables.phrases) phrase = "set " + std::to_string(nextMinimum - 1);
    }
    OutputMethod runOutputMenu() override {
        calls.push_back("menu");
        return menuAnswer;
    }
    void runOutput(OutputMethod method, const arrangement::Variables& variables) override {
        // The method is logged by its enumerator's number, so ResultsFile, the default answer
        // below, appears as "output 4".
        calls.push_back("output " + std::to_string(static_cast<int>(method)));
        minimumsSeen.push_back(variables.minimumLines);
    }
    RepeatChoice runRepeatPrompts() override {
        calls.push_back("repeat");
        // A used-up script answers Quit, so run() comes to an end in tests that set no choices. It
        // also keeps front() from being called on an empty vector, which is undefined.
        if (choices.empty()) return RepeatChoice::Quit;
        const RepeatChoice choice = choices.front();
        choices.erase(choices.begin());
        return choice;
    }

    std::vector<std::string> calls;
    // A vector, not a deque: a deque taken from the front allocates a block
    // now and then in some standard libraries, which the memory test below
    // would count against the program.
    std::vector<RepeatChoice> choices;
    // One entry for each output, taken when the output runs, so a later introduction cannot change
    // what was recorded.
    std::vector<int> minimumsSeen;
    // Deliberately unlike ScreenLines, the method that unknown numbers map to: "output 4" in the
    // log shows that the menu's own answer reached the output.
    OutputMethod menuAnswer = OutputMethod::ResultsFile;
    int nextMinimum = 1;
};

// The cases take in both neighbours of the valid range, 0 and 5, and both ends of a 16-bit number,
// -32768 and 32767.
TEST(OutputMethodFromNumber, MapsOneToFourAndEverythingElseToScreenLines) {
    struct {
        int line;
        std::int16_t number;
        OutputMethod method;
    } cases[] = {
        {__LINE__, 1, OutputMethod::ScreenLines},      {__LINE__, 2, OutputMethod::ScreenDividers},
        {__LINE__, 3, OutputMethod::Printer},          {__LINE__, 4, OutputMethod::ResultsFile},
        {__LINE__, 0, OutputMethod::ScreenLines},      {__LINE__, 5, OutputMethod::ScreenLines},
        {__LINE__, -1, OutputMethod::ScreenLines},     {__LINE__, 32767, OutputMethod::ScreenLines},
        {__LINE__, -32768, OutputMethod::ScreenLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(dialogue::outputMethodFromNumber(c.number), c.method);
    }
}

TEST(ScreenFlow, RunsTheScreensInOrderAndEndsNormallyOnQuit) {
    ScriptedScreens screens;
    dialogue::ScreenFlow flow(screens);
    flow.run();  // returns at End
    EXPECT_EQ(screens.calls, (std::vector<std::string>{"introduction", "phrases", "menu", "output 4", "repeat"}));
}

TEST(ScreenFlow, SameVariablesGoesBackToTheMenuAndNewVariablesToTheIntroduction) {
    ScriptedScreens screens;
    // Taken from front to back: the first repeat goes to the menu, the second to the introduction,
    // and the third finds the script empty and quits.
    screens.choices = {RepeatChoice::SameVariables, RepeatChoice::NewVariables};
    dialogue::ScreenFlow flow(screens);
    flow.run();  // returns at End
    EXPECT_EQ(screens.calls,
              (std::vector<std::string>{"introduction", "phrases", "menu", "output 4", "repeat", "menu", "output 4",
                                        "repeat", "introduction", "phrases", "menu", "output 4", "repeat"}));
    // The second output used the first pass's minimum; the third the new one.
    EXPECT_EQ(screens.minimumsSeen, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(flow.variables().minimumLines, 2);
    // Phrases are counted from 1 here, so this is the last of the ten; it shows that the second
    // phrase entry reached the end of the list.
    EXPECT_EQ(flow.variables().phrase(10), "set 2");
}

TEST(ScreenFlow, EachStateLeadsToItsNextState) {
    struct {
        int line;
        FlowState from;
        RepeatChoice choice;
        FlowState to;
    } cases[] = {
        {__LINE__, FlowState::Introduction, RepeatChoice::Quit, FlowState::PhraseEntry},
        {__LINE__, FlowState::PhraseEntry, RepeatChoice::Quit, FlowState::OutputMenu},
        {__LINE__, FlowState::OutputMenu, RepeatChoice::Quit, FlowState::Output},
        {__LINE__, FlowState::Output, RepeatChoice::Quit, FlowState::RepeatPrompts},
        {__LINE__, FlowState::RepeatPrompts, RepeatChoice::SameVariables, FlowState::OutputMenu},
        {__LINE__, FlowState::RepeatPrompts, RepeatChoice::NewVariables, FlowState::Introduction},
        {__LINE__, FlowState::RepeatPrompts, RepeatChoice::Quit, FlowState::End},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptedScreens screens;
        // Only the RepeatPrompts rows use the choice. In the other rows Quit is a filler that the
        // step must leave without effect.
        screens.choices = {c.choice};
        dialogue::ScreenFlow flow(screens);
        EXPECT_EQ(flow.step(c.from), c.to);
        EXPECT_EQ(screens.calls.size(), 1u) << "one operation per state";
    }
}

TEST(ScreenFlow, ThousandsOfPassesThroughBothCyclesLeaveMemoryAsItWas) {
    ScriptedScreens screens;
    dialogue::ScreenFlow flow(screens);
    // The longest pass below logs three calls and one output, so with this room neither log has to
    // grow while memory is being compared.
    screens.calls.reserve(8);
    screens.minimumsSeen.reserve(8);
    auto pass = [&](RepeatChoice choice) {
        screens.choices.assign(1, choice);
        // A pass started at OutputMenu takes three steps, through the output and the repeat
        // prompts; one started at Introduction takes two and stops at the menu.
        FlowState state = FlowState::OutputMenu;
        if (choice == RepeatChoice::NewVariables) state = FlowState::Introduction;
        // The state is tested after the step because both starting states are also stopping
        // states; a test before it would end the pass at once.
        do {
            state = flow.step(state);
        } while (state != FlowState::OutputMenu && state != FlowState::Introduction);
        // Clearing keeps the vectors' storage. Without it the logs would grow over the 10000
        // passes and be counted as memory the flow had kept.
        screens.calls.clear();
        screens.minimumsSeen.clear();
    };
    // Warm-up passes, so that storage which is allocated once and then reused is already there
    // when the first measurement is taken.
    for (int i = 0; i < 100; ++i) pass(i % 2 ? RepeatChoice::SameVariables : RepeatChoice::NewVariables);
    const std::size_t before = testing_support::heapInUse();
    for (int i = 0; i < 10000; ++i) pass(i % 2 ? RepeatChoice::SameVariables : RepeatChoice::NewVariables);
    EXPECT_EQ(testing_support::heapInUse(), before);
}

}  // namespace
