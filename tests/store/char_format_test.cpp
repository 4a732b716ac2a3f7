// Character formats applied to the caret attributes and to runs of text, and the runs that
// inserted text gets.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kvrtc/engine_notifications.h"
#include "layout/char_attributes.h"
#include "store/char_format.h"
#include "store/color_table.h"
#include "store/font_devices.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store_fakes.h"
#include "support/doc_checker.h"
#include "support/doc_fixture.h"

namespace kvrtc {
namespace {

using test::Bold;
using test::DocFixture;
using test::FixtureOptions;
using test::Italic;
using test::RunSpec;
using test::Tab;
using test::Text;

// Applies character formats to lines, to selections and to the caret, and checks the runs that
// result. FormatBed supplies a document whose fonts 0 and 1 are a regular and a bold of one face;
// a test appends lines, sets the caret attributes, calls the routine and compares the runs. The
// caret attributes are the shared input: style and colour are taken from them, while face and size
// come from a font request. Inserted text likewise gets its runs from the caret, so those
// attributes must be set before the call.
constexpr uint8_t Underline = 0x02;
// Sizes count quarter points: 40 / 4 is 10 pt, 48 is 12 pt, and the 56 used further down is 14 pt.
constexpr uint16_t Tens = 40;    // 10 pt
constexpr uint16_t Eights = 32;  // 8 pt
constexpr uint16_t Twelves = 48;

// With no printer context to offer, results do not depend on the printers of the machine that runs
// the tests.
class NoPrinter final : public PrinterContextSource {
public:
    HDC PrinterIC() override { return nullptr; }
};

// Turns style bits into the matching LOGFONT members, so Bold gives weight 700 and no bit gives
// 400. At most 31 bytes of the face are copied, which leaves the last byte of the name as
// FontRequest initialised it.
FontRequest Request(const char* face, uint16_t size, uint8_t style = 0) {
    FontRequest request;
    request.size = size;
    request.font.lfHeight = size;
    request.font.lfWeight = (style & Bold) ? FW_BOLD : FW_NORMAL;
    request.font.lfItalic = (style & Italic) ? 1 : 0;
    request.font.lfUnderline = (style & Underline) ? 1 : 0;
    request.font.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(request.font.lfFaceName, face, LF_FACESIZE - 1);
    return request;
}

CharFormat Format(const char* face, uint16_t size, uint8_t style = 0, COLORREF color = 0) {
    FontRequest request = Request(face, size, style);
    request.color = color;
    return CharFormatFrom(request);
}

// A document with fonts and colours, measured on the screen. Font 0 is 10 pt "Tms Rmn",
// font 1 its bold.
struct FormatBed {
    // The steps build on each other: the tables must exist before a font is entered, and the
    // printer source is set before the first font so that no entry is made with another one. The
    // two REQUIREs pin the indices 0 and 1 that the expected runs use as plain numbers.
    explicit FormatBed(bool window = false) : doc(FixtureOptions{window, {}}) {
        REQUIRE(FontTableInit(doc.rec.Doc));
        REQUIRE(ColorTableInit(doc.rec.Doc, doc.rec));
        doc.rec.Doc.Fonts->printerSource = &none;
        REQUIRE(Font("Tms Rmn", Tens) == 0);
        REQUIRE(Font("Tms Rmn", Tens, Bold) == 1);
        // Set before the last line gets its run below, because that run takes the caret's font.
        doc.rec.CaretFont = 0;
        // A new document's last line holds the end mark under a run of the caret's look.
        auto last = LockLine(doc.e, LastLineRef);
        REQUIRE(last);
        if (!last->HasRuns()) REQUIRE(RunInsertAttr(doc.e, *last, last->usedLen));
    }
    // The style goes in twice, as LOGFONT members in the request and as style bits beside it; both
    // must say the same.
    uint16_t Font(const char* face, uint16_t size, uint8_t style = 0) {
        const FontRequest request = Request(face, size, style);
        return FontTableGetIndex(doc.e, &request, style, VXCF_UNIT_POINTS);
    }
    const FontEntry& Entry(uint16_t index) { return doc.rec.Doc.Fonts->entries.at(index); }
    std::string Face(uint16_t index) { return FontFaceName(Entry(index).face).data(); }
    // Sets the caret attributes as VXM_SETCHARFORMAT leaves them for the runs.
    void Caret(uint8_t style, uint16_t font, uint8_t color = 0) {
        doc.rec.CaretStyle = style;
        doc.rec.CaretFont = static_cast<int16_t>(font);
        doc.rec.CaretColor = color;
    }

