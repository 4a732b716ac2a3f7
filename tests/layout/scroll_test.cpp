/*
 * Scrolls real windows by keys, mouse and scroll bar messages and checks that what is left on the
 * screen equals a full repaint of the same state. ScrolledView sends scroll bar messages to a view
 * that can start in page view; KeyedView presses keys and records the shifts that the engine
 * reports to its parent. The cases read positions from the engine record, then capture the window
 * and only then repaint it, since the repaint draws over the picture under test. The field editor
 * case compares window rectangles instead.
 */
#include <doctest/doctest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/field_records.h"
#include "objects/field_editor.h"
#include "layout/scroll_tip.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "support/painted_view.h"
#include "support/real_input.h"
#include "support/window_input.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// A view 300 by 120 with a tall first line and six lines in a smaller font. The view member is
// declared last, but its initializer runs before the constructor's body, which can therefore use
// it at once.
struct ScrolledView {
    explicit ScrolledView(bool pageView) {
        const uint16_t body = view.Font("Arial", 12);
        const uint16_t tall = view.Font("Arial", 36);
        view.Line("Tall first line", {Text(15, 0, 0, tall)});
        for (const char* text :
             {"second line of text reaching further right than the view is wide, on and on", "third",
              "fourth line", "fifth", "sixth line", "seventh"})
            view.Line(text, {Text(static_cast<uint16_t>(std::string_view(text).size()), 0, 0, body)});
        view.Show();
        EngineRecord& rec = view.Rec();
        // The range is set by hand, so the horizontal cases have a known right end at 400.
        rec.HScrollRange = 400;
        // A scroll bar gives the window the focus, and the page view shows a caret even
        // without it; the caret blinks, so it is kept out of the pictures compared.
        rec.Modes.Set(Mode::DisplayOnly);
        // The top line's number, its reference and the hidden part of it describe one place and
        // have to be set together.
        if (pageView) {
            rec.Modes.Set(Mode::PageView);
            rec.PageViewLineRef = view.LineAt(0);
            rec.PageViewLine = 0;
            rec.PageViewTopOffset = 0;
        }
        // Brings the screen in line with the modes just set in the record, so that later pictures
        // differ only by what the test does.
        view.FullRepaint();
    }
    void Scroll(UINT msg, WORD code, WORD position = 0) {
        // The scroll code travels in the low word and the thumb position in the high word. A zero
        // last parameter is what Windows sends for a window's own scroll bar.
        SendMessageA(view.Handle(), msg, MAKEWPARAM(code, position), 0);
    }
    PaintedView view{300, 120};
};

// Ten lines of two heights in a view five or six lines high, moved through with keys.
// Without the focus the window shows no caret, so the pictures hold only the text.
struct KeyedView {
    KeyedView() {
        const uint16_t body = view.Font("Arial", 12);
        const uint16_t tall = view.Font("Arial", 20);
        for (int i = 0; i < 10; ++i) {
            const std::string text = "line " + std::to_string(i);
            view.Line(text, {Text(static_cast<uint16_t>(text.size()), 0, 0, i % 3 == 2 ? tall : body)});
        }
        view.Show();
        // The handler runs while the engine is still inside the key or mouse message, so it sees
        // the state right after the shift. It captures this, so a KeyedView must stay where it was
        // built.
        view.Parent().OnEvery(VXN_VSCROLLED, [this](HWND from) {
            const auto band = static_cast<DWORD>(SendMessageA(from, VXM_GETNOTIFYVSCROLLPOS, 0, 0));
            Shift shift{static_cast<int16_t>(SendMessageA(from, VXM_GETNOTIFYVSCROLLDELTA, 0, 0)),
                        LOWORD(band),
                        HIWORD(band),
                        {}};
            // FALSE leaves the background alone, and asking for the rectangle does not validate
            // it, so the strip still waits to be painted afterwards.
            GetUpdateRect(from, &shift.waiting, FALSE);
            reported.push_back(shift);
            return LRESULT{0};
        });
    }
    // Sends the key down and up; with shift set, the held key stays in scope until both have been
    // handled.
    void Press(UINT key, bool shift = false) {
        if (shift) {
            HeldKeys held{VK_SHIFT};
            KeyDown(view.Handle(), key);
            KeyUp(view.Handle(), key);
        } else {
            KeyDown(view.Handle(), key);
            KeyUp(view.Handle(), key);
        }
    }
    // The lock is a temporary and ends with the statement, so no line stays locked between key
    // presses. The line must exist, as the lock is used unchecked.
    int Height(size_t line) { return LockLine(view.E(), view.LineAt(line))->Height(); }

