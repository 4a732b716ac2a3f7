/*
 * Checks that a saved view state brings back caret, scroll position, selection, frame and drop
 * marker. The first test goes through the push and pop messages and changes the engine's record
 * directly in between. The second calls the take and restore functions themselves, carrying a
 * snapshot from one document into a shorter one, where saved positions must be pulled back inside
 * and line references must belong to the new document.
 */
#include <doctest/doctest.h>

#include <memory>

#include "engine/find_context.h"
#include "kvrtc/engine_messages.h"
#include "layout/view_state_stack.h"
#include "store/line_access.h"
#include "support/doc_fixture.h"
#include "support/linked_engine.h"

using namespace kvrtc;
using kvrtc::test::DocFixture;
using kvrtc::test::LinkedEngine;

namespace {

constexpr uint16_t PageBreakEnd = kvrtc::test::ParagraphEnd | 0x0020;  // LINE_PAGEBREAK

// Gives the fields values that differ from those of a fresh record and from those the test sets
// first, so that a field the pop forgets shows up. GoalX is among them although a pop must leave
// it alone.
void MoveEverything(EngineRecord& rec) {
    rec.CaretColumn = 9;
    rec.CaretX = 321;
    rec.CaretY = 44;
    rec.CaretStyle = 0x05;
    rec.CaretFont = 3;
    rec.HScrollPos = 77;
    rec.ViewTopY = Pos64{5000};
    rec.CaretDocY = Pos64{-12};
    rec.Selection.first = {1, 0};
    rec.Selection.second = {0, 0};
    rec.States.Set(State::HasSelection);
    rec.States.Set(State::Modified);
    rec.Views.Set(View::ObjectFrame);
    rec.FrameRect = {10, 20, 110, 80};
    rec.FrameHandleMode = 1;
    rec.FrameZone = 6;
    rec.FrameGrab = {3, -2};
    // Left, top, right and height: the last number is not a bottom edge.
    rec.DropMark = {4, 5, 44, 9};
    rec.GoalX = 55;
}

}  // namespace

TEST_CASE("a pop brings back what the push saw and nothing else") {
    LinkedEngine engine;
    EngineRecord& rec = *engine.Record();
    // Values other than zero, so that a pop which merely cleared the record would fail.
    rec.CaretX = 12;
    rec.HScrollPos = 3;
    rec.GoalX = 8;

    // With nothing on the stack the pop must not load an empty state: the moved values stay.
    SUBCASE("a pop before any push leaves the window as it is") {
        MoveEverything(rec);
        engine.Send(VXM_POPVIEWSTATE);
        CHECK(rec.CaretX == 321);
        CHECK(rec.States.Has(State::Modified));
    }
    SUBCASE("push, move, pop") {
        engine.Send(VXM_PUSHVIEWSTATE);
        MoveEverything(rec);
        // Set after the push, so a pop that restored the modes would lose it.
        rec.Modes.Set(Mode::PageView);
        engine.Send(VXM_POPVIEWSTATE);
        CHECK(rec.CaretX == 12);
        CHECK(rec.HScrollPos == 3);
        CHECK(rec.CaretY == 0);
        CHECK(rec.CaretStyle == 0);
        CHECK(rec.CaretFont == 0);
        CHECK(rec.ViewTopY == Pos64{0});
        CHECK(rec.CaretDocY == Pos64{0});
        CHECK(rec.CaretColumn == 0);
        CHECK(rec.Selection.Empty());
        CHECK_FALSE(rec.States.Has(State::HasSelection));
        CHECK_FALSE(rec.States.Has(State::Modified));
        // No frame showed at the push: none shows now, and its rectangle and handle are
        // those of the push too.
        CHECK_FALSE(rec.Views.Has(View::ObjectFrame));
        CHECK(rec.FrameRect.left == 0);
        CHECK(rec.FrameRect.bottom == 0);
        CHECK(rec.FrameHandleMode == 0);
        CHECK(rec.FrameZone == 0);
        CHECK(rec.FrameGrab.x == 0);
        CHECK(rec.FrameGrab.y == 0);
        // Outside the snapshot: the goal x and the page view stay as they are now.
        CHECK(rec.GoalX == 55);
        CHECK(rec.Modes.Has(Mode::PageView));
        // The one push was used up by the pop above, so a second pop finds nothing and 321 stays.
        SUBCASE("the stack is empty again") {
            MoveEverything(rec);
            engine.Send(VXM_POPVIEWSTATE);
            CHECK(rec.CaretX == 321);
        }
        // The other way round: the frame is on at the push and off at the pop.
        SUBCASE("a frame that showed at the push comes back where it stood") {
            MoveEverything(rec);
            engine.Send(VXM_PUSHVIEWSTATE);
            // Clears what the push saw, so that the values checked below can come only from the
            // snapshot.
            rec.Views.Clear(View::ObjectFrame);
            rec.FrameRect = {};
            rec.FrameHandleMode = 0;
            rec.FrameZone = 0;
            rec.FrameGrab = {};
            rec.DropMark = {};
            engine.Send(VXM_POPVIEWSTATE);
            CHECK(rec.DropMark.right == 44);
            CHECK(rec.DropMark.height == 9);
            CHECK(rec.Views.Has(View::ObjectFrame));
            CHECK(rec.FrameRect.left == 10);
            CHECK(rec.FrameRect.top == 20);
            CHECK(rec.FrameRect.right == 110);
            CHECK(rec.FrameRect.bottom == 80);
            CHECK(rec.FrameHandleMode == 1);
            CHECK(rec.FrameZone == 6);
            CHECK(rec.FrameGrab.x == 3);
            CHECK(rec.FrameGrab.y == -2);
        }
    }
    // The states saved are x 12 unmodified, then x 40 modified. The live state of x 90 unmodified
    // is never pushed, so the pops give 40 and then 12.
    SUBCASE("two pushes come back last first") {
        engine.Send(VXM_PUSHVIEWSTATE);
        rec.CaretX = 40;
        engine.Send(VXM_SETMODIFY, 1);
        engine.Send(VXM_PUSHVIEWSTATE);
        rec.CaretX = 90;
        engine.Send(VXM_SETMODIFY, 0);
        engine.Send(VXM_POPVIEWSTATE);
        CHECK(rec.CaretX == 40);
        CHECK(rec.States.Has(State::Modified));
        engine.Send(VXM_POPVIEWSTATE);
        CHECK(rec.CaretX == 12);
        CHECK_FALSE(rec.States.Has(State::Modified));
    }
}

