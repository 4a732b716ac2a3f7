// The two line operations that loading and inserting need around the lines they read: cutting
// the caret line in two at the caret, and joining a line read to the line after it. Both work
// on the store's records directly and know nothing of undo, protection or the view.
#pragma once

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// Which line's flags the joined line keeps.
enum class JoinFlags {
    First,             // all of the first line's (a load ending on the document's last line)
    FirstWithNextEnd,  // the first line's, with the paragraph-end bits of the second
};

// Moves the text and runs of the line before `nextRef` to its front and removes that
// line; the document's line count drops by one and its height follows. False when memory ran
// out or a record could not be reached; the lines are then unchanged.
bool LineJoinWithNext(Engine& e, LineRef nextRef, JoinFlags mode);

// Cuts the line at `column` (above 0): a new line before it takes the bytes in front of the
// column with their runs and ends a paragraph; the line keeps the rest. A column past the
// text first pads the line with blanks up to it. The caret's line number grows by one.
// False when memory ran out; the lines are then as they were, apart from the blanks.
bool LineSplitAt(Engine& e, LineRef ref, uint16_t column);

// The paragraph-end bits a join or a split moves: hard end, line break and page break.
uint16_t LineEndBits(uint16_t flags);

}  // namespace kvrtc