    struct Shift {
        int delta;
        int top;
        int bottom;
        RECT waiting;  // what waited to be painted just after the shift
    };
    // Declared before the view and so destroyed after it: the handler has its list for as long as
    // the view exists.
    std::vector<Shift> reported;
    PaintedView view{300, 100};
};

}  // namespace

TEST_CASE("caret moves that take the normal view along shift it as a full repaint would paint it") {
    KeyedView k;
    EngineRecord& rec = k.view.Rec();
    const int visible = rec.TextRect.bottom;
    REQUIRE(visible == 100);
    struct Step {
        UINT key;
        bool shift;
        int times;
        bool shifted;  // a move of the view is shown by shifting it, else by a full repaint
    };
    for (const Step step : {Step{VK_DOWN, false, 9, true}, Step{VK_UP, false, 9, true},
                            Step{VK_DOWN, true, 9, true}, Step{VK_UP, true, 3, true},
                            // Dropping the selection paints the view anew.
                            Step{VK_DOWN, false, 1, false}, Step{VK_UP, false, 8, true},
                            Step{VK_NEXT, false, 2, false}, Step{VK_PRIOR, false, 3, false}}) {
        for (int i = 0; i < step.times; ++i) {
            CAPTURE(step.key);
            CAPTURE(step.shift);
            CAPTURE(i);
            const int64_t top = rec.ViewTopY.value;
            // Cleared before each key, so that one press answers for at most one shift.
            k.reported.clear();
            k.Press(step.key, step.shift);
            const int moved = static_cast<int>(rec.ViewTopY.value - top);
            if (step.shifted && moved != 0) {
                REQUIRE(k.reported.size() == 1);
                // The text moves against the view: when the view goes down by 20, the picture
                // shifts by -20.
                CHECK(k.reported[0].delta == -moved);
                CHECK(k.reported[0].top == 0);
                CHECK(k.reported[0].bottom == visible);
            } else {
                // Reached when the view did not move, and also when it moved in a step that is
                // shown by a full repaint.
                CHECK(k.reported.empty());
            }
            // The caret line shows whole.
            CHECK(rec.CaretY >= 0);
            CHECK(rec.CaretY + k.Height(rec.CaretLine) <= visible);
            const WindowImage shown = CaptureClient(k.view.Handle());
            // The extra parentheses keep doctest from taking the comparison apart and trying to
            // print two images.
            CHECK((shown == k.view.FullRepaint()));
        }
        if (step.key == VK_DOWN && step.times == 9) {
            // At the last text line the view has followed it down to the view's bottom.
            CHECK(rec.CaretLine == 9);
            CHECK(rec.CaretY == visible - k.Height(9));
            CHECK(rec.ViewTopY.value > 0);
        }
    }
    CHECK(rec.CaretLine == 0);
    CHECK(rec.ViewTopY.value == 0);
}

TEST_CASE("keys pressed faster than the window paints leave it as a full repaint paints it") {
    KeyedView k;
    EngineRecord& rec = k.view.Rec();
    for (const UINT key : {VK_DOWN, VK_UP}) {
        CAPTURE(key);
        // Nothing here captures or repaints between the presses, so a shift can meet a strip that
        // an earlier one left unpainted. Such a strip has to move along with the text, or the
        // final picture would show a gap.
        for (int i = 0; i < 9; ++i) k.Press(key);
        CHECK(k.reported.size() > 1);
        const WindowImage shown = CaptureClient(k.view.Handle());
        CHECK((shown == k.view.FullRepaint()));
        k.reported.clear();
    }
    CHECK(rec.CaretLine == 0);
}

