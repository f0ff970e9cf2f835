// The bytes for the terminal, gathered so that a frame goes out in a few large
// writes: appended a character or a sequence at a time, or a run of glyphs
// written straight into room made for them. Its storage only grows, so that a
// frame after the first allocates nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::linux_host {

class OutputBuffer {
public:
    OutputBuffer() : bytes_(kStartCapacity, '\0') {}

    OutputBuffer& operator+=(char c) {
        *room(1) = c;
        ++size_;
        return *this;
    }
    OutputBuffer& operator+=(std::string_view text) {
        std::memcpy(room(text.size()), text.data(), text.size());
        size_ += text.size();
        return *this;
    }
    // Where the next bytes go, with room for at least count of them; advance
    // then takes in the ones written.
    char* room(std::size_t count) {
        if (size_ + count > bytes_.size()) grow(size_ + count);
        return bytes_.data() + size_;
    }
    void advance(std::size_t count) { size_ += count; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    std::string_view view() const { return std::string_view(bytes_.data(), size_); }

private:
    [[gnu::noinline]] void grow(std::size_t wanted) { bytes_.resize(std::max(2 * bytes_.size(), wanted)); }

    static constexpr std::size_t kStartCapacity = 80 * 1024;
    std::string bytes_;  // its size is the room; size_ bytes of it are taken
    std::size_t size_ = 0;
};

}  // namespace platform::linux_host
