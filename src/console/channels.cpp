/*
 * Opens, writes and closes file channels, and passes printer lines on. A channel is a list node
 * that moves between files_ while open and closedFiles_ when spare, so a reference to it stays
 * valid while other channels come and go. A failed open, write or close gives the node back
 * through forget, as a normal close does.
 */
#include "console/channels.h"

#include <algorithm>
#include <exception>

#include "console/endings.h"
#include "console/run_time_error.h"

namespace console {

Channels::Channels(platform::Platform& platform)
    : platform_(platform), fileIo_(platform.driveC, platform.dos), printer_(platform.printer, platform.dos) {}

void Channels::printerWriteLine(std::string_view text, CallSite where) { printer_.printerWriteLine(text, where); }

void Channels::flushPrinter(CallSite where) { printer_.flush(where); }

FileChannel& Channels::openForAppend(std::string_view path, CallSite where) {
    if (closedFiles_.empty()) closedFiles_.emplace_back();
    files_.splice(files_.end(), closedFiles_, closedFiles_.begin());
    FileChannel& channel = files_.back();
    // A reused node still carries the state of its last file.
    channel.handle = 0;
    channel.fill = 0;
    channel.open = false;
    try {
        fileIo_.openForAppend(channel, path, where);
    } catch (...) {
        forget(channel);
        throw;
    }
    return channel;
}

void Channels::fileWriteLine(FileChannel& channel, std::string_view text, CallSite where) {
    try {
        fileIo_.fileWriteLine(channel, text, where);
    } catch (...) {
        // A failed hand-over has closed the file.
        forget(channel);
        throw;
    }
}

void Channels::closeFile(FileChannel& channel, CallSite where) {
    try {
        fileIo_.closeFile(channel, where);
    } catch (...) {
        forget(channel);
        throw;
    }
    forget(channel);
}

void Channels::forget(FileChannel& channel) {
    // Matched by address; a channel that is already spare is not found and stays where it is.
    const auto found =
        std::find_if(files_.begin(), files_.end(), [&](const FileChannel& open) { return &open == &channel; });
    if (found != files_.end()) closedFiles_.splice(closedFiles_.end(), files_, found);
}

void Channels::closeAllChannels() {
    std::exception_ptr firstFailure;
    const auto keepFirst = [&] {
        if (!firstFailure) firstFailure = std::current_exception();
    };
    // closeFile takes the front channel out of files_ even when it throws, so the loop ends.
    while (!files_.empty()) {
        try {
            closeFile(files_.front());
        } catch (const RunTimeErrorRaised&) {
            keepFirst();
        }
    }
    if (printer_.isOpen()) {
        try {
            printer_.flush();
        } catch (const RunTimeErrorRaised&) {
            keepFirst();
        } catch (const BreakRequested&) {
            // The break key while the last bytes waited for the printer: they are dropped.
        }
        // Reached even after a failed flush; a message from close goes to the error stream and is
        // not thrown.
        if (const auto message = printer_.close()) platform_.streams.writeError(*message);
    }
    // Rethrown only now, so that one failing file keeps neither the other files nor the printer
    // from being closed.
    if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace console
