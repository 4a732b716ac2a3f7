/*
 * Paints documents into a test window and compares the resulting images pixel by pixel. The main
 * check takes one full repaint as the reference and then requires a repaint of a smaller area, or
 * the picture left by an edit, to match it exactly. Documents are either built line by line from
 * runs or pasted as RTF and wrapped by the layout. Options and selections change after the plain
 * image is captured, so a test can first prove that they show. Screenshots are saved along the way
 * and decide no check.
 */
#include <doctest/doctest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "kvrtc/engine_messages.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "kvrtc/tab_bar.h"
#include "kvrtc/tab_records.h"
#include "support/library.h"
#include "support/painted_view.h"
#include "support/test_output.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Paragraph bits that are combined with ParagraphEnd or WrappedLine in one flags word. Justify
// equals Right and Centre together, so alignment is a two-bit value: test it by comparing both
// bits, because a check of the Right bit alone also matches a justified line.
constexpr uint16_t Right = 0x0001, Centre = 0x0002, Justify = 0x0003;
constexpr uint16_t WrappedLine = 0x000C;  // displayed, LINE_LINEBREAK alone
constexpr uint16_t OneAndHalf = 0x0100, Double = 0x0200;
constexpr uint16_t HardPageBreak = 0x0020, SoftPageBreak = 0x0800;
constexpr uint8_t Red = 5, Blue = 1, Green = 3;
constexpr uint8_t Underline = 0x02, Raised = 0x20, Lowered = 0x10;

// A page of mixed text: fonts, sizes, styles, colours, alignments, spacings, tabs.
void BuildSample(PaintedView& view) {
    // Fonts are registered first, because the runs below name them by the returned index. The
    // lengths of a line's runs add up to the length of its text, tabs included: "Plain, bold and
    // red text" has 24 characters, split 7 + 4 + 5 + 3 + 5. Change a string and its run lengths
    // together.
    const uint16_t body = view.Font("Arial", 11);
    const uint16_t bold = view.Font("Arial", 11, Bold);
    const uint16_t underlined = view.Font("Arial", 11, Underline);
    const uint16_t heading = view.Font("Times New Roman", 20, Bold);
    const uint16_t mono = view.Font("Courier New", 10, Italic);
    const uint16_t small = view.Font("Arial", 8);
    view.Line("A heading in Times", {Text(18, Bold, 0, heading)});
    view.Line("Plain, bold and red text", {Text(7, 0, 0, body), Text(4, Bold, 0, bold), Text(5, 0, 0, body),
                                           Text(3, 0, Red, body), Text(5, 0, 0, body)});
    view.Line("Blue underlined mono",
              {Text(5, 0, Blue, body), Text(11, Underline, 0, underlined), Text(4, Italic, Green, mono)});
    // The five runs cut the text into "x", a raised "2", " and H", a lowered "2" and "O", so both
    // baseline shifts sit between unshifted neighbours on one line.
    view.Line("x2 and H2O", {Text(1, 0, 0, body), Text(1, Raised, 0, body), Text(6, 0, 0, body),
                             Text(1, Lowered, 0, body), Text(1, 0, 0, body)});
    view.Line("col\tumn\ttabs",
              {Text(3, 0, 0, body), Tab(), Text(3, 0, 0, body), Tab(), Text(4, 0, 0, body)});
    view.Line("Right aligned", {Text(13, 0, 0, body)}, ParagraphEnd | Right);
    view.Line("Centred line", {Text(12, 0, 0, body)}, ParagraphEnd | Centre);
    // The one line here without a paragraph end. Its flags say that the paragraph goes on, while
    // the next line is justified too but ends its paragraph, so both cases of justified text get
    // painted.
    view.Line("A justified line that wraps at a word ", {Text(38, 0, 0, body)}, WrappedLine | Justify);
    view.Line("Justified but short", {Text(19, 0, 0, body)}, ParagraphEnd | Justify);
    view.Line("One and a half spacing", {Text(22, 0, 0, small)}, ParagraphEnd | OneAndHalf);
    view.Line("Double spacing", {Text(14, 0, 0, small)}, ParagraphEnd | Double);
    // An empty line still has one run, of zero characters, which gives it a font.
    view.Line("", {Text(0, 0, 0, body)});
    view.Line("Ends its page", {Text(13, 0, 0, body)}, ParagraphEnd | HardPageBreak);
    view.Line("Last on a page by pagination", {Text(28, 0, 0, body)}, ParagraphEnd | SoftPageBreak);
    view.Line("On the next page", {Text(16, 0, 0, body)});
}

