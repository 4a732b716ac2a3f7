// Repainting after an edit: one line, or a line and everything below it in the view,
// drawn straight into the window without waiting for WM_PAINT.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// The line given to the two split modes is new, and the line after it took its place:
// what the view showed is moved to make room, and only what changed is painted.
enum class ScrollViewMode : int16_t {
    Line = -1,           // the given line only
    ToEnd = -2,          // from the given line to the clip's bottom
    SplitPushed = -3,    // the text from the given line's top down moves down; two lines painted
    SplitScrolled = -4,  // the view moved down by the line: the text above it moves up, the rest is painted
    ToEndHook = -5,      // as ToEnd, calling the paint hook after the walk
};

// Repaints from `ref`, whose top lies at y in the view and which is line number `number`.
// A null clip is the text area; the first line is drawn from x on. Nothing happens while
// redrawing is off, or when the line lies below the clip or x right of it.
void ScrollView(Engine& e, const RECT* clip, LineRef ref, int y, int x, uint32_t number, ScrollViewMode mode);

// Repaints the line where the view shows it, alone or with the rest of the view below it;
// nothing when the view does not show it.
void ScrollViewLine(Engine& e, LineRef ref, bool toEndOfView);

// Shows a split of the caret's line that kept its height: the line before the caret's is
// new, and the view either stayed or moved down by the new line's height to keep the
// caret's line where it was.
void ScrollViewSplit(Engine& e, bool viewMoved);

}  // namespace kvrtc
