// The view of the display memory: the terminal on Linux, nothing at all in the
// in-memory platform. The console writes the grid; the view shows it.
#pragma once

namespace platform {

class Terminal {
public:
    virtual ~Terminal() = default;
    // Sends what changed in the display memory (and the cursor) to the screen
    // and flushes it. Called before every wait and at every ending.
    virtual void present() = 0;
    // Sounds the bell on the screen.
    virtual void bell() = 0;
};

}  // namespace platform
