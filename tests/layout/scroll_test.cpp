#include <doctest/doctest.h>

#include <string_view>

#include "kvrtc/engine_messages.h"
#include "layout/scroll_tip.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "support/painted_view.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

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
        rec.HScrollRange = 400;
        // A scroll bar gives the window the focus, and the page view shows a caret even
        // without it; the caret blinks, so it is kept out of the pictures compared.
        rec.Modes.Set(Mode::DisplayOnly);
        if (pageView) {
            rec.Modes.Set(Mode::PageView);
            rec.PageViewLineRef = view.LineAt(0);
            rec.PageViewLine = 0;
            rec.PageViewTopOffset = 0;
        }
        view.FullRepaint();
    }
    void Scroll(UINT msg, WORD code, WORD position = 0) {
        SendMessageA(view.Handle(), msg, MAKEWPARAM(code, position), 0);
    }
    PaintedView view{300, 120};
};

}  // namespace

TEST_CASE("page-view line steps move at most 32 pixels and paint as a full repaint") {
    ScrolledView s(true);
    EngineRecord& rec = s.view.Rec();
    const int32_t t = LockLine(s.view.E(), s.view.LineAt(0))->Height();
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
    CHECK(rec.CaretLine == 0);
    CHECK_FALSE((CaptureClient(s.view.Handle()) == before));

    // Later drags let the caret follow; the screen keeps the old view and the tip.
    s.Scroll(WM_VSCROLL, SB_THUMBTRACK, 100);
    CHECK(rec.CaretLine == last);
    CHECK(ScrollTipShown(rec));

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
    s.Scroll(WM_VSCROLL, SB_THUMBPOSITION, 0);
    s.Scroll(WM_VSCROLL, SB_ENDSCROLL);
}

TEST_CASE("a page-view drag ended without a thumb position gives the covered screen back") {
    ScrolledView s(true);
    EngineRecord& rec = s.view.Rec();
    const WindowImage before = s.view.FullRepaint();
    s.Scroll(WM_VSCROLL, SB_THUMBTRACK, 40);
    CHECK(ScrollTipShown(rec));
    CHECK(rec.PageViewLine == 0);
    s.Scroll(WM_VSCROLL, SB_ENDSCROLL);
    CHECK_FALSE(ScrollTipShown(rec));
    CHECK((CaptureClient(s.view.Handle()) == before));
}
