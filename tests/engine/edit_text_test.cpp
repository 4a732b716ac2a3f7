// Typing, splitting, deleting and inserting text in a real engine window, checked against
// a plain string model of the document, with the document checker after every step, and
// undo taking each step back.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/edit_text.h"
#include "engine/selection_commands.h"
#include "engine/undo_history.h"
#include "engine/undo_list.h"
#include "kvrtc/char_format.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "layout/reformat.h"
#include "store/char_format.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/line_level.h"
#include "store/memory_reserve.h"
#include "store/store_faults.h"
#include "store/tab_table.h"
#include "kvrtc/tab_bar.h"
#include "support/doc_checker.h"
#include "support/linked_engine.h"
#include "support/painted_view.h"
#include "support/screenshot.h"

using namespace kvrtc;
using kvrtc::test::LinkedEngine;
using kvrtc::test::PaintedView;

namespace {

// A line without HardEnd is a wrapped one. LineBreak counts only together with HardEnd: both set
// mean a hard line break inside a paragraph, HardEnd alone a paragraph end.
constexpr uint16_t HardEnd = static_cast<uint16_t>(LineFlag::HardEnd);
constexpr uint16_t LineBreakBit = static_cast<uint16_t>(LineFlag::LineBreak);

// An engine window with an undo history, seen as the plain text a user reads: '\n' for a
// paragraph end, '\v' for a hard line break, nothing for a wrapped line end.
class Doc {
public:
    // The engine view e_ is built from references into the window's record, so it is valid only as
    // long as engine_ lives, and changes made through either are seen by both.
    explicit Doc(bool wrap, DWORD styles = VXS_UNDO)
        : engine_(styles),
          e_{engine_.Handle(),
             *engine_.Record(),
             engine_.Record()->Doc,
             *engine_.Record()->PageStoreInUse,
             engine_.Record()->Selection,
             nullptr} {
        SetWindowPos(engine_.Handle(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
        engine_.Send(VXM_SETWORDWRAP, wrap ? 1 : 0);
    }

    Engine& e() { return e_; }
    EngineRecord& rec() { return e_.rec; }
    LinkedEngine& window() { return engine_; }

    struct Line {
        std::string text;
        uint16_t flags;
    };
    // The lines form a ring: the one after the last is the first. The inner block lets go of the
    // last line's lock before the walk starts.
    std::vector<Line> Lines() {
        std::vector<Line> lines;
        LineRef first;
        {
            auto last = LockLine(e_, LastLineRef);
            first = last->Next();
        }
        for (LineWalker walk(e_, first); walk; walk.Next()) {
            const TextLock text = LockLineText(e_, *walk);
            std::string bytes(reinterpret_cast<const char*>(text.data()), text.size());
            // The last line's text ends with the document's end mark, one byte that is not part of
            // what the user typed, so it is taken off.
            if (walk.IsLast() && !bytes.empty()) bytes.pop_back();
            lines.push_back({bytes, walk->flags});
        }
        return lines;
    }

    std::string Text() {
        std::string text;
        const auto lines = Lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            text += lines[i].text;
            // The last line adds no separator, whatever its flags say: "he" ending in a line break
            // and then "lo" give "he\vlo".
            if (i + 1 == lines.size()) break;
            if ((lines[i].flags & HardEnd) && (lines[i].flags & LineBreakBit))
                text += '\v';
            else if (lines[i].flags & HardEnd)
                text += '\n';
        }
        return text;
    }

    // The line and column of a model offset. At a wrapped line end, `atEnd` picks the end
    // of the upper line, else the start of the lower one.
    TextPos PosOf(size_t offset, bool atEnd = false) {
        const auto lines = Lines();
        size_t at = 0;
        for (uint32_t n = 0; n < lines.size(); ++n) {
            const size_t length = lines[n].text.size();
            const bool soft = !(lines[n].flags & HardEnd) && n + 1 < lines.size();
            if (offset < at + length || (offset == at + length && (!soft || atEnd)))
                return {static_cast<uint16_t>(offset - at), n};
            at += length + (soft ? 0 : 1);
        }
        // Reached only by an offset beyond the text, which falls to the start of the last line.
        return {0, static_cast<uint32_t>(lines.size() - 1)};
    }

    void Place(size_t offset, bool atEnd = false) {
        const TextPos pos = PosOf(offset, atEnd);
        REQUIRE(SelSetRange(e_, pos.column, pos.line));
    }
    // The caret goes to `to` first, so that placing it cannot disturb the two ends written
    // afterwards. `from` may lie behind `to`, which makes a backward selection. After the last
    // call the record has its HasSelection state, which later tests rely on.
    void Select(size_t from, size_t to) {
        Place(to);
        e_.sel.first = PosOf(from);
        e_.sel.second = PosOf(to);
        SelClear(e_, true);
    }

    // Index 0 is the newest record, and the first index without a record answers -1, so counting
    // up to it gives their number.
    int UndoRecords() {
        int count = 0;
        while (engine_.Send(VXM_GETUNDOTYPE, count) != static_cast<LRESULT>(-1)) ++count;
        return count;
    }

private:
    // The order matters: members are built in the order they are declared, and e_ is filled from
    // engine_.
    LinkedEngine engine_;
    Engine e_;
};

// The search goes on behind the new text, so `to` may contain `from`. Turning "\n" into "\r\n" in
// "a\nb" replaces at 1 and goes on from 3; searching again from 1 would find the same "\n" for
// ever. `from` must not be empty.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST_CASE("typed characters, Enter and the deletion keys edit the text at the caret") {
    Doc doc(false);
    Engine& e = doc.e();
    for (char c : std::string("hello")) REQUIRE(EditTypeChar(e, static_cast<uint8_t>(c), RecordUndo::Yes));
    CHECK(doc.Text() == "hello");
    CHECK(doc.rec().CaretColumn == 5);
    // Splitting at 2 and going back over the line end must restore both text and caret, so the
    // Delete that follows takes the first "l" after "he".
    doc.Place(2);
    REQUIRE(EditSplitParagraph(e, EnterSplit));
    CHECK(doc.Text() == "he\nllo");
    CHECK(doc.rec().CaretLine == 1);
    CHECK(doc.rec().CaretColumn == 0);
    CHECK(doc.rec().LineCount == 2);
    REQUIRE(EditBackspace(e, RecordUndo::Yes));
    CHECK(doc.Text() == "hello");
    CHECK(doc.rec().CaretColumn == 2);
    REQUIRE(EditDeleteChar(e, RecordUndo::Yes));
    CHECK(doc.Text() == "helo");
    CHECK_DOC_SOUND(e, {.heights = true});

