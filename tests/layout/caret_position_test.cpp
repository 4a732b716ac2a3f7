// Columns and screen x: round trips over aligned, justified and mixed-font lines, the
// half of a character a click falls in, columns past the end, and line heights.
#include <doctest/doctest.h>

#include <string>

#include "layout/caret_position.h"
#include "layout/layout_messages.h"
#include "layout/layout_printer.h"
#include "layout/line_height.h"
#include "store/line_access.h"
#include "support/layout_bed.h"

namespace kvrtc {
namespace {

using test::LayoutBed;
using test::Text;

constexpr uint16_t Flag(LineFlag f) { return static_cast<uint16_t>(f); }
constexpr uint16_t Soft = Flag(LineFlag::Displayed) | Flag(LineFlag::LineBreak);

struct Bed {
    LayoutBed bed;
    uint16_t serif = bed.Font("Times New Roman", 56, test::Bold);
    Engine& e() { return bed.e(); }
    // A line of two fonts with the given alignment, and a paragraph end after it.
    LineRef Line(const std::string& text, uint16_t flags) {
        const auto half = static_cast<uint16_t>(text.size() / 2);
        const LineRef ref = bed.doc.AppendLine(
            text, {Text(half), Text(static_cast<uint16_t>(text.size() - half), 0, 0, serif)}, flags);
        if (!(flags & Flag(LineFlag::HardEnd))) bed.doc.AppendLine("end");
        bed.SetWidth(3000);
        return ref;
    }
};

TEST_CASE("column to x and back gives the column, for every alignment") {
    for (const uint16_t align : {uint16_t{0}, uint16_t{1}, uint16_t{2}, uint16_t{3}}) {
        CAPTURE(align);
        Bed b;
        const LineRef ref = b.Line("some words, Wide ones ", Soft | align);
        auto line = LockLine(b.e(), ref);
        REQUIRE(line);
        int32_t previous = INT32_MIN;
        for (uint16_t column = 0; column <= line->usedLen; ++column) {
            CAPTURE(column);
            const int32_t x = LayoutColumnToX(b.e(), ref, *line, column);
            CHECK(x > previous);
            previous = x;
            CHECK(LayoutXToColumn(b.e(), ref, *line, x, false) == column);
            if (column < line->usedLen) {
                const int32_t next = LayoutColumnToX(b.e(), ref, *line, static_cast<uint16_t>(column + 1));
                // A point inside the character: its left half before it, its right half after.
                if (next - x >= 4) {
                    CHECK(LayoutXToColumn(b.e(), ref, *line, x + 1, false) == column);
                    CHECK(LayoutXToColumn(b.e(), ref, *line, next - 1, false) == column + 1);
                }
                CHECK(LayoutXToColumn(b.e(), ref, *line, x + 1, true) == column);
            }
        }
    }
}

TEST_CASE("the document start is column 0, or 1 after an own-text field of no width") {
    struct Case {
        uint16_t width;  // of the field that starts the line
        uint16_t column;
    };
    for (const Case c : {Case{0, 1}, Case{300, 0}}) {
        CAPTURE(c.width);
        LayoutBed bed;
        test::RunSpec field = test::Field(12);
        field.width = c.width;
        bed.doc.AppendLine(
            "\x01"
            "ab",
            {field, Text(2)});
        bed.doc.PlaceCaret(0, 2);
        bed.doc.rec.CaretLine = 5;  // stale values the move replaces
        CaretToDocStart(bed.e(), false);
        CHECK(bed.doc.rec.CaretLine == 0);
        CHECK(bed.doc.rec.CaretLineRef == bed.doc.LineAt(0));
        CHECK(bed.doc.rec.CaretColumn == c.column);
    }
    LayoutBed bed;
    bed.doc.AppendLine("ab");
    bed.doc.PlaceCaret(0, 2);
    CaretToDocStart(bed.e(), false);
    CHECK(bed.doc.rec.CaretColumn == 0);
}

TEST_CASE("x far left is column 0, far right the end or, under x, columns past it") {
    Bed b;
    const LineRef ref = b.Line("abc", test::ParagraphEnd);
    auto line = LockLine(b.e(), ref);
    REQUIRE(line);
    CHECK(LayoutXToColumn(b.e(), ref, *line, -5000, false) == 0);
    CHECK(LayoutXToColumn(b.e(), ref, *line, -5000, true) == 0);
    CHECK(LayoutXToColumn(b.e(), ref, *line, 5000, false) == 3);
    // Past the end each column is a blank wide.
    const int32_t beyond = LayoutColumnToX(b.e(), ref, *line, 6);
    const int32_t blank = beyond - LayoutColumnToX(b.e(), ref, *line, 5);
    CHECK(blank > 0);
    CHECK(beyond - LayoutColumnToX(b.e(), ref, *line, 3) == 3 * blank);
    CHECK(LayoutXToColumn(b.e(), ref, *line, beyond + 1, true) == 6);
}

TEST_CASE("alignment shifts a line by its free space, never to the left of its start") {
    struct Case {
        uint16_t align;
        int32_t right;  // the text width, the lines' right indent
        bool fits;
    };
    for (const Case c :
         {Case{1, 3000, true}, Case{2, 3000, true}, Case{1, 200, false}, Case{2, 200, false}}) {
        CAPTURE(c.align);
        CAPTURE(c.right);
        Bed b;
        const LineRef ref = b.Line("centre and right", test::ParagraphEnd | c.align);
        b.bed.SetWidth(static_cast<int16_t>(c.right));
        auto line = LockLine(b.e(), ref);
        REQUIRE(line);
        const Widths width = LayoutLineWidth(b.e(), *line, line->usedLen);
        const Widths offset = LayoutAlignOffset(b.e(), ref, *line);
        if (!c.fits) {
            CHECK(offset.printer == 0);
            CHECK(offset.screen == 0);
            continue;
        }
        CHECK(offset.printer == (c.align == 1 ? c.right - width.printer - 1 : (c.right - width.printer) / 2));
        CHECK(LayoutColumnToX(b.e(), ref, *line, 0) == offset.screen);
    }
}

TEST_CASE("a justified line's blanks fill it to the right indent; its natural width stays") {
    Bed b;
    const LineRef justified = b.Line("stretch these few words ", Soft | 3);
    const LineRef plain = b.Line("stretch these few words ", Soft);
    auto j = LockLine(b.e(), justified);
    auto p = LockLine(b.e(), plain);
    REQUIRE(j);
    REQUIRE(p);
    const int32_t right = ScreenFromPrinterX(3000, test::BedRatioX);
    CHECK(LayoutColumnToX(b.e(), justified, *j, j->usedLen) == right);
    CHECK(LayoutColumnToX(b.e(), plain, *p, p->usedLen) < right);
    CHECK(LayoutLineWidth(b.e(), *j, j->usedLen).printer == LayoutLineWidth(b.e(), *p, p->usedLen).printer);
    // The last line of a paragraph is not stretched.
    const LineRef last = b.Line("stretch these few words", test::ParagraphEnd | 3);
    auto l = LockLine(b.e(), last);
    REQUIRE(l);
    CHECK(LayoutColumnToX(b.e(), last, *l, l->usedLen) < right);
}

TEST_CASE("a justified line's blanks share the space evenly, none below its own width") {
    Bed b;
    const LineRef ref = b.Line("a b c d e f g h i j k l m n o p q r s t u v w x y z end ", Soft | 3);
    auto line = LockLine(b.e(), ref);
    REQUIRE(line);
    int checked = 0;
    for (int16_t width = 1800; width <= 3000; width += 7) {
        CAPTURE(width);
        b.bed.SetWidth(width);
        JustifyTable table;
        LayoutJustifyLine(b.e(), *line, table);
        REQUIRE(table.entries.size() == 26);  // not the one that ends the line
        if (table.screenSpace < 0 || table.printerSpace < 0) continue;
        ++checked;
        int64_t screen = 0, printer = 0;
        for (const JustifyEntry& entry : table.entries) {
            CAPTURE(entry.position);
            CHECK(entry.stretchedScreen >= entry.screen);
            CHECK(entry.stretchedPrinter >= entry.printer);
            // Within a pixel of its proportional share.
            CHECK(entry.stretchedScreen - entry.screen <=
                  table.screenSpace * entry.screen / table.screenSum + 1);
            CHECK(entry.stretchedPrinter - entry.printer <=
                  table.printerSpace * entry.printer / table.printerSum + 1);
            screen += entry.stretchedScreen;
            printer += entry.stretchedPrinter;
        }
        CHECK(screen == table.screenSum + table.screenSpace);
        CHECK(printer == table.printerSum + table.printerSpace);
    }
    CHECK(checked > 50);
}

TEST_CASE("line heights follow spacing, page breaks and raised or lowered text") {
    Bed b;
    const auto height = [&](uint16_t flags, uint8_t style) {
        const LineRef ref = b.bed.doc.AppendLine("Xy", {Text(2, style)}, test::ParagraphEnd | flags);
        auto line = LockLine(b.e(), ref);
        REQUIRE(line);
        CalcLineHeight(b.e(), *line);
        return std::pair{int{line->ascent}, int{line->descent}};
    };
    const auto [ascent, descent] = height(0, 0);
    CHECK(ascent > 0);
    CHECK(height(Flag(LineFlag::PageBreak), 0).second == descent + PageBreakMarkHeight);
    CHECK(height(0, 0x20).first > ascent);
    CHECK(height(0, 0x10).second > descent);
    const auto [a2, d2] = height(0x0200, 0);  // double spacing
    CHECK(a2 + d2 == std::max(ascent + descent, 2 * b.bed.doc.rec.Pt12Height));

    // In printer pixels: double spacing at 600 dpi makes a 10-point line 200 high.
    const LineRef ref = b.bed.doc.AppendLine("Xy", {Text(2)}, test::ParagraphEnd | 0x0200);
    auto line = LockLine(b.e(), ref);
    REQUIRE(line);
    const PrinterLineHeight printed = LayoutLineHeight(b.e(), *line);
    CHECK(printed.height == 200);
    CHECK(printed.extra > 0);
    line->flags |= Flag(LineFlag::Hidden);
    CHECK(LayoutLineHeight(b.e(), *line).height == 0);
    b.bed.doc.rec.Modes.Set(Mode::ShowHidden);
    CHECK(LayoutLineHeight(b.e(), *line).height == 200);
    line->flags |= Flag(LineFlag::Collapsed);
    CHECK(LayoutLineHeight(b.e(), *line).height == 0);
}

TEST_CASE("the text height sums height and spacing extra of the lines, less hidden ones") {
    Bed b;
    const LineRef doubled = b.bed.doc.AppendLine("Xy", {Text(2)}, test::ParagraphEnd | 0x0200);
    const LineRef single = b.bed.doc.AppendLine("Xy", {Text(2)});
    LineRecord first = *LockLine(b.e(), doubled);
    const PrinterLineHeight d = LayoutLineHeight(b.e(), first);
    const PrinterLineHeight s = LayoutLineHeight(b.e(), *LockLine(b.e(), single));
    REQUIRE(d.extra > 0);
    // The extra is part of the height and counted once more; the end mark's line is left out.
    CHECK(LayoutTextHeight(b.e()) == int64_t{d.height} + d.extra + s.height);
    LockLine(b.e(), single)->flags |= Flag(LineFlag::Collapsed);
    CHECK(LayoutTextHeight(b.e()) == int64_t{d.height} + d.extra);
}

}  // namespace
}  // namespace kvrtc
