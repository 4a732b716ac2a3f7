// Placing the caret, extending, reporting and highlighting the selection, and the
// paragraph commands over it, through the engine's messages.
#include <doctest/doctest.h>

#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "engine/clipboard.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "kvrtc/engine_styles.h"
#include "support/editor.h"
#include "support/engine_probes.h"
#include "support/painted_view.h"
#include "support/screenshot.h"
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
    bool Selected() { return Rec().States.Has(State::HasSelection); }
    const SelectionRange& Sel() { return view.E().sel; }
    LRESULT Extend(int columns, int lines) {
        return view.Send(VXM_EXTENDSEL, static_cast<WPARAM>(static_cast<uint16_t>(columns)), lines);
    }
    uint16_t Flags(size_t line) { return LockLine(view.E(), view.LineAt(line))->flags; }
    void Key(UINT key) {
        KeyDown(view.Handle(), key);
        KeyUp(view.Handle(), key);
    }
    PaintedView view;
    uint16_t font = 0;
};

constexpr uint16_t Soft = 0x000C;  // displayed, wrapped at a word
constexpr uint16_t AlignBits = 0x0003;
constexpr uint16_t ProtectedBit = 0x1000;

}  // namespace

TEST_CASE("placing the caret clamps the line to the document and the column on the last line") {
    TextView t{"one", "two"};
    CHECK(t.view.Send(VXM_SETCARETPOS, 2, 1) == 1);
    CHECK(t.Caret() == TextPos{2, 1});
    // Columns past a line's end stay as asked outside the last line.
    CHECK(t.view.Send(VXM_SETCARETPOS, 9, 0) == 1);
    CHECK(t.Caret() == TextPos{9, 0});
    CHECK(t.view.Send(VXM_SETCARETPOS, 7, 50) == 1);
    CHECK(t.Caret() == TextPos{0, 2});
    t.Extend(0, -1);
    REQUIRE(t.Selected());
    t.view.Send(VXM_SETCARETPOS, 1, 0);
    CHECK_FALSE(t.Selected());
}

TEST_CASE("extending from the caret takes columns in the line, or lines with their columns") {
    TextView t{"abcdefgh", "second", "third"};
    struct Case {
        uint16_t column;
        uint32_t line;
        int columns;
        int lines;
        LRESULT result;
        TextPos farEnd;
    };
    for (const Case c : {
             Case{2, 0, -3, 0, 0, {}},       // before the line's start
             Case{5, 0, -3, 0, 1, {2, 0}},   // columns 2-5
             Case{5, 0, 4, 0, 0, {}},        // past the line's end
             Case{5, 0, 3, 0, 1, {8, 0}},    // to the end exactly
             Case{1, 0, 0, 2, 1, {0, 2}},    // column 0 two lines down
             Case{1, 0, 40, 1, 1, {6, 1}},   // a far column clamps to its line
             Case{1, 0, -2, 1, 1, {0, 1}},   // and never goes below 0
             Case{3, 2, -2, -1, 1, {4, 1}},  // back from the far line's end
             Case{3, 1, 0, -2, 0, {}},       // beyond line 0
             Case{1, 0, 0, 4, 0, {}},        // beyond the last line
             Case{0, 3, 0, 1, 0, {}},        // from the last line
         }) {
        CAPTURE(c.column);
        CAPTURE(c.columns);
        CAPTURE(c.lines);
        t.view.Send(VXM_SETCARETPOS, c.column, c.line);
        CHECK(t.Extend(c.columns, c.lines) == c.result);
        if (c.result == 0) continue;
        CHECK(t.Caret() == TextPos{c.column, c.line});
        CHECK(t.Sel().second == t.Caret());
        CHECK(t.Sel().first == c.farEnd);
    }
    t.view.Send(VXM_SETCARETPOS, 1, 0);
    t.Extend(3, 0);
    REQUIRE(t.Selected());
    CHECK(t.Extend(0, 0) == 1);
    CHECK_FALSE(t.Selected());
}

