// Repainting after an edit: one line, or a line and everything below it in the view,
// drawn straight into the window without waiting for WM_PAINT.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

enum class ScrollViewMode : int16_t {
    Line = -1,       // the given line only
    ToEnd = -2,      // from the given line to the clip's bottom
    ToEndHook = -5,  // as ToEnd, calling the paint hook after the walk
};

// Repaints from `ref`, whose top lies at y in the view and which is line number `number`.
// A null clip is the text area; the first line is drawn from x on. Nothing happens while
// redrawing is off, or when the line lies below the clip or x right of it.
void ScrollView(Engine& e, const RECT* clip, LineRef ref, int y, int x, uint32_t number, ScrollViewMode mode);

// Repaints the line where the view shows it, alone or with the rest of the view below it;
// nothing when the view does not show it.
void ScrollViewLine(Engine& e, LineRef ref, bool toEndOfView);

}  // namespace kvrtc
