#include "engine/hit_test.h"

#include <algorithm>

#include "engine/caret_view.h"
#include "layout/caret_position.h"
#include "store/caret_attributes.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc {

namespace {

// Moves the caret line to the shown line that covers view row y, or the document's first
// or last line when y lies beyond them; CaretY becomes that line's top.
void CaretToRow(Engine& e, int32_t y) {
    EngineRecord& rec = e.rec;
    LineWalker walk(e, rec.CaretLineRef);
    if (!walk) return;
    int32_t top = rec.CaretY;
    const auto settle = [&] {
        rec.CaretLineRef = walk.Ref();
        rec.CaretDocY = WrappingAdd(rec.CaretDocY, int64_t{rec.CaretY} - top);
        rec.CaretY = static_cast<int16_t>(std::clamp<int32_t>(top, INT16_MIN, INT16_MAX));
    };
    if (y < top) {
        LineWalker probe(e, walk.Ref());
        while (y < top && !probe.IsFirst() && probe.Prev()) {
            --rec.CaretLine;
            if (LineEndsPage(*probe) && rec.CaretPage > 0) --rec.CaretPage;
            walk.MoveTo(probe.Ref());
            if (LineIsShown(rec, *probe)) top -= probe->Height();
        }
        settle();
        return;
    }
    for (;;) {
        const int height = LineIsShown(rec, *walk) ? walk->Height() : 0;
        if ((height > 0 && y < top + height) || walk.IsLast()) break;
        const bool endsPage = LineEndsPage(*walk);
        const LineRef here = walk.Ref();
        if (!walk.Next()) {
            walk.MoveTo(here);
            break;
        }
        ++rec.CaretLine;
        if (endsPage) ++rec.CaretPage;
        top += height;
    }
    settle();
}

bool IsObjectMarker(uint8_t b) { return b == MARK_PICTURE || b == MARK_SEGMENT || b == MARK_OBJECT; }

}  // namespace

bool MouseColumnFromX(Engine& e, bool drag, int32_t x, HitCode& code) {
    EngineRecord& rec = e.rec;
    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return false;
    const CaretLineSize size = LineLengthOf(rec.CaretLineRef, *line);
    const bool before = rec.CaretColumn < size.endColumn;
    const bool underX = drag && rec.CaretRunType != RUN_TEXT2;
    ColumnHit hit;
    uint16_t column = LayoutXToColumn(e, rec.CaretLineRef, *line, x, underX, &hit);
    rec.CaretX = hit.screenX;
    bool objectHit = false;
    if (column < size.length) {
        if (auto text = LockLineText(e, *line); text && column < text.size()) {
            const uint8_t b = text[column];
            objectHit = b == MARK_FIELD || (x > 0 && IsObjectMarker(b));
        }
    }
    if ((drag || rec.CaretLineRef == LastLineRef) && column > size.endColumn) {
        column = size.endColumn;
        rec.CaretX = LayoutColumnToX(e, rec.CaretLineRef, *line, column);
        code = HitCode::Clamped;
    }
    rec.CaretColumn = column;
    const bool selectionEmpty = !rec.States.Has(State::HasSelection) || e.sel.Empty();
    RunGetCaretAttributes(e, *line, rec.CaretLineRef, objectHit && (!drag || selectionEmpty), false);
    return before;
}

HitCode MousePosFromPoint(Engine& e, bool drag, int32_t x, int32_t y, ViewFollow& followed) {
    EngineRecord& rec = e.rec;
    HitCode code = HitCode::Placed;
    followed = ViewFollow{};
    const int32_t width = rec.TextRect.right - rec.TextRect.left;
    const int32_t height = rec.TextRect.bottom - rec.TextRect.top;

    // Dragging past the left or right edge moves the view a third of its width.
    const bool leftOfView = x < 0;
    const bool rightOfView = x > width;
    x = std::clamp<int32_t>(x, 0, std::max<int32_t>(width, 0));

    if (y < 0 || y > height) {
        if (!drag) return code;
        const bool up = y < 0;
        const bool atEnd = up ? rec.CaretLine == 0 : rec.CaretLineRef == LastLineRef;
        if (!atEnd) {
            CaretToRow(e, up ? -1 : height);
            // The line reached is brought into view: one line per pass of the drag loop.
            const int32_t row = rec.CaretY;
            followed = CaretPlaceRow(e, row);
            if (followed) code = up ? HitCode::ScrolledUp : HitCode::ScrolledDown;
        }
    } else {
        if (rec.Modes.Has(Mode::PageView)) {
            // The page view keeps a top line of its own; rows count from it.
            CountStep step;
            const int32_t moved = PosStepLineCount(
                e, static_cast<int32_t>(int64_t{rec.PageViewLine} - rec.CaretLine), step, true);
            rec.CaretLineRef = step.line;
            rec.CaretLine = static_cast<uint32_t>(int64_t{rec.CaretLine} + moved);
            rec.CaretPage = static_cast<uint16_t>(rec.CaretPage + step.pages);
            rec.CaretY = static_cast<int16_t>(-rec.PageViewTopOffset);
        }
        CaretToRow(e, y);
        if (rec.CaretY < 0) followed = CaretPlaceRow(e, rec.CaretY);
        if (followed) code = HitCode::ScrolledUp;
    }

    HitCode columnCode = code;
    const bool wasBeforeEnd = MouseColumnFromX(e, drag, x, columnCode);
    if (drag && leftOfView && rec.HScrollPos > 0) {
        rec.HScrollPos -= std::min(rec.HScrollPos, std::max(width / 3, 1));
        MouseColumnFromX(e, drag, 0, columnCode);
    } else if (drag && rightOfView && wasBeforeEnd) {
        rec.HScrollPos += std::max(width / 3, 1);
        MouseColumnFromX(e, drag, width, columnCode);
    }
    if (!ViewScrolled(code)) code = columnCode;
    return code;
}

}  // namespace kvrtc
