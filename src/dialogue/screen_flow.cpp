/*
 * Drives the screens as a state machine: run feeds each state that step returns back into step
 * until End comes out. The operations do the work, while step holds only their order.
 */
#include "dialogue/screen_flow.h"

namespace dialogue {

void ScreenFlow::run() {
    FlowState state = FlowState::Introduction;
    while (state != FlowState::End) state = step(state);
}

FlowState ScreenFlow::step(FlowState state) {
    switch (state) {
        case FlowState::Introduction:
            operations_.runIntroduction(variables_);
            return FlowState::PhraseEntry;
        case FlowState::PhraseEntry:
            operations_.runPhraseEntry(variables_);
            return FlowState::OutputMenu;
        case FlowState::OutputMenu:
            // Kept in a member because the output runs in a later call of step.
            chosenMethod_ = operations_.runOutputMenu();
            return FlowState::Output;
        case FlowState::Output:
            operations_.runOutput(chosenMethod_, variables_);
            return FlowState::RepeatPrompts;
        case FlowState::RepeatPrompts:
            switch (operations_.runRepeatPrompts()) {
                case RepeatChoice::SameVariables:
                    // Skips the introduction and the phrase entry, so variables_ goes to the next
                    // output as it stands.
                    return FlowState::OutputMenu;
                case RepeatChoice::NewVariables:
                    return FlowState::Introduction;
                case RepeatChoice::Quit:
                    return FlowState::End;
            }
            // Reached only by a value that is none of the enumerators; the flow then ends.
            return FlowState::End;
        case FlowState::End:
            return FlowState::End;
    }
    return FlowState::End;
}

}  // namespace dialogue
