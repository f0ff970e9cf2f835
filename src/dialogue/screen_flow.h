// The screen flow: the program's one main loop, a state machine over the
// screens and the outputs. Each state but End calls one operation and acts on
// its result; at End the flow returns, which is the normal end of the program.
#pragma once

#include "arrangement/variables.h"
#include "dialogue/output_method.h"

namespace dialogue {

// The record the screens fill, kept by the arrangement that reads it.
using arrangement::Variables;

enum class FlowState : std::uint8_t { Introduction, PhraseEntry, OutputMenu, Output, RepeatPrompts, End };

// The result of the repeat prompts.
enum class RepeatChoice : std::uint8_t { SameVariables, NewVariables, Quit };

// The one operation of each state.
class ScreenOperations {
public:
    virtual ~ScreenOperations() = default;
    virtual void runIntroduction(Variables& variables) = 0;
    virtual void runPhraseEntry(Variables& variables) = 0;
    virtual OutputMethod runOutputMenu() = 0;
    virtual void runOutput(OutputMethod method, const Variables& variables) = 0;
    virtual RepeatChoice runRepeatPrompts() = 0;
};

class ScreenFlow {
public:
    explicit ScreenFlow(ScreenOperations& operations) : operations_(operations) {}

    // Runs from Introduction until End and returns: the program's normal end.
    void run();

    // Runs the operation of one state and gives the next state. The Output
    // state runs the method that the last OutputMenu chose.
    FlowState step(FlowState state);

    const Variables& variables() const { return variables_; }

private:
    ScreenOperations& operations_;
    Variables variables_;
    OutputMethod chosenMethod_ = OutputMethod::ScreenLines;
};

}  // namespace dialogue