    // Declared before doc, so it is destroyed after it: the font table in doc keeps a pointer to
    // this object.
    NoPrinter none;
    DocFixture doc;
};

// Text that the runs cover: a TAB byte under each TAB run.
std::string TextUnder(const std::vector<RunSpec>& runs) {
    std::string text;
    // The runs {Text(1), Tab(), Text(2)} give "x\txx", so the bytes agree with the run types.
    for (const RunSpec& run : runs) text.append(run.length, run.type == RUN_TAB ? '\t' : 'x');
    return text;
}

}  // namespace

// Each case starts from the runs in `before`, formats the columns from `from` up to but not
// including `to`, and expects `after`. Take the colour case: a bold and a plain run of two bytes
// each, range 1 to 3. Both runs are cut, at 1 and at 3, and the middle bytes take colour 5 but
// keep their fonts 1 and 0, which leaves four runs of one byte. Neighbours that end up alike are
// joined, as where bold closes the gap between two bold runs and leaves one run of six.
TEST_CASE("a format applied to part of a line splits and joins runs so that each byte is formatted once") {
    struct Case {
        const char* name;
        std::vector<RunSpec> before;
        uint16_t from, to;
        unsigned mask;
        std::vector<RunSpec> after;
    };
    // Fonts 0 and 1 are regular and bold; the caret is bold in font 1 and has colour 5.
    const std::vector<Case> cases = {
        {"bold inside a run", {Text(6)}, 2, 4, VXCF_STYLE, {Text(2), Text(2, Bold, 0, 1), Text(2)}},
        {"bold over the end of a run", {Text(6)}, 3, 6, VXCF_STYLE, {Text(3), Text(3, Bold, 0, 1)}},
        {"bold over runs that then look alike",
         {Text(3, Bold, 0, 1), Text(3)},
         0,
         6,
         VXCF_STYLE,
         {Text(6, Bold, 0, 1)}},
        {"bold joins the bold runs around it",
         {Text(2, Bold, 0, 1), Text(2), Text(2, Bold, 0, 1)},
         2,
         4,
         VXCF_STYLE,
         {Text(6, Bold, 0, 1)}},
        {"formatting stops where the range ends",
         {Text(2), Text(2, Bold, 0, 1), Text(2), Text(2, 0, 3)},
         0,
         6,
         VXCF_STYLE,
         {Text(6, Bold, 0, 1), Text(2, 0, 3)}},
        {"colour alone keeps the font",
         {Text(2, Bold, 0, 1), Text(2)},
         1,
         3,
         VXCF_COLOR,
         {Text(1, Bold, 0, 1), Text(1, Bold, 5, 1), Text(1, 0, 5), Text(1)}},
        {"a TAB and text take the style",
         {Text(1), Tab(), Text(2)},
         0,
         4,
         VXCF_STYLE | VXCF_COLOR,
         {Text(1, Bold, 5, 1), {RUN_TAB, 1, Bold, 5, 1, 0}, Text(2, Bold, 5, 1)}},
        {"an empty range in a line is nothing", {Text(4)}, 2, 2, VXCF_STYLE, {Text(4)}},
        {"an empty line's run takes the format", {Text(0)}, 0, 0, VXCF_STYLE, {Text(0, Bold, 0, 1)}},
        {"a line's text outside an empty range at its start stays", {Text(3)}, 0, 0, VXCF_STYLE, {Text(3)}},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        FormatBed bed;
        const LineRef line = bed.doc.AppendLine(TextUnder(c.before), c.before);
        // Style and font have to match: a run that becomes bold moves from font 0 to font 1, as
        // the expected runs show.
        bed.Caret(Bold, 1, 5);
        // No font request is passed, since none of the masks here asks for a face or a size.
        CHECK(CharFormatApplyLine(bed.doc.e, line, c.from, c.to, c.mask, nullptr));
        CHECK(bed.doc.Runs(line) == c.after);
        CHECK_DOC_SOUND(bed.doc.e);
    }
}

// The line holds a bold run of 8 pt and an italic run of 12 pt. Without VXCF_STYLE each keeps its
// own style. With it both become underlined, and whether they join depends on what is left: after
// a face change the sizes 32 and 48 still differ, so two runs of 4 remain; after a size change
// both are 56 and form one run of 8.
TEST_CASE("face and size change each run as the mask says, and style follows the mask always") {
    struct Look {
        std::string face;
        uint16_t size;
        uint8_t style;
        uint16_t length;
    };
    struct Case {
        const char* name;
        unsigned mask;
        std::vector<Look> after;
    };
    const std::vector<Case> cases = {
        {"face keeps size and style",
         VXCF_FACE,
         {{"Kv Other Face", Eights, Bold, 4}, {"Kv Other Face", Twelves, Italic, 4}}},
        {"size keeps face and style", VXCF_SIZE, {{"Tms Rmn", 56, Bold, 4}, {"Tms Rmn", 56, Italic, 4}}},
        {"face with style takes the caret style",
         VXCF_FACE | VXCF_STYLE,
         {{"Kv Other Face", Eights, Underline, 4}, {"Kv Other Face", Twelves, Underline, 4}}},
        {"size with style takes the caret style", VXCF_SIZE | VXCF_STYLE, {{"Tms Rmn", 56, Underline, 8}}},
        {"everything", VXCF_ATTRIBUTES, {{"Kv Other Face", 56, Underline, 8}}},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        FormatBed bed;
        DocFixture& doc = bed.doc;
        const uint16_t smallBold = bed.Font("Tms Rmn", Eights, Bold);
        const uint16_t largeItalic = bed.Font("Tms Rmn", Twelves, Italic);
        const LineRef line =
            doc.AppendLine("aaaabbbb", {Text(4, Bold, 0, smallBold), Text(4, Italic, 0, largeItalic)});
        const FontRequest other = Request("Kv Other Face", 56);
        bed.Caret(Underline, 0, 2);
        // The request supplies face and size, the caret supplies style and colour; the unit bit
        // goes along with whatever attributes the case names.
        CHECK(CharFormatApplyLine(doc.e, line, 0, 8, c.mask | VXCF_UNIT_POINTS, &other));
        const std::vector<RunSpec> runs = doc.Runs(line);
        // Must hold before the loop, which uses the same index for both lists.
        REQUIRE(runs.size() == c.after.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            CAPTURE(i);
            const Look& look = c.after[i];
            CHECK(bed.Face(runs[i].font) == look.face);
            CHECK(bed.Entry(runs[i].font).size == look.size);
            CHECK(bed.Entry(runs[i].font).style == look.style);
            CHECK(runs[i].style == look.style);
            CHECK(runs[i].length == look.length);
            // Colour 2 is the caret's and arrives only with VXCF_COLOR. Otherwise the runs keep
            // the 0 they were created with.
            CHECK(runs[i].color == ((c.mask & VXCF_COLOR) ? 2 : 0));
        }
        // The runs' styles never become the caret's.
        CHECK(doc.rec.CaretStyle == Underline);
        CHECK(doc.rec.CaretFont == 0);
        CHECK_DOC_SOUND(doc.e);
    }
}

TEST_CASE("a font that cannot be entered fails the line and leaves the run as it was") {
    // Built with a window so that the failure notification can be observed.
    FormatBed bed(true);
    const LineRef line = bed.doc.AppendLine("abcd", {Text(2), Text(2, Italic)});
    bed.Caret(Bold, 1);
    const FontRequest unnamed = Request("", Twelves);
    bed.doc.rec.CaretFont = 0x4000;  // no font: an empty face cannot be filled in
    CHECK_FALSE(CharFormatApplyLine(bed.doc.e, line, 0, 4, VXCF_FACE, &unnamed));
    CHECK(bed.doc.Runs(line) == std::vector{Text(2), Text(2, Italic)});
    // The caret's font index is unchanged too, even though it names no entry.
    CHECK(bed.doc.rec.CaretFont == 0x4000);
    CHECK(bed.doc.Notifications() == std::vector<WORD>{VXN_FONTFAILED});
    CHECK_DOC_SOUND(bed.doc.e);
}

TEST_CASE("a format over several lines covers the selection and no more") {
    FormatBed bed;
    const LineRef first = bed.doc.AppendLine("aaaa");
    const LineRef middle = bed.doc.AppendLine("bbbb");
    const LineRef last = bed.doc.AppendLine("cccc");
    const LineRef untouched = bed.doc.AppendLine("dddd");
    // PlaceCaret takes the line first and then the column, the reverse of the {column, line} order
    // in a selection.
    bed.doc.PlaceCaret(2, 1);
    bed.Caret(Bold, 1);
    SUBCASE("from inside the first line to inside the last") {
        SelectionRange selection;
        selection.first = {3, 2};   // column 3 of line 2
        selection.second = {1, 0};  // column 1 of line 0: either end may come first
        CHECK(CharFormatApplySel(bed.doc.e, selection, VXCF_STYLE, nullptr));
        CHECK(bed.doc.Runs(first) == std::vector{Text(1), Text(3, Bold, 0, 1)});
        CHECK(bed.doc.Runs(middle) == std::vector{Text(4, Bold, 0, 1)});
        CHECK(bed.doc.Runs(last) == std::vector{Text(3, Bold, 0, 1), Text(1)});
        CHECK(bed.doc.Runs(untouched) == std::vector{Text(4)});
    }
    SUBCASE("a last line whose column is 0 stays as it is") {
        SelectionRange selection;
        selection.first = {0, 1};  // column 0 of line 1
        selection.second = {0, 3};
        CHECK(CharFormatApplySel(bed.doc.e, selection, VXCF_STYLE, nullptr));
        CHECK(bed.doc.Runs(middle) == std::vector{Text(4, Bold, 0, 1)});
        CHECK(bed.doc.Runs(last) == std::vector{Text(4, Bold, 0, 1)});
        CHECK(bed.doc.Runs(untouched) == std::vector{Text(4)});
    }
    // Formatting the runs leaves the caret's own style as it was set.
    CHECK(bed.doc.rec.CaretStyle == Bold);
    CHECK_DOC_SOUND(bed.doc.e);
}

TEST_CASE("a character format sets the caret attributes and tells the parent") {
    FormatBed bed(true);
    DocFixture& doc = bed.doc;
    SUBCASE("colour alone, without a selection") {
        // Face, size and bold are filled in to show that they are ignored: the mask names the
        // colour alone, and caret font and style stay 0 below.
        CharFormat format = Format("Kv Ignored", 99, Bold, 0x0000FE);
        CHECK(CharFormatOnSet(doc.e, VXCF_COLOR, reinterpret_cast<LPARAM>(&format)) == 1);
        // A red of 254 lands on entry 5, the same entry that a red of 255 gets in the style-bits
        // test at the end, so the value need not match an entry exactly.
        CHECK(doc.rec.CaretColor == 5);
        CHECK(doc.rec.CaretFont == 0);
        CHECK(doc.rec.CaretStyle == 0);
        // Both notifications are sent although only the colour changed.
        CHECK(doc.Notifications() == std::vector<WORD>{VXN_FONTCHANGED, VXN_STYLECHANGED});
        CHECK(doc.rec.States.Has(State::Modified));
    }
    SUBCASE("only a weight of exactly 700 is bold") {
        struct Case {
            LONG weight;
            uint8_t style;
        };
        // The weight overrides what Request set. The italic bit is in all three requests, so 600
        // and 800 give Italic alone and 700 gives Bold | Italic.
        for (const Case c : {Case{600, 0}, Case{700, Bold}, Case{800, 0}}) {
            CAPTURE(c.weight);
            FontRequest request = Request("Tms Rmn", Tens, Italic);
            request.font.lfWeight = c.weight;
            CHECK(CharFormatSet(doc.e, VXCF_STYLE, CharFormatFrom(request)));
            CHECK(doc.rec.CaretStyle == (c.style | Italic));
            CHECK(bed.Entry(static_cast<uint16_t>(doc.rec.CaretFont)).style == (c.style | Italic));
        }
    }
    SUBCASE("face and size make the caret font, the rest of the style from the caret") {
        // The format itself is not italic and the mask has no style bit, so the italic of the new
        // font can only come from here.
        doc.rec.CaretStyle = Italic;
        const CharFormat format = Format("Kv Caret Face", Twelves);
        CHECK(CharFormatSet(doc.e, VXCF_FACE | VXCF_SIZE | VXCF_UNIT_POINTS, format));
        const FontEntry& entry = bed.Entry(static_cast<uint16_t>(doc.rec.CaretFont));
        CHECK(bed.Face(static_cast<uint16_t>(doc.rec.CaretFont)) == "Kv Caret Face");
        CHECK(entry.size == Twelves);
        CHECK(entry.style == Italic);
        // The style has reached the entry's printer font as well, not just its style bits.
        CHECK(entry.record->printer.font.lfItalic == 1);
    }
    SUBCASE("over a selection, the caret keeps the format, not the last run's look") {
        const uint16_t italic = bed.Font("Tms Rmn", Tens, Italic);
        // The italic run comes last, so a routine that left the attributes of the last formatted
        // run in the caret would fail the style check below.
        const LineRef line = doc.AppendLine("abcdef", {Text(3), Text(3, Italic, 0, italic)});
        doc.PlaceCaret(0, 6);
        doc.rec.Selection.first = {0, 0};
        doc.rec.Selection.second = {6, 0};
        doc.rec.States.Set(State::HasSelection);
        const CharFormat format = Format("Kv Selected Face", Tens);
        CHECK(CharFormatSet(doc.e, VXCF_FACE | VXCF_UNIT_POINTS, format));
        const uint16_t caretFont = static_cast<uint16_t>(doc.rec.CaretFont);
        CHECK(bed.Face(caretFont) == "Kv Selected Face");
        CHECK(doc.rec.CaretStyle == 0);
        const std::vector<RunSpec> runs = doc.Runs(line);
        REQUIRE(runs.size() == 2);
        // The plain run has the caret's style and so shares its font entry. The italic run gets
        // the new face in an italic font.
        CHECK(runs[0].font == caretFont);
        CHECK(runs[1].style == Italic);
        CHECK(bed.Face(runs[1].font) == "Kv Selected Face");
        CHECK_DOC_SOUND(doc.e);
    }
    SUBCASE("refused without change or notification") {
        struct Case {
            const char* name;
            unsigned mask;
            State state;
            bool set;
        };
        // The first case fails on its mask, which names a unit but no attribute; the other two ask
        // for a colour and are stopped by the state. `set` is the value the state is given for the
        // case.
        for (const Case c : {Case{"no attribute bits", VXCF_UNIT_POINTS, State::Redraw, false},
                             Case{"document not usable", VXCF_COLOR, State::DocUsable, false},
                             Case{"field editor open", VXCF_COLOR, State::FieldEditorOpen, true}}) {
            const std::string name = c.name;
            CAPTURE(name);
            doc.rec.States.Set(c.state, c.set);
            CharFormat format = Format("Tms Rmn", Tens, Bold, 0x00FF00);
            CHECK(CharFormatOnSet(doc.e, c.mask, reinterpret_cast<LPARAM>(&format)) == 0);
            CHECK(doc.rec.CaretColor == 0);
            CHECK(doc.Notifications().empty());
            CHECK_FALSE(doc.rec.States.Has(State::Modified));
            // Put back to the opposite value so that the next case is refused for its own reason
            // and not for this one.
            doc.rec.States.Set(c.state, !c.set);
        }
        // A null format pointer is refused with 0 as well.
        CHECK(CharFormatOnSet(doc.e, VXCF_COLOR, 0) == 0);
    }
}

TEST_CASE("the format of a font entry or of the caret reads back") {
    FormatBed bed;
    DocFixture& doc = bed.doc;
    doc.rec.CaretFont = 1;
    doc.rec.CaretColor = 12;
    CharFormat format{};
    // Index 0xFFFF stands for the caret: font 1 gives the bold weight, and colour entry 12 reads
    // back as 0x00007F.
    REQUIRE(CharFormatOnGet(doc.e, 0xFFFF, reinterpret_cast<LPARAM>(&format)) == 1);
    FontRequest got = FontRequestFrom(format);
    CHECK(got.size == Tens);
    CHECK(got.font.lfWeight == FW_BOLD);
    CHECK(got.color == 0x00007F);
    CHECK(got.font.lfFaceName[0] != '\0');
    // A real index reads that entry instead. Entry 0 is the regular font, so the bold that
    // `format` held from the call before must be gone, and the height is that of the screen font.
    REQUIRE(CharFormatOnGetScreen(doc.e, 0, reinterpret_cast<LPARAM>(&format)) == 1);
    got = FontRequestFrom(format);
    CHECK(got.font.lfWeight == FW_NORMAL);
    CHECK(got.font.lfHeight == FontTableGet(doc.e, 0)->screen.font.lfHeight);

    // The bed entered fonts 0 and 1, so 2 is the first index without an entry.
    CHECK(CharFormatOnGet(doc.e, 2, reinterpret_cast<LPARAM>(&format)) == 0);
    CHECK(CharFormatOnGetScreen(doc.e, 2, reinterpret_cast<LPARAM>(&format)) == 0);
    // While an object is being edited even the valid index 0 is refused.
    doc.rec.Modes.Set(Mode::EditingObject);
    CHECK(CharFormatOnGet(doc.e, 0, reinterpret_cast<LPARAM>(&format)) == 0);
}

// The bytes are already in the text when RunInsertAttr is called, so `before` covers the text
// without them and `after` covers all of it. In "abXXcd" a run of 4 stands for "abcd"; two bold
// bytes at column 2 cut it into 2 + 2 + 2, which adds up to the six bytes. Bytes that look like a
// neighbouring run lengthen that run instead, while each TAB gets a run of its own with length 1.
TEST_CASE("inserted bytes take the caret attributes in a run that fits them") {
    struct Case {
        const char* name;
        std::string text;  // with the inserted bytes in place
        std::vector<RunSpec> before;
        uint16_t column;
        uint16_t count;
        uint16_t runType;
        uint8_t style;
        std::vector<RunSpec> after;
    };
    const std::vector<Case> cases = {
        {"at the end of a run that looks alike",
         "abXc",
         {Text(2, Bold, 0, 1), Text(1)},
         2,
         1,
         RUN_TEXT,
         Bold,
         {Text(3, Bold, 0, 1), Text(1)}},
        {"at the end of a run, into a next run alike",
         "abXc",
         {Text(2, Bold, 0, 1), Text(1)},
         2,
         1,
         RUN_TEXT,
         0,
         {Text(2, Bold, 0, 1), Text(2)}},
        {"inside a run of another look",
         "abXXcd",
         {Text(4)},
         2,
         2,
         RUN_TEXT,
         Bold,
         {Text(2), Text(2, Bold, 0, 1), Text(2)}},
        {"at the start of a line, first",
         "Xabc",
         {Text(3)},
         0,
         1,
         RUN_TEXT,
         Bold,
         {Text(1, Bold, 0, 1), Text(3)}},
        {"at the start, into a first run alike",
         "Xabc",
         {Text(3, Bold, 0, 1)},
         0,
         1,
         RUN_TEXT,
         Bold,
         {Text(4, Bold, 0, 1)}},
        {"after a TAB, a TAB of its own",
         "a\t\t",
         {Text(1), Tab()},
         2,
         1,
         RUN_TAB,
         0,
         {Text(1), Tab(), Tab()}},
        {"two TABs, a run each",
         "a\t\tb",
         {Text(1), Text(1)},
         1,
         2,
         RUN_TAB,
         0,
         {Text(1), Tab(), Tab(), Text(1)}},
        {"a TAB at the start", "\tab", {Text(2)}, 0, 1, RUN_TAB, 0, {Tab(), Text(2)}},
        {"after a TAB, text", "\tb", {Tab()}, 1, 1, RUN_TEXT, 0, {Tab(), Text(1)}},
        {"into an empty run", "ab", {Text(0, Italic)}, 0, 2, RUN_TEXT, Bold, {Text(2, Bold, 0, 1)}},
        {"into a line without runs", "ab", {}, 0, 2, RUN_TEXT, Bold, {Text(2, Bold, 0, 1)}},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        FormatBed bed;
        DocFixture& doc = bed.doc;
        // Lines are appended with at least one run, so a case without runs starts with an empty
        // one that is freed again just below.
        const LineRef line = doc.AppendLine(c.text, c.before.empty() ? std::vector{Text(0)} : c.before);
        if (c.before.empty()) {
            // A new line has no run at all.
            auto record = LockLine(doc.e, line);
            REQUIRE(record);
            REQUIRE(RunFreeRecord(doc.rec.Doc, doc.store, *record, {}, true));
        }
        doc.PlaceCaret(0, c.column);
        // Any style in the cases is Bold, which goes with font 1; style 0 goes with font 0. A
        // mismatch would keep the new bytes from joining runs that look alike.
        bed.Caret(c.style, c.style ? 1 : 0);
        // The caret's run type decides whether the new bytes become text or TABs.
        doc.rec.CaretRunType = c.runType;
        {
            auto record = LockLine(doc.e, line);
            REQUIRE(record);
            CHECK(RunInsertAttr(doc.e, *record, c.count));
        }
        CHECK(doc.Runs(line) == c.after);
        CHECK_DOC_SOUND(doc.e);
    }
}

TEST_CASE("TABs that cannot all be given runs get none") {
    // The two fakes are declared before the document that uses them, so they outlive it.
    test::BudgetMemory memory;
    test::FaultyFiles files;
    DocFixture doc(FixtureOptions{false, true, {&files, &memory}});
    // One slot of the run pool left, for the first of two TABs; no page for a new block.
    const LineRef line = doc.AppendLine("a\t\tb", {Text(1), Text(1)});
    const uint16_t slots = doc.rec.Doc.RunBlocks.at(0).freeSlots;
    std::string filler;
    std::vector<RunSpec> fillerRuns;
    // Uses up all free slots but one: with 10 free, i runs from 0 to 8 and adds nine runs. Bold
    // and plain alternate, because equal neighbours could be joined and would then take fewer
    // slots.
    for (uint16_t i = 0; i + 1 < slots; ++i) {
        filler += 'x';
        fillerRuns.push_back(Text(1, i % 2 ? Bold : 0));
    }
    doc.AppendLine(filler, fillerRuns);
    REQUIRE(doc.rec.Doc.RunBlocks.size() == 1);
    // The setup stands on this: one slot serves the first TAB and leaves none for the second.
    REQUIRE(doc.rec.Doc.RunBlocks[0].freeSlots == 1);
    // With no page to be had and file writes cut short, the pool cannot grow by another block, so
    // the insertion has to fail halfway.
    memory.pagesLeft = 0;
    files.shortWrites = true;

    doc.PlaceCaret(0, 1);
    doc.rec.CaretRunType = RUN_TAB;
    {
        auto record = LockLine(doc.e, line);
        REQUIRE(record);
        CHECK_FALSE(RunInsertAttr(doc.e, *record, 2));
    }
    CHECK(doc.Runs(line) == std::vector{Text(1), Text(1)});
    // The slot taken for the first TAB has been given back, and the line's runs above are the old
    // ones: the insertion takes effect completely or not at all.
    CHECK(doc.rec.Doc.RunBlocks[0].freeSlots == 1);
}

TEST_CASE("a line's first run gives it the caret font's height") {
    FormatBed bed;
    DocFixture& doc = bed.doc;
    const LineRef line = doc.AppendLine("ab", {Text(0)}, test::ParagraphEnd, 0, 0);
    doc.PlaceCaret(0, 0);
    const TEXTMETRICA metrics = FontTableGet(doc.e, 0)->screen.metrics;
    const int64_t before = doc.rec.DocHeight.value;
    struct Case {
        uint8_t style;
        LONG ascent, descent;
    };
    // A raised or lowered style shifts the text by half the ascent less the internal leading. With
    // an ascent of 16 and a leading of 3 that is 8 - 3 = 5, added to the ascent for 0x20 and to
    // the descent for 0x10.
    const LONG lift = metrics.tmAscent / 2 - metrics.tmInternalLeading;
    for (const Case c : {Case{0, metrics.tmAscent, metrics.tmDescent},
                         Case{0x20, metrics.tmAscent + lift, metrics.tmDescent},
                         Case{0x10, metrics.tmAscent, metrics.tmDescent + lift}}) {
        const int style = c.style;
        CAPTURE(style);
        bed.Caret(c.style, 0);
        {
            auto record = LockLine(doc.e, line);
            REQUIRE(record);
            // Ascent and descent go back to 0 in each round, so that the line counts as having no
            // height yet and the height of the case before cannot carry over.
            record->ascent = 0;
            record->descent = 0;
            auto run = LockRun(doc.e, record->FirstRun());
            run->length = 0;
            run->text.style = 0xFF;  // an empty run of another look is taken over
            // The run is let go before RunInsertAttr, which has to work on the same run.
            run.Release();
            doc.rec.DocHeight.value = before;
            CHECK(RunInsertAttr(doc.e, *record, 2));
            CHECK(record->ascent == c.ascent);
            CHECK(record->descent == c.descent);
        }
        // The document grows by the full new height of the line, since the line started from 0.
        // With an ascent of 16 and a descent of 4 the plain case adds 20, and a lift of 5 makes it
        // 25.
        CHECK(doc.rec.DocHeight.value == before + c.ascent + c.descent);
    }
}

// An existing character set suffix is cut off, in any letter case as "Times greek" shows, and the
// new one is appended: "Arial CE" becomes "Arial" and then "Arial CYR". The name has 32 bytes with
// its terminator, so 28 letters plus " CE" make 31 and fit, while 29 plus 3 make 32 and the name
// stays without a suffix.
TEST_CASE("a new input language switches the face to its character set's name") {
    struct Case {
        const char* face;
        BYTE charSet;
        const char* result;
    };
    for (const Case c : {
             Case{"Arial CE", RUSSIAN_CHARSET, "Arial CYR"},
             Case{"Arial CYR", ANSI_CHARSET, "Arial"},
             Case{"Times greek", EASTEUROPE_CHARSET, "Times CE"},
             Case{"Courier", TURKISH_CHARSET, "Courier TUR"},
             Case{" CE", GREEK_CHARSET, " CE Greek"},  // no longer than the suffix: kept
             Case{"Arial", SHIFTJIS_CHARSET, "Arial"},
             // The suffix goes only where it fits with the terminator.
             Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZAB", EASTEUROPE_CHARSET, "ABCDEFGHIJKLMNOPQRSTUVWXYZAB CE"},
             Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZABC", EASTEUROPE_CHARSET, "ABCDEFGHIJKLMNOPQRSTUVWXYZABC"},
             Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD CE", GREEK_CHARSET, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD "},
         }) {
        const std::string given = c.face;
        CAPTURE(given);
        // The longest name has 33 characters, of which 32 are copied, ending in " C". The last
        // byte then gives way to the terminator, which leaves 30 letters and a blank: no known
        // suffix to cut, and no room for " Greek".
        char face[LF_FACESIZE] = {};
        // A caller's name may fill all 32 bytes, without a terminator.
        std::memcpy(face, c.face, std::min(std::strlen(c.face), sizeof face));
        CharFormatFaceForCharSet(face, c.charSet);
        CHECK(std::string(face) == c.result);
        CHECK(face[LF_FACESIZE - 1] == '\0');
    }

