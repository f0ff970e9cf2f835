// How much two rows of cells have in common at their start and at their end,
// compared a word of four cells (or a block of 8 and 16) at a time: what a
// changed row needs sent lies between the two. Its figure, with the display
// memory's four-cell stores (bench/screen_lines.sh), is in display_memory.cpp.
#pragma once

#include <cstring>

#include "platform/cell.h"
#include "platform/cell_words.h"

namespace platform::linux_host {

// How many cells from the start of two rows are the same.
inline int sameFromStart(const Cell* a, const Cell* b, int count) {
    int same = 0;
    while (same + 4 <= count && cell_words::load(a + same) == cell_words::load(b + same)) same += 4;
    while (same < count && a[same] == b[same]) ++same;
    return same;
}

// How many cells from the end of two rows are the same (often a long run of blanks).
inline int sameFromEnd(const Cell* a, const Cell* b, int count) {
    int same = 0;
    while (same + 16 <= count && std::memcmp(a + count - same - 16, b + count - same - 16, 16 * sizeof(Cell)) == 0)
        same += 16;
    while (same + 8 <= count && std::memcmp(a + count - same - 8, b + count - same - 8, 8 * sizeof(Cell)) == 0)
        same += 8;
    while (same + 4 <= count && cell_words::load(a + count - same - 4) == cell_words::load(b + count - same - 4))
        same += 4;
    while (same < count && a[count - same - 1] == b[count - same - 1]) ++same;
    return same;
}

}  // namespace platform::linux_host
