// The display memory's changed rows around a scroll, with and without a view
// that scrolls its own copy.
#include "platform/display_memory.h"

#include <gtest/gtest.h>

namespace {

using platform::DisplayMemory;

// An observer that only notes the scrolls it is told about.
class ScrollNotes final : public platform::DisplayObserver {
public:
    void beforeScroll(const DisplayMemory& memory, int top, int bottom) override {
        rowTwoBefore = memory.rowText(2);
        this->top = top;
        this->bottom = bottom;
    }
    std::string rowTwoBefore;
    int top = 0, bottom = 0;
};

TEST(DisplayMemoryScroll, AnObserverIsToldFirstAndOnlyTheNewRowIsChangedAfter) {
    struct {
        int line;
        bool observed;
    } cases[] = {{__LINE__, true}, {__LINE__, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        DisplayMemory memory(40, 8);
        ScrollNotes notes;
        if (c.observed) memory.setObserver(&notes);
        memory.setCell(2, 1, platform::Cell{'b', 7});
        memory.setCell(3, 1, platform::Cell{'c', 7});
        memory.clearChanged();
        memory.scrollUp(1, 7, 0x0E);
        EXPECT_EQ(memory.cell(1, 1).character, 'b');
        EXPECT_EQ(memory.cell(7, 40), (platform::Cell{' ', 0x0E}));
        for (int row = 1; row <= 6; ++row) EXPECT_EQ(memory.rowChanged(row), !c.observed) << row;
        EXPECT_TRUE(memory.rowChanged(7));
        EXPECT_FALSE(memory.rowChanged(8));  // the last row never scrolls
        if (c.observed) {
            EXPECT_EQ(notes.rowTwoBefore.substr(0, 1), "b");
            EXPECT_EQ(notes.top, 1);
            EXPECT_EQ(notes.bottom, 7);
        }
    }
}

}  // namespace