    FormatBed bed(true);
    DocFixture& doc = bed.doc;
    const uint16_t ce = bed.Font("Arial CE", Tens);
    doc.rec.CaretFont = static_cast<int16_t>(ce);
    // Works on the caret's font: the changed face needs a font entry of its own, so the caret's
    // index changes while the size stays at 10 pt.
    CHECK(CharFormatOnInputLangChange(doc.e, RUSSIAN_CHARSET, 0) == 0);
    const uint16_t cyrillic = static_cast<uint16_t>(doc.rec.CaretFont);
    CHECK(cyrillic != ce);
    CHECK(bed.Face(cyrillic) == "Arial CYR");
    CHECK(bed.Entry(cyrillic).size == Tens);
    CHECK(FontTableGet(doc.e, cyrillic)->printer.font.lfCharSet == RUSSIAN_CHARSET);
}

TEST_CASE("style bits and a colour reach the selection, or the caret alone without one") {
    FormatBed bed(true);
    DocFixture& doc = bed.doc;
    SUBCASE("over a selection the runs change and the parent hears of it") {
        const LineRef line = doc.AppendLine("abcdef");
        doc.PlaceCaret(0, 6);
        // Columns 2 to 4 of a six-byte line, so the run is cut into 2 + 2 + 2 and the middle one
        // turns bold and red.
        doc.rec.Selection.first = {2, 0};
        doc.rec.Selection.second = {4, 0};
        doc.rec.States.Set(State::HasSelection);
        CHECK(SelSetCharAttr(doc.e, Bold, 0x0000FF) == 1);
        const std::vector<RunSpec> runs = doc.Runs(line);
        REQUIRE(runs.size() == 3);
        // Colour 5 is the entry for 0x0000FF, and font 1 is the bold that the bed entered, so no
        // further font was needed.
        CHECK(runs[1] == Text(2, Bold, 5, 1));
        CHECK(runs[0] == Text(2));
        CHECK(doc.Notifications().back() == VXN_STYLECHANGED);
        CHECK_DOC_SOUND(doc.e);
    }
    SUBCASE("without a selection only the caret changes, and 255 keeps the style") {
        doc.AppendLine("abc");
        doc.PlaceCaret(0, 1);
        // Both shift bits are passed at once; 0x10 is kept and 0x20 dropped, so the caret never
        // holds both.
        CHECK(SelSetCharAttr(doc.e, 0x10 | 0x20 | Bold, static_cast<LPARAM>(-1)) == 1);
        CHECK(doc.rec.CaretStyle == (Bold | 0x10));  // lowering wins over raising
        // As a set of bits 255 would mean every style at once; here it means that the style is
        // left alone.
        CHECK(SelSetCharAttr(doc.e, 255, static_cast<LPARAM>(-1)) == 1);
        CHECK(doc.rec.CaretStyle == (Bold | 0x10));
        CHECK(doc.rec.States.Has(State::Modified));
        // Without a selection the document is still marked as modified, but no style notification
        // goes out.
        CHECK(std::count(doc.Notifications().begin(), doc.Notifications().end(), VXN_STYLECHANGED) == 0);
    }
    SUBCASE("refused while the field editor is open") {
        // The call is refused as a whole: it returns 0 and the bold bit does not reach the caret.
        doc.rec.States.Set(State::FieldEditorOpen);
        CHECK(SelSetCharAttr(doc.e, Bold, 0) == 0);
        CHECK(doc.rec.CaretStyle == 0);
    }
}

}  // namespace kvrtc
