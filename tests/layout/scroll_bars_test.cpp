/*
 * Checks how a scroll position is worked out from the engine record and when it is passed on to
 * the parent window. The first case calls the calculation directly; the second scripts the
 * parent's answers and compares the exact order of the notification codes it receives. Changing a
 * field of the record and clearing the parent's log before each request keeps the checks apart.
 */
#include <doctest/doctest.h>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "layout/scroll_bars.h"
#include "support/linked_engine.h"

using namespace kvrtc;
using kvrtc::test::LinkedEngine;

TEST_CASE("the vertical position is the caret line's share of the lines") {
    EngineRecord rec;
    struct Case {
        uint32_t lines, caret, pageViewLine;
        bool pageView;
        int16_t position;
    };
    for (const Case c : {Case{1, 0, 0, false, 0}, Case{2, 1, 0, false, 100}, Case{101, 50, 0, false, 50},
                         Case{3, 1, 0, false, 50}, Case{201, 3, 100, true, 50}, Case{201, 200, 0, true, 0},
                         // Unsigned arithmetic, taken as a signed 16-bit value.
                         Case{2, 700, 0, false, static_cast<int16_t>(70000 & 0xFFFF)}}) {
        CAPTURE(c.lines);
        CAPTURE(c.caret);
        rec.LineCount = c.lines;
        rec.CaretLine = c.caret;
        rec.PageViewLine = c.pageViewLine;
        rec.Modes.Set(Mode::PageView, c.pageView);
        CHECK(ScrollVertPosition(rec) == c.position);
    }
}

TEST_CASE("an external bar hears of a position only when it shows another") {
    LinkedEngine engine;
    auto& parent = engine.Parent();
    EngineRecord& rec = *engine.Record();
    rec.LineCount = 5;
    rec.CaretLine = 2;  // 50 percent
    rec.HScrollPos = 30;

    SUBCASE("vertical") {
        parent.Answer(VXN_QUERYVSCROLL, 50);
        parent.Clear();
        engine.Send(VXM_SETEXTVSCROLL, 1);
        CHECK(parent.Codes() == std::vector<WORD>{VXN_VSCROLLRANGE, VXN_QUERYVSCROLL});
        // Now 4 * 100 / 4 = 100 differs from the 50 the parent still answers.
        rec.CaretLine = 4;
        parent.Clear();
        engine.Send(VXM_SETEXTVSCROLL, 1);
        CHECK(parent.Codes() == std::vector<WORD>{VXN_VSCROLLRANGE, VXN_QUERYVSCROLL, VXN_VSCROLLPOS});
        CHECK(rec.Notify.NotifyVPosA == 100);
        // Switched off, the range is still reported once and the parent no longer asked.
        parent.Clear();
        engine.Send(VXM_SETEXTVSCROLL, 0);
        CHECK(parent.Codes() == std::vector<WORD>{VXN_VSCROLLRANGE});
    }
    SUBCASE("horizontal") {
        parent.Answer(VXN_QUERYHSCROLL, 30);
        parent.Clear();
        engine.Send(VXM_SETEXTHSCROLL, 1);
        CHECK(parent.Codes() == std::vector<WORD>{VXN_HSCROLLRANGE, VXN_QUERYHSCROLL});
        rec.HScrollPos = 31;
        parent.Clear();
        // This engine works on the window's own record, so the direct call sees the new offset 31.
        // It asks for the position without reporting the range first.
        Engine e{engine.Handle(), rec, rec.Doc, *rec.PageStoreInUse, rec.Selection, nullptr};
        ScrollSyncHorz(e);
        CHECK(parent.Codes() == std::vector<WORD>{VXN_QUERYHSCROLL, VXN_HSCROLLPOS});
    }
}
