/*
 * Checks two ways to freeze a view: VXM_VIEWSNAPSHOT, which keeps a picture to paint from, and
 * WM_SETREDRAW, which keeps none. Each test takes a picture, freezes the view, sets an option that
 * alters what a paint shows, and compares the screen with the picture after the release.
 */
#include <doctest/doctest.h>

#include "kvrtc/engine_messages.h"
#include "state/engine_record.h"
#include "support/painted_view.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

struct FrozenView {
    FrozenView() {
        const uint16_t font = view.Font("Arial", 12);
        view.Line("first paragraph", {Text(15, 0, 0, font)});
        view.Line("second", {Text(6, 0, 0, font)});
        view.Show();
        before = view.FullRepaint();
    }
    PaintedView view{300, 120};
    WindowImage before;
};

}  // namespace

TEST_CASE("a frozen view shows its snapshot until it is released") {
    FrozenView f;
    EngineRecord& rec = f.view.Rec();
    // Here wParam 0 freezes and 1 releases; the lParam is 0x10000, high word 1.
    f.view.Send(VXM_VIEWSNAPSHOT, 0, MAKELPARAM(0, 1));
    CHECK_FALSE(rec.States.Has(State::Redraw));
    CHECK(rec.States.Has(State::NotifyDeferred));
    CHECK(rec.Snapshot != nullptr);
    // Set straight in the record, so no message handler gets to repaint for it.
    rec.Options.Set(Option::ShowReturns);
    rec.HScrollPos = 0;
    // The doubled parentheses hand doctest a plain bool instead of two images.
    CHECK((f.view.FullRepaint() == f.before));

    SUBCASE("released with a repaint, the change shows") {
        f.view.Send(VXM_VIEWSNAPSHOT, 1, MAKELPARAM(1, 0));
        CHECK(rec.Snapshot == nullptr);
        CHECK(rec.States.Has(State::Redraw));
        CHECK_FALSE(rec.States.Has(State::NotifyDeferred));
        const WindowImage after = CaptureClient(f.view.Handle());
        CHECK_FALSE((after == f.before));
        CHECK((after == f.view.FullRepaint()));
    }
    SUBCASE("released without one, the screen and the deferral stay") {
        // With lParam 0 drawing is allowed again, yet the old picture stays on screen until
        // something repaints it.
        f.view.Send(VXM_VIEWSNAPSHOT, 1, 0);
        CHECK(rec.States.Has(State::Redraw));
        CHECK(rec.States.Has(State::NotifyDeferred));
        CHECK((CaptureClient(f.view.Handle()) == f.before));
    }
}

TEST_CASE("WM_SETREDRAW freezes without a snapshot and repaints when switched on") {
    FrozenView f;
    EngineRecord& rec = f.view.Rec();
    SendMessageA(f.view.Handle(), WM_SETREDRAW, FALSE, 0);
    CHECK_FALSE(rec.States.Has(State::Redraw));
    CHECK(rec.Snapshot == nullptr);
    // DefWindowProc would take WS_VISIBLE away on WM_SETREDRAW with FALSE; the view must stay
    // visible while frozen.
    CHECK(IsWindowVisible(f.view.Handle()));
    rec.Options.Set(Option::ShowReturns);
    SendMessageA(f.view.Handle(), WM_SETREDRAW, TRUE, 0);
    CHECK(rec.States.Has(State::Redraw));
    const WindowImage after = CaptureClient(f.view.Handle());
    CHECK_FALSE((after == f.before));
    CHECK((after == f.view.FullRepaint()));
}