TEST_CASE("a drag past the view's edges shifts the view a line at a time and paints only what it uncovers") {
    KeyedView k;
    EngineRecord& rec = k.view.Rec();
    const int visible = rec.TextRect.bottom;
    const int width = rec.TextRect.right;
    // When the view shifts, the strip it uncovers is all that waits to be painted: the
    // strips of the steps before have been painted already.
    const POINT from{20, 10};
    InputScript script(k.view.Handle());
    // The first short move stays inside the text and starts the selection. The pointer then rests
    // 30 pixels below the view and after that 30 above it, so the view is driven both ways.
    script.MoveTo(from).Button(true).MoveTo({30, 10}).MoveTo({30, visible + 30}, 700).MoveTo({30, -30}, 900);
    script.Button(false);
    script.Play();

    int downs = 0, ups = 0;
    for (size_t i = 0; i < k.reported.size(); ++i) {
        CAPTURE(i);
        const int delta = k.reported[i].delta;
        REQUIRE(delta != 0);
        // A shift as large as the view would keep nothing of the old picture, and the strip below
        // would be the whole view.
        CHECK(std::abs(delta) < visible);
        (delta < 0 ? downs : ups) += 1;
        // A shift by -20 in a view 100 high uncovers rows 80 to 100 at the bottom; a shift by 20
        // uncovers rows 0 to 20 at the top.
        const RECT strip = delta < 0 ? RECT{0, visible + delta, width, visible} : RECT{0, 0, width, delta};
        CHECK(EqualRect(&k.reported[i].waiting, &strip));
    }
    CHECK(downs > 1);
    CHECK(ups > 1);
    CHECK(rec.States.Has(State::HasSelection));
    // The caret blinks, so it must be gone before the capture or the two pictures could differ by
    // it alone.
    HideCaret(k.view.Handle());
    const WindowImage shown = CaptureClient(k.view.Handle());
    CHECK((shown == k.view.FullRepaint()));
}

TEST_CASE("Left at the top line's start takes the view up a line") {
    KeyedView k;
    EngineRecord& rec = k.view.Rec();
    // Going down to the end and then up until the caret's row is 0 puts the caret on the view's
    // top line while text is still hidden above.
    for (int i = 0; i < 9; ++i) k.Press(VK_DOWN);
    while (rec.CaretY > 0) k.Press(VK_UP);
    const uint32_t line = rec.CaretLine;
    REQUIRE(line > 0);
    k.reported.clear();
    // The caret is at column 0, so Left crosses to the end of the line above, which the view must
    // first uncover.
    k.Press(VK_LEFT);
    CHECK(rec.CaretLine == line - 1);
    CHECK(rec.CaretY == 0);
    REQUIRE(k.reported.size() == 1);
    // Positive, as the text moves down, and by the height of the line uncovered, which may differ
    // from that of the line left.
    CHECK(k.reported[0].delta == k.Height(line - 1));
    const WindowImage shown = CaptureClient(k.view.Handle());
    CHECK((shown == k.view.FullRepaint()));
}