// Counts the pixels that differ. Images of unequal size give -1, so both kinds of check used here
// fail on them, the one for equality with 0 and the one for more than 0. Two images without pixels
// would count as equal, which is why a caller has to rule out an empty capture first.
int Differences(const WindowImage& a, const WindowImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int count = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) count += a.At(x, y) != b.At(x, y);
    return count;
}

// A screenshot that cannot be taken is only reported in the message; the test goes on and can
// still pass.
void Screenshot(PaintedView& view, const char* name) {
    const WindowImage image = SaveScreenshot(view.Handle(), name);
    MESSAGE("screenshot " << OutputPath(name) << std::string(image.Empty() ? " failed" : ""));
}

}  // namespace

// Doctest runs the case again from the top for each subcase, so each of them starts with a newly
// built view and its own pair of reference images.
TEST_CASE("the view paints mixed text, marks and the selection") {
    PaintedView view(760, 420);
    BuildSample(view);
    view.Show();
    const WindowImage plain = view.FullRepaint();
    REQUIRE_FALSE(plain.Empty());
    Screenshot(view, "view_plain.bmp");

    // Marks and a selection from the middle of line 1 to the middle of line 4.
    view.Send(VXM_SETSHOWTABS, 1);
    view.Send(VXM_SETSHOWRETURNS, 1);
    view.Send(VXM_SETSHOWSPACES, 1);
    // Positions are character first, then line. They are written straight into the record instead
    // of being sent as a message, so the HasSelection state has to be set by hand as well.
    view.Rec().Selection.first = {3, 1};
    view.Rec().Selection.second = {5, 4};
    view.Rec().States.Set(State::HasSelection);
    const WindowImage marked = view.FullRepaint();
    Screenshot(view, "view_marks_selection.bmp");
    // Guards the subcases: if marks and selection left no trace, comparing later repaints with
    // this image would prove nothing about them.
    CHECK(Differences(plain, marked) > 0);

    // The right and bottom edges of a RECT are exclusive, so 37 to 38 is a single pixel column and
    // 60 to 61 a single row. The comparison covers the whole image, not just the area, so paint
    // that spills outside the area fails too.
    SUBCASE("a repaint of any part equals the full repaint") {
        // Bands that cut lines and runs at odd places, the selection's ends among them.
        for (const RECT area : {RECT{0, 0, 760, 420}, RECT{13, 7, 211, 95}, RECT{37, 40, 38, 300},
                                RECT{100, 60, 760, 61}, RECT{250, 0, 620, 420}, RECT{0, 200, 760, 420}}) {
            CAPTURE(area.left);
            CAPTURE(area.top);
            CHECK(Differences(view.RepaintArea(area), marked) == 0);
        }
    }
    SUBCASE("an edit repaints its line and the view below as a full repaint does") {
        view.PlaceCaret(2);
        // Captured after the caret has moved, so that the differences counted below come from the
        // page break and not from the move.
        const WindowImage before = CaptureClient(view.Handle());
        CHECK(view.Send(VXM_TOGGLEPAGEBREAK) == 1);
        // Has to be taken before FullRepaint, which would paint over whatever the edit's own
        // repaint left wrong.
        const WindowImage incremental = CaptureClient(view.Handle());
        CHECK(Differences(before, incremental) > 0);
        CHECK(Differences(incremental, view.FullRepaint()) == 0);
    }
    SUBCASE("shown spaces leave the stored text as it was") {
        CHECK(view.Text(view.LineAt(1)) == "Plain, bold and red text");
    }
}

