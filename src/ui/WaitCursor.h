#pragma once

namespace ui {

// Shows the hourglass for its lifetime and restores the previous cursor on every
// exit path, exceptions included.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace ui