TEST_CASE("Enter pushes the lines below down, or at the view's bottom takes the view down") {
    KeyedView k;
    EngineRecord& rec = k.view.Rec();
    const int visible = rec.TextRect.bottom;
    SUBCASE("inside the view the lines below the split move down") {
        k.view.PlaceCaret(1, 2, true);
        const int row = rec.CaretY;
        k.Press(VK_RETURN);
        CHECK(k.view.Text(k.view.LineAt(1)) == "ne 1");
        CHECK(rec.CaretLine == 2);
        CHECK(rec.CaretY > row);
        // The list has not been cleared in this branch, so this also shows that placing the caret
        // shifted nothing.
        REQUIRE(k.reported.size() == 1);
        CHECK(k.reported[0].delta == rec.CaretY - row);
        // The band starts at the row of the split line, so the lines above it stay untouched.
        CHECK(k.reported[0].top == row);
        CHECK(k.reported[0].bottom == visible);
    }
    SUBCASE("at the bottom the view moves down by the new line") {
        for (int i = 0; i < 4; ++i) k.Press(VK_DOWN);
        REQUIRE(rec.CaretLine == 4);
        REQUIRE(rec.CaretY + k.Height(4) <= visible);
        const int row = rec.CaretY;
        REQUIRE(row + 2 * k.Height(4) > visible);
        const int64_t top = rec.ViewTopY.value;
        k.reported.clear();
        k.Press(VK_END);
        k.Press(VK_RETURN);
        CHECK(rec.CaretLine == 5);
        // The caret keeps its row on the screen while its line number grows by one, because the
        // view went down by just as much.
        CHECK(rec.CaretY == row);
        const int added = static_cast<int>(rec.ViewTopY.value - top);
        CHECK(added > 0);
        REQUIRE(k.reported.size() == 1);
        CHECK(k.reported[0].delta == -added);
    }
    // doctest runs the case once for each subcase, so this comparison closes both.
    const WindowImage shown = CaptureClient(k.view.Handle());
    CHECK((shown == k.view.FullRepaint()));
}

TEST_CASE("page-view line steps move at most 32 pixels and paint as a full repaint") {
    ScrolledView s(true);
    EngineRecord& rec = s.view.Rec();
    const int32_t t = LockLine(s.view.E(), s.view.LineAt(0))->Height();
    // The first line must take exactly two steps, one of 32 pixels and one for the rest, or the
    // table below does not hold.
    REQUIRE(t > 32);
    REQUIRE(t < 64);
    struct Step {
        WORD code;
        uint32_t topLine;
        int16_t hidden;
        int64_t viewTop;
    };
    for (const Step step : {Step{SB_LINEDOWN, 0, 32, 32}, Step{SB_LINEDOWN, 1, 0, t},
                            Step{SB_LINEUP, 0, int16_t(t - 32), t - 32}, Step{SB_LINEUP, 0, 0, 0},
                            // The first line showing whole: nothing more above.
                            Step{SB_LINEUP, 0, 0, 0}}) {
        CAPTURE(step.code);
        CAPTURE(step.topLine);
        s.Scroll(WM_VSCROLL, step.code);
        CHECK(rec.PageViewLine == step.topLine);
        // The number and the reference are stored apart, and both have to name the same line after
        // each step.
        CHECK(rec.PageViewLineRef == s.view.LineAt(step.topLine));
        CHECK(rec.PageViewTopOffset == step.hidden);
        CHECK(rec.ViewTopY.value == step.viewTop);
        const WindowImage incremental = CaptureClient(s.view.Handle());
        CHECK((incremental == s.view.FullRepaint()));
    }
}

TEST_CASE("horizontal steps, pages and thumb positions") {
    for (const bool pageView : {false, true}) {
        CAPTURE(pageView);
        ScrolledView s(pageView);
        EngineRecord& rec = s.view.Rec();
        const int32_t width = rec.TextRect.right;
        REQUIRE(width == 300);
        struct Step {
            WORD code;
            WORD position;
            int32_t offset;
        };
        // Each step starts from the offset the one before left. A line step is 100 and a page is
        // the view's width: 100 + 300 = 400, and back 400 - 300 = 100. Every move is held between
        // 0 and 400, so another page left gives 0 and a thumb at 900 gives 400.
        for (const Step step :
             {Step{SB_LINELEFT, 0, 0}, Step{SB_LINERIGHT, 0, 100}, Step{SB_LINERIGHT, 0, 200},
              Step{SB_LINELEFT, 0, 100}, Step{SB_PAGERIGHT, 0, 400}, Step{SB_LINERIGHT, 0, 400},
              Step{SB_PAGELEFT, 0, 100}, Step{SB_PAGELEFT, 0, 0}, Step{SB_THUMBPOSITION, 37, 37},
              Step{SB_THUMBPOSITION, 900, 400}, Step{SB_THUMBPOSITION, 0, 0}}) {
            CAPTURE(step.code);
            CAPTURE(step.position);
            s.Scroll(WM_HSCROLL, step.code, step.position);
            CHECK(rec.HScrollPos == step.offset);
            const WindowImage incremental = CaptureClient(s.view.Handle());
            CHECK((incremental == s.view.FullRepaint()));
        }
    }
}

