#include "platform/linux/line/output_reader.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::linux_host {

namespace {
// A reader that takes nothing for this long (one that shows nothing, or is
// stopped) is not waited for any longer: the answer is drawn regardless.
constexpr int kStepMilliseconds = 5;
constexpr int kMostSteps = 60;
// From the read that empties the pipe to the reader's write on the terminal.
constexpr int kShowingMilliseconds = 15;

void pause(int milliseconds) { ::poll(nullptr, 0, milliseconds); }
}  // namespace

TranscriptShown transcriptShownFor(bool consoleIn, bool consoleOut) {
    if (consoleOut) return TranscriptShown::Here;
    if (!consoleIn) return TranscriptShown::Nowhere;
    struct stat status {};
    if (::fstat(STDOUT_FILENO, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)))
        return TranscriptShown::ByReader;
    return TranscriptShown::Here;
}

void waitForReaderOfStandardOutput() {
    for (int step = 0; step < kMostSteps; ++step) {
        int waiting = 0;
        // FIONREAD on either end of a pipe counts the bytes not yet read.
        if (::ioctl(STDOUT_FILENO, FIONREAD, &waiting) != 0 || waiting <= 0) break;
        pause(kStepMilliseconds);
    }
    pause(kShowingMilliseconds);
}

}  // namespace platform::linux_host
