#include "console/channels.h"

#include <exception>

#include "console/endings.h"
#include "console/run_time_error.h"

namespace console {

Channels::Channels(platform::Platform& platform)
    : platform_(platform), fileIo_(platform.driveC, platform.dos), printer_(platform.printer, platform.dos) {}

void Channels::printerWriteLine(std::string_view text, CallSite where) { printer_.printerWriteLine(text, where); }

void Channels::flushPrinter(CallSite where) { printer_.flush(where); }

FileChannel& Channels::openForAppend(std::string_view path, CallSite where) {
    FileChannel& channel = files_.emplace_back();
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
    files_.remove_if([&](const FileChannel& open) { return &open == &channel; });
}

void Channels::closeAllChannels() {
    std::exception_ptr firstFailure;
    const auto keepFirst = [&] {
        if (!firstFailure) firstFailure = std::current_exception();
    };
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
        if (const auto message = printer_.close()) platform_.streams.writeError(*message);
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace console
