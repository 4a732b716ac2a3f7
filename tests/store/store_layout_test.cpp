// The text model's operations keep layout and view in step: tab tables and TABs break
// wrapped paragraphs again, new line heights move the caret's row, and an open preview
// takes the shape of a new printer's paper.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "base/global_block.h"
#include "engine/child_ids.h"
#include "engine/engine_window.h"
#include "kvrtc/char_format.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/printer_records.h"
#include "kvrtc/tab_records.h"
#include "print/preview.h"
#include "store/line_access.h"
#include "store/line_walk.h"
#include "support/doc_checker.h"
#include "support/linked_engine.h"
#include "support/painted_view.h"
#include "support/test_printers.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

constexpr char TwoParagraphs[] =
    "one two three four five six seven eight nine ten eleven twelve thirteen\r\n"
    "fourteen fifteen sixteen seventeen eighteen nineteen twenty twenty-one";

// Half the narrow text width below, in document units at 2540 per inch on 600 dpi.
constexpr int32_t HalfWidthUnits = 2540;

// An engine window of fixed size with a narrow text width. The tests drive it with messages, but
// also read and set its record directly, so they can check what layout left behind and prepare
// states without side effects.
class Window {
public:
    explicit Window(bool wrap, const char* text) : e_(EngineFor(engine_.Handle(), *engine_.Record())) {
        SetWindowPos(engine_.Handle(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
        engine_.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        engine_.Send(VXM_SETWORDWRAP, wrap ? 1 : 0);
        // Written straight into the record, which breaks no lines by itself; the reformat after it
        // applies the width. At 600 dots per inch these are two inches, so HalfWidthUnits, one
        // inch, takes 600 of the 1200 pixels.
        rec().TextWidthPx = 1200;
        engine_.Send(VXM_REFORMATALL);
        // The column goes in wParam and the line in lParam.
        engine_.Send(VXM_SETCARETPOS, 0, 0);
    }

    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return engine_.Send(msg, wParam, lParam); }
    Engine& e() { return e_; }
    EngineRecord& rec() { return e_.rec; }
    HWND Handle() const { return engine_.Handle(); }

    // The lines as layout broke them.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        LineRef first;
        {
            // The line after the last one is the first. The inner block drops this lock before the
            // walk starts locking lines of its own.
            auto last = LockLine(e_, LastLineRef);
            first = last->Next();
        }
        for (LineWalker walk(e_, first); walk; walk.Next()) {
            const TextLock text = LockLineText(e_, *walk);
            // The length is passed because the text carries no terminator to rely on, and the copy
            // stays valid after the lock is gone.
            lines.emplace_back(reinterpret_cast<const char*>(text.data()), text.size());
        }
        return lines;
    }

    // What breaking the whole document again makes of it; the lines as they stand must
    // already be that.
    std::vector<std::string> LinesAfterReformatAll() {
        // This also puts the caret back at the start, so a test that goes on typing must place it
        // again.
        Send(VXM_REFORMATALL);
        return Lines();
    }

    // Hidden lines use up the count but add no height. If the document has fewer lines than asked
    // for, the sum covers all of them.
    int HeightOfLines(uint32_t count) {
        int height = 0;
        LineRef first;
        {
            auto last = LockLine(e_, LastLineRef);
            first = last->Next();
        }
        LineWalker walk(e_, first);
        for (uint32_t n = 0; walk && n < count; ++n, walk.Next())
            if (LineIsShown(rec(), *walk)) height += walk->Height();
        return height;
    }

    // Positions are a column, then a line. Setting the record instead of sending a message leaves
    // the caret where it is, which the tests below depend on.
    void Select(TextPos from, TextPos to) {
        rec().Selection.first = from;
        rec().Selection.second = to;
        rec().States.Set(State::HasSelection);
    }

private:
    // Must stay ahead of e_, which is built from this window's handle and record; members are
    // initialised in order of declaration.
    LinkedEngine engine_;
    Engine e_;
};

