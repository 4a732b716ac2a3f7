/*
 * Paints from a given line of the view, first shifting what is on the screen when a line was
 * split. ScrollViewLine finds a line's row by walking from the view's top, and ScrollViewSplit
 * derives it from the caret; both hand over to ScrollView, whose mode decides how much below the
 * line is painted. ScrollView holds the caret hidden throughout, and does nothing while redrawing
 * is off.
 */
#include "layout/scroll_view.h"

#include <algorithm>

#include "layout/line_paint.h"
#include "layout/scroll.h"
#include "objects/object_paint.h"
#include "state/engine_record.h"
#include "state/state_hooks.h"
#include "state/view_brushes.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc {

namespace {

// The caret hides while lines are drawn under it, and shows again unless an object frame
// stands in its place.
class HiddenCaret {
public:
    explicit HiddenCaret(Engine& e) : e_(e) { HideCaret(e_.hwnd); }
    ~HiddenCaret() {
        if (!e_.rec.Views.Has(View::ObjectFrame)) ShowCaret(e_.hwnd);
    }
    HiddenCaret(const HiddenCaret&) = delete;
    HiddenCaret& operator=(const HiddenCaret&) = delete;

private:
    Engine& e_;
};

// The attached output DC, else one of the window's, released at the end.
class ViewDC {
public:
    explicit ViewDC(Engine& e)
        : owner_(e.rec.OutputDC ? nullptr : e.hwnd), dc_(owner_ ? GetDC(owner_) : e.rec.OutputDC) {}
    ~ViewDC() {
        if (owner_ && dc_) ReleaseDC(owner_, dc_);
    }
    ViewDC(const ViewDC&) = delete;
    ViewDC& operator=(const ViewDC&) = delete;

    explicit operator bool() const { return dc_ != nullptr; }
    HDC get() const { return dc_; }

private:
    // Comes before dc_ because the initialiser of dc_ reads it. It is null for an attached output
    // DC, which is then not released.
    HWND owner_;
    HDC dc_;
};

int ShownHeight(Engine& e, LineRef ref) {
    auto line = LockLine(e, ref);
    return line && LineIsShown(e.rec, *line) ? line->Height() : 0;
}

// Moves what the view shows to make room for the new line at y. False when the parent
// destroyed the window on hearing of it.
bool MakeRoomForLine(Engine& e, const RECT& area, LineRef ref, int y, ScrollViewMode mode) {
    const int height = ShownHeight(e, ref);
    // A line that is not shown takes no room, so nothing is shifted and painting goes on.
    if (height == 0) return true;
    if (mode == ScrollViewMode::SplitPushed) {
        const RECT below{area.left, std::max<LONG>(area.top, y), area.right, area.bottom};
        ScrollByVert(e, &below, height, VertShift::Text);
    } else {
        // Here the view itself has moved on, so the whole area goes up by the line's height.
        ScrollByVert(e, &area, -height, VertShift::View);
    }
    return !e.rec.WindowGone;
}

}  // namespace

void ScrollView(Engine& e, const RECT* clip, LineRef ref, int y, int x, uint32_t number,
                ScrollViewMode mode) {
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::Redraw)) return;
    // Built before the early returns, so its destructor pairs the hide with a show on each way
    // out. ScrollByVert hides and shows in between, but hides nest, so the caret stays away.
    HiddenCaret caret(e);
    const RECT area = clip ? *clip : rec.TextRect;
    if (y >= area.bottom || x >= area.right) return;
    const bool split = mode == ScrollViewMode::SplitPushed || mode == ScrollViewMode::SplitScrolled;
    if (split && !MakeRoomForLine(e, area, ref, y, mode)) return;
    // Taken only after the shift, since ScrollByVert uses a DC of its own and the parent may have
    // ended the window meanwhile.
    ViewDC dc(e);
    if (!dc) return;

    // Declared after dc, so it is destroyed before the DC is released.
    RunFonts fonts(e, dc.get());
    PaintContext first{e, dc.get(), area, PaintGetBackBrush(e.hwnd, dc.get(), rec), fonts};
    // Only the first line is painted from x on; the lines below use the full width of the area.
    first.clip.left = std::max<LONG>(area.left, x);
    LineRef next = ref;
    bool last = false;
    int bottom = y;
    {
        auto line = LockLine(e, ref);
        if (!line) return;
        PaintLine(first, ref, *line, y, number);
        last = ref == LastLineRef;
        next = line->Next();
        // A line that is not shown leaves bottom at y, so the next one is painted in its place.
        if (LineIsShown(rec, *line)) bottom = y + line->Height();
    }
    if (mode == ScrollViewMode::Line) return;
    PaintContext rest{e, dc.get(), area, first.background, fonts};
    if (mode == ScrollViewMode::SplitPushed) {
        // Below the line that took the new one's place everything only moved.
        if (auto line = LockLine(e, next); line && !last && bottom < area.bottom)
            PaintLine(rest, next, *line, bottom, number + 1);
        return;
    }
    if (last) {
        // Nothing follows the last line, so the rest of the area is erased to the background
        // instead of painted as lines.
        RECT below{area.left, std::max<LONG>(bottom, area.top), area.right, area.bottom};
        PaintEraseBkgnd(dc.get(), below, rec, rest.background.brush);
    } else if (bottom < area.bottom) {
        PaintLineWalk(rest, next, number + 1, bottom);
    }
    if (mode == ScrollViewMode::ToEndHook) PaintHook(e);
}

void ScrollViewLine(Engine& e, LineRef ref, bool toEndOfView) {
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::Redraw)) return;
    const ViewTop top = ViewTopLine(e);
    int y = top.y;
    uint32_t number = top.number;
    bool shown = false;
    for (LineWalker walk(e, top.line); walk && y < rec.TextRect.bottom; walk.Next(), ++number) {
        if (walk.Ref() == ref) {
            shown = true;
            break;
        }
        // Hidden lines add to the number but not to y. With the top at y 0 and two shown lines of
        // 20 before it, the wanted line is found at y 40. If the walk passes the bottom first,
        // nothing is painted.
        if (LineIsShown(rec, *walk)) y += walk->Height();
    }
    if (shown)
        ScrollView(e, nullptr, ref, y, 0, number, toEndOfView ? ScrollViewMode::ToEnd : ScrollViewMode::Line);
}

void ScrollViewSplit(Engine& e, bool viewMoved) {
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::Redraw) || rec.CaretLine == 0) return;
    LineRef added;
    {
        auto line = LockLine(e, rec.CaretLineRef);
        if (!line) return;
        added = line->Prev();
    }
    // The page view keeps its own top line, which the split did not move.
    if (rec.Modes.Has(Mode::PageView)) {
        ScrollViewLine(e, added, true);
        return;
    }
    // The added line ends where the caret's row begins: with CaretY 120 and a height of 20 it is
    // painted at y 100.
    ScrollView(e, nullptr, added, rec.CaretY - ShownHeight(e, added), 0, rec.CaretLine - 1,
               viewMoved ? ScrollViewMode::SplitScrolled : ScrollViewMode::SplitPushed);
}

}  // namespace kvrtc
