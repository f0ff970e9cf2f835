// The renderer's fast paths against its general path: the same console work,
// rendered with and without them, must give the same bytes, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platform/linux/screen/terminal_renderer.h"
#include "support/memory_platform.h"
#include "unit/platform/random_console_work.h"

namespace platform::linux_host {

// The tests' way to the renderer's general path alone.
class TerminalRendererPeer {
public:
    static void useGeneralPathOnly(TerminalRenderer& renderer) { renderer.fastPaths_ = false; }
};

}  // namespace platform::linux_host

namespace {

using platform::linux_host::TerminalCapabilities;
using platform::linux_host::TerminalRenderer;
using platform::linux_host::TerminalRendererPeer;

// The bytes of a random run of console work, presents and the ending included.
std::string bytesOfWork(unsigned seed, int width, int height, TerminalCapabilities capabilities,
                        const std::string& alphabet, bool generalPathOnly) {
    testing_support::MemoryPlatform machine(width, height);
    std::string sent;
    TerminalRenderer renderer(machine.display, capabilities, [&sent](std::string_view bytes) { sent.append(bytes); });
    if (generalPathOnly) TerminalRendererPeer::useGeneralPathOnly(renderer);
    machine.display.setObserver(&renderer);
    console::Console console(machine.platform);
    renderer_testing::RandomConsoleWork work(seed, machine, console, renderer, alphabet);
    for (int step = 0; step < 800; ++step)
        if (work.step()) renderer.present();
    renderer.finish();
    machine.display.setObserver(nullptr);
    return sent;
}

TEST(TerminalRendererFastPaths, GiveTheGeneralPathsBytesExactly) {
    for (const auto& c : renderer_testing::kRandomRunTerminals) {
        SCOPED_TRACE(c.line);
        for (const std::string* alphabet : {&renderer_testing::kMixedAlphabet, &renderer_testing::kTextAlphabet}) {
            for (unsigned seed = 1; seed <= 8; ++seed) {
                SCOPED_TRACE(seed);
                const std::string fast = bytesOfWork(seed, c.width, c.height, c.capabilities, *alphabet, false);
                const std::string general = bytesOfWork(seed, c.width, c.height, c.capabilities, *alphabet, true);
                ASSERT_FALSE(fast.empty());
                // The first difference, shown with what leads up to it.
                const auto at = static_cast<std::size_t>(
                    std::mismatch(fast.begin(), fast.end(), general.begin(), general.end()).first - fast.begin());
                const std::size_t from = at < 40 ? 0 : at - 40;
                ASSERT_EQ(fast.size(), general.size()) << "first difference at byte " << at;
                ASSERT_EQ(fast.substr(from, 80), general.substr(from, 80)) << "first difference at byte " << at;
            }
        }
    }
}

}  // namespace
