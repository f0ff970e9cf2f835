// The DOS services of start-up that Linux has no counterpart for: the version
// and the memory block calls. The Linux answers are those of a current DOS.
#pragma once

#include <cstdint>

namespace platform {

struct DosVersion {
    int major = 5;
    int minor = 0;
};

// The result of DOS function 4Ah (resize the program's memory block).
struct MemoryBlockResize {
    bool succeeded = true;
    std::uint16_t largestAvailable = 0;  // paragraphs, when the call failed
};

// Every platform answers with CurrentDos; the start-up checks still ask, so that
// their reports for an older DOS or a short memory block are kept and tested
// through a test double.
class Dos {
public:
    virtual ~Dos() = default;
    virtual DosVersion version() = 0;
    virtual MemoryBlockResize resizeMemoryBlock(std::uint16_t paragraphs) = 0;
};

// What a current DOS answers: version 5.00, memory calls that behave.
class CurrentDos final : public Dos {
public:
    DosVersion version() override { return DosVersion{5, 0}; }
    MemoryBlockResize resizeMemoryBlock(std::uint16_t paragraphs) override {
        if (paragraphs <= kLargestBlock) return MemoryBlockResize{true, 0};
        return MemoryBlockResize{false, kLargestBlock};
    }

private:
    static constexpr std::uint16_t kLargestBlock = 0x9000;  // 576 KB of conventional memory
};

}  // namespace platform
