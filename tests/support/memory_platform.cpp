/*
 * Answers the program's platform calls from plain fields that a test sets beforehand and reads
 * afterwards. Keys come from two queues and input from a string, while output and terminal calls
 * are recorded. A scripted keyboard or output failure is thrown once and used up by it.
 */
#include "support/memory_platform.h"

#include <utility>

namespace testing_support {

void MemoryTerminal::transcribe(std::string_view bytes) {
    transcript += bytes;
    told.emplace_back(bytes);
}

void MemoryTerminal::showAnswer(std::string_view text, std::size_t editPosition) {
    told.push_back(std::string(text) + "|" + std::to_string(editPosition));
}

void MemoryTerminal::endAnswer(platform::AnswerEnd how) {
    told.emplace_back(how == platform::AnswerEnd::Kept ? "kept" : "taken back");
}

platform::Key ScriptedKeyboard::takeKey() {
    std::deque<platform::Key>& source = typeAhead.empty() ? later : typeAhead;
    // The failure counts only when both queues are empty, and the exchange clears it, so a further
    // take throws KeysExhausted.
    if (source.empty() && failure) throw platform::KeyboardFailed{*std::exchange(failure, std::nullopt)};
    if (source.empty()) throw KeysExhausted();
    const platform::Key key = source.front();
    source.pop_front();
    ++keysTaken;
    return key;
}

void ScriptedKeyboard::type(std::string_view text) {
    for (char c : text) press(platform::Key::typed(static_cast<std::uint8_t>(c)));
}

std::optional<std::uint8_t> MemoryStreams::readInputByte() {
    if (inputRead == input.size()) return std::nullopt;
    return translation_.translate(static_cast<std::uint8_t>(input[inputRead++]));
}

void MemoryStreams::writeOutput(std::string_view bytes) {
    if (!refusal) output.append(bytes);
}

void MemoryStreams::flushOutput() {
    ++flushes;
    // The exchange leaves refusal set but empty: later flushes pass, while writeOutput goes on
    // dropping bytes.
    if (refusal && !refusal->empty()) throw platform::StandardOutputFailed{std::exchange(*refusal, "")};
}

platform::MemoryBlockResize ScriptedDos::resizeMemoryBlock(std::uint16_t paragraphs) {
    if (!memoryBehaves) return platform::MemoryBlockResize{true, 0};
    if (paragraphs <= largestBlock) return platform::MemoryBlockResize{true, 0};
    // With largestBlock at 0x9000, a request for 0xA000 fails and is told 0x9000.
    return platform::MemoryBlockResize{false, largestBlock};
}

MemoryPlatform::MemoryPlatform(int width, int height)
    : display(width, height), platform{display, terminal, keyboard, streams, clock, driveC, printer, dos} {}

void MemoryPlatform::redirectInput(std::string bytes) {
    streams.inIsConsole = false;
    streams.input = std::move(bytes);
}

void MemoryPlatform::redirectOutput() { streams.outIsConsole = false; }

std::string MemoryPlatform::row(int number) const {
    std::string text = display.rowText(number);
    // For a row of blanks the search gives npos, and npos + 1 wraps to 0, so everything is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace testing_support