    SUBCASE("the ends of the document change nothing") {
        doc.Place(0);
        // The answer is true although nothing changes: it tells that the edit did not fail, not
        // that it did something.
        REQUIRE(EditBackspace(e, RecordUndo::Yes));
        doc.Place(4);
        REQUIRE(EditDeleteChar(e, RecordUndo::Yes));
        CHECK(doc.Text() == "helo");
    }
    SUBCASE("Shift+Enter ends the first part with a line break") {
        doc.Place(2);
        REQUIRE(EditSplitParagraph(e, {true, true, RecordUndo::Yes, LineEnd::LineBreak}));
        CHECK(doc.Text() == "he\vlo");
        // The split with a line break is a record of its own, so one undo takes it back and leaves
        // the deletions before it.
        doc.window().Send(VXM_UNDO);
        CHECK(doc.Text() == "helo");
    }
}

TEST_CASE("a caret beyond the line end pads with blanks, and undo takes them back") {
    Doc doc(false);
    Engine& e = doc.e();
    for (char c : std::string("ab\ncd")) {
        if (c == '\n')
            REQUIRE(EditSplitParagraph(e, EnterSplit));
        else
            REQUIRE(EditTypeChar(e, static_cast<uint8_t>(c), RecordUndo::Yes));
    }
    // The setup typed with undo on. Its records are dropped so that the count below covers the
    // padded typing alone.
    doc.window().Send(VXM_CLEARUNDO);
    // Column 5 lies three columns beyond the end of "ab", so the first character brings three
    // blanks with it.
    REQUIRE(SelSetRange(e, 5, 0));
    REQUIRE(EditTypeChar(e, 'x', RecordUndo::Yes));
    CHECK(doc.Text() == "ab   x\ncd");
    REQUIRE(EditTypeChar(e, 'y', RecordUndo::Yes));
    // The pad and both characters are one record. Were the blanks recorded apart, a single undo
    // would leave them behind.
    CHECK(doc.UndoRecords() == 1);
    doc.window().Send(VXM_UNDO);
    CHECK(doc.Text() == "ab\ncd");

    SUBCASE("Delete in virtual space pads before it joins, and undo removes the pad") {
        // Column 4 is two beyond the end: two blanks are written, and the line end then goes,
        // which joins "cd" behind them.
        REQUIRE(SelSetRange(e, 4, 0));
        REQUIRE(EditDeleteChar(e, RecordUndo::Yes));
        CHECK(doc.Text() == "ab  cd");
        doc.window().Send(VXM_UNDO);
        CHECK(doc.Text() == "ab\ncd");
    }
    CHECK_DOC_SOUND(e, {.heights = true});
}

TEST_CASE("inserted text splits at carriage returns and keeps the text after the caret") {
    Doc doc(false);
    Engine& e = doc.e();
    InsertOptions options;
    options.undo = RecordUndo::Yes;
    REQUIRE(EditInsertText(e, "xyz", TextNulTerminated, options));
    doc.Place(1);
    // The text after the caret, "yz", moves to the end of the last inserted line, and the caret
    // stays in front of it at column 3, behind "def".
    REQUIRE(EditInsertText(e, "abc\r\ndef", TextNulTerminated, options));
    CHECK(doc.Text() == "xabc\ndefyz");
    CHECK(doc.rec().CaretLine == 1);
    CHECK(doc.rec().CaretColumn == 3);
    REQUIRE(EditInsertText(e, "1\r\n", TextNulTerminated, options));
    CHECK(doc.Text() == "xabc\ndef1\nyz");
    CHECK(doc.rec().CaretColumn == 0);
    // The length is given here instead of a terminating NUL, and the tab goes in as a character of
    // the line.
    REQUIRE(EditInsertText(e, "a\tb", 3, options));
    CHECK(doc.Text() == "xabc\ndef1\na\tbyz");
    CHECK_DOC_SOUND(e, {.heights = true});
    doc.window().Send(VXM_UNDO);
    CHECK(doc.Text() == "xabc\ndef1\nyz");
    // The parameter counts the records to take beyond the newest: 1 undoes two, "1\r\n" and then
    // "abc\r\ndef", which leaves the first insertion.
    doc.window().Send(VXM_UNDO, 1);
    CHECK(doc.Text() == "xyz");

    SUBCASE("a line takes at most 16,367 bytes; the rest continues on wrapped lines") {
        // 40000 bytes need at least three lines, as two hold 32734 at most. Since the model text
        // has no separator at a wrapped end, the comparison also shows that no paragraph end was
        // added.
        const std::string longText(40000, 'q');
        doc.Place(0);
        REQUIRE(EditInsertText(e, longText.c_str(), TextNulTerminated, options));
        CHECK(doc.Text() == longText + "xyz");
        for (const auto& line : doc.Lines()) CHECK(line.text.size() <= 16367);
        CHECK_DOC_SOUND(e, {.heights = true});
    }
}

TEST_CASE("inserted text is fitted to the width limit as its lines are made") {
    Doc doc(false);
    Engine& e = doc.e();
    InsertOptions options;
    // Word wrap is off in this document, so the fitting comes from these options.
    options.alwaysFit = true;
    options.widthLimit = 60;

    SUBCASE("cut after the last blank that fits") {
        const std::string text = "one two three four five six seven";
        REQUIRE(EditInsertText(e, text.c_str(), TextNulTerminated, options));
        CHECK(doc.Text() == text);
        const auto lines = doc.Lines();
        REQUIRE(lines.size() > 2);
        // The last line ends where the text ends, not at a cut, so it is left out.
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            CAPTURE(lines[i].text);
            CHECK(lines[i].text.back() == ' ');
        }
    }
    SUBCASE("without a blank the caret's line keeps one byte, later lines what fits") {
        const std::string text(40, 'm');
        REQUIRE(EditInsertText(e, text.c_str(), TextNulTerminated, options));
        CHECK(doc.Text() == text);
        const auto lines = doc.Lines();
        REQUIRE(lines.size() > 2);
        // The caret's line and the later ones follow different rules, so both are checked: one
        // byte on the first, more than one on the second.
        CHECK(lines[0].text.size() == 1);
        CHECK(lines[1].text.size() > 1);
    }
    CHECK_DOC_SOUND(e, {.heights = true});
}

namespace {

// The outline and tab table of every line, top to bottom.
struct LineShape {
    uint8_t level;
    uint8_t kind;
    PageHandle tabs;
    bool endsParagraph;
};

// A line's table handle counts only with its Tabs flag; without the flag the field is reported as
// null. A hard line break does not end a paragraph, so lines around one are expected to share
// their table.
std::vector<LineShape> Shapes(Engine& e) {
    std::vector<LineShape> shapes;
    LineRef first;
    {
        auto last = LockLine(e, LastLineRef);
        first = last->Next();
    }
    for (LineWalker walk(e, first); walk; walk.Next()) {
        const PageHandle table = walk->tabTable;  // a packed field: copied, not bound
        const bool tabs = (walk->flags & static_cast<uint16_t>(LineFlag::Tabs)) != 0;
        shapes.push_back({walk->outlineLevel, walk->outlineKind, tabs ? table : NullPageHandle,
                          (walk->flags & HardEnd) && !(walk->flags & LineBreakBit)});
    }
    return shapes;
}

// Every paragraph refers to one tab table of its own.
void CheckOneTableEach(const std::vector<LineShape>& shapes) {
    // A line that starts a paragraph must bring a table not met before, and each further line must
    // repeat the one above. For a paragraph of two lines followed by one of one line, the tables A
    // A B pass; A A A fails at the third line, A B C at the second.
    std::vector<PageHandle> seen;
    for (size_t i = 0; i < shapes.size(); ++i) {
        CAPTURE(i);
        CHECK(shapes[i].tabs != NullPageHandle);
        const bool starts = i == 0 || shapes[i - 1].endsParagraph;
        if (starts) {
            CHECK(std::find(seen.begin(), seen.end(), shapes[i].tabs) == seen.end());
            seen.push_back(shapes[i].tabs);
        } else {
            CHECK(shapes[i].tabs == shapes[i - 1].tabs);
        }
    }
}

// Gives this one line a new table with a single left stop. Other lines of the same paragraph are
// not changed, so a test with several of them must share the handle itself.
void GiveTabTable(Engine& e, LineRef ref, int32_t stop = 300) {
    auto line = LockLine(e, ref);
    REQUIRE(line);
    TabList list;
    // The second value is the same position in another unit: 300 becomes 1270 and 600 becomes
    // 2540.
    REQUIRE(list.InsertSorted(TabEntry{stop, stop * 1270 / 300, TAB_LEFT, 0}));
    bool failed = false;
    line->tabTable = TabTableWrite(e.store, list, failed);
    REQUIRE_FALSE(failed);
    // Without the flag the handle would be ignored, by Shapes among others.
    line->flags |= static_cast<uint16_t>(LineFlag::Tabs);
}

}  // namespace

TEST_CASE("a deletion across lines typed as run type 2 gives the joined paragraph the start's tab stops") {
    struct Case {
        uint16_t runType;
        int32_t stop;  // the joined paragraph's one tab stop
    };
    // The two paragraphs start with different stops, 300 above and 600 below, so the stop that is
    // left tells whose table survived: the lower one's after RUN_TEXT, the upper one's after
    // RUN_TEXT2.
    for (const Case c : {Case{RUN_TEXT, 600}, Case{RUN_TEXT2, 300}}) {
        CAPTURE(c.runType);
        Doc doc(false);
        Engine& e = doc.e();
        REQUIRE(EditInsertText(e, "ab\r\ncd", TextNulTerminated, {}));
        doc.Place(5);
        // The line break at the very end adds an empty last line, so the lower paragraph has two
        // lines and the join has to update a line that the deletion itself does not touch.
        REQUIRE(EditSplitParagraph(e, {true, false, RecordUndo::No, LineEnd::LineBreak}));
        REQUIRE(doc.Text() == "ab\ncd\v");
        LineRef refs[3];
        {
            auto last = LockLine(e, LastLineRef);
            refs[0] = last->Next();
            refs[2] = LastLineRef;
            refs[1] = last->Prev();
        }
        GiveTabTable(e, refs[0], 300);
        GiveTabTable(e, refs[1], 600);
        {
            // The lower paragraph's two lines share one table.
            auto lower = LockLine(e, refs[1]);
            auto last = LockLine(e, refs[2]);
            last->tabTable = lower->tabTable;
            last->flags |= static_cast<uint16_t>(LineFlag::Tabs);
        }
        // Offsets 1 to 4 of "ab\ncd\v" cover "b", the paragraph end and "c", which leaves "a" and
        // "d" joined.
        doc.Select(1, 4);
        // Set after the selection, because placing the caret may set the run type from the text
        // there.
        doc.rec().CaretRunType = c.runType;
        bool vetoed = false;
        REQUIRE(EditDeleteSelection(e, true, RecordUndo::No, vetoed));
        CHECK(doc.Text() == "ad\v");
        const auto shapes = Shapes(e);
        REQUIRE(shapes.size() == 2);
        // Both remaining lines belong to one paragraph, so the line behind the break must have
        // moved to the surviving table too.
        CHECK(shapes[1].tabs == shapes[0].tabs);
        TabList list;
        REQUIRE(TabTableRead(e.store, shapes[0].tabs, list));
        REQUIRE(list.entries.size() == 1);
        CHECK(list.entries[0].position == c.stop);
        CHECK_DOC_SOUND(e, {.heights = true});
    }
}

