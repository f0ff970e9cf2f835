// The screen of the page: the display memory drawn by the page as a grid of
// cells. present sends the page the rows that differ from what it shows, the
// rows that scrolled off the top since the last time (for the history above
// the screen) and the cursor. The page's own drawing is in page_screen.js.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/display_memory.h"
#include "platform/terminal.h"

namespace platform::web_host {

class PageScreen final : public Terminal, public DisplayObserver {
public:
    // Rows that scrolled off the top kept for the history at most, as a
    // terminal keeps a bounded scrollback.
    static constexpr int kHistoryRows = 1000;

    explicit PageScreen(DisplayMemory& display);
    ~PageScreen() override;
    PageScreen(const PageScreen&) = delete;
    PageScreen& operator=(const PageScreen&) = delete;

    void present() override;
    void bell() override;
    bool beforeScroll(const DisplayMemory& memory, int top, int bottom, Cell blank) override;

private:
    void sendHistory();

    DisplayMemory& display_;
    std::vector<Cell> shown_;  // what the page shows, row after row
    bool everShown_ = false;
    // Rows scrolled off since the last present, oldest first, in a ring of
    // kHistoryRows rows: when more scroll off in between, the oldest go.
    std::vector<Cell> history_;
    std::size_t historyFirst_ = 0;
    std::size_t historyCount_ = 0;
};

}  // namespace platform::web_host
