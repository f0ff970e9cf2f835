#include "console/start_program.h"

#include <new>
#include <optional>
#include <string>

#include "console/endings.h"
#include "console/run_time_error.h"

namespace console {

namespace {

// The program's data area (fixed data, the 3,072-byte stack and the texts) in
// paragraphs of 16 bytes, and the stack alone.
constexpr std::uint16_t kDataAreaParagraphs = 0x1000;
constexpr std::uint16_t kStackParagraphs = 3072 / 16;

// The countdown before the key wait of the error ending: a busy count, whose
// time was never fixed (it lasts what the machine takes for it, here well under
// a millisecond); only the count is the program's. Keys typed before it ends
// are emptied from the buffer with the rest.
constexpr long kKeyWaitPauseSteps = 200L * 1000L;

enum class StartUp { Ready, ReturnAtOnce, Failed };

// The checks before the screen flow runs: a DOS too old to run on, and the
// memory calls that must behave. Writes the report of a failed check and sets
// the exit code it ends with.
StartUp checkPlatform(platform::Dos& dos, Console& console, int& exitCode) {
    const platform::DosVersion version = dos.version();
    if (version.major < 2) {
        exitCode = kExitNormal;
        return StartUp::ReturnAtOnce;
    }
    if (version.major == 2 && version.minor < 10) {
        console.writeConsoleOutput("\r\nrun-time error R6004\r\n- DOS 2.10 or later required");
        exitCode = kExitRunTimeError;
        return StartUp::Failed;
    }
    // The memory block is first set to end where the data area ends. The
    // floating-point control word needs nothing on this host: doubles round to
    // nearest with ties to even, and no computation of the program traps.
    dos.resizeMemoryBlock(kDataAreaParagraphs);
    // Then enlarged to the largest block DOS offers: asking for everything must
    // fail and report the size, and asking for that size must succeed.
    const platform::MemoryBlockResize everything = dos.resizeMemoryBlock(0xFFFF);
    if (everything.succeeded || !dos.resizeMemoryBlock(everything.largestAvailable).succeeded) {
        console.writeConsoleOutput("DOS memory-arena error");
        exitCode = kExitNormal;
        return StartUp::Failed;
    }
    if (everything.largestAvailable < kDataAreaParagraphs + kStackParagraphs) {
        console.writeConsoleOutput("Out of stack space");
        exitCode = kExitNormal;
        return StartUp::Failed;
    }
    return StartUp::Ready;
}

// Closes every channel at an ending; a failing flush has closed its file already.
void closeChannelsForEnding(Channels& channels) {
    try {
        channels.closeAllChannels();
    } catch (const RunTimeErrorRaised&) {
    }
}

// "Hit any key to return to system" and one key, at the console only.
void keyWait(Console& console) {
    console.writeConsoleOutput("\r\nHit any key to return to system");
    console.present();
    volatile long countdown = kKeyWaitPauseSteps;
    while (countdown > 0) countdown = countdown - 1;
    console.discardTypeAhead();
    console.waitForKey(platform::CursorShape::Hidden);
    console.discardTypeAhead();
    console.writeConsoleOutput("\r\n");
}

int errorEnding(Services& services, int exitCode, bool withKeyWait) {
    closeChannelsForEnding(services.channels);
    Console& console = services.console;
    if (withKeyWait && console.consoleIn() && console.consoleOut()) keyWait(console);
    return exitCode;
}

int runTimeErrorEnding(Services& services, const RunTimeError& error) {
    services.console.writeConsoleOutput(runTimeErrorReport(error));
    return errorEnding(services, kExitRunTimeError, !error.isMemoryManagerFailure());
}

int runFlow(Services& services, const ScreenFlowEntry& runScreenFlow) {
    try {
        try {
            runScreenFlow(services);
        } catch (const std::bad_alloc&) {
            raiseRunTimeError(errors::OutOfMemory);
        }
    } catch (const BreakRequested&) {
        services.console.discardTypeAhead();
        services.console.writeConsoleOutput("*Break*");
        return errorEnding(services, kExitNormal, true);
    } catch (const RunTimeErrorRaised& raised) {
        return runTimeErrorEnding(services, raised.error);
    }
    // The normal end: the screen flow has returned. Nothing is written and no
    // key awaited.
    closeChannelsForEnding(services.channels);
    return kExitNormal;
}

// Standard output refused its bytes, or the keyboard could not be read:
// whatever was in progress ends, the channels are closed, and the one line
// goes to standard error (a report on standard output could not tell it, or
// could not be seen through to its key wait).
int hostFailureEnding(Services& services, platform::StandardStreams& streams, const std::string& line) {
    closeChannelsForEnding(services.channels);
    streams.writeError(line);
    return kExitRunTimeError;
}

}  // namespace

int startProgram(platform::Platform& platform, const ScreenFlowEntry& runScreenFlow, const EndProcess& endProcess) {
    Services services(platform);
    std::optional<RunTimeErrorEndingInPlace> inPlace;
    if (endProcess)
        inPlace.emplace([&](const RunTimeError& error) {
            const int exitCode = runTimeErrorEnding(services, error);
            services.console.finishOutput();
            endProcess(exitCode);
        });
    try {
        int exitCode = kExitNormal;
        if (checkPlatform(platform.dos, services.console, exitCode) == StartUp::Ready)
            exitCode = runFlow(services, runScreenFlow);
        services.console.finishOutput();
        return exitCode;
    } catch (const platform::StandardOutputFailed& failed) {
        return hostFailureEnding(services, platform.streams, failed.line);
    } catch (const platform::KeyboardFailed& failed) {
        try {
            services.console.finishOutput();
        } catch (const platform::StandardOutputFailed&) {
            // The keyboard's line is the one to tell.
        }
        return hostFailureEnding(services, platform.streams, failed.line);
    }
}

}  // namespace console
