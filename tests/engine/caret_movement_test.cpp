// The movement keys as WM_KEYDOWN delivers them, with Shift and Ctrl held in the thread's
// key state, on a document of real fonts in a window on the screen.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/field_records.h"
#include "engine/caret_movement.h"
#include "engine/edit_text.h"
#include "engine/selection_commands.h"
#include "layout/line_height.h"
#include "objects/field_editor.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "support/engine_probes.h"
#include "support/painted_view.h"
#include "support/window_input.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

struct TextView {
    TextView(std::initializer_list<std::string_view> lines, int width = 400, int height = 200)
        : view(width, height) {
        font = view.Font("Arial", 12);
        for (std::string_view text : lines)
            view.Line(text, {Text(static_cast<uint16_t>(text.size()), 0, 0, font)});
        view.Show();
    }
    EngineRecord& Rec() { return view.Rec(); }
    TextPos Caret() { return {Rec().CaretColumn, Rec().CaretLine}; }
    void Key(UINT key) {
        KeyDown(view.Handle(), key);
        KeyUp(view.Handle(), key);
    }
    void Keys(UINT key, int times) {
        for (int i = 0; i < times; ++i) Key(key);
    }
    bool Selected() { return Rec().States.Has(State::HasSelection); }
    PaintedView view;
    uint16_t font = 0;
};

}  // namespace

TEST_CASE("Left and Right step over characters and cross line ends only where they may") {
    TextView t{"abc", "de"};
    t.Key(VK_RIGHT);
    CHECK(t.Caret() == TextPos{1, 0});
    t.Keys(VK_RIGHT, 2);
    CHECK(t.Caret() == TextPos{3, 0});
    // Without word wrap the caret goes on past the text, one column a press.
    t.Key(VK_RIGHT);
    CHECK(t.Caret() == TextPos{4, 0});
    {
        HeldKeys shift{VK_SHIFT};
        t.Key(VK_RIGHT);
    }
    // Shift first pulls the caret back to the line's end, then crosses to the next line.
    CHECK(t.Caret() == TextPos{0, 1});
    CHECK(t.Selected());
    CHECK(t.view.E().sel.first == TextPos{3, 0});
    t.Key(VK_LEFT);
    CHECK_FALSE(t.Selected());
    CHECK(t.Caret() == TextPos{3, 0});
    t.Key(VK_HOME);
    t.Key(VK_LEFT);
    CHECK(t.Caret() == TextPos{0, 0});
    // The end mark on the last line is never passed.
    t.Key(VK_DOWN);
    t.Key(VK_DOWN);
    t.Key(VK_END);
    CHECK(t.Caret() == TextPos{0, 2});
    t.Key(VK_RIGHT);
    CHECK(t.Caret() == TextPos{0, 2});
}

TEST_CASE("Ctrl moves by words") {
    TextView t{"a, b", "  ", "next_word here"};
    HeldKeys ctrl{VK_CONTROL};
    t.Key(VK_RIGHT);
    CHECK(t.Caret() == TextPos{3, 0});
    t.Key(VK_RIGHT);
    CHECK(t.Caret() == TextPos{4, 0});
    // From a line's end the next word may lie lines further on; '_' belongs to words.
    t.Key(VK_RIGHT);
    CHECK(t.Caret() == TextPos{0, 2});
    t.Key(VK_RIGHT);
    CHECK(t.Caret() == TextPos{10, 2});
    t.Key(VK_LEFT);
    CHECK(t.Caret() == TextPos{0, 2});
    t.Key(VK_LEFT);
    CHECK(t.Caret() == TextPos{3, 0});
    t.Key(VK_LEFT);
    CHECK(t.Caret() == TextPos{0, 0});
}

