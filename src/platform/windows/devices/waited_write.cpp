#include "platform/windows/devices/waited_write.h"

namespace platform::windows_host {

WriteWaiter::WriteWaiter() : done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

WriteWaiter::~WriteWaiter() {
    if (done_ != nullptr) ::CloseHandle(done_);
}

WaitedWrite WriteWaiter::write(HANDLE handle, std::string_view bytes, DWORD timeoutMilliseconds, HANDLE breakEvent) {
    OVERLAPPED place{};
    // The end of a file; a device or a pipe has no position.
    place.Offset = MAXDWORD;
    place.OffsetHigh = MAXDWORD;
    // Without an event of its own the write signals the handle when it ends.
    place.hEvent = done_;
    const HANDLE ended = done_ != nullptr ? done_ : handle;
    DWORD count = 0;
    if (::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &place)) {
        ::GetOverlappedResult(handle, &place, &count, FALSE);
        return {WriteOutcome::Written, count, 0};
    }
    if (const DWORD refused = ::GetLastError(); refused != ERROR_IO_PENDING) return {WriteOutcome::Failed, 0, refused};

    const HANDLE wakes[] = {ended, breakEvent};
    const DWORD woken = ::WaitForMultipleObjects(breakEvent != nullptr ? 2 : 1, wakes, FALSE, timeoutMilliseconds);
    const DWORD waitError = woken == WAIT_FAILED ? ::GetLastError() : 0;
    if (woken != WAIT_OBJECT_0) ::CancelIoEx(handle, &place);
    // The bytes and the OVERLAPPED belong to the write until it has ended, cancelled or not.
    if (::GetOverlappedResult(handle, &place, &count, TRUE)) return {WriteOutcome::Written, count, 0};
    const DWORD error = ::GetLastError();
    if (error != ERROR_OPERATION_ABORTED) return {WriteOutcome::Failed, count, error};
    if (woken == WAIT_FAILED) return {WriteOutcome::Failed, count, waitError};
    return {woken == WAIT_OBJECT_0 + 1 ? WriteOutcome::Break : WriteOutcome::TimedOut, count, 0};
}

}  // namespace platform::windows_host