TEST_CASE("a repaint inverts every range of a selection of several") {
    PaintedView view(300, 80);
    const uint16_t body = view.Font("Arial", 12);
    view.Line("first line", {Text(10, 0, 0, body)});
    view.Line("second line", {Text(11, 0, 0, body)});
    view.Show();
    const WindowImage plain = view.FullRepaint();
    EngineRecord& rec = view.Rec();
    rec.Selection.first = {0, 0};
    rec.Selection.second = {5, 0};
    // Further ranges hang off the first one through an owning pointer. This one covers the first
    // six characters of the second line, beside five of the first line.
    rec.Selection.more = std::make_unique<SelectionRange>();
    rec.Selection.more->first = {0, 1};
    rec.Selection.more->second = {6, 1};
    rec.States.Set(State::HasSelection);
    const WindowImage selected = view.FullRepaint();
    Screenshot(view, "selection_ranges.bmp");
    // The first line starts at y 0, so its height is also the y of the second line's top pixel
    // row. Column 2 lies inside the first character, which both ranges cover.
    const int firstHeight = LockLine(view.E(), view.LineAt(0))->Height();
    // The top row of each line's band is background, inverted where selected.
    for (const int y : {0, firstHeight}) {
        CAPTURE(y);
        CHECK(plain.At(2, y) == RGB(255, 255, 255));
        CHECK(selected.At(2, y) == RGB(0, 0, 0));
    }
    rec.States.Clear(State::HasSelection);
    rec.Selection.more.reset();
}

namespace {

// Every paragraph and character format the layout knows, as a word processor writes it;
// the layout wraps the paragraphs itself.
constexpr char FormatGallery[] =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}{\f2\fmodern Courier New;}})"
    R"({\colortbl;\red192\green0\blue0;\red0\green80\blue200;\red0\green128\blue0;})"
    R"(\pard\f1\fs40\b A heading in Times\b0\par)"
    R"(\pard\f0\fs22 Plain, \b bold\b0 , \i italic\i0 , \ul underlined\ul0 , \cf1 red\cf0 , \cf2 blue\cf0 , )"
    R"({\cf3\b\i green bold italic}, {\f2\fs20 Courier}, {\fs32 large} and {\fs14 small} text.\par)"
    R"(\pard\ql Left aligned: a paragraph long enough to wrap onto a second line within the width )"
    R"(of the text, so that its break shows.\par)"
    R"(\pard\qr Right aligned: a paragraph long enough to wrap onto a second line within the width )"
    R"(of the text, so that its break shows.\par)"
    R"(\pard\qc Centred: a paragraph long enough to wrap onto a second line within the width of )"
    R"(the text, so that its break shows.\par)"
    R"(\pard\qj Justified: a paragraph long enough to wrap onto a second line within the width of )"
    R"(the text, so that its break shows; its last line stays ragged.\par)"
    R"(\pard\sl360\slmult1 One and a half spacing: a paragraph long enough to wrap onto a second )"
    R"(line, so that the spacing shows.\par)"
    R"(\pard\sl480\slmult1 Double spacing: a paragraph long enough to wrap onto a second line, )"
    R"(so that the spacing shows.\par)"
    R"(\pard\li720\ri1440 Indented half an inch from the left and an inch from the right, long )"
    R"(enough to wrap within both.\par)"
    R"(\pard A hanging indent: the first line starts left of the lines that follow it, which )"
    R"(keep to the indent, line after line, to the end of the paragraph.\par)"
    R"(\pard left\tab at one inch\tab right\tab centre\tab 12.345\par)"
    R"(\pard tabs\tab left\tab ended right\tab centred text\tab 3.5\par)"
    R"(\pard Before a page break.\page After the page break.\par})";

// Hands RTF to the engine in a movable global block. The size includes the terminating zero, and
// the block is unlocked before its handle is sent. The block still belongs to this function after
// the message returns, so it is freed here whatever the answer was; the result tells whether the
// engine answered non-zero.
bool PasteRtf(PaintedView& view, const char* rtf) {
    const size_t size = std::strlen(rtf) + 1;
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return false;
    std::memcpy(GlobalLock(block), rtf, size);
    GlobalUnlock(block);
    const LRESULT answer = view.Send(VXM_PASTERTF, 0, reinterpret_cast<LPARAM>(block));
    GlobalFree(block);
    return answer != 0;
}

}  // namespace

