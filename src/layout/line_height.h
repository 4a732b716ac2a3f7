// The height of a line from its fonts, objects, fields and line spacing: on the screen,
// where it sets the line's ascent and descent, and in printer pixels for pagination.
#pragma once

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// Room below a line with a hard page break, for the break's mark.
inline constexpr uint16_t PageBreakMarkHeight = 3;

// Sets the line's screen ascent and descent and answers the change of its height, which
// callers add to DocHeight. With `wrapFields` a multi-line field counts its lines again.
int CalcLineHeight(Engine& e, LineRecord& line, bool wrapFields = false);

// The greatest screen ascent and descent of a line's runs, before its line spacing and
// page-break mark are added.
struct ScreenExtent {
    int32_t ascent = 0;
    int32_t descent = 0;
};
ScreenExtent LineScreenExtent(Engine& e, const LineRecord& line);
// The height a line with `flags` whose runs reach `extent` takes on the screen.
int ScreenLineHeight(Engine& e, uint16_t flags, ScreenExtent extent);
// Sets the line's ascent and descent from the extent of its runs, as CalcLineHeight
// does, and answers the change of its height.
int SetLineScreenHeight(Engine& e, LineRecord& line, ScreenExtent extent);

struct PrinterLineHeight {
    uint32_t height = 0;
    uint16_t extra = 0;  // added by line spacing, included in height
    uint16_t ascent = 0;
};
// The line in printer pixels; a collapsed line, and a hidden one while hidden lines are
// not shown, measure 0.
PrinterLineHeight LayoutLineHeight(Engine& e, const LineRecord& line);

}  // namespace kvrtc