TEST_CASE("a snapshot restored into a shorter document is kept inside it") {
    // Taken where the caret stood on the fourth line; the lines were removed since.
    DocFixture before;
    for (const char* text : {"alpha", "beta", "gamma", "delta epsilon"}) before.AppendLine(text);
    before.PlaceCaret(3, 12);
    before.rec.PageViewLine = 2;
    before.rec.PageViewLineRef = before.LineAt(2);
    before.rec.PageViewTopOffset = 6;
    before.e.sel.first = {2, 1};
    before.e.sel.second = {11, 3};
    before.rec.States.Set(State::HasSelection);
    const ViewState saved = ViewStateTake(before.e);

    DocFixture after;
    after.AppendLine("one", {}, PageBreakEnd);
    after.AppendLine("two");
    after.PlaceCaret(0, 0);
    // The match is restored into this context, which the checks at the end read.
    after.rec.Find = std::make_unique<FindContext>();
    // A copy, so that the subcase below starts from the snapshot as it was taken.
    ViewState withMatch = saved;
    withMatch.find.matchLine = 3;  // "epsilon"
    withMatch.find.matchColumn = 6;
    ViewStateRestore(after.e, withMatch);

    // Three lines now: "one", "two" and the last line with its end mark alone.
    const LineRef last = after.LineAt(2);
    CHECK(after.rec.CaretLine == 2);
    CHECK(after.rec.CaretLineRef == last);
    CHECK(after.rec.CaretColumn == 0);  // never past the end mark
    CHECK(after.rec.CaretPage == 1);    // the hard break after "one" lies before it
    CHECK(after.rec.PageViewLine == 2);
    CHECK(after.rec.PageViewLineRef == after.LineAt(2));
    CHECK(after.rec.PageViewTopOffset == 6);  // the same line number still stands
    CHECK(after.e.sel.first == TextPos{2, 1});
    CHECK(after.e.sel.second == TextPos{0, 2});
    CHECK(after.rec.States.Has(State::HasSelection));
    CHECK(after.rec.Find->matchLine == 2);  // the last match, like the selection
    CHECK(after.rec.Find->matchColumn == 0);

    SUBCASE("a selection wholly beyond the document ends") {
        DocFixture tiny;
        ViewState beyond = saved;
        beyond.selectionFirst = {1, 5};
        beyond.selectionSecond = {2, 6};
        ViewStateRestore(tiny.e, beyond);
        CHECK(tiny.e.sel.Empty());
        CHECK_FALSE(tiny.rec.States.Has(State::HasSelection));
        CHECK(tiny.rec.CaretLineRef == LastLineRef);
        CHECK(tiny.rec.PageViewTopOffset == 0);  // another line than the saved one
    }
}