TEST_CASE("Up and Down aim at the x where the press began") {
    TextView t{"a long first line of text", "short", "a long first line of text"};
    t.view.Send(VXM_SETCARETPOS, 20, 0);
    const int32_t x = t.Rec().CaretX;
    // The key held down: key-downs repeat without a key-up between them.
    KeyDown(t.view.Handle(), VK_DOWN);
    CHECK(t.Caret() == TextPos{5, 1});
    KeyDown(t.view.Handle(), VK_DOWN, true);
    CHECK(t.Caret() == TextPos{20, 2});
    CHECK(t.Rec().CaretX == x);
    KeyUp(t.view.Handle(), VK_DOWN);
    // Each new press starts from the caret's own x.
    t.Key(VK_UP);
    CHECK(t.Caret() == TextPos{5, 1});
    t.Key(VK_UP);
    CHECK(t.Caret() == TextPos{5, 0});
    t.Key(VK_UP);
    CHECK(t.Caret() == TextPos{5, 0});
}

TEST_CASE("Home, End and the document's ends") {
    TextView t{"first line", "second", "third line"};
    t.view.Send(VXM_SETCARETPOS, 3, 1);
    t.Key(VK_END);
    CHECK(t.Caret() == TextPos{6, 1});
    t.Key(VK_HOME);
    CHECK(t.Caret() == TextPos{0, 1});
    {
        HeldKeys keys{VK_CONTROL, VK_SHIFT};
        t.Key(VK_END);
    }
    CHECK(t.Caret() == TextPos{0, 3});
    CHECK(t.Selected());
    CHECK(t.view.E().sel.first == TextPos{0, 1});
    {
        HeldKeys ctrl{VK_CONTROL};
        t.Key(VK_HOME);
    }
    CHECK(t.Caret() == TextPos{0, 0});
    CHECK_FALSE(t.Selected());
}