TEST_CASE("the page view starts at the line the caret's row reaches back to") {
    ScrolledView s(false);
    EngineRecord& rec = s.view.Rec();
    const int32_t tall = LockLine(s.view.E(), s.view.LineAt(0))->Height();
    const int32_t second = LockLine(s.view.E(), s.view.LineAt(1))->Height();
    s.view.PlaceCaret(2);
    REQUIRE(rec.CaretY == tall + second);
    rec.CaretY = static_cast<int16_t>(rec.CaretY - 5);  // the tall line 5 pixels into the view's top
    rec.Modes.Set(Mode::DisplayOnly);
    s.view.Send(VXM_SETPAGEVIEW, 1);
    CHECK(rec.Modes.Has(Mode::PageView));
    CHECK(rec.PageViewLine == 0);
    CHECK(rec.PageViewLineRef == s.view.LineAt(0));
    CHECK(rec.PageViewTopOffset == 5);
    CHECK(rec.CaretDocY.value == -rec.CaretY);
    s.view.Send(VXM_SETPAGEVIEW, 0);
    CHECK_FALSE(rec.Modes.Has(Mode::PageView));
}

TEST_CASE("dragging the vertical thumb shows the tip and moves the view only at the release") {
    ScrolledView s(false);
    EngineRecord& rec = s.view.Rec();
    s.view.PlaceCaret(0);
    const WindowImage before = s.view.FullRepaint();
    const uint32_t last = rec.LineCount - 1;

    s.Scroll(WM_VSCROLL, SB_THUMBTRACK, 50);
    CHECK(ScrollTipShown(rec));
    // The first drag message puts up the tip but leaves the caret where it was.
    CHECK(rec.CaretLine == 0);
    // The picture has to differ, because the tip now covers part of the text.
    CHECK_FALSE((CaptureClient(s.view.Handle()) == before));

    // Later drags let the caret follow; the screen keeps the old view and the tip.
    s.Scroll(WM_VSCROLL, SB_THUMBTRACK, 100);
    CHECK(rec.CaretLine == last);
    CHECK(ScrollTipShown(rec));

    // A release comes as the final position followed by the end of the scroll, and both are needed
    // for the tip to go and the view to be painted at the new place.
    s.Scroll(WM_VSCROLL, SB_THUMBPOSITION, 100);
    s.Scroll(WM_VSCROLL, SB_ENDSCROLL);
    CHECK_FALSE(ScrollTipShown(rec));
    CHECK(rec.CaretLine == last);
    const WindowImage released = CaptureClient(s.view.Handle());
    CHECK((released == s.view.FullRepaint()));

    // Without the tip each drag moves the caret at once.
    s.view.Send(VXM_SETSCROLLTIP, 0);
    s.Scroll(WM_VSCROLL, SB_THUMBTRACK, 0);
    CHECK_FALSE(ScrollTipShown(rec));
    CHECK(rec.CaretLine == 0);
    // Ends this drag too, so that the case does not finish in the middle of one.
    s.Scroll(WM_VSCROLL, SB_THUMBPOSITION, 0);
    s.Scroll(WM_VSCROLL, SB_ENDSCROLL);
}

TEST_CASE("a page-view drag ended without a thumb position gives the covered screen back") {
    ScrolledView s(true);
    EngineRecord& rec = s.view.Rec();
    const WindowImage before = s.view.FullRepaint();
    // The drag asks for a place further down, but the page view's top line stays at 0 while the
    // tip is up.
    s.Scroll(WM_VSCROLL, SB_THUMBTRACK, 40);
    CHECK(ScrollTipShown(rec));
    CHECK(rec.PageViewLine == 0);
    s.Scroll(WM_VSCROLL, SB_ENDSCROLL);
    CHECK_FALSE(ScrollTipShown(rec));
    // Nothing was scrolled, so the picture taken before the drag is the right one, and a trace of
    // the tip would show as a difference.
    CHECK((CaptureClient(s.view.Handle()) == before));
}

