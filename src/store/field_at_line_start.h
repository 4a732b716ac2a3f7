// Whether a line starts with an input field that takes no room: such a field showing its
// own empty text at a line's start would hide the caret, which therefore stands after it.
#pragma once

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// True when the line's first run is an input field that shows its own text (not the
// field table's data) and has width 0.
bool FieldIsZeroWidth(Engine& e, const LineRecord& line);

}  // namespace kvrtc
