// The terminal renderer's promise, whatever the console did: after a present
// the terminal shows the display memory, every cell's glyph and colours and
// the cursor. The renderer's bytes go into a small model of a terminal, and
// the model's screen is compared with the display memory after random runs of
// the console's operations, scrolls and redraws included.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/console.h"
#include "platform/linux/screen/terminal_renderer.h"
#include "support/memory_platform.h"
#include "unit/platform/random_console_work.h"
#include "unit/platform/terminal_model.h"

namespace {

using platform::linux_host::TerminalCapabilities;
using platform::linux_host::TerminalRenderer;
using renderer_testing::differenceOf;
using renderer_testing::TerminalModel;

// Random runs of the console's operations, checked at every present; adds
// the terminal's wraps to a count.
void runAndCompare(unsigned seed, int width, int height, TerminalCapabilities capabilities, const std::string& alphabet,
                   int& wraps) {
    testing_support::MemoryPlatform machine(width, height);
    TerminalModel model(width, height, capabilities);
    TerminalRenderer renderer(machine.display, capabilities, [&model](std::string_view bytes) { model.take(bytes); });
    machine.display.setObserver(&renderer);
    console::Console console(machine.platform);
    renderer_testing::RandomConsoleWork work(seed, machine, console, renderer, alphabet);
    for (int step = 0; step < 600; ++step) {
        if (!work.step()) continue;
        renderer.present();
        const std::optional<std::string> difference = differenceOf(model, machine.display, capabilities.utf8);
        ASSERT_FALSE(model.fault()) << "step " << step << ": " << *model.fault();
        ASSERT_FALSE(difference) << "step " << step << ": " << *difference;
    }
    renderer.present();
    ASSERT_FALSE(model.fault()) << *model.fault();
    const std::optional<std::string> difference = differenceOf(model, machine.display, capabilities.utf8);
    ASSERT_FALSE(difference) << *difference;
    machine.display.setObserver(nullptr);
    wraps += model.wraps();
}

TEST(TerminalRendererScreen, AfterEveryPresentTheTerminalShowsTheDisplayMemory) {
    for (const auto& c : renderer_testing::kRandomRunTerminals) {
        SCOPED_TRACE(c.line);
        int wraps = 0;
        for (const std::string* alphabet : {&renderer_testing::kMixedAlphabet, &renderer_testing::kTextAlphabet}) {
            for (unsigned seed = 1; seed <= 12; ++seed) {
                SCOPED_TRACE(seed);
                SCOPED_TRACE(alphabet == &renderer_testing::kTextAlphabet ? "text" : "mixed");
                runAndCompare(seed, c.width, c.height, c.capabilities, *alphabet, wraps);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
        // Where the terminal wraps, the runs have let it.
        EXPECT_EQ(wraps > 0, c.capabilities.wrapsAfterLastColumn) << wraps << " wraps";
    }
}

}  // namespace