TEST_CASE("lines an insertion makes have no outline, and each paragraph one tab table") {
    Doc doc(false);
    Engine& e = doc.e();
    REQUIRE(EditInsertText(e, "xyz", TextNulTerminated, {}));
    // The table and the outline are put on the line by hand, so that values appearing on new lines
    // can be told from defaults.
    GiveTabTable(e, doc.rec().CaretLineRef);
    {
        auto line = LockLine(e, doc.rec().CaretLineRef);
        REQUIRE(line);
        line->outlineLevel = 2;
        line->outlineKind = 3;
    }
    doc.Place(1);
    InsertOptions options;
    options.alwaysFit = true;
    // The narrow limit forces wrapping in the later cases, while the short paragraphs of the first
    // stay on one line each.
    options.widthLimit = 60;

    SUBCASE("paragraphs") {
        REQUIRE(EditInsertText(e, "a\r\nb\r\nc", TextNulTerminated, options));
        CHECK(doc.Text() == "xa\nb\ncyz");
        const auto shapes = Shapes(e);
        REQUIRE(shapes.size() == 3);
        // The caret line's head keeps its outline, its tail takes the split's; the line
        // between is new.
        CHECK(shapes[0].level == 2);
        CHECK(shapes[0].kind == 3);
        CHECK(shapes[1].level == 0);
        CHECK(shapes[1].kind == 0);
        CHECK(shapes[2].kind == 2);
        CheckOneTableEach(shapes);
    }
    SUBCASE("wrapped lines of one paragraph") {
        const std::string text = "one two three four five six seven";
        REQUIRE(EditInsertText(e, text.c_str(), TextNulTerminated, options));
        CHECK(doc.Text() == "x" + text + "yz");
        const auto shapes = Shapes(e);
        REQUIRE(shapes.size() > 3);
        // The first line is the caret line's head and the last its tail, which have outlines of
        // their own; the lines between were made by the insertion.
        for (size_t i = 1; i + 1 < shapes.size(); ++i) CHECK(shapes[i].kind == 0);
        CheckOneTableEach(shapes);
    }
    SUBCASE("wrapped lines of several paragraphs") {
        const std::string text = "one two three four\r\nfive six seven eight\r\nnine ten eleven";
        REQUIRE(EditInsertText(e, text.c_str(), TextNulTerminated, options));
        CHECK(doc.Text() == "xone two three four\nfive six seven eight\nnine ten elevenyz");
        // Each of the three paragraphs wraps or may wrap, so new tables at paragraph starts and
        // shared ones at wrapped ends are checked in one text.
        CheckOneTableEach(Shapes(e));
    }
    CHECK_DOC_SOUND(e, {.heights = true});
}

TEST_CASE("an insertion into a full line goes on in new lines") {
    Doc doc(false);
    Engine& e = doc.e();
    // With the end mark, the line holds 16,367 bytes.
    const std::string full(16366, 'q');
    REQUIRE(EditInsertText(e, full.c_str(), TextNulTerminated, {}));
    REQUIRE(doc.Lines().size() == 1);
    // The start, the inside and the end of the line differ in how much text has to move behind the
    // insertion: all of it, nearly all, or none.
    for (const size_t at : {size_t{0}, size_t{5}, full.size()}) {
        CAPTURE(at);
        // The text is replaced at the end of each round, so the line gets its table anew.
        GiveTabTable(e, LastLineRef);
        doc.Place(at);
        REQUIRE(EditInsertText(e, "ab\r\ncd", TextNulTerminated, {}));
        std::string expected = full;
        expected.insert(at, "ab\ncd");
        CHECK(doc.Text() == expected);
        for (const auto& line : doc.Lines()) CHECK(line.text.size() <= 16367);
        CheckOneTableEach(Shapes(e));
        CHECK_DOC_SOUND(e, {.heights = true});
        doc.window().Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(full.c_str()));
    }
}

TEST_CASE("the indent of later lines is as wide as the caret's x, however far") {
    Doc doc(false);
    Engine& e = doc.e();
    // The window is made wide enough for 300 blanks to fit without sideways scrolling, which the
    // check of HScrollPos confirms before the insertion.
    SetWindowPos(doc.window().Handle(), nullptr, 0, 0, 3000, 300, SWP_NOMOVE | SWP_NOZORDER);
    REQUIRE(EditInsertText(e, "\r\n", TextNulTerminated, {}));
    // The caret stands in virtual space on the empty first line, so the first inserted line is
    // padded to it, and the later ones must come out just as wide.
    REQUIRE(SelSetRange(e, 300, 0));
    REQUIRE(doc.rec().HScrollPos == 0);
    InsertOptions options;
    options.indent = true;
    REQUIRE(EditInsertText(e, "a\r\nb\r\nc", TextNulTerminated, options));
    const auto lines = doc.Lines();
    // Three lines from the text and the empty one that was there below them.
    REQUIRE(lines.size() == 4);
    CHECK(lines[0].text == std::string(300, ' ') + "a");
    CHECK(lines[1].text == std::string(300, ' ') + "b");
    CHECK(lines[2].text == std::string(300, ' ') + "c");
    CHECK_DOC_SOUND(e, {.heights = true});
}

TEST_CASE("Enter on a heading over a hidden body sets the caret again, dropping the selection") {
    Doc doc(false);
    Engine& e = doc.e();
    REQUIRE(EditInsertText(e, "Head\r\nbody\r\n", TextNulTerminated, {}));
    {
        auto last = LockLine(e, LastLineRef);
        LineWalker head(e, last->Next());
        REQUIRE(head);
        head->outlineKind = OUTLINE_HEADING;
        REQUIRE(head.Next());
        // After Next the walker stands on the body line. It is hidden by hand, so its height is
        // taken off the document's as well; otherwise the checker would find a height that does
        // not agree with the displayed lines.
        head->flags &= static_cast<uint16_t>(~static_cast<uint16_t>(LineFlag::Displayed));
        doc.rec().DocHeight = WrappingAdd(doc.rec().DocHeight, -head->Height());
    }
    doc.Select(1, 3);
    REQUIRE(doc.rec().States.Has(State::HasSelection));
    // The split happens at the caret, offset 3, and removes no selected text: "ea" is still there,
    // just no longer selected.
    REQUIRE(EditSplitParagraph(e, EnterSplit));
    CHECK(doc.Text() == "Hea\nd\nbody\n");
    CHECK_FALSE(doc.rec().States.Has(State::HasSelection));
    CHECK(doc.rec().CaretLine == 1);
    CHECK(doc.rec().CaretColumn == 0);
    CHECK_DOC_SOUND(e, {.heights = true});
}

TEST_CASE("typing in a page view whose origin moved lays the page view out from the caret") {
    Doc doc(false);
    Engine& e = doc.e();
    REQUIRE(EditInsertText(e, "one\r\ntwo\r\nthree", TextNulTerminated, {}));
    doc.window().Send(VXM_SETPAGEVIEW, 1);
    // Offset 5 is column 1 of the second line, so the caret's row is below the top and its y is
    // not 0, as the last check needs.
    doc.Place(5);
    REQUIRE(doc.rec().CaretY > 0);
    doc.rec().PageViewLine = 2;
    doc.rec().CaretDocY = Pos64{7};
    REQUIRE(EditTypeChar(e, 'x', RecordUndo::Yes));
    CHECK(doc.Text() == "one\ntxwo\nthree");
    CHECK(doc.rec().PageViewLine == 0);
    CHECK(doc.rec().CaretDocY == Pos64{-int64_t{doc.rec().CaretY}});
}

