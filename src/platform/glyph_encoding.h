// The bytes that show each code page 437 byte on a terminal: its glyph in
// UTF-8 (1 to 3 bytes), or, on a terminal that does not take UTF-8, the
// glyph itself when it is printable ASCII and "?" otherwise. Made once, as a
// table, so that a row of cells turns into glyphs without a branch per cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

class GlyphEncoding {
public:
    // Each glyph's bytes are kept in room for 4, so that they can always be
    // copied 4 at a time and then only their own size taken in.
    static constexpr std::size_t kRoom = 4;
    using Bytes = std::array<char, kRoom>;

    explicit GlyphEncoding(bool utf8);

    const Bytes& bytes(std::uint8_t character) const { return bytes_[character]; }
    std::uint8_t size(std::uint8_t character) const { return sizes_[character]; }
    const Bytes* bytesTable() const { return bytes_.data(); }
    const std::uint8_t* sizesTable() const { return sizes_.data(); }

private:
    std::array<Bytes, 256> bytes_{};
    std::array<std::uint8_t, 256> sizes_{};
};

}  // namespace platform
