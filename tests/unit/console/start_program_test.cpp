// Start-up checks, the run-time error report and the three endings: what is
// written, where, whether a key is awaited, and the exit code.
#include "console/start_program.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "console/endings.h"
#include "console/run_time_error.h"
#include "support/memory_platform.h"

namespace {

using testing_support::MemoryPlatform;

// The message part takes letters, slash, blank and hyphen, enough for texts like "Device I/O
// error" or "Path/File access error". The address must be two groups of four uppercase hex digits.
// It is used with regex_match, which accepts whole strings alone, so callers cut off the report's
// line breaks first.
const std::regex kReportLine(R"(([A-Za-z/ -]+) in module KAVUL    at address [0-9A-F]{4}:[0-9A-F]{4})");

// Leaves out startProgram's third argument, so no process ending is handed over: each ending comes
// back here as an exit code that the test can compare.
int runWith(MemoryPlatform& machine, const console::ScreenFlowEntry& flow) {
    return console::startProgram(machine.platform, flow);
}

// The output must equal the flow's own text, so a normal end may add neither a line break nor a
// key prompt.
TEST(NormalEnd, ExitsWithZeroAndWritesNothing) {
    MemoryPlatform machine;
    machine.redirectOutput();
    const int code = runWith(machine, [](console::Services& s) { s.console.writeText("last screen"); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(machine.streams.output, "last screen");
    EXPECT_EQ(machine.keyboard.keysTaken, 0);
}

// The rows follow from the report's own line breaks. After the clear the cursor is on row 1; the
// leading CR LF leaves that row empty and puts the message on row 2, its closing CR LF leads to
// row 3, which stays empty, and the prompt stands on row 4. The cursor ends on row 5, column 1.
TEST(RunTimeErrorReport, OnTheClearedScreenAtTheConsoleWaitsForOneKey) {
    MemoryPlatform machine;
    machine.keyboard.type("ahead");  // typed before the message: dropped
    machine.keyboard.pressLater(platform::Key::typed('k'));
    const int code = runWith(machine, [](console::Services& s) {
        s.console.clearScreen();
        console::raiseRunTimeError(console::errors::DeviceTimeout);
    });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(machine.row(1), "");
    EXPECT_TRUE(std::regex_match(machine.row(2), kReportLine)) << machine.row(2);
    EXPECT_EQ(machine.row(2).substr(0, 18), "Device timeout in ");
    EXPECT_EQ(machine.row(3), "");
    EXPECT_EQ(machine.row(4), "Hit any key to return to system");
    // One key taken, with the type-ahead empty, shows that "ahead" was discarded and not read as
    // the answer: it was the later 'k' that ended the wait.
    EXPECT_EQ(machine.keyboard.keysTaken, 1);
    EXPECT_TRUE(machine.keyboard.typeAhead.empty());
    EXPECT_EQ(machine.display.cursorRow(), 5);
    EXPECT_EQ(machine.display.cursorColumn(), 1);
}

TEST(RunTimeErrorReport, RedirectedOutputGetsTheExactBytesAndNoKeyIsAwaited) {
    for (bool redirectInputToo : {false, true}) {
        SCOPED_TRACE(redirectInputToo);
        MemoryPlatform machine;
        machine.redirectOutput();
        if (redirectInputToo) machine.redirectInput("");
        const int code = runWith(machine, [](console::Services& s) {
            s.console.writeText("partial");
            console::raiseRunTimeError(console::errors::Overflow);
        });
        EXPECT_EQ(code, 255);
        const std::string& out = machine.streams.output;
        // "partial" is 7 bytes and the report's leading CR LF 2, so the message starts at offset
        // 9. The match below drops these 9 and the closing 2, hence size minus 11.
        ASSERT_EQ(out.substr(0, 9), "partial\r\n");
        EXPECT_TRUE(std::regex_match(out.substr(9, out.size() - 11), kReportLine)) << out;
        EXPECT_EQ(out.substr(9, 8), "Overflow");
        EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
        // The zeros only stand for the width of an address, which is the same for any location.
        // The sum is 9 + 48 + 2 = 59 bytes, so a key prompt after the report would make it fail.
        EXPECT_EQ(out.size(), 9 + std::string("Overflow in module KAVUL    at address 0000:0000").size() + 2);
        EXPECT_EQ(machine.keyboard.keysTaken, 0);
    }
}

// Only the input is redirected, so the report still goes to the screen, on row 2 after its leading
// line break. A key wait therefore needs both ends at the console, not just a visible message.
TEST(RunTimeErrorReport, RedirectedInputAloneMeansNoKeyWait) {
    MemoryPlatform machine;
    machine.redirectInput("");
    EXPECT_EQ(runWith(machine, [](console::Services&) { console::raiseRunTimeError(console::errors::DiskFull); }), 255);
    EXPECT_EQ(machine.keyboard.keysTaken, 0);
    EXPECT_EQ(machine.row(2).substr(0, 12), "Disk full in");
}

TEST(RunTimeErrorReport, TheLocationNamesTheCallSiteTheSameWayEveryTime) {
    // The two raises must stay on separate source lines, as their different call sites are what
    // the test compares. With 0 the first one throws and the second is not reached; any other
    // value goes straight to the second.
    auto raiseAt = [](int which) {
        try {
            if (which == 0) console::raiseRunTimeError(console::errors::Overflow);
            console::raiseRunTimeError(console::errors::Overflow);
        } catch (const console::RunTimeErrorRaised& raised) {
            return raised.error.location;
        }
        // Reached only if nothing was raised. Both arguments would then give the same empty
        // location, and the EXPECT_NE below would fail.
        return console::CodeLocation{};
    };
    EXPECT_EQ(raiseAt(0), raiseAt(0));
    EXPECT_EQ(raiseAt(1), raiseAt(1));
    EXPECT_NE(raiseAt(0), raiseAt(1));
}

TEST(RunTimeErrorReport, MessagesByNumber) {
    struct {
        int line;
        int number;
        std::string message;
    } cases[] = {
        {__LINE__, 6, "Overflow"},
        {__LINE__, 7, "Out of memory"},
        {__LINE__, 24, "Device timeout"},
        {__LINE__, 27, "Out of paper"},
        {__LINE__, 62, "Input past end of file"},
        {__LINE__, 75, "Path/File access error"},
        {__LINE__, 76, "Path not found"},
        {__LINE__, 99, "Unprintable error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the comma in the initializer would otherwise split the macro's arguments.
        EXPECT_EQ((console::RunTimeError{c.number, {}}.message()), c.message);
    }
    // Segment and offset differ, and the offset has leading zeros, so swapped halves or missing
    // padding would show in the text: 0x00F0 must print as 00F0.
    const console::RunTimeError located{57, {0x1A2B, 0x00F0}};
    EXPECT_EQ(console::runTimeErrorReport(located), "\r\nDevice I/O error in module KAVUL    at address 1A2B:00F0\r\n");
    EXPECT_EQ(console::runTimeErrorReport({console::errors::FarHeapCorrupt, {}}), "\r\nFar heap corrupt\r\n");
}

// The error is raised in the same way as the others, yet row 2 holds the bare message and row 4 no
// prompt, although neither input nor output is redirected. The error number is what makes the
// difference.
TEST(RunTimeErrorReport, AMemoryManagerFailureHasNoLocationAndNoKeyWait) {
    MemoryPlatform machine;
    const int code = runWith(machine, [](console::Services& s) {
        s.console.clearScreen();
        console::raiseRunTimeError(console::errors::DosMemoryArenaError);
    });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(machine.row(2), "DOS memory-arena error");
    EXPECT_EQ(machine.row(4), "");
    EXPECT_EQ(machine.keyboard.keysTaken, 0);
}

// The flow throws the standard exception itself, not a run-time error, so startProgram has to
// translate it. The 17 characters are CR LF, the 13 of the message and " i", the start of " in
// module", which shows that this report does carry a location.
TEST(RunTimeErrorReport, ExhaustedMemoryIsOutOfMemory) {
    MemoryPlatform machine;
    machine.redirectOutput();
    EXPECT_EQ(runWith(machine, [](console::Services&) { throw std::bad_alloc(); }), 255);
    EXPECT_EQ(machine.streams.output.substr(0, 17), "\r\nOut of memory i");
}

// Unlike an error report, the break text starts with no line break: it continues the typed line on
// row 1. The prompt follows directly on row 2, with no empty row between, and the exit code is 0,
// not 255.
TEST(BreakEnding, WritesBreakAtTheCursorWaitsAtTheConsoleAndExitsWithZero) {
    MemoryPlatform machine;
    machine.keyboard.pressLater(platform::Key::typed(' '));
    const int code = runWith(machine, [](console::Services& s) {
        s.console.clearScreen();
        s.console.writeText("answer? 3");
        console::endOnBreak();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(machine.row(1), "answer? 3*Break*");
    EXPECT_EQ(machine.row(2), "Hit any key to return to system");
    EXPECT_EQ(machine.keyboard.keysTaken, 1);
}

TEST(BreakEnding, RedirectedOutputGetsBreakAloneAndNoKeyIsAwaited) {
    MemoryPlatform machine;
    machine.redirectOutput();
    EXPECT_EQ(runWith(machine,
                      [](console::Services& s) {
                          s.console.writeText("answer? ");
                          console::endOnBreak();
                      }),
              0);
    EXPECT_EQ(machine.streams.output, "answer? *Break*");
    EXPECT_EQ(machine.keyboard.keysTaken, 0);
}

// Version 2.10 is the lowest one here that lets the flow run; 2.0 is turned away with a message
// and code 255, 1.0 silently with code 0. The last two rows have a good version and fail on
// memory: they print a bare message, without line breaks or address, and still exit with 0.
TEST(StartUp, ChecksTheDosVersionAndTheMemoryCalls) {
    struct {
        int line;
        platform::DosVersion version;
        bool memoryBehaves;
        std::uint16_t largestBlock;
        int exitCode;
        std::string output;
        bool flowRuns;
    } cases[] = {
        {__LINE__, {1, 0}, true, 0x9000, 0, "", false},
        {__LINE__, {2, 0}, true, 0x9000, 255, "\r\nrun-time error R6004\r\n- DOS 2.10 or later required", false},
        {__LINE__, {2, 10}, true, 0x9000, 0, "", true},
        {__LINE__, {5, 0}, false, 0x9000, 0, "DOS memory-arena error", false},
        {__LINE__, {5, 0}, true, 0x1000, 0, "Out of stack space", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        MemoryPlatform machine;
        machine.redirectOutput();
        machine.dos.dosVersion = c.version;
        machine.dos.memoryBehaves = c.memoryBehaves;
        machine.dos.largestBlock = c.largestBlock;
        // Set by the flow alone, so it tells a refused start from a normal end, which can have the
        // same exit code and empty output, as the first and third rows do.
        bool ran = false;
        EXPECT_EQ(runWith(machine, [&](console::Services&) { ran = true; }), c.exitCode);
        EXPECT_EQ(machine.streams.output, c.output);
        EXPECT_EQ(ran, c.flowRuns);
    }
}

TEST(Endings, EveryEndingPresentsTheScreenAndFlushesTheOutput) {
    MemoryPlatform machine;
    machine.redirectOutput();
    runWith(machine, [](console::Services&) { console::endOnBreak(); });
    EXPECT_GE(machine.terminal.presents, 1);
    EXPECT_GE(machine.streams.flushes, 1);
    EXPECT_EQ(machine.display.cursorShape(), platform::CursorShape::Hidden);
}

// Standard output that refuses its bytes ends the program with the run-time
// error's exit code and the one line on standard error, whether the refusal
// comes from deep inside a screen or at the ending's last flush, and whatever
// ending was under way; the channels are closed first.
TEST(StandardOutputRefused, EndsWithTheLineOnStandardErrorAndExitCode255) {
    constexpr const char* kLine = "quendrilvasteum: cannot write to standard output: No space left on device";
    // InsideTheFlow throws the failure from the flow itself, before its ending is looked at.
    // AtTheLastFlush sets the refusal on the stream before the start, and the flow then writes
    // nothing to standard output, so the failure has to surface in the ending.
    enum class Refused { InsideTheFlow, AtTheLastFlush };
    enum class Ending { Normal, Break, RunTimeError };
    struct {
        int line;
        Refused refused;
        Ending ending;
    } cases[] = {
        {__LINE__, Refused::InsideTheFlow, Ending::Normal},
        {__LINE__, Refused::AtTheLastFlush, Ending::Normal},
        {__LINE__, Refused::AtTheLastFlush, Ending::Break},
        {__LINE__, Refused::AtTheLastFlush, Ending::RunTimeError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        MemoryPlatform machine;
        machine.redirectOutput();
        machine.redirectInput("");
        if (c.refused == Refused::AtTheLastFlush) machine.streams.refusal = kLine;
        const int code = runWith(machine, [&](console::Services& s) {
            s.channels.printerWriteLine("printed");
            if (c.refused == Refused::InsideTheFlow) throw platform::StandardOutputFailed{kLine};
            if (c.ending == Ending::Break) console::endOnBreak();
            if (c.ending == Ending::RunTimeError) console::raiseRunTimeError(console::errors::DiskFull);
        });
        EXPECT_EQ(code, 255);
        // Comparing the whole vector also rules out a second line, such as one for the break or
        // the disk error that was under way when the output failed.
        EXPECT_EQ(machine.streams.errors, std::vector<std::string>{kLine});
        EXPECT_FALSE(machine.printer.isOpen);
        // The flow never flushes the printer, so these bytes can only have been sent by the ending
        // as it closed the channels.
        EXPECT_EQ(machine.printer.printed, "printed\r\n");
        EXPECT_EQ(machine.keyboard.keysTaken, 0);
    }
}

// A keyboard that cannot be read ends the program with its line on standard
// error and the run-time error's exit code, whether it fails while an answer
// is typed or at the key wait of an ending: nothing takes it for the break,
// and the channels are closed.
TEST(KeyboardFailed, EndsWithTheLineOnStandardErrorAndExitCode255) {
    constexpr const char* kLine = "quendrilvasteum: cannot read the terminal: Bad file descriptor";
    for (bool atTheKeyWait : {false, true}) {
        SCOPED_TRACE(atTheKeyWait);
        MemoryPlatform machine;
        machine.keyboard.type("ab");
        machine.keyboard.failure = kLine;
        const int code = runWith(machine, [&](console::Services& s) {
            s.channels.printerWriteLine("printed");
            // Raising leaves the flow, so the prompt below is reached only in the other round.
            // Here the keyboard fails in the ending's wait for a key, there while the answer is
            // read.
            if (atTheKeyWait) console::raiseRunTimeError(console::errors::DeviceTimeout);
            s.console.readText("? ");
        });
        EXPECT_EQ(code, 255);
        EXPECT_EQ(machine.streams.errors, std::vector<std::string>{kLine});
        EXPECT_FALSE(machine.printer.isOpen);
        EXPECT_EQ(machine.printer.printed, "printed\r\n");
        // A failure mistaken for the break key would leave this text somewhere on the screen, so
        // all 25 rows are searched.
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(machine.row(row).find("*Break*"), std::string::npos);
        EXPECT_EQ(machine.display.cursorShape(), platform::CursorShape::Hidden);
    }
}

}  // namespace

// The end of the input at a prompt, where every piped run ends. With the
// process's own ending given, the error ending runs where the end is met and
// then ends the process: the same bytes and exit code as the ending at the
// top, the printer closed, and the callers' frames left only afterwards.
// Without it, or for an error raised anywhere else, the ending is at the top.
TEST(EndOfInputAtAPrompt, EndsWhereItIsMetWithTheBytesOfTheEndingAtTheTop) {
    // Thrown in place of really ending the process, which would take the test run with it. It has
    // to pass through startProgram uncaught to reach the handler in run.
    struct EndedProcess {
        int exitCode;
    };
    struct Run {
        // Starts at -1, which none of the checks accepts, so a run that never stored its exit code
        // cannot pass.
        int exitCode = -1;
        bool endedProcess = false;
        std::string output;
        bool reportBeforeTheFlowWasLeft = false;
        bool printerOpen = true;
    };
    const auto run = [](bool endsWhereMet, bool endOfInput) {
        MemoryPlatform machine;
        machine.redirectOutput();
        machine.redirectInput("");
        Run result;
        // Notes, as the flow's frame is left, whether the report was written.
        struct FlowLeft {
            MemoryPlatform& machine;
            Run& result;
            // Runs while the exception unwinds the flow. An ending at the top writes its report
            // after that, so the search finds nothing; an ending in place has already written it.
            ~FlowLeft() {
                result.reportBeforeTheFlowWasLeft = machine.streams.output.find(" in module ") != std::string::npos;
            }
        };
        const auto flow = [&](console::Services& s) {
            // The object needs a name: an unnamed temporary would be destroyed at the end of this
            // statement, before anything was raised.
            const FlowLeft left{machine, result};
            s.channels.printerWriteLine("printed");
            if (!endOfInput) console::raiseRunTimeError(console::errors::DiskFull);
            s.console.readText("how many? ");
        };
        const console::EndProcess endProcess = [](int exitCode) { throw EndedProcess{exitCode}; };
        try {
            result.exitCode = console::startProgram(machine.platform, flow, endsWhereMet ? endProcess : nullptr);
        } catch (const EndedProcess& ended) {
            result.exitCode = ended.exitCode;
            result.endedProcess = true;
        }
        result.output = machine.streams.output;
        result.printerOpen = machine.printer.isOpen;
        return result;
    };
    const Run atTheTop = run(false, true);
    const Run whereMet = run(true, true);
    EXPECT_EQ(atTheTop.exitCode, 255);
    EXPECT_FALSE(atTheTop.endedProcess);
    EXPECT_FALSE(atTheTop.reportBeforeTheFlowWasLeft);
    // The 34 characters are the prompt's 10, CR LF and the 22 of the message: the report starts on
    // a new line after the prompt.
    EXPECT_EQ(atTheTop.output.substr(0, 34), "how many? \r\nInput past end of file");
    EXPECT_EQ(whereMet.exitCode, 255);
    EXPECT_TRUE(whereMet.endedProcess);
    EXPECT_TRUE(whereMet.reportBeforeTheFlowWasLeft);
    EXPECT_EQ(whereMet.output, atTheTop.output);
    EXPECT_FALSE(whereMet.printerOpen);
    // The process ending is handed over here too, but the error is a full disk and not the end of
    // the input, so it must go unused and the code must come back from startProgram.
    const Run otherError = run(true, false);
    EXPECT_EQ(otherError.exitCode, 255);
    EXPECT_FALSE(otherError.endedProcess);
    EXPECT_EQ(otherError.output.substr(0, 12), "\r\nDisk full ");
}

// Standard output that refuses the report of an ending in place ends the
// program as a refusal anywhere does: back at the top, with its line.
TEST(EndOfInputAtAPrompt, AReportThatStandardOutputRefusesEndsAtTheTop) {
    constexpr const char* kLine = "quendrilvasteum: cannot write to standard output: No space left on device";
    MemoryPlatform machine;
    machine.redirectOutput();
    machine.redirectInput("");
    machine.streams.refusal = kLine;
    // The process ending given here throws if it is called at all. The refused report must stop
    // the ending in place before that step and travel up to the top, which gives 255 and the one
    // line.
    const int code = console::startProgram(
        machine.platform, [](console::Services& s) { s.console.readText("? "); },
        [](int) { throw std::logic_error("the process was ended, not the refusal"); });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(machine.streams.errors, std::vector<std::string>{kLine});
}
