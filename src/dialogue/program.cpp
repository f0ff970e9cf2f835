/*
 * Connects the screen flow to the screens and outputs that carry out its states. runProgram wraps
 * the services in a ScreenOperations object and runs a ScreenFlow over it; the order of the
 * screens is not decided here.
 */
#include "dialogue/program.h"

#include "arrangement/arrangement_generator.h"
#include "arrangement/printer_listing.h"
#include "arrangement/results_file.h"
#include "arrangement/screen_listings.h"
#include "dialogue/screen_flow.h"
#include "dialogue/screens.h"

namespace dialogue {

namespace {

// Each state's operation: the screens and the four outputs.
class ProgramScreens final : public ScreenOperations {
public:
    explicit ProgramScreens(console::Services& services) : services_(services) {}

    // The dialogue:: qualifier is needed in these overrides: the bare name would find the member
    // itself, which does not take the console.
    void runIntroduction(Variables& variables) override { dialogue::runIntroduction(services_.console, variables); }
    void runPhraseEntry(Variables& variables) override { dialogue::runPhraseEntry(services_.console, variables); }
    OutputMethod runOutputMenu() override { return dialogue::runOutputMenu(services_.console); }
    RepeatChoice runRepeatPrompts() override { return dialogue::runRepeatPrompts(services_.console); }

    void runOutput(OutputMethod method, const Variables& variables) override {
        // Each output gets a new generator, while the random source and clock handed to it belong
        // to the services of the whole run.
        arrangement::ArrangementGenerator generator(variables, services_.random, services_.clock);
        // There is no default case, so a method added to the enumeration would print nothing until
        // it gets a case here.
        switch (method) {
            case OutputMethod::ScreenLines:
                arrangement::runScreenLines(generator, services_.console);
                break;
            case OutputMethod::ScreenDividers:
                arrangement::runScreenDividers(generator, services_.console);
                break;
            case OutputMethod::Printer:
                arrangement::runPrinterListing(generator, services_.console, services_.channels);
                break;
            case OutputMethod::ResultsFile:
                arrangement::runResultsFile(generator, services_.console, services_.channels);
                break;
        }
    }

private:
    // Held by reference, so the services must outlive this object.
    console::Services& services_;
};

}  // namespace

void runProgram(console::Services& services) {
    ProgramScreens screens(services);
    ScreenFlow flow(screens);
    flow.run();
}

}  // namespace dialogue
