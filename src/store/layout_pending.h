// The layout work that the text model's operations ask for after they change lines:
// measuring a line, marking a reflow, re-breaking lines, bringing the view in line with
// new line heights and reporting a moved horizontal offset. Layout is built on the text
// model, so the store reaches it through this one header.
#pragma once

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc::layout_pending {

// Measures the line again, setting its ascent and descent; the change of its height.
int CalcLineHeight(Engine& e, LineRecord& line);

// The width of an input field that shows its data string, in screen pixels.
int RunMeasureField(Engine& e, const StyleRun& run);

// Marks the document for reflow from the line.
void LayoutMarkReflow(Engine& e, LineRef line);

enum class Rebreak : uint8_t { Unchanged, Changed, Failed };

// Re-breaks the lines around the caret after a small edit, or its whole paragraph.
Rebreak FmtReformatCaret(Engine& e, bool wholeParagraph);
// Re-breaks the paragraphs of the selection's lines.
Rebreak FmtReformatRange(Engine& e);

// After line heights changed: the view keeps the caret's row where it can, its top
// within the document and the caret's x follow the new heights, and the caret line
// stays inside the view.
void ViewFollowHeights(Engine& e);

// VXN_HSCROLLED and the horizontal scroll bar when HScrollPos moved from `before`.
void ReportHorzOffset(Engine& e, int32_t before);

// The vertical scroll bar brought in step with the caret line and the line count.
void SyncVertBar(Engine& e);

// Re-breaks every line with the caret at the document start, where it stays with its x
// and attributes; false when the reformatting ran out of memory.
bool FmtReformatAll(Engine& e);

}  // namespace kvrtc::layout_pending
