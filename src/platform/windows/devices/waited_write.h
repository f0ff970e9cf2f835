// One write to a printer opened for overlapped I/O (a device, a pipe or a
// file), waited for at most a given time, or until the break's event is set.
// A write still going when the wait ends is cancelled, and its end waited
// for, so that none of its bytes go to the printer later. A file is written
// at its end, wherever another program has appended to it meanwhile.
#pragma once

#include <windows.h>

#include <string_view>

namespace platform::windows_host {

enum class WriteOutcome { Written, Failed, TimedOut, Break };

struct WaitedWrite {
    WriteOutcome outcome = WriteOutcome::Written;
    DWORD count = 0;  // the bytes the printer took, also of a write cut short
    DWORD error = 0;  // why a write failed (GetLastError)
};

class WriteWaiter {
public:
    WriteWaiter();
    ~WriteWaiter();
    WriteWaiter(const WriteWaiter&) = delete;
    WriteWaiter& operator=(const WriteWaiter&) = delete;

    // Writes the bytes (at most 4 GB less one), waiting at most the time in
    // milliseconds; a break event of nullptr is no break to watch.
    WaitedWrite write(HANDLE handle, std::string_view bytes, DWORD timeoutMilliseconds, HANDLE breakEvent);

private:
    HANDLE done_;  // set when a write ends
};

}  // namespace platform::windows_host