TEST_CASE("a protected line takes no typing, split or insertion") {
    Doc doc(false);
    Engine& e = doc.e();
    REQUIRE(EditInsertText(e, "keep", TextNulTerminated, {}));
    doc.window().Send(VXM_SETLINEEDITABLE, 0);
    // Each of these calls answers true and leaves the text alone. A refusal by protection is not
    // reported as a failure.
    REQUIRE(EditTypeChar(e, 'x', RecordUndo::Yes));
    REQUIRE(EditSplitParagraph(e, EnterSplit));
    REQUIRE(EditInsertText(e, "more", TextNulTerminated, {}));
    REQUIRE(EditBackspace(e, RecordUndo::Yes));
    CHECK(doc.Text() == "keep");
    // With the override on, the same line takes a character although its protection was not
    // removed.
    doc.window().Send(VXM_SETPROTECTOVERRIDE, 1);
    REQUIRE(EditTypeChar(e, 'x', RecordUndo::Yes));
    CHECK(doc.Text() == "keepx");
}

TEST_CASE("typing into a full line splits it and leaves the caret's row and the view where they were") {
    // With lines above it, the caret line stands at the view's bottom, where the split
    // would scroll the view; alone, at its top, where the split moves the caret down.
    for (const int above : {0, 40}) {
        CAPTURE(above);
        Doc doc(false);
        Engine& e = doc.e();
        std::string lead;
        for (int n = 0; n < above; ++n) lead += "line\r\n";
        // 16366 characters and the end mark make a line of 16367 bytes, as long as an insertion
        // lets one be.
        REQUIRE(EditInsertText(e, (lead + std::string(16366, 'q')).c_str(), TextNulTerminated, {}));
        REQUIRE(SelSetRange(e, 10, static_cast<uint32_t>(above)));
        // The first character fills the line; the second splits it.
        REQUIRE(EditTypeChar(e, 'x', RecordUndo::Yes));
        // A reference, so later reads through it see the state after the split; the line, row,
        // origin and top below are copies from before it.
        const EngineRecord& rec = doc.rec();
        const uint32_t line = rec.CaretLine;
        const int16_t row = rec.CaretY;
        const Pos64 origin = rec.CaretDocY, top = rec.ViewTopY;
        REQUIRE(EditTypeChar(e, 'y', RecordUndo::Yes));
        // The line is cut behind the new character: 10 "q" and "xy" stay above a paragraph end,
        // and the remaining 16356 go below. The caret stays on the upper part, at column 12.
        CHECK(doc.Text() ==
              Replaced(lead, "\r\n", "\n") + std::string(10, 'q') + "xy\n" + std::string(16356, 'q'));
        CHECK(rec.CaretLine == line);
        CHECK(rec.CaretColumn == 12);
        CHECK(rec.CaretY == row);
        CHECK(rec.CaretDocY == origin);
        CHECK(rec.ViewTopY == top);
        CHECK_DOC_SOUND(e, {.heights = true});
    }
}

TEST_CASE("a character typed after a picture is compared with the picture's font") {
    PaintedView view(400, 200);
    Engine& e = view.E();
    const uint16_t caretFont = view.Font("Arial", 10);
    struct Case {
        uint16_t pictureFont;
        WORD expected;  // besides VXN_STYLECHANGED, which a picture always gives
    };
    // Each picture's font differs from the caret's in nothing, in size only, or in the face, so
    // each case leads to a different notice.
    const std::vector<Case> cases = {
        {caretFont, 0},
        {view.Font("Arial", 20), VXN_FONTSIZECHANGED},
        {view.Font("Courier New", 10), VXN_FONTCHANGED},
    };
    for (const Case& c : cases) {
        const LineRef ref = view.Line(
            "a\x04", {kvrtc::test::Text(1, 0, 0, caretFont), kvrtc::test::Picture(0, 0, c.pictureFont)});
        // The picture's own record, without an image: only its head is read here.
        const PageHandle record = e.store.Alloc(sizeof(PictureObject));
        REQUIRE(record != NullPageHandle);
        {
            const PageLock lock(e.store, record);
            REQUIRE(lock);
            PictureObject picture{};
            picture.head = {0, 0, c.pictureFont, 40};
            std::memcpy(lock.Data(), &picture, sizeof picture);
        }
        auto line = LockLine(e, ref);
        RunWalker run(e, *line);
        // The walker starts on the run of "a"; one step leads to the picture, which is checked
        // before its record is attached.
        REQUIRE(run.Next());
        REQUIRE(run->type == RUN_PICTURE);
        run->object = record;
    }
    view.Show();
    for (size_t n = 0; n < cases.size(); ++n) {
        CAPTURE(n);
        view.PlaceCaret(n, 2);
        view.Rec().CaretRunType = RUN_TEXT;
        // The caret's font is set to the same value for each line, after placing the caret, so the
        // picture's font is the one thing that varies.
        view.Rec().CaretFont = static_cast<int16_t>(caretFont);
        // Notices from placing the caret are dropped, so that those checked below come from the
        // typed character.
        view.Parent().Clear();
        REQUIRE(EditTypeChar(e, 'x', RecordUndo::Yes));
        CHECK(view.Text(view.LineAt(n)) == "a\x04x");
        CHECK(view.Parent().Received(VXN_STYLECHANGED));
        CHECK(view.Parent().Received(VXN_FONTSIZECHANGED) == (cases[n].expected == VXN_FONTSIZECHANGED));
        CHECK(view.Parent().Received(VXN_FONTCHANGED) == (cases[n].expected == VXN_FONTCHANGED));
    }
}

TEST_CASE("typing past the view's right side and back past its left slides the view, as a repaint shows it") {
    PaintedView view(160, 60);
    const uint16_t font = view.Font("Arial", 12);
    const std::string start = "some text";
    view.Line(start, {kvrtc::test::Text(static_cast<uint16_t>(start.size()), 0, 0, font)});
    view.Show();
    view.PlaceCaret(0, static_cast<uint16_t>(start.size()), true);
    EngineRecord& rec = view.Rec();
    int slides = 0;
    const auto countSlides = [&](const std::vector<WORD>& codes) {
        return static_cast<int>(std::count(codes.begin(), codes.end(), WORD{VXN_HSCROLLED}));
    };
    // What a slide leaves to paint: the strip it uncovered, not the whole view.
    const auto stripPending = [&] {
        // An update rectangle must exist and be narrower than the text area. FALSE leaves the
        // pending area as it is, so asking does not change what is painted next.
        RECT pending{};
        return GetUpdateRect(view.Handle(), &pending, FALSE) &&
               pending.right - pending.left < rec.TextRect.right;
    };
    for (int n = 0; n < 30; ++n) {
        const int32_t offset = rec.HScrollPos;
        view.Parent().Clear();
        view.Send(WM_CHAR, 'w', 1);
        CAPTURE(n);
        // The caret must stay in view after each character, whether or not that character moved
        // the view.
        REQUIRE(rec.CaretX <= rec.TextRect.right);
        // Many characters fit without a slide; the checks below are for the steps that moved the
        // offset.
        if (rec.HScrollPos == offset) continue;
        ++slides;
        CHECK(rec.HScrollPos > offset);
        // Looked at before the window is captured, as painting would use up the pending area.
        CHECK(stripPending());
        CHECK(countSlides(view.Parent().Codes()) == 1);
        // A slide shifts the pixels already drawn and paints the strip. A wrong shift or a strip
        // too small leaves a picture that differs from a complete repaint.
        CHECK(kvrtc::test::CaptureClient(view.Handle()) == view.FullRepaint());
    }
    CHECK(slides > 0);
    CHECK(view.Text(view.LineAt(0)) == start + std::string(30, 'w'));
    slides = 0;
    // At most 30 presses, so the original text is never reached, and the loop ends early once the
    // view is back at offset 0.
    for (int n = 0; n < 30 && rec.HScrollPos > 0; ++n) {
        const int32_t offset = rec.HScrollPos;
        view.Parent().Clear();
        view.Send(WM_KEYDOWN, VK_BACK, 1);
        view.Send(WM_KEYUP, VK_BACK, 1);
        CAPTURE(n);
        REQUIRE(rec.CaretX >= 0);
        if (rec.HScrollPos == offset) continue;
        ++slides;
        CHECK(rec.HScrollPos < offset);
        CHECK(stripPending());
        CHECK(countSlides(view.Parent().Codes()) == 1);
        CHECK(kvrtc::test::CaptureClient(view.Handle()) == view.FullRepaint());
    }
    CHECK(slides > 0);
}

