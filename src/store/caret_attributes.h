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

// Where the caret moves when its line is no longer shown: forward to the next shown line,
// else, unless `forwardOnly`, back to the previous one.
enum class ShownLineSearch { ForwardOnly, ForwardThenBack };

// A caret on a line that is not shown moves to the start of a shown line and takes its
// attributes (`objects` as for RunGetCaretAttributes). True when the caret moved.
bool CaretToShownLine(Engine& e, ShownLineSearch search, bool objects);

}  // namespace kvrtc
