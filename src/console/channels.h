// The printer and file channels of the run: the one printer channel and the
// file channels that are open, which closeAllChannels closes at every ending.
#pragma once

#include <list>
#include <string_view>

#include "console/call_site.h"
#include "console/file_channel.h"
#include "console/printer_channel.h"
#include "platform/platform.h"

namespace console {

class Channels {
public:
    explicit Channels(platform::Platform& platform);

    // Prints one line on the printer, opening it with the first line.
    void printerWriteLine(std::string_view text, CallSite where = CallSite::current());
    // Hands the printer every byte printed so far (at the end of a listing).
    void flushPrinter(CallSite where = CallSite::current());

    // Opens a file for appending; the channel lives until closeFile.
    FileChannel& openForAppend(std::string_view path, CallSite where = CallSite::current());
    // Writes a text and CR LF to the file.
    void fileWriteLine(FileChannel& channel, std::string_view text, CallSite where = CallSite::current());
    // Writes out and closes the file; the channel is gone, also when this fails.
    void closeFile(FileChannel& channel, CallSite where = CallSite::current());

    // Closes every open channel, each even when another fails; nothing when
    // none is open. The first failure is raised after all are closed.
    void closeAllChannels();

    const PrinterChannel& printer() const { return printer_; }
    std::size_t openFileCount() const { return files_.size(); }

private:
    void forget(FileChannel& channel);

    platform::Platform& platform_;
    FileChannelIo fileIo_;
    PrinterChannel printer_;
    std::list<FileChannel> files_;
    // Channels closed, kept for the next open: a run of the results file
    // opens and closes one for every line. Its figure (bench/results_file.sh)
    // is with the path buffer's, in linux_drive_c.cpp.
    std::list<FileChannel> closedFiles_;
};

}  // namespace console