TEST_CASE("a character of a typed-ahead batch that runs out of memory ends the batch") {
    Doc doc(false);
    LinkedEngine& w = doc.window();
    const HWND hwnd = w.Handle();
    const std::string typed = "abcdef";
    // The memory reserve would let the failing allocation succeed on its retry: the retry
    // fails as well.
    w.Parent().OnEvery(VXN_RESERVEFREED, [](HWND) -> LRESULT {
        // Arms the next allocation to fail, so giving up the reserve does not rescue the
        // character.
        StoreFaultsArm(1);
        return 0;
    });
    int failed = 0;
    // Each round lets a later allocation fail: the first, then the second, and so on, until typing
    // ends before the chosen one is reached.
    for (uint32_t point = 1; point < 400; ++point) {
        CAPTURE(point);
        // A round that failed may have used up the reserve. It is made again so that each round
        // starts from the same state.
        if (doc.e().doc.Reserve.empty()) REQUIRE(DocCreateReserve(doc.e().doc));
        // Fifteen bytes with the end mark: the second character grows the text block.
        w.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("0123456789abcd"));
        w.Send(VXM_SETCARETPOS, 0xFFFF, 0);
        // The characters after the first wait in the message queue, with key messages between
        // them, as when the user types faster than the window handles them. Sending the first one
        // starts the batch.
        for (const char c : typed.substr(1)) {
            PostMessageA(hwnd, WM_KEYDOWN, VK_SHIFT, 1);
            PostMessageA(hwnd, WM_CHAR, static_cast<WPARAM>(c), 1);
        }
        PostMessageA(hwnd, WM_KEYDOWN, VK_SHIFT, 1);
        w.Parent().Clear();
        StoreFaultsArm(point);
        w.Send(WM_CHAR, static_cast<WPARAM>(typed[0]), 1);
        // Read before disarming, so that the answer belongs to this round.
        const bool fired = StoreFaultFired();
        StoreFaultsArm(0);
        std::string queued;
        // The rest is taken out without being dispatched, which shows what the batch left and
        // gives the next round an empty queue.
        for (MSG msg; PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE);)
            if (msg.message == WM_CHAR) queued += static_cast<char>(msg.wParam);
        const std::string text = doc.Text().substr(14);
        const auto codes = w.Parent().Codes();
        const auto failures = std::count(codes.begin(), codes.end(), WORD{VXN_FAILED});
        // The armed allocation was never reached, so this is the plain run: everything is typed,
        // nothing is left, and no further point is worth trying.
        if (!fired) {
            CHECK(text == typed);
            CHECK(queued.empty());
            CHECK(failures == 0);
            break;
        }
        // A fault in an allocation that may fail without harm leaves nothing failed.
        if (failures == 0) {
            CHECK(text == typed);
            continue;
        }
        ++failed;
        // Nothing after the failing character is typed: it stays in the queue.
        REQUIRE(text.size() + queued.size() >= typed.size() - 1);
        // The failing character may be lost or may have got in. If "c" fails and is lost, the text
        // has "ab" and the queue "def", 5 characters of 6; putting "c" back between them must give
        // the whole again.
        const bool failedLost = text.size() + queued.size() < typed.size();
        std::string retyped = text;
        if (failedLost) retyped += typed.substr(text.size(), 1);
        retyped += queued;
        CHECK(retyped == typed);
        CHECK(failures == 1);
        CHECK_DOC_SOUND(doc.e(), {.heights = true});
    }
    // Without this the test would pass even if no fault ever led to a failed character.
    CHECK(failed > 0);
}

TEST_CASE("undo after a character that ran out of memory takes back only what was typed") {
    Doc doc(false);
    LinkedEngine& w = doc.window();
    // The retry after the memory reserve is given up fails as well.
    w.Parent().OnEvery(VXN_RESERVEFREED, [](HWND) -> LRESULT {
        StoreFaultsArm(1);
        return 0;
    });
    int failed = 0;
    for (const bool typedBefore : {false, true}) {
        // Lengths on both sides of a step of the text block.
        for (const char* base : {"ABCDEFGHIJKLM", "ABCDEFGHIJKLMNOP"}) {
            // No upper bound is needed: the loop ends at the first point that typing does not
            // reach.
            for (uint32_t point = 1;; ++point) {
                CAPTURE(typedBefore);
                CAPTURE(base);
                CAPTURE(point);
                if (doc.e().doc.Reserve.empty()) REQUIRE(DocCreateReserve(doc.e().doc));
                const std::string text = std::string(base) + "\r\nnext";
                w.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
                w.Send(VXM_CLEARUNDO);
                const std::string original = doc.Text();
                REQUIRE(SelSetRange(doc.e(), 3, 0));
                // A character typed just before merges with the next one into one record.
                if (typedBefore) REQUIRE(EditTypeChar(doc.e(), 'a', RecordUndo::Yes));
                StoreFaultsArm(point);
                const bool ok = EditTypeChar(doc.e(), 'b', RecordUndo::Yes);
                const bool fired = StoreFaultFired();
                // Disarmed before the undo, whose own allocations are not under test.
                StoreFaultsArm(0);
                if (!fired) break;
                if (!ok) ++failed;
                // The undo is sent whether or not the character went in. With "a" typed before, a
                // record exists even after a failure, and it must cover exactly what is in the
                // text: "a" alone or "ab".
                w.Send(VXM_UNDO);
                CHECK(doc.Text() == original);
                CHECK_DOC_SOUND(doc.e(), {.heights = true});
            }
        }
    }
    CHECK(failed > 0);
}

TEST_CASE("the undo history keeps its limit and reports its record types") {
    Doc doc(false);
    LinkedEngine& w = doc.window();
    Engine& e = doc.e();
    CHECK(w.Send(VXM_UNDO) == 0);
    CHECK(w.Send(VXM_GETUNDOLIMIT) == 10);
    for (char c : std::string("abc")) REQUIRE(EditTypeChar(e, static_cast<uint8_t>(c), RecordUndo::Yes));
    CHECK(doc.UndoRecords() == 1);
    REQUIRE(EditSplitParagraph(e, EnterSplit));
    // The first Backspace removes the line end that Enter made, the second the "c", so four kinds
    // of record lie on top of each other, the newest at index 0.
    REQUIRE(EditBackspace(e, RecordUndo::Yes));
    REQUIRE(EditBackspace(e, RecordUndo::Yes));
    CHECK(w.Send(VXM_GETUNDOTYPE, 0) == static_cast<LRESULT>(UndoType::Backspace));
    CHECK(w.Send(VXM_GETUNDOTYPE, 1) == static_cast<LRESULT>(UndoType::Join));
    CHECK(w.Send(VXM_GETUNDOTYPE, 2) == static_cast<LRESULT>(UndoType::Split));
    CHECK(w.Send(VXM_GETUNDOTYPE, 3) == static_cast<LRESULT>(UndoType::Typing));
    CHECK(w.Send(VXM_GETUNDOTYPE, 4) == -1);
    CHECK(w.Send(VXM_CANUNDO) == 1);
    // The parameter 2 takes back three records, Backspace, Join and Split, and leaves the typing,
    // which the next undo removes.
    CHECK(w.Send(VXM_UNDO, 2) == 1);
    CHECK(doc.Text() == "abc");
    CHECK(doc.rec().LineCount == 1);
    w.Send(VXM_UNDO);
    CHECK(doc.Text() == "");
    CHECK(w.Send(VXM_CANUNDO) == 0);

    for (int i = 0; i < 12; ++i) {
        // Moving the caret back to the start keeps the characters from merging into one record, so
        // 12 records are made and the two oldest have to go.
        doc.Place(0);
        REQUIRE(EditTypeChar(e, 'z', RecordUndo::Yes));
    }
    CHECK(doc.UndoRecords() == 10);
    // A limit below 1 becomes 1, and records beyond the new limit are dropped at once.
    w.Send(VXM_SETUNDOLIMIT, static_cast<WPARAM>(-3));
    CHECK(w.Send(VXM_GETUNDOLIMIT) == 1);
    CHECK(doc.UndoRecords() == 1);
    w.Send(VXM_CLEARUNDO);
    CHECK(doc.UndoRecords() == 0);
    // Clearing removes the records but leaves the limit that was set.
    CHECK(w.Send(VXM_GETUNDOLIMIT) == 1);
}

TEST_CASE("a window without undo keeps no history") {
    // Style 0 leaves out VXS_UNDO. Asking for a record with the edit is then not enough to get
    // one, and the edit still succeeds.
    Doc doc(false, 0);
    REQUIRE(EditTypeChar(doc.e(), 'a', RecordUndo::Yes));
    CHECK(doc.window().Send(VXM_CANUNDO) == 0);
    CHECK(doc.window().Send(VXM_GETUNDOTYPE, 0) == -1);
    CHECK(doc.window().Send(VXM_UNDO) == 0);
}

