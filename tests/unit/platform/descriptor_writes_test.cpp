// Writing a whole buffer: every byte through a non-blocking pipe whose reader
// is slow, and the failures that must be seen (a reader that has gone, a full
// device) reported with their errno.
#include "platform/linux/process/descriptor_writes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace {

using platform::linux_host::writeAll;

TEST(WriteAll, ANonBlockingPipeWithASlowReaderGetsEveryByte) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    std::string received;
    std::thread reader([&] {
        char chunk[8192];
        for (;;) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
            if (got == 0) return;
            if (got > 0) received.append(chunk, static_cast<std::size_t>(got));
        }
    });
    EXPECT_TRUE(writeAll(ends[1], bytes));
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes);
}

TEST(WriteAll, RefusalsAreSeenWithTheirError) {
    void (*before)(int) = ::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    errno = 0;
    EXPECT_FALSE(writeAll(ends[1], "to a reader that has gone"));
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[1]);
    ::signal(SIGPIPE, before);

    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    errno = 0;
    EXPECT_FALSE(writeAll(full, "to a full device"));
    EXPECT_EQ(errno, ENOSPC);
    ::close(full);
}

}  // namespace
