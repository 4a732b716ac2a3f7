// Walks over the lines of a document from a start line: by a vertical distance, by a
// number of records, and to the neighbouring shown line. They start at the caret line
// unless given another, such as the first line of the page view.
#pragma once

#include <cstdint>

#include "base/pos64.h"
#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// Whether layout gives the line height and the walks stop on it: it is displayed, and
// not collapsed unless collapsed lines are shown.
bool LineIsShown(const EngineRecord& rec, const LineRecord& line);
// Whether a page ends after the line, by a hard break or by pagination.
bool LineEndsPage(const LineRecord& line);

struct LineStep {
    LineRef line{};     // the last shown line reached
    int32_t lines = 0;  // records from the start line to it; negative backward
    int32_t pages = 0;  // page ends crossed on the way; negative backward
    // Forward: the heights added minus the distance. Backward: the heights added plus the
    // (negative) distance; below 0 when the document above ran out first.
    int32_t remainder = 0;
};

// Adds the heights of shown lines until they reach `distance` pixels: forward from the
// start line, which counts first, up to the last line; backward from the line before
// it, up to the first line. With `filter`, an outline boundary also ends the walk; the
// result is true then.
bool PosStepLines(Engine& e, LineRef from, int32_t distance, LineStep& step, bool filter);
inline bool PosStepLines(Engine& e, int32_t distance, LineStep& step, bool filter) {
    return PosStepLines(e, e.rec.CaretLineRef, distance, step, filter);
}

struct CountStep {
    LineRef line{};
    int32_t pages = 0;  // page ends crossed; negative backward
    Pos64 height{};     // from the start line's top to the reported line's top
};

// Steps `count` records (negative: backward), stopping at the first or last line; reports
// the last line reached that is shown, or any line with `allLines`. The result is the
// signed number of records from the start to the line reported.
int32_t PosStepLineCount(Engine& e, LineRef from, int32_t count, CountStep& step, bool allLines);
inline int32_t PosStepLineCount(Engine& e, int32_t count, CountStep& step, bool allLines) {
    return PosStepLineCount(e, e.rec.CaretLineRef, count, step, allLines);
}

// Steps to the previous or next shown line, counting the line number and page number
// along. False at the start or end of the document; `line` is then where the walk stopped.
bool PosStepVisibleLine(Engine& e, LineRef from, LineRef& line, uint32_t& number, uint16_t& page,
                        bool forward);
inline bool PosStepVisibleLine(Engine& e, LineRef& line, uint32_t& number, uint16_t& page, bool forward) {
    return PosStepVisibleLine(e, e.rec.CaretLineRef, line, number, page, forward);
}

}  // namespace kvrtc
