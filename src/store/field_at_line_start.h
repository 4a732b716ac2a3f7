// Whether a line starts with an input field that takes no room: such a field showing its
// own empty text at a line's start would hide the caret, which therefore stands after it.
#pragma once

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// True when the line's first run is an input field that shows its own text (not the
// field table's data) and has width 0.
bool FieldIsZeroWidth(Engine& e, const LineRecord& line);

// The caret's column at the start of a line, for a caret of run type `runType` now at
// `column`: in a run of type 2 just past the line's first opening mark (staying at
// `column` when there is none); after a field that takes no room; else 0.
uint16_t LineStartColumn(Engine& e, const LineRecord& line, uint16_t runType, uint16_t column);

}  // namespace kvrtc