TEST_CASE("selection deletion is refused by a protected end and recorded only when it happens") {
    Doc doc(false);
    Engine& e = doc.e();
    REQUIRE(EditInsertText(e, "one\r\ntwo\r\nthree", TextNulTerminated, {}));
    doc.Place(5);
    doc.window().Send(VXM_SETLINEEDITABLE, 0);
    doc.window().Send(VXM_CLEARUNDO);

    SUBCASE("a protected end refuses the whole range") {
        // Offset 6 lies in "two", the protected line, so one end of the range is protected and
        // nothing goes.
        doc.Select(1, 6);
        bool vetoed = false;
        REQUIRE(EditDeleteSelection(e, true, RecordUndo::Yes, vetoed));
        CHECK(vetoed);
        CHECK(doc.Text() == "one\ntwo\nthree");
        CHECK(doc.UndoRecords() == 0);
    }
    SUBCASE("a protected line inside stops the deletion there; undo brings back what went") {
        // Both ends are in free lines and just the middle is protected. The deletion takes "ne"
        // from the first line and stops before "two", so the selected part of "three" stays too;
        // since something went, this is not a veto.
        doc.Select(1, 12);
        bool vetoed = false;
        REQUIRE(EditDeleteSelection(e, true, RecordUndo::Yes, vetoed));
        CHECK_FALSE(vetoed);
        CHECK(doc.Text() == "o\ntwo\nthree");
        CHECK(doc.UndoRecords() == 1);
        CHECK_DOC_SOUND(e, {.heights = true});
        doc.window().Send(VXM_UNDO);
        CHECK(doc.Text() == "one\ntwo\nthree");
    }
    CHECK_DOC_SOUND(e, {.heights = true});
}

TEST_CASE("undoing a deletion over several lines brings the lines back") {
    Doc doc(false);
    Engine& e = doc.e();
    const std::string model = "first line\nsecond\nthird\tone\nlast";
    REQUIRE(EditInsertText(e, Replaced(model, "\n", "\r\n").c_str(), TextNulTerminated, {}));
    doc.window().Send(VXM_CLEARUNDO);
    struct Case {
        size_t from, to;
        const char* left;
    };
    // Offset 25 is the "n" of "one" behind the tab and 28 the start of "last". The ranges end
    // inside a line, at a line's start, and cover whole lines from the document's start.
    for (const Case& c : {Case{3, 25, "firne\nlast"}, Case{3, 28, "firlast"}, Case{0, 28, "last"}}) {
        CAPTURE(c.to);
        doc.Select(c.from, c.to);
        bool vetoed = false;
        REQUIRE(EditDeleteSelection(e, true, RecordUndo::Yes, vetoed));
        CHECK(doc.Text() == c.left);
        CHECK_DOC_SOUND(e, {.heights = true});
        CHECK(doc.UndoRecords() == 1);
        CHECK(doc.window().Send(VXM_UNDO) == 1);
        // The document is whole again after each round, so the next case can use the same offsets.
        CHECK(doc.Text() == model);
        CHECK_DOC_SOUND(e, {.heights = true});
    }
}

// One random edit, done the same way again after undo has taken it back.
struct Step {
    // RandomStep makes a kind from its number, 0 to 8, so a new kind goes at the end and needs the
    // range there raised.
    enum Kind { Type, Enter, Delete, Backspace, DeleteRange, Insert, Format, Width, Paste } kind;
    size_t at = 0;
    size_t to = 0;
    char character = 0;
    std::string text;
    int width = 0;
};

Step RandomStep(std::mt19937& random, size_t length) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Typing is favoured: 35 of 100 steps at once, and a ninth of the others, which is about 42 in
    // 100.
    Step s{static_cast<Step::Kind>(pick(100) < 35 ? 0 : pick(9))};
    s.at = length ? random() % (length + 1) : 0;
    s.to = length ? random() % (length + 1) : 0;
    // The two offsets are put in order, as Apply takes at <= to for granted. Both may equal the
    // length, the end of the text.
    if (s.to < s.at) std::swap(s.at, s.to);
    // The letters have blanks among them, so that word wrap finds places to cut. There are 30
    // characters without the NUL, which the 30 further down must match.
    static const char letters[] = "abcdefghij klmnop qrstu vwxyz ";
    s.character = letters[pick(sizeof(letters) - 1)];
    for (int n = pick(40); n > 0; --n) {
        const int r = pick(12);
        s.text += r == 0   ? std::string("\r\n")
                  : r == 1 ? std::string("\t")
                           : std::string(1, letters[pick(30)]);
    }
    s.width = 800 + pick(3000);
    return s;
}

// Applies the step and the same change to the model; the number of undo records it makes.
int Apply(Doc& doc, const Step& s, std::string& model) {
    // The result is the number of records that a full undo has to take: 0 when the step changes
    // nothing, and -1 for a change the text model does not show, so that the caller leaves the
    // undo check out.
    Engine& e = doc.e();
    switch (s.kind) {
        case Step::Type:
            doc.Place(s.at);
            REQUIRE(EditTypeChar(e, static_cast<uint8_t>(s.character), RecordUndo::Yes));
            model.insert(s.at, 1, s.character);
            return 1;
        case Step::Enter:
            doc.Place(s.at);
            REQUIRE(EditSplitParagraph(e, EnterSplit));
            model.insert(s.at, 1, '\n');
            return 1;
        case Step::Delete:
            doc.Place(s.at);
            REQUIRE(EditDeleteChar(e, RecordUndo::Yes));
            if (s.at >= model.size()) return 0;
            model.erase(s.at, 1);
            return 1;
        case Step::Backspace:
            // At a wrapped end the caret goes to the end of the upper line. The character before
            // it is at - 1 in the model either way.
            doc.Place(s.at, true);
            REQUIRE(EditBackspace(e, RecordUndo::Yes));
            if (s.at == 0) return 0;
            model.erase(s.at - 1, 1);
            return 1;
        case Step::DeleteRange: {
            if (s.at == s.to) return 0;
            doc.Select(s.at, s.to);
            bool vetoed = false;
            REQUIRE(EditDeleteSelection(e, true, RecordUndo::Yes, vetoed));
            REQUIRE_FALSE(vetoed);
            model.erase(s.at, s.to - s.at);
            return 1;
        }
        case Step::Insert: {
            int records = 1;
            // A selection is replaced, which makes two records, one for the deletion and one for
            // the insertion. The model's erase comes first, so the insertion at s.at below fits
            // both cases.
            if (s.at != s.to) {
                doc.Select(s.at, s.to);
                model.erase(s.at, s.to - s.at);
                records = 2;
            } else {
                doc.Place(s.at);
            }
            InsertOptions options;
            options.widthLimit = EditPageTextWidth(e);
            options.undo = RecordUndo::Yes;
            REQUIRE(EditInsertText(e, s.text.c_str(), TextNulTerminated, options));
            // Empty text leaves no insertion record: a replaced selection then counts 1, and no
            // selection counts 0.
            if (s.text.empty()) --records;
            model.insert(s.at, Replaced(s.text, "\r\n", "\n"));
            return records;
        }
        case Step::Format: {
            if (s.at == s.to) return 0;
            doc.Select(s.at, s.to);
            CharFormat format{};
            format.font.lfWeight = FW_BOLD;
            format.font.lfItalic = static_cast<BYTE>(s.character & 1);
            REQUIRE(CharFormatSet(e, VXCF_STYLE, format));
            return -1;
        }
        case Step::Width:
            doc.rec().TextWidthPx = static_cast<int16_t>(s.width);
            // The width is written straight into the record, so the lines must be made anew here;
            // without word wrap it has no effect on them.
            if (doc.rec().Options.Has(Option::WordWrap)) REQUIRE(FmtReformatAll(e) != FmtAllFailed);
            return -1;
        case Step::Paste: {
            // The copy goes through the clipboard in the engine's own format and comes back
            // in at the end of the range it was taken from.
            if (s.at == s.to) return 0;
            doc.Select(s.at, s.to);
            doc.window().Send(WM_COPY);
            // Placing the caret drops the selection, so the paste adds instead of replacing:
            // "abcd" with 1 to 3 copied becomes "abcbcd".
            doc.Place(s.to);
            doc.window().Send(WM_PASTE);
            model.insert(s.to, model.substr(s.at, s.to - s.at));
            return 1;
        }
    }
    return 0;
}

void RunRandomEdits(bool wrap, unsigned seed, int steps) {
    Doc doc(wrap);
    // The generator's sequence is fixed by the standard, so a seed and step number from a failure
    // lead to the same edits again.
    std::mt19937 random(seed);
    std::string model;
    for (int i = 0; i < steps; ++i) {
        const Step s = RandomStep(random, model.size());
        CAPTURE(i);
        CAPTURE(static_cast<int>(s.kind));
        CAPTURE(s.at);
        CAPTURE(s.to);
        CAPTURE(s.text);
        const std::string before = model;
        // Emptied before each step, so that the number of records afterwards is that of this step.
        doc.window().Send(VXM_CLEARUNDO);
        const int records = Apply(doc, s, model);
        REQUIRE(doc.Text() == model);
        CHECK_DOC_SOUND(doc.e(), {.heights = true});
        // Re-wrapping keeps only the newest record, so a replaced selection may have lost
        // its deletion record: undo is checked when every record of the step is there.
        if (records <= 0 || doc.UndoRecords() != records) continue;
        // Records minus one takes back the whole step in one call: 1 for a replaced selection, 0
        // for a single record.
        CHECK(doc.window().Send(VXM_UNDO, static_cast<WPARAM>(records - 1)) == 1);
        REQUIRE(doc.Text() == before);
        CHECK_DOC_SOUND(doc.e(), {.heights = true});
        model = before;
        // The step is done again after its undo, which shows that the undo left a state that can
        // be edited, and lets the document grow from step to step.
        Apply(doc, s, model);
        REQUIRE(doc.Text() == model);
    }
}

