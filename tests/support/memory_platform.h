// The in-memory platform: the display grid, scripted keys, standard streams
// held in strings, a clock that reads what the test sets, and in-memory
// devices. Most behaviour of the program is tested against it.
#pragma once

#include <deque>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/memory_devices.h"

namespace testing_support {

// Thrown when the program waits for a key that the script does not have.
struct KeysExhausted : std::runtime_error {
    KeysExhausted() : std::runtime_error("the program waited for a key that the test did not script") {}
};

class MemoryTerminal final : public platform::Terminal {
public:
    void present() override { ++presents; }
    void bell() override { ++bells; }
    // As a line device it records what it is told, in order.
    bool isLineDevice() const override { return lineDevice; }
    void transcribe(std::string_view bytes) override;
    void showAnswer(std::string_view text, std::size_t editPosition) override;
    void endAnswer(platform::AnswerEnd how) override;

    int presents = 0;
    int bells = 0;
    bool lineDevice = false;
    std::string transcript;
    // "text|position" for each answer shown, "taken back" and "kept" for the
    // ends, and each piece of the transcript as it came.
    std::vector<std::string> told;
};

// Keys typed ahead wait in the buffer (keyWaiting holds); keys typed later
// arrive one at a time when the buffer is empty and the program waits.
class ScriptedKeyboard final : public platform::Keyboard {
public:
    bool keyWaiting() override { return !typeAhead.empty(); }
    platform::Key takeKey() override;
    void discardTypeAhead() override { typeAhead.clear(); }

    // Types the bytes of a text ahead, each as the key of that character.
    void type(std::string_view text);
    void press(platform::Key key) { typeAhead.push_back(key); }
    void pressLater(platform::Key key) { later.push_back(key); }

    std::deque<platform::Key> typeAhead;
    std::deque<platform::Key> later;
    int keysTaken = 0;
    // The keyboard cannot be read: once the keys run out, the next take
    // throws KeyboardFailed with this line (once).
    std::optional<std::string> failure;
};

class MemoryStreams final : public platform::StandardStreams {
public:
    bool consoleIn() const override { return inIsConsole; }
    bool consoleOut() const override { return outIsConsole; }
    std::optional<std::uint8_t> readInputByte() override;
    void writeOutput(std::string_view bytes) override;
    void flushOutput() override;
    void writeError(std::string_view line) override { errors.emplace_back(line); }

    bool inIsConsole = true;
    bool outIsConsole = true;
    std::string input;
    std::size_t inputRead = 0;
    std::string output;
    std::vector<std::string> errors;
    int flushes = 0;
    // Standard output refuses its bytes: the next flush throws
    // StandardOutputFailed with this line, and later output is dropped.
    std::optional<std::string> refusal;

private:
    platform::RedirectedInputTranslation translation_;
};

class FixedClock final : public platform::Clock {
public:
    platform::TimeOfDay timeOfDay() override { return now; }
    platform::TimeOfDay now{13, 45, 30, 25};
};

// A DOS whose answers a test can change.
class ScriptedDos final : public platform::Dos {
public:
    platform::DosVersion version() override { return dosVersion; }
    platform::MemoryBlockResize resizeMemoryBlock(std::uint16_t paragraphs) override;

    platform::DosVersion dosVersion{5, 0};
    std::uint16_t largestBlock = 0x9000;
    bool memoryBehaves = true;
};

struct MemoryPlatform {
    explicit MemoryPlatform(int width = 80, int height = 25);

    // Redirects standard input (with the given bytes) and/or standard output.
    void redirectInput(std::string bytes);
    void redirectOutput();

    // The characters of a row, with trailing blanks removed.
    std::string row(int number) const;
    // The attribute of one cell.
    std::uint8_t attributeAt(int row, int column) const { return display.cell(row, column).attribute; }

    platform::DisplayMemory display;
    MemoryTerminal terminal;
    ScriptedKeyboard keyboard;
    MemoryStreams streams;
    FixedClock clock;
    MemoryDriveC driveC;
    MemoryPrinterPort printer;
    ScriptedDos dos;
    platform::Platform platform;
};

}  // namespace testing_support