TEST_CASE("a selection of several ranges is copied in document order, the earliest as the main range") {
    TextView t({"alpha", "bravo", "charlie", "delta"});
    EngineRecord& rec = t.Rec();
    // Main range on the third line, then the last line, then the first.
    rec.Selection.first = {0, 2};
    rec.Selection.second = {4, 2};
    rec.Selection.more = std::make_unique<SelectionRange>();
    rec.Selection.more->first = {0, 3};
    rec.Selection.more->second = {5, 3};
    rec.Selection.more->more = std::make_unique<SelectionRange>();
    rec.Selection.more->more->first = {2, 0};
    rec.Selection.more->more->second = {0, 0};
    rec.States.Set(State::HasSelection);
    ClipWanted wanted;
    wanted.native = false;
    wanted.endHighlight = false;
    ClipBlocks blocks;
    REQUIRE(ClipCopySelection(t.view.E(), wanted, blocks));
    const std::vector<uint8_t> text = BlockBytes(blocks.text);
    ClipFreeBlocks(blocks);
    const std::string copied(reinterpret_cast<const char*>(text.data()));
    CHECK(copied.find("al") < copied.find("char"));
    CHECK(copied.find("char") < copied.find("delta"));
    CHECK(t.Sel().Start() == TextPos{0, 0});
    REQUIRE(t.Sel().more);
    CHECK(t.Sel().more->Start() == TextPos{0, 2});
    REQUIRE(t.Sel().more->more);
    CHECK(t.Sel().more->more->Start() == TextPos{0, 3});
    rec.States.Clear(State::HasSelection);
    rec.Selection.more.reset();
}

TEST_CASE("the span of a selection is its columns and lines") {
    TextView t{"abcdefgh", "second", "third"};
    CHECK(t.view.Send(VXM_GETSELSPAN) == 0);
    t.view.Send(VXM_SETCARETPOS, 2, 0);
    t.Extend(4, 0);
    auto span = reinterpret_cast<const uint32_t*>(t.view.Send(VXM_GETSELSPAN));
    REQUIRE(span);
    CHECK(span[0] == 4);
    CHECK(span[1] == 0);
    t.Extend(3, 2);
    span = reinterpret_cast<const uint32_t*>(t.view.Send(VXM_GETSELSPAN));
    REQUIRE(span);
    CHECK(span[0] == 3);
    CHECK(span[1] == 2);
}

TEST_CASE("select all ends at the last line's final column with the caret at the start") {
    TextView t{"abc", "def"};
    t.view.Send(VXM_SETCARETPOS, 2, 1);
    CHECK(t.view.Send(VXM_SELECTALL) == 1);
    CHECK(t.Caret() == TextPos{0, 0});
    CHECK(t.Sel().first == TextPos{0, 2});
    const WindowImage shown = SaveScreenshot(t.view.Handle(), "select_all.bmp");
    CHECK(shown == t.view.FullRepaint());
}

TEST_CASE("the highlight drawn as the caret moves is what a repaint draws") {
    TextView t{"The first line of text", "", "a second, longer line of text", "end"};
    const WindowImage plain = t.view.FullRepaint();
    t.view.Send(VXM_SETCARETPOS, 4, 0);
    {
        HeldKeys shift{VK_SHIFT};
        for (UINT key : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_END, VK_LEFT}) t.Key(key);
    }
    CHECK(t.Sel().first == TextPos{4, 0});
    const WindowImage incremental = SaveScreenshot(t.view.Handle(), "selection_highlight.bmp");
    CHECK(incremental == t.view.FullRepaint());
    CHECK_FALSE(incremental == plain);
    // Back over the anchor and beyond it; then back to it, where nothing is selected.
    {
        HeldKeys shift{VK_SHIFT};
        for (UINT key : {VK_UP, VK_UP, VK_HOME, VK_LEFT}) t.Key(key);
        CHECK(CaptureClient(t.view.Handle()) == t.view.FullRepaint());
        for (UINT key : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT}) t.Key(key);
    }
    CHECK(t.Caret() == TextPos{4, 0});
    CHECK(CaptureClient(t.view.Handle()) == plain);
    // A selection ending at column 0 highlights nothing in that line.
    t.view.Send(VXM_SETCARETPOS, 3, 2);
    t.Extend(0, 1);
    CHECK(CaptureClient(t.view.Handle()) == t.view.FullRepaint());
}

