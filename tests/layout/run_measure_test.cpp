// Measuring runs: blanks shown as dots, decimal alignment points, field sizes and texts
// of several lines.
#include <doctest/doctest.h>

#include <kvrtc/tab_bar.h>

#include <string>
#include <vector>

#include "layout/run_measure.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/tab_table.h"
#include "support/layout_bed.h"

namespace kvrtc {
namespace {

using test::LayoutBed;
using test::Text;

// The span points into the string's own buffer, so the string must outlive it. A temporary passed
// straight into a call, as below, lives until that call's full expression ends.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Measures the line's first run in a mode.
RunMeasureResult MeasureFirstRun(LayoutBed& bed, LineRef ref, MeasureMode mode, int32_t limit = 0) {
    // The line and its text stay locked until RunMeasure has returned, because the MeasureLine is
    // built from both.
    auto line = LockLine(bed.e(), ref);
    REQUIRE(line);
    const TextLock text = LockLineText(bed.e(), *line);
    RunWalker run(bed.e(), *line);
    REQUIRE(run);
    const MeasureLine m{bed.e(), test::BedRatioX, *line, text.Bytes()};
    return RunMeasure(m, *run, {0, 0, 0}, 0xFFFF, limit, mode);
}

TEST_CASE("shown blanks measure as their dot and still break the line") {
    LayoutBed bed;
    const LineRef ref = bed.doc.AppendLine("   ");
    const FontRecord* font = FontTableGet(bed.e(), 0);
    REQUIRE(font);
    bed.doc.rec.Options.Set(Option::ShowSpaces);
    const RunMeasureResult r = MeasureFirstRun(bed, ref, MeasureMode::Plain);
    // The width tables are indexed by byte, and 0xB7 is the dot's entry. Comparing with three dots
    // rather than three blanks shows that the option reaches both the printer and the screen
    // widths.
    CHECK(r.printer == 3 * font->printer.widths[0xB7]);
    CHECK(r.screen == 3 * font->screen.widths[0xB7]);
    // The limit is far wider than three dots, so the break found comes from the blanks and not
    // from running out of room.
    const RunMeasureResult fit = MeasureFirstRun(bed, ref, MeasureMode::Fit, 100000);
    // In this mode the break is one above the offset 3 that follows the blanks, whereas the
    // decimal case below uses breakPos as a plain index into the text.
    CHECK(fit.breakPos == 4);  // after the third blank
}

TEST_CASE("the decimal point is the separator after a number, else the end of its last digit") {
    struct Case {
        std::string text;
        uint16_t position;
    };
    // "123,45" gives 3, the index of its comma. "12" has no separator and gives 1, the index of
    // its last digit. A separator with no digit before it still counts, at 0.
    for (const Case& c : {Case{"123,45", 3}, Case{"abc", NoDecimalPosition}, Case{"12", 1}, Case{",5", 0}}) {
        CAPTURE(c.text);
        LayoutBed bed;
        bed.doc.rec.DecimalSep = ',';
        const LineRef ref = bed.doc.AppendLine(c.text);
        const RunMeasureResult r = MeasureFirstRun(bed, ref, MeasureMode::Decimal);
        CHECK(r.breakPos == c.position);
        // The sentinel must be ruled out before it is used as an index. "12" is skipped too, as
        // its byte 1 is a digit; for "123,45" the width expected is that of "123".
        if (c.position != NoDecimalPosition && c.text[c.position] == ',')
            CHECK(r.decimalPrinter == bed.PrinterWidth(0, c.text.substr(0, c.position)));
    }
}

TEST_CASE("a fixed-size field of 600 printer pixels is 96 pixels on a 96 dpi screen") {
    LayoutBed bed;
    const LineRef ref = bed.doc.AppendLine("\x01", {test::RunSpec{12, 1, 0, 0, 0, 600}});
    auto line = LockLine(bed.e(), ref);
    REQUIRE(line);
    RunWalker run(bed.e(), *line);
    REQUIRE(run);
    // 96 pixels at 96 dpi are one inch, so the bed's ratio takes 600 printer pixels to the inch:
    // 600 * 96 / 600 = 96.
    const Widths w = RunMeasureField(bed.e(), test::BedRatioX, *run);
    CHECK(w.printer == 600);
    CHECK(w.screen == 96);
}

TEST_CASE("a text of several lines: CR ends a line, LF is skipped, every line takes a byte") {
    LayoutBed bed;
    const FontRecord& font = *FontTableGet(bed.e(), 0);
    // With a limit of 0 nothing wraps: only the CR splits the text, into "a" and "bcd".
    const WrapTextSize two = LayoutWrapTextMeasure(font, Bytes("a\r\nbcd"), 0, 0);
    CHECK(two.lines == 2);
    CHECK(two.widestPrinter == bed.PrinterWidth(0, "bcd"));
    // A limit narrower than any byte still moves on, one byte a line.
    CHECK(LayoutWrapTextMeasure(font, Bytes("abc"), 0, 1).lines == 3);
    // A wrapped line ends at its last blank.
    const WrapTextSize wrapped = LayoutWrapTextMeasure(font, Bytes("aa bb"), 0, bed.PrinterWidth(0, "aa b"));
    // The second "b" passes the limit, so the break goes back to the blank and the lines are "aa "
    // and "bb". The blank counts in the width.
    CHECK(wrapped.lines == 2);
    CHECK(wrapped.widestPrinter == bed.PrinterWidth(0, "aa "));
    // The count stops at 255.
    CHECK(LayoutWrapTextMeasure(font, Bytes(std::string(300, '\r')), 0, 0).lines == 255);
}

TEST_CASE("a tab reaches a left stop, or aligns the text after it on a right, centre or decimal stop") {
    struct Case {
        uint8_t kind;
        const char* after;    // the text that follows the tab
        const char* aligned;  // the part of it that stands left of the stop
        bool centred;
    };
    constexpr int32_t Stop = 2000;
    // On a decimal stop a text without digits stands wholly left of the stop, just as on a right
    // stop.
    for (const Case& c : {Case{TAB_LEFT, "12,5", "", false}, Case{TAB_RIGHT, "12,5", "12,5", false},
                          Case{TAB_CENTER, "1234", "1234", true}, Case{TAB_DECIMAL, "12,5", "12", false},
                          Case{TAB_DECIMAL, "abc", "abc", false}}) {
        CAPTURE(int{c.kind});
        CAPTURE(c.after);
        LayoutBed bed;
        bed.doc.rec.DecimalSep = ',';
        const std::string text = std::string("ab\t") + c.after;
        const uint16_t after = static_cast<uint16_t>(std::string(c.after).size());
        const LineRef ref =
            bed.doc.AppendLine(text, {Text(2), test::Tab(), Text(after)}, test::ParagraphEnd | 0x0080);
        TabList list;
        REQUIRE(list.InsertSorted(TabEntry{Stop, 0, c.kind, 0}));
        bool failed = false;
        const PageHandle table = TabTableWrite(bed.doc.store, list, failed);
        REQUIRE_FALSE(failed);
        auto line = LockLine(bed.e(), ref);
        REQUIRE(line);
        // The stop is found through the line's own table, so the handle has to be in place before
        // the tab is measured.
        line->tabTable = table;
        const TextLock bytes = LockLineText(bed.e(), *line);
        RunWalker run(bed.e(), *line);
        // The walker starts on the "ab" run; one step brings it to the tab.
        REQUIRE(run.Next());
        const MeasureLine m{bed.e(), test::BedRatioX, *line, bytes.Bytes()};
        const int32_t x = bed.PrinterWidth(0, "ab");
        const int32_t aligned = bed.PrinterWidth(0, c.aligned);
        // The tab fills what is left between x and the aligned text. If "ab" took 300 and "12"
        // took 200, the tab would be 2000 - 200 - 300 = 1500 wide.
        const int32_t expected = Stop - (c.centred ? aligned / 2 : aligned) - x;
        CHECK(TabMeasureSegment(m, *run, {2, 0, x}) == expected);
    }
}

TEST_CASE("without a stop beyond it a tab goes to the default grid") {
    LayoutBed bed;
    bed.doc.rec.DefTabPx = 500;
    const LineRef ref = bed.doc.AppendLine("ab\tc", {Text(2), test::Tab(), Text(1)});
    auto line = LockLine(bed.e(), ref);
    REQUIRE(line);
    const TextLock bytes = LockLineText(bed.e(), *line);
    RunWalker run(bed.e(), *line);
    REQUIRE(run.Next());
    const MeasureLine m{bed.e(), test::BedRatioX, *line, bytes.Bytes()};
    // From 120 the next grid point is 500, which leaves 380. A tab that starts exactly on 500 goes
    // on to 1000, so it never has zero width.
    CHECK(TabMeasureSegment(m, *run, {2, 0, 120}) == 380);
    CHECK(TabMeasureSegment(m, *run, {2, 0, 500}) == 500);
}

}  // namespace
}  // namespace kvrtc
