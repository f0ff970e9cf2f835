#include "platform/linux/screen/line_rewrap.h"

namespace platform::linux_host {

std::vector<WrappedLine> rewrapLines(const std::vector<WrappedLine>& lines, int columns) {
    std::vector<WrappedLine> result;
    int width = 0;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        // A wrapped line's width is its window's whole width then; the
        // widths of the lines of one run add up.
        width += lines[at].width;
        if (lines[at].wrapped && at + 1 < lines.size()) continue;
        for (; width > columns; width -= columns) result.push_back(WrappedLine{columns, true});
        result.push_back(WrappedLine{width, false});
        width = 0;
    }
    return result;
}

}  // namespace platform::linux_host