TEST_CASE("random edits agree with a string model, without word wrap") {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        CAPTURE(seed);
        RunRandomEdits(false, seed, 250);
    }
}

TEST_CASE("random edits agree with a string model, with word wrap") {
    for (unsigned seed : {11u, 12u, 13u, 14u}) {
        CAPTURE(seed);
        RunRandomEdits(true, seed, 250);
    }
}

TEST_CASE("a cut is one undo step, and the clipboard holds what it took") {
    Doc doc(false);
    Engine& e = doc.e();
    REQUIRE(EditInsertText(e, "one two\r\nthree", TextNulTerminated, {}));
    doc.window().Send(VXM_CLEARUNDO);
    // Offsets 4 to 11 cover "two", the paragraph end and "thr". The model counts the end as one
    // character, while the clipboard text has "\r\n" there.
    doc.Select(4, 11);
    doc.window().Send(WM_CUT);
    CHECK(doc.Text() == "one ee");
    CHECK(doc.window().Send(VXM_GETUNDOTYPE, 0) == static_cast<LRESULT>(UndoType::Cut));
    REQUIRE(OpenClipboard(nullptr));
    const HANDLE text = GetClipboardData(CF_TEXT);
    REQUIRE(text);
    CHECK(std::string(static_cast<const char*>(GlobalLock(text))) == "two\r\nthr");
    GlobalUnlock(text);
    CloseClipboard();
    CHECK(doc.window().Send(VXM_UNDO) == 1);
    CHECK(doc.Text() == "one two\nthree");
    CHECK_DOC_SOUND(e, {.heights = true});
}

TEST_CASE(
    "undoing a cut gives each paragraph back its own alignment and spacing, whichever way it was selected") {
    constexpr uint16_t AlignBits = static_cast<uint16_t>(LineFlag::AlignMask);
    constexpr uint16_t SpacingBits = static_cast<uint16_t>(LineFlag::SpacingMask);
    constexpr uint16_t Double = 0x0200;
    for (const bool backward : {false, true}) {
        CAPTURE(backward);
        Doc doc(false);
        Engine& e = doc.e();
        REQUIRE(EditInsertText(e, "one two\r\nthree", TextNulTerminated, {}));
        // Offset 1 is in the first paragraph and 10 in the second, so each gets one setting that
        // the other lacks.
        doc.Place(1);
        doc.window().Send(VXM_SETLINESPACING, 2);
        doc.Place(10);
        doc.window().Send(VXM_SETALIGNMENT, static_cast<WPARAM>(Alignment::Centre));
        doc.window().Send(VXM_CLEARUNDO);
        if (backward)
            doc.Select(11, 4);
        else
            doc.Select(4, 11);
        // The caret stands at the selection's second end, on the lower line when selected forward
        // and on the upper one when backward, so the row to restore differs between the rounds.
        const int16_t caretY = doc.rec().CaretY;
        doc.window().Send(WM_CUT);
        REQUIRE(doc.Text() == "one ee");
        CHECK(doc.window().Send(VXM_UNDO) == 1);
        CHECK(doc.Text() == "one two\nthree");
        const auto lines = doc.Lines();
        // The cut leaves one line with one set of flags, so undo cannot take both paragraphs'
        // settings from what is in the document: they have to come from the record.
        CHECK((lines[0].flags & AlignBits) == static_cast<uint16_t>(Alignment::Left));
        CHECK((lines[1].flags & AlignBits) == static_cast<uint16_t>(Alignment::Centre));
        CHECK((lines[0].flags & SpacingBits) == Double);
        CHECK((lines[1].flags & SpacingBits) == 0);
        CHECK(doc.rec().CaretY == caretY);
        CHECK_DOC_SOUND(e, {.heights = true});
    }
}

TEST_CASE("undoing an insertion that the parent vetoes answers 0 and keeps the text") {
    Doc doc(false);
    InsertOptions options;
    options.undo = RecordUndo::Yes;
    REQUIRE(EditInsertText(doc.e(), "kept", TextNulTerminated, options));
    // Undoing an insertion deletes its range, so the parent is asked as for any selection. The
    // handler answers once; 1 refuses the deletion.
    doc.window().Parent().OnNext(VXN_QUERYDELETESEL, [](HWND) -> LRESULT { return 1; });
    CHECK(doc.window().Send(VXM_UNDO) == 0);
    CHECK(doc.Text() == "kept");
    // The vetoed range stays selected, as the parent saw it.
    CHECK(doc.rec().States.Has(State::HasSelection));
    // Moves the caret to the end, away from the selection the veto left, so that "more" does not
    // replace "kept". The second undo meets no handler and goes through.
    doc.Place(4);
    REQUIRE(EditInsertText(doc.e(), "more", TextNulTerminated, options));
    CHECK(doc.window().Send(VXM_UNDO) == 1);
    CHECK(doc.Text() == "kept");
}

namespace {

// Writes `text` at the caret; bytes 2 and 3 become span markers under TAB runs of their own
// when `markers`, else plain text bytes.
void Write(Doc& doc, std::string_view text, bool markers = true) {
    for (const char c : text) {
        const auto b = static_cast<uint8_t>(c);
        const bool marker = markers && (b == MARK_SPANOPEN || b == MARK_SPANCLOSE);
        // One byte at a time, so that a marker can have a run type other than the text around it.
        REQUIRE(EditInsertBytes(doc.e(), &b, 1, marker ? RUN_TAB : RUN_TEXT));
    }
}

void WriteLines(Doc& doc, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        // The split comes before each line but the first, so no empty line is left at the end. It
        // makes no undo record.
        if (i > 0) REQUIRE(EditSplitParagraph(doc.e(), {false, true, RecordUndo::No, LineEnd::Paragraph}));
        Write(doc, lines[i]);
    }
}

std::vector<std::string> LineTexts(Doc& doc) {
    std::vector<std::string> texts;
    for (const auto& line : doc.Lines()) texts.push_back(line.text);
    return texts;
}

}  // namespace

TEST_CASE("Delete and Backspace move a marked span's part across the line end") {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        TextPos caret;
        bool backspace;
        std::vector<std::string> after;
        TextPos caretAfter;
    };
    // A span that crosses lines has an opening and a closing mark on each of them. In "x\2cd\3",
    // column 4 is just before the closing mark and column 1 just before the opening one.
    const Case cases[] = {
        {"Delete before the closing mark pulls the next part up",
         {"x\2cd\3", "\2ef\3gh"},
         {4, 0},
         false,
         {"x\2cdef\3", "\2\3gh"},
         {4, 0}},
        {"Delete removes the line the part leaves empty",
         {"x\2cd\3", "\2ef\3", "tail"},
         {4, 0},
         false,
         {"x\2cdef\3", "tail"},
         {4, 0}},
        {"Delete with no opening mark below changes nothing",
         {"x\2cd\3", "efgh"},
         {4, 0},
         false,
         {"x\2cd\3", "efgh"},
         {4, 0}},
        {"Delete before an opening mark changes nothing", {"x\2cd\3"}, {1, 0}, false, {"x\2cd\3"}, {1, 0}},
        {"Backspace after the opening mark pushes the part up",
         {"x\2cd\3", "\2ef\3gh"},
         {1, 1},
         true,
         {"x\2cdef\3", "\2\3gh"},
         {4, 0}},
        {"Backspace removes the line the part leaves empty",
         {"x\2cd\3", "\2ef\3", "tail"},
         {1, 1},
         true,
         {"x\2cdef\3", "tail"},
         {4, 0}},
        {"Backspace with no closing mark above changes nothing",
         {"xcd", "\2ef\3"},
         {1, 1},
         true,
         {"xcd", "\2ef\3"},
         {1, 1}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Doc doc(false);
        WriteLines(doc, c.lines);
        // Confirms that the markers were written as bytes of the lines before the keys are tried.
        REQUIRE(LineTexts(doc) == c.lines);
        REQUIRE(SelSetRange(doc.e(), c.caret.column, c.caret.line));
        const uint32_t lines = doc.rec().LineCount;
        REQUIRE((c.backspace ? EditBackspace(doc.e(), RecordUndo::Yes)
                             : EditDeleteChar(doc.e(), RecordUndo::Yes)));
        CHECK(LineTexts(doc) == c.after);
        CHECK(doc.rec().CaretLine == c.caretAfter.line);
        CHECK(doc.rec().CaretColumn == c.caretAfter.column);
        // The count must fall by the lines that went: by one where the lower part held nothing but
        // the span, else by none.
        CHECK(doc.rec().LineCount == lines - (c.lines.size() - c.after.size()));
        CHECK_DOC_SOUND(doc.e(), {.heights = true});
    }
}

