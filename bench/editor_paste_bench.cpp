// What the line editor sends the terminal, for bench/editor_paste.sh: the real
// editor, console and terminal renderer, the renderer's bytes counted. The
// keys come in batches typed ahead (keyWaiting holds while a batch lasts);
// before the editor waits for the next batch the screen is presented, as the
// terminal keyboard does, and the bytes of that present are noted.
//
//   1. A paste of 255 characters after a prompt: its bytes against the bytes
//      of the 255 glyphs themselves.
//   2. One key typed in insert mode in the middle of a 200-character line
//      (after the line and the cursor's move there were presented): its bytes
//      against the bytes of the tail it moves, from that point to the end.
//   3. The same key in overwrite mode: only its own cell changes.
//
// Prints one line per figure and the ratios.
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_editor.h"
#include "memory_host.h"
#include "platform/linux/screen/terminal_renderer.h"
#include "support/swapped_device.h"

namespace {

using platform::Key;

constexpr double kPasteTarget = 1.05;

// xterm's: UTF-8, 16 colours, back colour erase, the wrap on the next character.
constexpr platform::linux_host::TerminalCapabilities kXterm{true, false, true, true};

// Keys in batches, each typed ahead; between batches the screen is presented.
class BatchKeyboard final : public platform::Keyboard {
public:
    explicit BatchKeyboard(std::function<void()> beforeWait) : beforeWait_(std::move(beforeWait)) {}

    void addBatch(std::vector<Key> keys) { batches_.emplace_back(keys.begin(), keys.end()); }

    bool keyWaiting() override { return !batches_.empty() && !batches_.front().empty(); }
    Key takeKey() override {
        while (!batches_.empty() && batches_.front().empty()) {
            batches_.pop_front();
            beforeWait_();
        }
        if (batches_.empty()) return Key::typed('\r');
        const Key key = batches_.front().front();
        batches_.front().pop_front();
        return key;
    }
    void discardTypeAhead() override { batches_.clear(); }

private:
    std::deque<std::deque<Key>> batches_;
    std::function<void()> beforeWait_;
};

std::vector<Key> typed(const std::string& text) {
    std::vector<Key> keys;
    for (char c : text) keys.push_back(Key::typed(static_cast<std::uint8_t>(c)));
    return keys;
}

std::vector<Key> repeated(Key key, int times) { return std::vector<Key>(static_cast<std::size_t>(times), key); }

// A text of printable characters with blanks between words, as typed.
std::string sampleText(std::size_t length) {
    const std::string words = "the quick brown fox jumps over the lazy dog 0123456789 ";
    std::string text;
    while (text.size() < length) text += words;
    text.resize(length);
    return text;
}

// Edits one line after a prompt with the batches given; returns the bytes of
// each present made before a wait (the first is the prompt's screen).
std::vector<std::size_t> presentsOfEditing(const std::vector<std::vector<Key>>& batches) {
    bench::MemoryHost host;
    std::string sent;
    platform::linux_host::TerminalRenderer renderer(host.display, kXterm,
                                                    [&sent](std::string_view bytes) { sent.append(bytes); });
    host.display.setObserver(&renderer);
    std::vector<std::size_t> presents;
    BatchKeyboard keyboard([&] {
        renderer.present();
        presents.push_back(sent.size());
        sent.clear();
    });
    keyboard.addBatch({});  // the prompt is presented before the first key is waited for
    for (const std::vector<Key>& batch : batches) keyboard.addBatch(batch);
    platform::Platform machine =
        testing_support::withDevice(testing_support::withDevice(host.platform, renderer), keyboard);
    console::Console console{machine};
    console.clearScreen();
    console.writeWithoutFit(" 1: ");
    console::LineEditor editor{console};
    editor.editLine();
    host.display.setObserver(nullptr);
    return presents;
}

}  // namespace

int main() {
    const std::string paste = sampleText(255);
    const std::vector<std::size_t> pasted = presentsOfEditing({typed(paste)});
    const double pasteRatio = static_cast<double>(pasted.at(1)) / static_cast<double>(paste.size());
    std::printf(
        "paste of 255 characters: %zu bytes to the terminal, the glyphs %zu bytes: ratio %.3f (target <= %.2f): %s\n",
        pasted.at(1), paste.size(), pasteRatio, kPasteTarget, pasteRatio <= kPasteTarget ? "within" : "OVER");

    // A 200-character line, the cursor moved to position 100, then one key.
    const std::string line = sampleText(200);
    const std::size_t middle = 100;
    const std::size_t tail = line.size() - middle + 1;  // the key and the characters it moves on
    for (bool insert : {true, false}) {
        std::vector<Key> moves =
            repeated(Key::extended(platform::ScanCode::Left), static_cast<int>(line.size() - middle));
        if (insert) moves.push_back(Key::extended(platform::ScanCode::Insert));
        const std::vector<std::size_t> keystroke = presentsOfEditing({typed(line), moves, typed("X")});
        const std::size_t bytes = keystroke.at(3);
        if (insert)
            std::printf(
                "one key inserted at position %zu of %zu: %zu bytes, the tail %zu bytes: ratio %.3f (%zu bytes over "
                "the tail)\n",
                middle, line.size(), bytes, tail, static_cast<double>(bytes) / static_cast<double>(tail), bytes - tail);
        else
            std::printf("one key overwriting position %zu of %zu: %zu bytes (its own cell and the cursor)\n", middle,
                        line.size(), bytes);
    }
    return 0;
}
