// The page formatter: the next piece of the current line as one page element, or the end
// of the line or the page. Lines are printed as layout broke them, in printer pixels;
// pages end where pagination ends them.
#pragma once

#include <windows.h>

#include "kvrtc/print_records.h"
#include "print/print_state.h"
#include "state/engine.h"

namespace kvrtc {

// Prepares the current line for output: its indent, height and ascent, the x at which
// its text starts by alignment, the stretched blanks of a justified line, and its first
// run. False when the line cannot be read.
bool LayoutPageBody(Engine& e, PrintState& ps);

// Whether the line takes part in printing: collapsed lines never, hidden ones only while
// hidden lines are laid out.
bool PrnLineIsPrinted(const EngineRecord& rec, const LineRecord& line);

// From the current line on, the first printed line becomes the current one. The lines
// passed over are counted, and their hard page breaks still end pages, as pagination
// counts them. False when no printed line is left.
bool PrnSeekPrintedLine(Engine& e, PrintState& ps);

// Makes a fresh current element of `kind` with room for `textLength` bytes, filled from
// the print state; the previous one's font is deleted. Null when memory runs out.
PageElement* PrnNewElement(PrintState& ps, uint8_t kind, uint16_t textLength = 0);
// Deletes the current element's font, if it still holds one, and drops the element.
void PrnFreeElement(PrintState& ps);

// The next element, or null when formatting ends (done, cancelled, the range passed, or
// a failure, which marks the state failed).
PageElement* PrnFormatElement(Engine& e, const PrintRangeInfo* range);

}  // namespace kvrtc