// A table of one left-indent marker, in the form VXM_SETTABLIST takes.
struct IndentTable {
    TabTableHeader header{1, 0};
    TabEntry entry{0, HalfWidthUnits, TAB_INDENT_LEFT, 0};
};
// The message reads header and entry as one block, so no padding may lie between them.
static_assert(sizeof(IndentTable) == sizeof(TabTableHeader) + sizeof(TabEntry));

}  // namespace

TEST_CASE("a tab table or an indent given to wrapped paragraphs breaks them again at once") {
    Window w(true, TwoParagraphs);
    const size_t before = w.Lines().size();
    REQUIRE(before >= 2);

    IndentTable table;
    CHECK(w.Send(VXM_SETTABLIST, 0, reinterpret_cast<LPARAM>(&table)) == 1);
    const std::vector<std::string> indented = w.Lines();
    // The indent takes 600 of the 1200 pixels, so the same words need more lines.
    CHECK(indented.size() > before);
    CHECK_DOC_SOUND(w.e(), {.heights = true});

    // Over a selection of both paragraphs the second one takes the indent too.
    w.Select({0, 0}, {5, static_cast<uint32_t>(indented.size() - 1)});
    IndentRequest indent{HalfWidthUnits, 0, 0, TAB_INDENT_LEFT, {}};
    CHECK(w.Send(VXM_SETINDENTS, 0, reinterpret_cast<LPARAM>(&indent)) == 1);
    const std::vector<std::string> both = w.Lines();
    // The first paragraph already had its indent, so further lines can come only from the second.
    // The selection's end used the line count after the first re-break; the older, smaller count
    // would have ended it too early.
    CHECK(both.size() > indented.size());
    CHECK_DOC_SOUND(w.e(), {.heights = true});
    // Breaking only the changed paragraphs must give the same lines as breaking the whole
    // document.
    CHECK(w.LinesAfterReformatAll() == both);
}

TEST_CASE("VXM_INSERTTAB drops the selection, moves the caret past the TAB and wraps the line") {
    Window w(true, TwoParagraphs);
    // Covers the word "one" while the caret stays at column 0. Only the first round starts with a
    // selection.
    w.Select({0, 0}, {3, 0});
    for (int tab = 1; tab <= 3; ++tab) {
        CAPTURE(tab);
        const int32_t x = w.rec().CaretX;
        CHECK(w.Send(VXM_INSERTTAB) == 1);
        CHECK_FALSE(w.rec().States.Has(State::HasSelection));
        CAPTURE(w.rec().CaretLine);
        // The caret is put back behind the previous TAB at the end of each round, so round n
        // inserts at column n - 1 and ends at column n.
        CHECK(w.rec().CaretColumn == tab);
        CHECK(w.rec().CaretX > x);
        const std::vector<std::string> lines = w.Lines();
        // The selected word must survive, since the TAB does not replace it: in round 2 the first
        // five characters are two TABs and "one".
        CHECK(lines.front().substr(0, 3 + tab) == std::string(tab, '\t') + "one");
        CHECK_DOC_SOUND(w.e(), {.heights = true});
        CHECK(w.LinesAfterReformatAll() == lines);
        // Re-breaking everything put the caret at the start; the next TAB goes after this one.
        w.Send(VXM_SETCARETPOS, static_cast<WPARAM>(tab), 0);
    }
}

TEST_CASE("a TAB or an indent that breaks the lines again shows them as a full repaint does") {
    PaintedView view(300, 160);
    const std::string_view text = "one two three four five six seven eight nine ten eleven twelve";
    view.Line(text, {Text(static_cast<uint16_t>(text.size()), 0, 0, view.Font("Arial", 12))});
    view.Show();
    view.Send(VXM_SETWORDWRAP, 1);
    view.Rec().TextWidthPx = 1200;
    view.Send(VXM_REFORMATALL);
    view.PlaceCaret(0, 0);
    view.FullRepaint();
    // Looks the first line up anew on each call, so it does not depend on a reference taken before
    // lines were broken again.
    const auto firstLine = [&] {
        auto last = LockLine(view.E(), LastLineRef);
        return view.Text(last->Next());
    };
    const std::string before = firstLine();
    REQUIRE(view.Send(VXM_INSERTTAB) == 1);
    // If the text had stayed the same, equal pictures would prove nothing about the repaint.
    CHECK(firstLine() != before);
    // The second pair of parentheses hands doctest a plain bool, so it need not take the
    // comparison apart and print two pictures.
    CHECK((CaptureClient(view.Handle()) == view.FullRepaint()));

    const std::string tabbed = firstLine();
    IndentTable table;
    REQUIRE(view.Send(VXM_SETTABLIST, 0, reinterpret_cast<LPARAM>(&table)) == 1);
    CHECK(firstLine() != tabbed);
    CHECK((CaptureClient(view.Handle()) == view.FullRepaint()));
}