TEST_CASE("alignment covers the selected paragraphs, protection only the selected lines") {
    // One paragraph of three display lines, then a paragraph of its own.
    TextView t{"first part ", "second part ", "third part", "other"};
    for (size_t line : {0, 1}) LockLine(t.view.E(), t.view.LineAt(line))->flags = Soft;
    RecordingParent& parent = t.view.Parent();
    t.Rec().Modes.Set(Mode::InputEvents);
    parent.Clear();

    t.view.Send(VXM_SETCARETPOS, 2, 1);
    t.Extend(2, 0);
    CHECK(t.view.Send(VXM_SETALIGNMENT, 2 | 0x10) == 0);
    for (size_t line : {0, 1, 2}) CHECK((t.Flags(line) & AlignBits) == 2);
    CHECK((t.Flags(3) & AlignBits) == 0);
    CHECK(t.Rec().States.Has(State::Modified));
    CHECK(CountOf(parent.Codes(), VXN_MODIFIED) == 1);

    CHECK(t.view.Send(VXM_PROTECTSELECTION, 0) == 1);
    CHECK((t.Flags(1) & ProtectedBit) != 0);
    CHECK((t.Flags(0) & ProtectedBit) == 0);
    CHECK((t.Flags(2) & ProtectedBit) == 0);
    CHECK(t.view.Send(VXM_PROTECTSELECTION, 1) == 1);
    CHECK((t.Flags(1) & ProtectedBit) == 0);

    // A selection reaching column 0 of a line leaves that line out.
    t.view.Send(VXM_SETCARETPOS, 0, 2);
    t.Extend(0, 1);
    t.view.Send(VXM_SETLINESPACING, 1);
    CHECK((t.Flags(2) & 0x0300) == 0x0100);
    CHECK((t.Flags(3) & 0x0300) == 0);

    t.view.Send(VXM_SETCARETPOS, 0, 0);
    CHECK(t.view.Send(VXM_PROTECTSELECTION, 0) == 0);
    CHECK(t.view.Send(VXM_HIDESELECTION, 1) == 0);
}

TEST_CASE("the caret's x in document units counts the horizontal offset") {
    TextView t{"some text to measure"};
    t.view.Send(VXM_SETCARETPOS, 5, 0);
    EngineRecord& rec = t.Rec();
    const LRESULT at = t.view.Send(VXM_GETCARETXPOS);
    CHECK(at > 0);
    rec.CaretX -= 10;
    rec.HScrollPos += 10;
    CHECK(t.view.Send(VXM_GETCARETXPOS) == at);
    rec.CaretX = 96;
    rec.HScrollPos = 0;
    const int64_t units = rec.UnitsPerInch;
    CHECK(std::abs(t.view.Send(VXM_GETCARETXPOS) - units) <= units / 100);
}

TEST_CASE("replacing the selection inserts in its place, deletes for no text, and spares a protected line") {
    Editor editor(VXS_UNDO);
    editor.SetText("one two\r\nthree");
    auto replace = [&editor](const char* text) {
        return editor.Send(VXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
    };
    SUBCASE("a text takes the selection's place, and undo gives it back") {
        editor.Select(4, 0, 3);
        CHECK(replace("2") == 1);
        CHECK(editor.Text() == "one 2\r\nthree");
        CHECK(editor.Send(VXM_UNDO, 1) == 1);
        CHECK(editor.Text() == "one two\r\nthree");
    }
    SUBCASE("no text only deletes") {
        editor.Select(4, 0, 3);
        CHECK(replace(nullptr) == 1);
        CHECK(editor.Text() == "one \r\nthree");
    }
    SUBCASE("a protected line keeps its text") {
        editor.Send(VXM_SETCARETPOS, 0, 0);
        editor.Send(VXM_SETLINEEDITABLE, 0);
        editor.Select(4, 0, 3);
        replace("2");
        CHECK(editor.Text() == "one two\r\nthree");
    }
}
