#include <doctest/doctest.h>

#include "kvrtc/engine_messages.h"
#include "layout/line_height.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "support/painted_view.h"

using namespace kvrtc;
using namespace kvrtc::test;

TEST_CASE("going to a page puts the caret at its first line") {
    PaintedView view(300, 120);
    const uint16_t font = view.Font("Arial", 12);
    for (int i = 0; i < 20; ++i) view.Line("line", {Text(4, 0, 0, font)});
    view.Show();
    EngineRecord& rec = view.Rec();
    const auto h = LayoutLineHeight(view.E(), *LockLine(view.E(), view.LineAt(0))).height;
    REQUIRE(h > 0);
    rec.TextHeightPx = static_cast<int16_t>(5 * h);  // five lines to a page
    view.Send(VXM_PAGINATE);
    REQUIRE(rec.PageCount == 4);

    struct Case {
        WPARAM page;
        uint32_t line;
        uint16_t caretPage;
    };
    for (const Case c : {Case{3, 10, 2}, Case{2, 5, 1}, Case{99, 15, 3}, Case{99, 15, 3}, Case{1, 0, 0},
                         Case{0, 0, 0}, Case{4, 15, 3}}) {
        CAPTURE(c.page);
        rec.CaretColumn = 2;
        view.Send(VXM_GOTOPAGE, c.page);
        CHECK(rec.CaretLine == c.line);
        CHECK(rec.CaretLineRef == view.LineAt(c.line));
        CHECK(rec.CaretPage == c.caretPage);
        CHECK(rec.CaretColumn == 0);
        CHECK(rec.States.Has(State::Redraw));
    }
    SUBCASE("refused while the field editor is open") {
        rec.States.Set(State::FieldEditorOpen);
        view.Send(VXM_GOTOPAGE, 1);
        CHECK(rec.CaretLine == 15);
        rec.States.Clear(State::FieldEditorOpen);
    }
}

TEST_CASE("VXM_CALCPAGEMETRICS takes the header's height from the low word, the footer's from the high") {
    PaintedView view(300, 120);
    const uint16_t font = view.Font("Arial", 12);
    for (int i = 0; i < 250; ++i) view.Line("line", {Text(4, 0, 0, font)});
    view.Show();
    EngineRecord& rec = view.Rec();
    rec.TextHeightPx = 3000;
    CHECK(view.Send(VXM_CALCPAGEMETRICS, 0, MAKELPARAM(120, 340)) == 0);
    CHECK(rec.PgnBodyHeight == 3000 - 120 - 340);
    // A progress step per hundredth of the lines.
    CHECK(rec.PgnProgressStep == 2);
}