TEST_CASE("a larger size over the lines above the caret moves the caret's row down with them") {
    Window w(false, "one\r\ntwo\r\nthree");
    w.Send(VXM_SETCARETPOS, 0, 2);
    const int16_t row = w.rec().CaretY;
    // The caret stands on the third line, so its row is the height of the two lines above it.
    REQUIRE(row == w.HeightOfLines(2));
    w.Select({0, 0}, {3, 1});

    CharFormat format{};
    format.size = 36 * 4;
    format.font.lfHeight = format.size;
    CHECK(w.Send(VXM_SETCHARFORMAT, VXCF_SIZE | VXCF_UNIT_POINTS, reinterpret_cast<LPARAM>(&format)) == 1);
    CHECK(w.rec().CaretY > row);
    CHECK(w.rec().CaretY == w.HeightOfLines(2));
    // An unscrolled view gives the caret's row and the summed heights the same zero point;
    // otherwise the comparison above would not hold.
    CHECK(w.rec().ViewTopY.value == 0);
    CHECK_DOC_SOUND(w.e(), {.heights = true});
}

TEST_CASE("a larger size over several wrapped paragraphs re-breaks every one of them") {
    std::string paragraph;
    for (int i = 0; i < 6; ++i) paragraph += "alpha beta gamma delta epsilon ";
    const std::string text = paragraph + "\r\n" + paragraph + "\r\n" + paragraph;
    Window w(true, text.c_str());
    w.Send(VXM_SELECTALL);
    CharFormat format{};
    format.size = 36 * 4;
    format.font.lfHeight = format.size;
    REQUIRE(w.Send(VXM_SETCHARFORMAT, VXCF_SIZE | VXCF_UNIT_POINTS, reinterpret_cast<LPARAM>(&format)) == 1);
    // The first paragraphs gained lines; the last one was still inside the range.
    const uint32_t lines = w.rec().LineCount;
    w.Send(VXM_REFORMATALL);
    // A paragraph left with its old breaks would gain lines only now, and the counts would differ.
    CHECK(w.rec().LineCount == lines);
    CHECK_DOC_SOUND(w.e(), {.heights = true});
}

TEST_CASE("an open preview takes the shape of the paper after a change of printer") {
    Window w(false, "page");
    REQUIRE(w.Send(VXM_SHOWPREVIEW) == 1);
    HWND preview = GetDlgItem(w.Handle(), PreviewId);
    REQUIRE(preview);
    HWND monitor = GetDlgItem(preview, PreviewMonitorId);
    REQUIRE(monitor);
    const auto shape = [monitor] {
        // A client rectangle starts at 0, 0, so right and bottom are width and height. If the
        // monitor window were replaced, the captured handle would fail and the zeroed rectangle
        // would satisfy neither comparison below.
        RECT client{};
        GetClientRect(monitor, &client);
        return client;
    };
    const RECT portrait = shape();
    CHECK(portrait.right < portrait.bottom);

    UniqueGlobal names = MakeDevNames(TestPrinterNamesOf(Printer300));
    UniqueGlobal landscape = DriverDevMode(Printer300, true);
    PrinterHandles handles{names.get(), landscape.get()};
    REQUIRE(w.Send(VXM_SETPRINTER, 0, reinterpret_cast<LPARAM>(&handles)) == 1);
    const RECT turned = shape();
    CHECK(turned.right > turned.bottom);
    CHECK(w.Send(VXM_SHOWPREVIEW) == 1);
    // The module's windows follow the default printer again.
    w.Send(VXM_SETPRINTER, 0, 0);
}