TEST_CASE("page-view scrolling takes an open field editor along with its text") {
    PaintedView view{300, 120};
    const uint16_t body = view.Font("Arial", 12);
    for (const char* text : {"ab", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth"})
        view.Line(text, {Text(static_cast<uint16_t>(std::string_view(text).size()), 0, 0, body)});
    view.Show();
    view.PlaceCaret(0, 1);
    const FieldInsertRecord record{11, IFF_INPUT | IFF_ENABLED, "NAME"};
    REQUIRE(view.Send(VXM_IFINSERTEX, 0, reinterpret_cast<LPARAM>(&record)) == 1);
    // Puts the caret back at the column where the field went in, so that the editor opens on that
    // field wherever the insertion left the caret.
    view.PlaceCaret(0, 1);
    view.Send(VXM_SETPAGEVIEW, 1);
    EngineRecord& rec = view.Rec();
    rec.HScrollRange = 400;
    REQUIRE(FieldEditBegin(view.E(), ' '));
    const HWND editor = rec.FieldEditor;
    REQUIRE(editor);
    auto editorAt = [&] {
        RECT area{};
        GetWindowRect(editor, &area);
        // The window rectangle is in screen coordinates. Mapping its two corner points into the
        // view's client area makes it comparable with scroll offsets.
        MapWindowPoints(nullptr, view.Handle(), reinterpret_cast<POINT*>(&area), 2);
        return area;
    };
    // Taken before any scrolling, so it serves as the origin for all the positions expected below.
    const RECT opened = editorAt();
    for (const auto& scroll : {std::pair{WM_VSCROLL, SB_LINEDOWN}, std::pair{WM_VSCROLL, SB_LINEDOWN},
                               std::pair{WM_VSCROLL, SB_PAGEDOWN}, std::pair{WM_HSCROLL, SB_LINERIGHT},
                               std::pair{WM_VSCROLL, SB_PAGEUP}, std::pair{WM_HSCROLL, SB_PAGELEFT},
                               std::pair{WM_VSCROLL, SB_LINEUP}}) {
        const auto msg = scroll.first;
        const auto code = scroll.second;
        CAPTURE(msg);
        CAPTURE(code);
        SendMessageA(view.Handle(), msg, MAKEWPARAM(code, 0), 0);
        // Scrolling must leave the editor open, or the rectangle read next would belong to a
        // window that is gone.
        REQUIRE(rec.States.Has(State::FieldEditorOpen));
        RECT expected = opened;
        // The offset is always taken from the opening place and not from the last step, so small
        // errors that add up would show. At a horizontal offset of 100 the editor stands 100
        // pixels left of where it opened.
        OffsetRect(&expected, -rec.HScrollPos, static_cast<int>(-rec.ViewTopY.value));
        const RECT now = editorAt();
        CHECK(EqualRect(&now, &expected));
    }
    // The moves must not cancel out, or an editor that never moved could pass the last comparison.
    CHECK(rec.ViewTopY.value > 0);
}

TEST_CASE("with the focus, caret moves that shift the view leave no picture of the caret behind") {
    KeyedView k;
    // The focus brings the caret into the window, so each shift has to keep its picture out of the
    // pixels it copies.
    SetFocus(k.view.Handle());
    for (int i = 0; i < 9; ++i) k.Press(VK_DOWN);
    for (int i = 0; i < 9; ++i) k.Press(VK_UP, true);
    CHECK(k.reported.size() > 2);
    // Hides the live caret only; a copy left behind by a shift would remain and show up against
    // the repaint.
    HideCaret(k.view.Handle());
    const WindowImage shown = CaptureClient(k.view.Handle());
    CHECK((shown == k.view.FullRepaint()));
}
