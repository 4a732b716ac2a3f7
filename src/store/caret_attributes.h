// The attributes at the caret, which typed text takes: read from the run at the caret
// into the engine record after every caret move, telling the parent what changed.
#pragma once

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// Fills CaretRunType, CaretStyle, CaretColor, CaretFont, CaretWidth, CaretLineHeight,
// CaretAlign and CaretSpacing from `caretLine` (a locked record at `caretRef`) and the
// caret column, and raises the change notifications. With `objects`, an object under the
// caret gives its own attributes and width; with `keep`, style, colour and font stay.
void RunGetCaretAttributes(Engine& e, const LineRecord& caretLine, LineRef caretRef, bool objects, bool keep);

}  // namespace kvrtc
