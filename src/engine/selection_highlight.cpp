#include "engine/selection_highlight.h"

#include <windows.h>

#include <algorithm>

#include "layout/line_paint.h"
#include "state/engine_record.h"
#include "store/font_devices.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc {

namespace {

// Where a line ends for the highlight: after its text, before the end mark on the last
// line; an empty line shows a paragraph mark's width in the font of its first run.
int LineEndX(Engine& e, LineRef ref, const LineRecord& line) {
    const uint16_t used = line.usedLen;
    const uint16_t end = ref == LastLineRef && used > 0 ? static_cast<uint16_t>(used - 1) : used;
    const int startX = LayoutColumnToViewX(e, line, ref, 0);
    const int x = LayoutColumnToViewX(e, line, ref, end);
    if (x > startX || used != 0) return x;
    return startX + LayoutParaMarkWidth(e, line);
}

void InvertBand(HDC dc, const RECT& area, int x1, int x2, int top, int bottom) {
    if (x2 <= 0) return;
    RECT band{std::max<int>(x1, area.left), std::max<int>(top, area.top), std::min<int>(x2, area.right),
              std::min<int>(bottom, area.bottom)};
    if (band.right > band.left && band.bottom > band.top) InvertRect(dc, &band);
}

}  // namespace

void SelInvertToCaret(Engine& e, TextPos other) {
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::Redraw)) return;
    const TextPos caret{rec.CaretColumn, rec.CaretLine};
    if (other == caret) return;
    const TextPos low = caret.Before(other) ? caret : other;
    const TextPos high = caret.Before(other) ? other : caret;
    const RECT area = rec.TextRect;

    // The walk starts at the earlier end, or at the first line still in view below the
    // view's top when the earlier end lies further up.
    LineWalker walk(e, rec.CaretLineRef);
    uint32_t number = rec.CaretLine;
    int row = rec.CaretY;
    while (walk && number > low.line && row > area.top && !walk.IsFirst()) {
        if (!walk.Prev()) return;
        --number;
        if (LineIsShown(rec, *walk)) row -= walk->Height();
    }
    if (!walk) return;

    ScreenDC dc(e);
    if (!dc) return;
    HideCaret(e.hwnd);
    for (; walk && number <= high.line && row < area.bottom; walk.Next(), ++number) {
        if (!LineIsShown(rec, *walk)) continue;
        const int height = walk->Height();
        const int x1 = LayoutColumnToViewX(e, *walk, walk.Ref(), number == low.line ? low.column : 0);
        const int x2 = number == high.line ? LayoutColumnToViewX(e, *walk, walk.Ref(), high.column)
                                           : LineEndX(e, walk.Ref(), *walk);
        if (row + height > area.top) InvertBand(dc.get(), area, x1, x2, row, row + height);
        row += height;
    }
    if (!rec.Views.Has(View::ObjectFrame)) ShowCaret(e.hwnd);
}

void SelHighlightUpdate(Engine& e, const CaretSnapshot& before) {
    SelInvertToCaret(e, TextPos{before.column, before.line});
}

}  // namespace kvrtc
