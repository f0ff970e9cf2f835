// The baseline of the results-file benchmark: appending one line the
// shortest way with the system calls a line cannot do without: open, lock,
// the file's size, a read of its last 128 bytes, the write at the append
// point and the close.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace bench {

inline void appendLineDirectly(const std::string& path, std::string_view line) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ::fcntl(descriptor, F_SETLK, &lock);
    const off_t size = ::lseek(descriptor, 0, SEEK_END);
    char tail[128];
    const off_t start = std::max<off_t>(0, size - 128);
    const ssize_t got = ::pread(descriptor, tail, static_cast<std::size_t>(size - start), start);
    const void* mark = got > 0 ? std::memchr(tail, 0x1A, static_cast<std::size_t>(got)) : nullptr;
    const off_t position = mark ? start + (static_cast<const char*>(mark) - tail) : size;
    if (::pwrite(descriptor, line.data(), line.size(), position) < 0) std::perror("pwrite");
    ::close(descriptor);
}

}  // namespace bench
