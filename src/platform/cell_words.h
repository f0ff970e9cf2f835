// Four cells as one 64-bit word, for the loops that go over a row: storing a
// text, filling, comparing rows. Each cell is a 16-bit lane of the word, in
// the order the cells lie in memory; the character and the attribute take the
// low and high byte of the lane on a little-endian machine, the other way
// round on a big-endian one, as the bytes of a cell lie in memory.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/cell.h"

namespace platform::cell_words {

using Word = std::uint64_t;

constexpr Word kLowBytes = 0x00FF00FF00FF00FFULL;
constexpr Word kLaneOnes = 0x0001000100010001ULL;
constexpr int kCharacterShift = std::endian::native == std::endian::little ? 0 : 8;
constexpr int kAttributeShift = 8 - kCharacterShift;

// The four cells from cells on.
inline Word load(const Cell* cells) {
    Word word;
    std::memcpy(&word, static_cast<const void*>(cells), sizeof word);
    return word;
}

inline void store(Cell* cells, Word word) { std::memcpy(static_cast<void*>(cells), &word, sizeof word); }

// A byte as the low byte of all four lanes.
constexpr Word lanesOf(std::uint8_t byte) { return byte * kLaneOnes; }

// The cell repeated four times.
inline Word repeated(Cell cell) {
    return (lanesOf(cell.character) << kCharacterShift) | (lanesOf(cell.attribute) << kAttributeShift);
}

// The four cells of four characters in one attribute.
inline Word fromCharacters(const char* four, std::uint8_t attribute) {
    std::uint32_t bytes;
    std::memcpy(&bytes, four, sizeof bytes);
    // Byte i of the four goes to the low byte of lane i.
    Word spread = bytes;
    spread = (spread | (spread << 16)) & 0x0000FFFF0000FFFFULL;
    spread = (spread | (spread << 8)) & kLowBytes;
    return (spread << kCharacterShift) | (lanesOf(attribute) << kAttributeShift);
}

// The characters, or the attributes, of four cells as the low bytes of the lanes.
inline Word charactersOf(Word word) { return (word >> kCharacterShift) & kLowBytes; }
inline Word attributesOf(Word word) { return (word >> kAttributeShift) & kLowBytes; }

// The top bit of each lane; lanes holding a byte have room above it, so that
// adding to every lane never carries into the next.
constexpr Word kLaneTops = 0x8000800080008000ULL;

// Whether the low byte of every lane (the rest zero) lies in from..to.
constexpr bool allWithin(Word bytes, std::uint8_t from, std::uint8_t to) {
    const Word atLeastFrom = bytes + (0x8000 - from) * kLaneOnes;
    const Word aboveTo = bytes + (0x8000 - to - 1) * kLaneOnes;
    return (atLeastFrom & ~aboveTo & kLaneTops) == kLaneTops;
}

// Whether no lane is zero, for a word of low bytes.
constexpr bool noneZero(Word bytes) { return ((bytes + 0x7FFF * kLaneOnes) & kLaneTops) == kLaneTops; }

// The characters of four cells as four bytes in the order of the cells, as
// fromCharacters takes them.
inline void storeCharacters(char* four, Word word) {
    Word packed = charactersOf(word);
    packed = (packed | (packed >> 8)) & 0x0000FFFF0000FFFFULL;
    packed = (packed | (packed >> 16)) & 0x00000000FFFFFFFFULL;
    const auto bytes = static_cast<std::uint32_t>(packed);
    std::memcpy(four, &bytes, sizeof bytes);
}

// Fills count cells with one cell, sixteen at a time (two stores of eight);
// a scroll's new blank row is one. Its figure (bench/screen_lines.sh) is
// with the four-cell stores in display_memory.cpp.
inline void fill(Cell* cells, std::size_t count, Cell cell) {
    const Word four = repeated(cell);
    const Word eight[2] = {four, four};
    std::size_t done = 0;
    for (; done + 16 <= count; done += 16) {
        std::memcpy(static_cast<void*>(cells + done), eight, sizeof eight);
        std::memcpy(static_cast<void*>(cells + done + 8), eight, sizeof eight);
    }
    for (; done + 8 <= count; done += 8) std::memcpy(static_cast<void*>(cells + done), eight, sizeof eight);
    for (; done < count; ++done) cells[done] = cell;
}

}  // namespace platform::cell_words
