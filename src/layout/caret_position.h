// Mapping between byte columns of a display line and screen x, the widths and alignment
// of lines, the stretched blanks of justified lines, and the caret at the start of the
// document. Screen x results are relative to HScrollPos.
#pragma once

#include <cstdint>

#include "layout/run_measure.h"
#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// Fills `table` with the stretched blanks of a justified line that does not end its
// paragraph; empties it for any other line.
void LayoutJustifyLine(Engine& e, const LineRecord& line, JustifyTable& table);

// The natural widths of the line's first `count` bytes, without its start x. All of a
// softly ending line does not count its trailing blank.
Widths LayoutLineWidth(Engine& e, const LineRecord& line, uint16_t count);

// The largest natural width of any line, the end mark of the last line not counted.
int32_t LayoutWidestLine(Engine& e);

// How far a right-aligned or centred line is shifted right; never below 0.
Widths LayoutAlignOffset(Engine& e, LineRef ref, const LineRecord& line);

// The screen x of a column. A column beyond the text adds a blank per missing byte.
int32_t LayoutColumnToX(Engine& e, LineRef ref, const LineRecord& line, uint16_t column);

struct ColumnHit {
    int32_t screenX = 0;  // of the column found, relative to HScrollPos, alignment included
};
// The column at screen x (relative to HScrollPos): before or after the character there,
// by the half it lies in; with `underX` the column of the character under x, counting
// columns past the end of the line as blanks.
uint16_t LayoutXToColumn(Engine& e, LineRef ref, const LineRecord& line, int32_t x, bool underX,
                         ColumnHit* hit = nullptr);

// Puts the caret at the first column of the first line and the view at the top. The
// first column is 1 when the line starts with a field that takes no room.
void CaretToDocStart(Engine& e, bool readAttributes);

// Puts the caret before the end mark, the view's bottom at the document's end, and reads
// the caret attributes.
void CaretToDocEnd(Engine& e);

}  // namespace kvrtc
