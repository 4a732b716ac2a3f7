// What every measurement of a line starts from: where the line begins, the paragraph's
// indents, and a walk over its runs that follows screen x, printer x and byte position.
// Reading the indents locks the tab table's block and copies nothing out of it.
#pragma once

#include <cstdint>

#include "layout/run_measure.h"
#include "state/engine.h"
#include "store/line_record.h"
#include "store/tab_table.h"

namespace kvrtc {

// Left, right and first-line indent in printer pixels; markers that are missing stand at
// 0, at the text width and at 0.
TabIndents LayoutIndents(Engine& e, const LineRecord& line);

// Whether the line begins its paragraph: the line before it ends one. The first line
// follows line (0, 0), which always does.
bool LineStartsParagraph(Engine& e, const LineRecord& line);
// Whether the line ends its paragraph (LINE_HARDEND without LINE_LINEBREAK).
bool LineEndsParagraph(const LineRecord& line);

struct LineOrigin {
    int32_t printerX = 0;
    int32_t screenX = 0;
};
// The x at which the line's text starts: the first-line indent on a paragraph's first
// line, else the left indent.
LineOrigin LayoutLineStart(Engine& e, const LineRecord& line, const TabIndents& indents, uint32_t ratioX);

// The position reached by a walk over runs.
struct RunWalkState {
    int32_t screenX = 0;
    int32_t printerX = 0;
    uint16_t position = 0;  // bytes measured
    uint16_t lastRunType = RUN_TEXT;
    uint16_t lastFont = 0;  // the font of the last text-like run
};

// Measures the line's runs in Plain mode from `state` for at most `count` bytes.
RunWalkState LayoutMeasureBytes(const MeasureLine& m, RunWalkState state, uint32_t count);

// A blank's widths in a font index; 0 outside the table.
Widths LayoutBlankWidths(Engine& e, uint16_t font);

}  // namespace kvrtc
