// Heights and widths in printer pixels that the engine's parent asks for.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// Height plus spacing extra of every line, the last line left out while it holds only the
// end mark; -1 when the sum passes a signed 32-bit value.
int64_t LayoutTextHeight(Engine& e);
int64_t LayoutCaretLineHeight(Engine& e);
// From the first line of the caret's page up to the caret line, which is left out.
int64_t LayoutCaretPageOffset(Engine& e);
// The printer x of a column in the line, indents and alignment included.
int32_t LayoutMeasureLine(Engine& e, LineRef ref, const LineRecord& line, uint16_t column);
// The natural width of the caret line, to its end, from the text area's left edge.
int32_t LayoutMeasureCaretLine(Engine& e);

LRESULT LayoutOnGetTextHeight(Engine& e, WPARAM, LPARAM);       // VXM_GETTEXTHEIGHT
LRESULT LayoutOnGetCaretLineHeight(Engine& e, WPARAM, LPARAM);  // VXM_GETCARETLINEHEIGHT
LRESULT LayoutOnGetCaretLineWidth(Engine& e, WPARAM, LPARAM);   // VXM_GETCARETLINEWIDTH
LRESULT LayoutOnGetHeightFromCaret(Engine& e, WPARAM, LPARAM);  // VXM_GETHEIGHTFROMCARET

}  // namespace kvrtc
