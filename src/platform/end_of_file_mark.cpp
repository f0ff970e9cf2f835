/*
 * Works out an absolute write offset purely from the size and tail bytes passed in.
 */
#include "platform/end_of_file_mark.h"

namespace platform {

std::uint64_t appendPosition(std::uint64_t fileSize, std::string_view lastBytes) {
    const std::uint64_t start = endOfFileMarkWindowStart(fileSize);
    const bool wholeWindow = start + lastBytes.size() == fileSize;
    if (wholeWindow && lastBytes.ends_with("\r\n")) return fileSize;
    const std::size_t mark = lastBytes.find(kEndOfFileMark);
    // In a 200-byte file start is 72, so a mark at index 100 gives 172.
    return mark == std::string_view::npos ? fileSize : start + mark;
}

}  // namespace platform