TEST_CASE("a wrapped document of every format paints as it is laid out, with marks and highlight") {
    // The RTF converter's window class comes with the library.
    const LoadedLibrary library;
    // The library object is declared before the view and therefore destroyed after it, so the
    // window classes outlast the window.
    REQUIRE(library);
    PaintedView view(700, 640);
    view.Show();
    view.Send(VXM_SETWORDWRAP, 1);
    REQUIRE(PasteRtf(view, FormatGallery));
    // A new text width breaks every paragraph again.
    view.Send(VXM_SETTEXTWIDTHEX, 600);
    EngineRecord& rec = view.Rec();
    // The paragraphs wrapped: more lines than paragraphs.
    CHECK(rec.LineCount > 20);
    view.Send(VXM_SETCARETPOS, 0, 0);
    // A left, a right, a centred and a decimal stop on both tab lines, and a hanging
    // indent on the paragraph before them.
    const int32_t inch = rec.UnitsPerInch;
    // Header and entries lie in one block, as the message expects a pointer to the whole. The
    // header's first number tells how many entries count: the hanging table fills two of the four
    // and leaves the rest zero.
    struct Table {
        TabTableHeader header;
        TabEntry entries[4];
    };
    // Multiplying before dividing keeps the half inches: with 1440 units to the inch, inch * 5 / 2
    // is 3600, whereas inch * (5 / 2) would be 2880.
    const Table stops{{4, 0},
                      {{0, inch, TAB_LEFT, 0},
                       {0, inch * 5 / 2, TAB_RIGHT, 0},
                       {0, inch * 7 / 2, TAB_CENTER, 0},
                       {0, inch * 5, TAB_DECIMAL, 0}}};
    // The first line starts a quarter inch in and the following lines one and a half inches in,
    // which makes the indent hang.
    const Table hanging{{2, 0}, {{0, inch / 4, TAB_INDENT_FIRST, 0}, {0, inch * 3 / 2, TAB_INDENT_LEFT, 0}}};
    // Line numbers count wrapped lines, so 16 falls in the hanging paragraph only with this
    // gallery text, these fonts and this text width.
    view.Send(VXM_SETCARETPOS, 0, 16);
    CHECK(view.Send(VXM_SETTABLIST, 0, reinterpret_cast<LPARAM>(&hanging)) == 1);
    // Below the tab lines: the lines around the page break and the end mark.
    for (const uint32_t below : {4u, 5u}) {
        // Counted from the end, because the new indents can change how many lines the paragraph
        // above takes. The end mark is LineCount - 1 and the two lines around the page break are -
        // 2 and - 3, which leaves - 4 and - 5 for the tab lines.
        view.Send(VXM_SETCARETPOS, 0, rec.LineCount - below);
        CHECK(view.Send(VXM_SETTABLIST, 0, reinterpret_cast<LPARAM>(&stops)) == 1);
    }
    view.Send(VXM_SETCARETPOS, 0, 0);
    // A blinking caret could be in one capture and absent from the next, and would then count as a
    // difference.
    HideCaret(view.Handle());
    const WindowImage plain = view.FullRepaint();
    Screenshot(view, "layout_gallery.bmp");

    view.Send(VXM_SETSHOWTABS, 1);
    view.Send(VXM_SETSHOWRETURNS, 1);
    view.Send(VXM_SETSHOWSPACES, 1);
    rec.Selection.first = {6, 1};
    rec.Selection.second = {20, 4};
    rec.States.Set(State::HasSelection);
    const WindowImage marked = view.FullRepaint();
    Screenshot(view, "layout_gallery_marks.bmp");
    CHECK(Differences(plain, marked) > 0);
    // Any band of it painted alone agrees with the whole.
    for (const RECT area : {RECT{0, 0, 700, 640}, RECT{31, 17, 403, 260}, RECT{0, 300, 700, 301},
                            RECT{350, 0, 351, 640}, RECT{120, 420, 690, 640}}) {
        CAPTURE(area.top);
        // The reference is the marked image, so each band has to reproduce marks, highlight and
        // tab alignment even where its edge cuts through a character.
        CHECK(Differences(view.RepaintArea(area), marked) == 0);
    }
}