TEST_CASE("bytes 2 and 3 in plain text are characters, not span markers") {
    Doc doc(false);
    Write(doc, "a\2\3b", false);
    // Without marker runs, Delete at column 1 takes the byte 2 and Backspace at column 2 the byte
    // 3, like letters.
    REQUIRE(SelSetRange(doc.e(), 1, 0));
    REQUIRE(EditDeleteChar(doc.e(), RecordUndo::Yes));
    CHECK(LineTexts(doc) == std::vector<std::string>{"a\3b"});
    REQUIRE(SelSetRange(doc.e(), 2, 0));
    REQUIRE(EditBackspace(doc.e(), RecordUndo::Yes));
    CHECK(LineTexts(doc) == std::vector<std::string>{"ab"});
    CHECK_DOC_SOUND(doc.e(), {.heights = true});
}

TEST_CASE("undoing a join gives back the line end it removed, with its page break") {
    Doc doc(false);
    Engine& e = doc.e();
    REQUIRE(EditInsertText(e, "he", TextNulTerminated, {}));
    REQUIRE(EditSplitParagraph(e, {true, true, RecordUndo::No, LineEnd::LineBreak}));
    REQUIRE(EditInsertText(e, "lo", TextNulTerminated, {}));
    CHECK(doc.Text() == "he\vlo");
    doc.window().Send(VXM_CLEARUNDO);
    SUBCASE("Delete at the end of the upper line") {
        // Offset 2 is the end of the upper line and 3 the start of the lower one, because the line
        // break takes one character of the model. Both keys remove the same line end.
        doc.Place(2);
        REQUIRE(EditDeleteChar(e, RecordUndo::Yes));
        CHECK(doc.Text() == "helo");
        CHECK(doc.window().Send(VXM_UNDO) == 1);
        CHECK(doc.Text() == "he\vlo");
    }
    SUBCASE("Backspace at the start of the lower line") {
        doc.Place(3);
        REQUIRE(EditBackspace(e, RecordUndo::Yes));
        CHECK(doc.Text() == "helo");
        CHECK(doc.window().Send(VXM_UNDO) == 1);
        CHECK(doc.Text() == "he\vlo");
    }
    SUBCASE("a line break that also ends a page") {
        LineRef first;
        {
            auto last = LockLine(e, LastLineRef);
            first = last->Next();
        }
        auto line = LockLine(e, first);
        REQUIRE(line);
        line->flags = static_cast<uint16_t>(line->flags | static_cast<uint16_t>(LineFlag::PageBreak));
        // The lock is given up before the edit, which works on this same line.
        line.Release();
        doc.Place(2);
        REQUIRE(EditDeleteChar(e, RecordUndo::Yes));
        CHECK(doc.Text() == "helo");
        CHECK(doc.window().Send(VXM_UNDO) == 1);
        const auto lines = doc.Lines();
        REQUIRE(lines.size() == 2);
        // The text alone cannot show a page break, so the flag is checked on the line itself.
        CHECK((lines[0].flags & static_cast<uint16_t>(LineFlag::PageBreak)) != 0);
        CHECK(doc.Text() == "he\vlo");
    }
    CHECK_DOC_SOUND(e, {.heights = true});
}

TEST_CASE("joins and typing at a wrapped line's end are undone without a line end of their own") {
    Doc doc(true);
    Engine& e = doc.e();
    // The narrow text width makes the sentence wrap into several lines, which the test needs
    // before it can use a wrapped end.
    doc.rec().TextWidthPx = 900;
    InsertOptions options;
    options.widthLimit = EditPageTextWidth(e);
    REQUIRE(EditInsertText(
        e,
        "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau",
        TextNulTerminated, options));
    const auto lines = doc.Lines();
    REQUIRE(lines.size() > 2);
    const std::string model = doc.Text();
    doc.window().Send(VXM_CLEARUNDO);
    // This one offset names two caret places: the end of the upper line with atEnd, and the start
    // of the lower one without.
    const size_t end0 = lines[0].text.size();
    // Delete at the upper line's end, Backspace at the lower line's start, a typed character.
    for (int kind = 0; kind < 3; ++kind) {
        CAPTURE(kind);
        if (kind == 0) {
            doc.Place(end0, true);
            REQUIRE(EditDeleteChar(e, RecordUndo::Yes));
        } else if (kind == 1) {
            doc.Place(end0, false);
            REQUIRE(EditBackspace(e, RecordUndo::Yes));
        } else {
            doc.Place(end0, true);
            REQUIRE(EditTypeChar(e, 'X', RecordUndo::Yes));
        }
        CHECK_DOC_SOUND(e, {.heights = true});
        REQUIRE(doc.UndoRecords() == 1);
        CHECK(doc.window().Send(VXM_UNDO) == 1);
        // If the record had stored a line end for the join, undo would bring a "\n" that the text
        // never had.
        CHECK(doc.Text() == model);
        CHECK_DOC_SOUND(e, {.heights = true});
    }
}

TEST_CASE("a cut that a protected line stops leaves no record that would bring the kept text twice") {
    Doc doc(false);
    Engine& e = doc.e();
    REQUIRE(EditInsertText(e, "one\r\ntwo\r\nthree", TextNulTerminated, {}));
    doc.Place(5);
    doc.window().Send(VXM_SETLINEEDITABLE, 0);
    doc.window().Send(VXM_CLEARUNDO);
    doc.Select(1, 12);
    doc.window().Send(WM_CUT);
    CHECK(doc.Text() == "o\ntwo\nthree");
    // The same range deleted without a cut leaves one record, but here none may stay: the kept
    // lines are still in the document, and an undo of the cut's whole text would insert them
    // again.
    CHECK(doc.UndoRecords() == 0);
    doc.window().Send(VXM_UNDO);
    CHECK(doc.Text() == "o\ntwo\nthree");
    CHECK_DOC_SOUND(e, {.heights = true});
}

TEST_CASE("a deletion whose joined line would not fit a line's text is refused whole") {
    Doc doc(false);
    Engine& e = doc.e();
    const std::string head(10000, 'a'), tail(10000, 'b');
    const std::string text = head + "\r\nmiddle\r\n" + tail;
    REQUIRE(EditInsertText(e, text.c_str(), TextNulTerminated, {}));
    const std::string model = head + "\nmiddle\n" + tail;
    doc.window().Send(VXM_CLEARUNDO);
    // The eight characters are "\nmiddle\n", so the range ends 10 into the tail. What would be
    // joined is 9000 + 9990 = 18990 bytes, more than the 16367 a line holds.
    doc.Select(9000, head.size() + 8 + 10);  // from inside the first line into the last
    bool vetoed = false;
    REQUIRE(EditDeleteSelection(e, true, RecordUndo::Yes, vetoed));
    CHECK(vetoed);
    CHECK(doc.Text() == model);
    CHECK(doc.UndoRecords() == 0);
    CHECK_DOC_SOUND(e, {.heights = true});
    // A shorter join still goes.
    doc.Select(9990, head.size() + 8 + 9990);
    // Here 9990 + 10 = 10000 bytes are joined, which fits. The flag is still true from the
    // refusal, so the call itself has to set it to false.
    REQUIRE(EditDeleteSelection(e, true, RecordUndo::Yes, vetoed));
    CHECK_FALSE(vetoed);
    CHECK(doc.Text() == head.substr(0, 9990) + tail.substr(9990));
    CHECK_DOC_SOUND(e, {.heights = true});
}

TEST_CASE("Ctrl+N adds one line and counts it once") {
    Doc doc(false);
    Engine& e = doc.e();
    REQUIRE(EditInsertText(e, "one\r\ntwo", TextNulTerminated, {}));
    doc.Place(5);
    // The count is taken just before the key, and the checker afterwards compares the document's
    // records with its lines, so a line counted twice would show.
    const uint32_t lines = doc.rec().LineCount;
    doc.window().Send(WM_CHAR, 14, 1);  // Ctrl+N
    CHECK(doc.rec().LineCount == lines + 1);
    CHECK_DOC_SOUND(e, {.heights = true});
}
