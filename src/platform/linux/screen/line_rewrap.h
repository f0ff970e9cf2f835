// How a terminal that rewraps its lines at a new width (tmux) takes them:
// a line is as wide as the last column written since it was blank, and one
// that was too wide for its window went on in the next line, marked as
// wrapped. At a new width the lines that went on are joined again and every
// line wider than the window is split, each piece but the last wrapped.
#pragma once

#include <vector>

namespace platform::linux_host {

struct WrappedLine {
    int width = 0;         // the columns written, from the first
    bool wrapped = false;  // the line goes on in the next one
};

// The lines as the terminal rewraps them at a width of columns.
std::vector<WrappedLine> rewrapLines(const std::vector<WrappedLine>& lines, int columns);

}  // namespace platform::linux_host
