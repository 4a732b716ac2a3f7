// Shows the wait cursor for a scope and puts the previous cursor back. Scopes nest: only
// the outermost one changes the cursor, so that work done in many small calls (a run at
// a time, while a file loads) costs no cursor change per call.
#pragma once

#include <windows.h>

namespace kvrtc {

class WaitCursor {
public:
    WaitCursor() {
        if (depth_++ == 0) previous_ = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    }
    ~WaitCursor() {
        if (--depth_ == 0) SetCursor(previous_);
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    // Only the user-interface thread shows cursors.
    static inline int depth_ = 0;
    HCURSOR previous_ = nullptr;
};

}  // namespace kvrtc
