// Mapping a point of the view to a text position: the line under it, then the column
// under its x. Dragging past the view's edges scrolls the view a line (or a third of its
// width) at a time, so that the selection can grow beyond what is shown.
#pragma once

#include <cstdint>

#include "engine/caret_view.h"
#include "state/engine.h"

namespace kvrtc {

enum class HitCode : uint8_t {
    ScrolledDown = 0,  // the point lay below the view, which moved down a line
    ScrolledUp = 1,    // above it, or on a line partly hidden above it: the view moved up
    Placed = 5,        // the caret was placed
    Clamped = 6,       // the column found lay beyond its line's end and was pulled back
};

inline bool ViewScrolled(HitCode code) {
    return code == HitCode::ScrolledDown || code == HitCode::ScrolledUp;
}

// Puts the caret at the text position under a point (logical units, relative to the text
// area). Without `drag`, points above or below the view change nothing. `followed` says
// how far the view moved to bring the caret's line into it.
HitCode MousePosFromPoint(Engine& e, bool drag, int32_t x, int32_t y, ViewFollow& followed);

// Puts the caret column at x on the caret line: by the nearer character edge for a click,
// before the character under x while dragging (past the text: blanks). True when the
// caret stood before its line's end column before.
bool MouseColumnFromX(Engine& e, bool drag, int32_t x, HitCode& code);

}  // namespace kvrtc
