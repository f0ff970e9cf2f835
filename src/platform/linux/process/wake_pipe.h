// A self-pipe: a signal handler makes it readable, so that a wait in poll
// that watches it wakes at once; the waiter empties it when it has looked.
#pragma once

namespace platform::linux_host {

class WakePipe {
public:
    // Opens the pipe, both ends non-blocking and closed on exec. Without a
    // pipe (no descriptor left) readEnd is -1 and wake does nothing.
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    // The end to poll for reading; -1 without a pipe.
    int readEnd() const { return readEnd_; }
    // The end a handler writes to; -1 without a pipe.
    int writeEnd() const { return writeEnd_; }
    // Empties the pipe.
    void drain() const;

    // Makes the pipe of writeEnd readable. Async-signal-safe, errno kept; a
    // pipe already full is readable already.
    static void wake(int writeEnd);

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
};

}  // namespace platform::linux_host