TEST_CASE("page keys move by the view's height and report reaching the end once") {
    TextView t{
        {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve"},
        300,
        60};
    RecordingParent& parent = t.view.Parent();
    const uint32_t last = t.Rec().LineCount - 1;
    t.Key(VK_NEXT);
    const uint32_t afterOne = t.Rec().CaretLine;
    CHECK(afterOne > 1);
    CHECK(afterOne < last);
    CHECK(t.Rec().CaretY >= 0);
    CHECK(t.Rec().CaretY + LockLine(t.view.E(), t.Rec().CaretLineRef)->Height() <= 60);
    parent.Clear();
    for (int i = 0; i < 10 && t.Rec().CaretLine < last; ++i) t.Key(VK_NEXT);
    CHECK(t.Rec().CaretLine == last);
    CHECK(CountOf(parent.Codes(), VXN_PAGEDOWN) == 1);
    parent.Clear();
    t.Key(VK_NEXT);
    CHECK_FALSE(parent.Received(VXN_PAGEDOWN));
    // Less than a view above: the caret goes to the first line, at the view's top.
    for (int i = 0; i < 10 && t.Rec().CaretLine > 0; ++i) t.Key(VK_PRIOR);
    CHECK(t.Rec().CaretLine == 0);
    CHECK(t.Rec().CaretY == 0);
    CHECK(t.Rec().ViewTopY.value == 0);
}

TEST_CASE("moving down past the view's bottom scrolls it and keeps the caret line whole") {
    TextView t{{"one", "two", "three", "four", "five", "six"}, 300, 50};
    const WindowImage top = t.view.FullRepaint();
    t.Keys(VK_DOWN, 5);
    EngineRecord& rec = t.Rec();
    CHECK(rec.CaretLine == 5);
    const int height = LockLine(t.view.E(), rec.CaretLineRef)->Height();
    CHECK(rec.CaretY + height <= 50);
    CHECK(rec.CaretY > 0);
    // What the window shows is what a full repaint of the new view shows.
    const WindowImage shown = CaptureClient(t.view.Handle());
    CHECK(shown == t.view.FullRepaint());
    CHECK_FALSE(shown == top);
    t.Keys(VK_UP, 5);
    CHECK(rec.CaretY == 0);
    CHECK(CaptureClient(t.view.Handle()) == top);
}

TEST_CASE("a key that is none of the editing keys leaves the caret alone") {
    TextView t{"text"};
    t.view.Send(VXM_SETCARETPOS, 2, 0);
    RecordingParent& parent = t.view.Parent();
    parent.Clear();
    // Without a status window the status line is the parent's VXN_STATUSPOS.
    for (UINT key : {UINT{VK_F1}, UINT{'A'}, UINT{VK_SHIFT}}) KeyDown(t.view.Handle(), key);
    CHECK(t.Caret() == TextPos{2, 0});
    CHECK_FALSE(parent.Received(VXN_STATUSPOS));
    KeyDown(t.view.Handle(), VK_LEFT);
    CHECK(parent.Received(VXN_STATUSPOS));
}

TEST_CASE("Insert alone only tells the parent") {
    TextView t{"text"};
    RecordingParent& parent = t.view.Parent();
    parent.Clear();
    t.Key(VK_INSERT);
    CHECK(parent.Received(VXN_INSERTKEY));
    CHECK(t.Caret() == TextPos{0, 0});
}

namespace {

// Gives the line's input-field run at `column` a record showing its own text "f".
void GiveFieldRecord(PaintedView& view, LineRef ref, uint16_t column, uint16_t flags, uint16_t width) {
    Engine& e = view.E();
    const PageHandle record = e.store.Alloc(sizeof(FieldHead) + 1);
    REQUIRE(record != NullPageHandle);
    {
        const PageLock lock(e.store, record);
        REQUIRE(lock);
        FieldHead head{};
        head.head.width = width;
        head.nameLen = 1;
        head.flags = flags;
        std::memcpy(lock.Data(), &head, sizeof head);
        lock.Data()[sizeof head] = std::byte{'f'};
    }
    auto line = LockLine(e, ref);
    REQUIRE(line);
    uint16_t start = 0;
    for (RunWalker run(e, *line); run; run.Next()) {
        if (start == column) {
            REQUIRE(run->type >= RUN_FIELD);
            run->object = record;
            return;
        }
        start = static_cast<uint16_t>(start + run->length);
    }
    FAIL("no run at the column");
}

}  // namespace

TEST_CASE("input fields hold or pass the caret by their flags and width") {
    for (const uint16_t flags : {uint16_t{IFF_ENABLED}, uint16_t{0}}) {
        CAPTURE(flags);
        PaintedView view(400, 200);
        const uint16_t font = view.Font("Arial", 12);
        const LineRef first =
            view.Line("\1ab\1c", {Field(10), Text(2, 0, 0, font), Field(11), Text(1, 0, 0, font)});
        view.Show();
        // The first field takes no room; the second has the flags under test.
        GiveFieldRecord(view, first, 0, 0, 0);
        GiveFieldRecord(view, first, 3, flags, 40);
        auto key = [&](UINT k) {
            KeyDown(view.Handle(), k);
            KeyUp(view.Handle(), k);
        };
        view.Send(VXM_SETCARETPOS, 2, 0);
        key(VK_HOME);
        CHECK(view.Rec().CaretColumn == 1);
        key(VK_LEFT);
        CHECK(view.Rec().CaretColumn == 1);

        // An enabled field stops the caret before it and becomes the caret's run; the next
        // press leaves it. A plain field is passed at once.
        key(VK_RIGHT);
        key(VK_RIGHT);
        REQUIRE(view.Rec().CaretColumn == 3);
        key(VK_RIGHT);
        if (flags & IFF_ENABLED) {
            CHECK(view.Rec().CaretColumn == 3);
            CHECK(view.Rec().CaretRunType == 11);
            key(VK_RIGHT);
        }
        CHECK(view.Rec().CaretColumn == 4);

        // Shift crosses even an enabled field in one step.
        view.Send(VXM_SETCARETPOS, 2, 0);
        key(VK_RIGHT);
        REQUIRE(view.Rec().CaretColumn == 3);
        {
            HeldKeys shift{VK_SHIFT};
            key(VK_RIGHT);
        }
        CHECK(view.Rec().CaretColumn == 4);
    }
}

TEST_CASE("a character move commits an open field edit first, and stops when the parent refuses it") {
    PaintedView view(400, 200);
    view.Line("ab", {Text(2)});
    view.Show();
    view.PlaceCaret(0, 1);
    const FieldInsertRecord record{11, IFF_INPUT | IFF_ENABLED, "NAME"};
    REQUIRE(view.Send(VXM_IFINSERTEX, 0, reinterpret_cast<LPARAM>(&record)) == 1);
    view.PlaceCaret(0, 1);
    REQUIRE(FieldEditBegin(view.E(), ' '));
    const uint16_t column = view.Rec().CaretColumn;

    // The parent asks to see the text once, and refuses it.
    view.Parent().OnNext(VXN_FIELDEDITQUERY, [](HWND) { return LRESULT{1}; });
    static FieldCommitAnswer refusal{nullptr, 0};
    view.Parent().OnNext(VXN_FIELDEDITCOMMIT, [](HWND) { return reinterpret_cast<LRESULT>(&refusal); });
    CaretSnapshot before{};
    CHECK_FALSE(CaretCharRight(view.E(), before));
    CHECK(view.Rec().States.Has(State::FieldEditorOpen));
    CHECK(view.Rec().CaretColumn == column);

    CHECK(CaretCharRight(view.E(), before));
    CHECK_FALSE(view.Rec().States.Has(State::FieldEditorOpen));
}

TEST_CASE("the document's ends by message drop the selection and bring the view along") {
    TextView t{
        {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve"},
        300,
        60};
    EngineRecord& rec = t.Rec();
    RecordingParent& parent = t.view.Parent();
    rec.HScrollRange = 400;
    t.view.Send(VXM_SETCARETPOS, 1, 2);
    t.view.Send(VXM_EXTENDSEL, 2, 1);
    REQUIRE(t.Selected());
    t.view.Send(VXM_SETHSCROLLPOS, 0, 30);
    parent.Clear();

    CHECK(t.view.Send(VXM_CARETTODOCEND) == 0);
    CHECK_FALSE(t.Selected());
    CHECK(t.Caret() == TextPos{0, 12});
    CHECK(rec.HScrollPos == 0);
    CHECK(parent.Received(VXN_HSCROLLED));
    // The last line sits at the view's bottom, and the window shows that view.
    CHECK(rec.CaretY == 60 - LockLine(t.view.E(), LastLineRef)->Height());
    const WindowImage atEnd = CaptureClient(t.view.Handle());
    CHECK(atEnd == t.view.FullRepaint());

    t.view.Send(VXM_SETCARETPOS, 2, 8);
    t.view.Send(VXM_EXTENDSEL, 1, 0);
    REQUIRE(t.Selected());
    CHECK(t.view.Send(VXM_CARETTODOCSTART) == 0);
    CHECK_FALSE(t.Selected());
    CHECK(t.Caret() == TextPos{0, 0});
    CHECK(rec.CaretY == 0);
    CHECK(rec.ViewTopY.value == 0);
    const WindowImage atStart = CaptureClient(t.view.Handle());
    CHECK(atStart == t.view.FullRepaint());
    CHECK_FALSE(atStart == atEnd);
}

TEST_CASE(
    "the start by message passes a first field that takes no room; an open field edit holds the caret") {
    PaintedView view(400, 200);
    const uint16_t font = view.Font("Arial", 12);
    const LineRef first = view.Line("\1ab", {Field(10), Text(2, 0, 0, font)});
    view.Line("second", {Text(6, 0, 0, font)});
    view.Show();
    GiveFieldRecord(view, first, 0, 0, 0);
    view.Send(VXM_SETCARETPOS, 3, 1);
    CHECK(view.Send(VXM_CARETTODOCSTART) == 0);
    CHECK(view.Rec().CaretLine == 0);
    CHECK(view.Rec().CaretColumn == 1);
    // Going to a page whose first line starts with such a field stands after it as well.
    const int lineHeight = LayoutLineHeight(view.E(), *LockLine(view.E(), view.LineAt(1))).height;
    view.Rec().TextHeightPx = static_cast<int16_t>(lineHeight);  // a line to a page
    view.Send(VXM_PAGINATE);
    view.Send(VXM_SETCARETPOS, 3, 1);
    view.Send(VXM_GOTOPAGE, 1);
    CHECK(view.Rec().CaretLine == 0);
    CHECK(view.Rec().CaretColumn == 1);

    view.PlaceCaret(1, 2);
    const FieldInsertRecord record{11, IFF_INPUT | IFF_ENABLED, "NAME"};
    REQUIRE(view.Send(VXM_IFINSERTEX, 0, reinterpret_cast<LPARAM>(&record)) == 1);
    view.PlaceCaret(1, 2);
    REQUIRE(FieldEditBegin(view.E(), ' '));
    for (const UINT message : {VXM_CARETTODOCEND, VXM_CARETTODOCSTART}) {
        CAPTURE(message);
        CHECK(view.Send(message) == 0);
        CHECK(view.Rec().CaretLine == 1);
        CHECK(view.Rec().CaretColumn == 2);
        CHECK(view.Rec().States.Has(State::FieldEditorOpen));
    }
    FieldEditEnd(view.E(), false);
}

TEST_CASE("marker bytes in plain text are characters to Left and Right") {
    PaintedView view(400, 200);
    const uint16_t font = view.Font("Arial", 12);
    // Bytes 1 to 6 under a text run, then a span marker under its tab run.
    const std::string_view plain = "a\1b\2c\3d\4e\5f\6g";
    view.Line(std::string(plain) + "\2h",
              {Text(static_cast<uint16_t>(plain.size()), 0, 0, font), Tab(), Text(1, 0, 0, font)});
    view.Show();
    view.Rec().Views.Set(View::LevelFilter);
    auto key = [&](UINT k) {
        KeyDown(view.Handle(), k);
        KeyUp(view.Handle(), k);
    };
    const auto length = static_cast<uint16_t>(plain.size());
    for (uint16_t column = 1; column <= length; ++column) {
        key(VK_RIGHT);
        CHECK(view.Rec().CaretColumn == column);
    }
    // The span marker is a barrier.
    key(VK_RIGHT);
    CHECK(view.Rec().CaretColumn == plain.size());
    for (int column = static_cast<int>(plain.size()) - 1; column >= 0; --column) {
        key(VK_LEFT);
        CHECK(view.Rec().CaretColumn == column);
    }
}

TEST_CASE("Home and End commit an open field edit before the caret moves") {
    for (const bool home : {true, false}) {
        CAPTURE(home);
        PaintedView view(400, 200);
        view.Line("ab", {Text(2)});
        view.Show();
        view.PlaceCaret(0, 1);
        const FieldInsertRecord record{11, IFF_INPUT | IFF_ENABLED, "NAME"};
        REQUIRE(view.Send(VXM_IFINSERTEX, 0, reinterpret_cast<LPARAM>(&record)) == 1);
        view.PlaceCaret(0, 1);
        REQUIRE(FieldEditBegin(view.E(), ' '));
        CaretSnapshot before{};
        home ? CaretHome(view.E(), before) : CaretEnd(view.E(), before);
        CHECK_FALSE(view.Rec().States.Has(State::FieldEditorOpen));
        CHECK(view.Rec().CaretColumn == (home ? 0 : 3));
    }
}

TEST_CASE("a deletion across lines steps over a field without width that the joined line starts with") {
    struct Case {
        uint16_t width;
        uint16_t column;
    };
    for (const Case c : {Case{0, 1}, Case{40, 0}}) {
        CAPTURE(c.width);
        PaintedView view(400, 200);
        Engine& e = view.E();
        const uint16_t font = view.Font("Arial", 12);
        view.Line("ab", {Text(2, 0, 0, font)});
        const LineRef second = view.Line("\1cd", {Field(10), Text(2, 0, 0, font)});
        view.Show();
        GiveFieldRecord(view, second, 0, 0, c.width);
        view.PlaceCaret(1, 0, true);
        e.sel.first = {0, 0};
        e.sel.second = {0, 1};
        SelClear(e, true);
        bool vetoed = false;
        REQUIRE(EditDeleteSelection(e, true, RecordUndo::No, vetoed));
        CHECK_FALSE(vetoed);
        CHECK(view.Text(second) == "\1cd");
        CHECK(view.Rec().CaretLine == 0);
        CHECK(view.Rec().CaretColumn == c.column);
    }
}

TEST_CASE("page keys that land on a field without width at column 0 step past it") {
    PaintedView view(400, 40);
    const uint16_t font = view.Font("Arial", 12);
    constexpr int Lines = 8;
    std::vector<LineRef> fields;
    fields.reserve(Lines);
    for (int n = 0; n < Lines; ++n) fields.push_back(view.Line("\1ab", {Field(10), Text(2, 0, 0, font)}));
    view.Show();
    for (const LineRef ref : fields) GiveFieldRecord(view, ref, 0, 0, 0);
    view.Send(VXM_SETCARETPOS, 1, 0);
    view.Rec().GoalX = 0;
    KeyDown(view.Handle(), VK_NEXT, true);
    REQUIRE(view.Rec().CaretLine > 0);
    CHECK(view.Rec().CaretColumn == 1);
    view.Send(VXM_SETCARETPOS, 1, 7);
    view.Rec().GoalX = 0;
    KeyDown(view.Handle(), VK_PRIOR, true);
    REQUIRE(view.Rec().CaretLine < 7);
    CHECK(view.Rec().CaretColumn == 1);
}

TEST_CASE("Down with no caret stop below goes to the last line and reports no plain step") {
    TextView t{"one", "two", "three"};
    Engine& e = t.view.E();
    {
        // Every line below the first is hidden, the last one too.
        LineWalker walk(e, t.view.LineAt(1));
        for (; walk; walk.Next()) {
            walk->flags &= static_cast<uint16_t>(~static_cast<uint16_t>(LineFlag::Displayed));
            if (walk.IsLast()) break;
        }
    }
    CaretSnapshot before = TakeCaretSnapshot(t.Rec());
    CHECK_FALSE(CaretLineDown(e, before));
    CHECK(t.Rec().CaretLineRef == LastLineRef);
    CHECK(t.Rec().CaretLine == t.Rec().LineCount - 1);
    CHECK(t.Rec().CaretColumn == 0);
}

TEST_CASE("page down in the page view pages from the view's top line, not from a caret scrolled away") {
    PaintedView view(300, 60);
    const uint16_t font = view.Font("Arial", 12);
    for (int n = 0; n < 40; ++n) {
        const std::string text = "line " + std::to_string(n);
        view.Line(text, {Text(static_cast<uint16_t>(text.size()), 0, 0, font)});
    }
    view.Show();
    EngineRecord& rec = view.Rec();
    view.Send(VXM_SETPAGEVIEW, 1);
    for (int n = 0; n < 2; ++n) SendMessageA(view.Handle(), WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    const uint32_t top = rec.PageViewLine;
    REQUIRE(rec.CaretLine == 0);
    REQUIRE(top > 4);
    KeyDown(view.Handle(), VK_NEXT);
    KeyUp(view.Handle(), VK_NEXT);
    CHECK(rec.CaretLine > top);
    CHECK(rec.PageViewLine <= rec.CaretLine);
    CHECK(rec.PageViewLine > top);
    CHECK(rec.CaretDocY.value == -int64_t{rec.CaretY});
}

TEST_CASE("Right past the view's right side slides the view, as a repaint shows it") {
    TextView t{{"a line far longer than the narrow view it is shown in"}, 120, 40};
    EngineRecord& rec = t.Rec();
    int slides = 0;
    for (int n = 0; n < 40; ++n) {
        CAPTURE(n);
        const int32_t offset = rec.HScrollPos;
        t.view.Parent().Clear();
        t.Key(VK_RIGHT);
        REQUIRE(rec.CaretX >= 0);
        REQUIRE(rec.CaretX <= rec.TextRect.right);
        if (rec.HScrollPos == offset) continue;
        ++slides;
        RECT pending{};
        CHECK(GetUpdateRect(t.view.Handle(), &pending, FALSE));
        CHECK(pending.right - pending.left < rec.TextRect.right);
        CHECK(CountOf(t.view.Parent().Codes(), VXN_HSCROLLED) == 1);
        CHECK(CaptureClient(t.view.Handle()) == t.view.FullRepaint());
    }
    CHECK(slides > 0);
}
