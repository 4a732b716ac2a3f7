// The layout work that the text model's operations ask for after they change lines:
// measuring a line, marking a reflow, repainting, placing the caret and reformatting the
// whole document. Layout is built on the text model, so the store reaches it through
// this one header. The repainting calls leave the screen as it is until painting is here.
#pragma once

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc::layout_pending {

// Measures the line again, setting its ascent and descent; the change of its height.
int CalcLineHeight(Engine& e, LineRecord& line);

// The width of an input field that shows its data string, in screen pixels.
int RunMeasureField(Engine& e, const StyleRun& run);

// Marks the document for reflow from the line.
void LayoutMarkReflow(Engine& e, LineRef line);

// Re-breaks every line with the caret at the document start, where it stays with its x
// and attributes; false when the reformatting ran out of memory.
bool FmtReformatAll(Engine& e);

}  // namespace kvrtc::layout_pending
