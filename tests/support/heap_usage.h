// Bytes of heap in use by the test program, to see that long use does not grow.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count of the bytes the program has allocated.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
#include <malloc.h>
#else
#include <malloc.h>
#endif

namespace testing_support {

inline std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__EMSCRIPTEN__)
    // The WebAssembly build's allocator has only the older mallinfo.
    return static_cast<std::size_t>(mallinfo().uordblks);
#elif defined(_WIN32)
    // The C runtime's heap, walked block by block.
    std::size_t used = 0;
    _HEAPINFO block{};
    while (_heapwalk(&block) == _HEAPOK)
        if (block._useflag == _USEDENTRY) used += block._size;
    return used;
#else
    return mallinfo2().uordblks;
#endif
}

}  // namespace testing_support
