// Walking over lines by distance, by count and to the next shown line.
#include <doctest/doctest.h>

#include "store/line_access.h"
#include "store/line_level.h"
#include "store/line_walk.h"
#include "support/doc_fixture.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

constexpr uint16_t Hidden = 0x0010;  // a paragraph end without the displayed bit
constexpr uint16_t Collapsed = ParagraphEnd | 0x0400;
constexpr uint16_t PageEnd = ParagraphEnd | 0x0020;

// Lines 0..5 of heights 10, 20, (hidden), 30 ending a page, 40 (collapsed), 50; then the
// last line, 0 high.
struct Walks {
    DocFixture doc;
    std::vector<LineRef> lines;
    Walks() {
        lines.push_back(doc.AppendLine("0", {}, ParagraphEnd, 10, 0));
        lines.push_back(doc.AppendLine("1", {}, ParagraphEnd, 20, 0));
        lines.push_back(doc.AppendLine("2", {}, Hidden, 99, 0));
        lines.push_back(doc.AppendLine("3", {}, PageEnd, 30, 0));
        lines.push_back(doc.AppendLine("4", {}, Collapsed, 40, 0));
        lines.push_back(doc.AppendLine("5", {}, ParagraphEnd, 50, 0));
        lines.push_back(LastLineRef);
    }
};

}  // namespace

TEST_CASE("a walk by distance adds the heights of shown lines and counts records and page ends") {
    struct Case {
        uint32_t from;
        int32_t distance;
        uint32_t reached;
        int32_t lines;
        int32_t pages;
        int32_t remainder;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0, 9},        // the start line counts first
        {0, 25, 1, 1, 0, 5},       // 10 + 20
        {0, 60, 3, 3, 0, 0},       // passes the hidden line
        {0, 61, 5, 5, 1, 49},      // passes the collapsed line and the page end
        {0, 1000, 6, 6, 1, -890},  // stops at the last line, which has no height here
        {5, -1, 3, -2, -1, 29},    // backward from the line after, onto the page end
        {5, -35, 1, -4, -1, 15},  {1, -100, 0, -1, 0, -90},  // the document above runs out
        {0, -5, 0, 0, 0, -5},
    };
    for (const Case& c : cases) {
        CAPTURE(c.from);
        CAPTURE(c.distance);
        Walks w;
        LineStep step;
        CHECK_FALSE(PosStepLines(w.doc.e, w.lines[c.from], c.distance, step, false));
        CHECK(step.line == w.lines[c.reached]);
        CHECK(step.lines == c.lines);
        CHECK(step.pages == c.pages);
        CHECK(step.remainder == c.remainder);
    }
}

TEST_CASE("collapsed lines count as shown when the option shows them") {
    Walks w;
    w.doc.rec.Options.Set(Option::ShowCollapsed);
    LineStep step;
    PosStepLines(w.doc.e, w.lines[0], 61, step, false);
    CHECK(step.line == w.lines[4]);
    CHECK(step.remainder == 39);
}

TEST_CASE("a walk by count steps records and reports shown lines with the height between") {
    struct Case {
        uint32_t from;
        int32_t count;
        bool allLines;
        int32_t result;
        uint32_t reached;
        int32_t pages;
        int64_t height;
    };
    const Case cases[] = {
        {0, 2, false, 1, 1, 0, 10},  // line 2 is not shown: line 1 is reported
        {0, 2, true, 2, 2, 0, 30},      {0, 4, false, 3, 3, 0, 30},
        {0, 5, false, 5, 5, 1, 60},   // off the page end, past the collapsed line
        {0, 99, true, 6, 6, 1, 110},  // stops at the last line
        {5, -2, false, -2, 3, -1, -30}, {3, -9, false, -3, 0, 0, -30},  // stops at the first line
    };
    for (const Case& c : cases) {
        CAPTURE(c.from);
        CAPTURE(c.count);
        Walks w;
        CountStep step;
        CHECK(PosStepLineCount(w.doc.e, w.lines[c.from], c.count, step, c.allLines) == c.result);
        CHECK(step.line == w.lines[c.reached]);
        CHECK(step.pages == c.pages);
        CHECK(step.height.value == c.height);
    }
}

TEST_CASE("the neighbouring shown line is found past hidden lines, counting lines and pages") {
    Walks w;
    LineRef line;
    uint32_t number = 3;
    uint16_t page = 0;
    CHECK(PosStepVisibleLine(w.doc.e, w.lines[3], line, number, page, false));
    CHECK(line == w.lines[1]);
    CHECK(number == 1);
    CHECK(page == 0);
    number = 3;
    CHECK(PosStepVisibleLine(w.doc.e, w.lines[3], line, number, page, true));
    CHECK(line == w.lines[5]);
    CHECK(number == 5);
    CHECK(page == 1);
    number = 0;
    CHECK_FALSE(PosStepVisibleLine(w.doc.e, w.lines[0], line, number, page, false));
    CHECK(line == w.lines[0]);
    CHECK_FALSE(PosStepVisibleLine(w.doc.e, LastLineRef, line, number, page, true));
    w.doc.PlaceCaret(5);
    CHECK(PosStepVisibleLine(w.doc.e, line, number, page, true));  // from the caret line
    CHECK(line == LastLineRef);
}

TEST_CASE("the outline classifier answers by kind and level") {
    struct Case {
        uint8_t kind;
        uint8_t lineLevel;
        uint8_t askedLevel;
        uint8_t answer;
    };
    const Case cases[] = {
        {0, 3, 0, 0}, {9, 0, 0, 9},                // no outline, and kinds it does not know
        {1, 0, 0, 1}, {1, 3, 2, 0}, {1, 2, 2, 1},  // a heading deeper than asked drops out
        {2, 5, 1, 2}, {3, 0, 4, 3},                // kinds 2 and 3 answer themselves
        {4, 2, 2, 0}, {5, 1, 2, 5}, {7, 0, 0, 7},  // at or below the level asked: 0
        {6, 3, 2, 0}, {6, 2, 2, 1}, {6, 9, 0, 1},
    };
    for (const Case& c : cases) {
        CAPTURE(int{c.kind});
        CAPTURE(int{c.lineLevel});
        CAPTURE(int{c.askedLevel});
        LineRecord line{};
        line.outlineKind = c.kind;
        line.outlineLevel = c.lineLevel;
        uint8_t level = 0xFF;
        CHECK(LineTestLevel(line, c.askedLevel, &level) == c.answer);
        CHECK(level == c.lineLevel);
    }
}

TEST_CASE("with the outline filter a walk stops at a heading and goes on past kind 2") {
    Walks w;
    w.doc.rec.Views.Set(View::LevelFilter);
    if (auto line = LockLine(w.doc.e, w.lines[1])) line->outlineKind = OUTLINE_KIND2;
    if (auto line = LockLine(w.doc.e, w.lines[3])) line->outlineKind = OUTLINE_HEADING;
    LineStep step;
    CHECK(PosStepLines(w.doc.e, w.lines[0], 1000, step, true));
    CHECK(step.line == w.lines[3]);
    // Without the filter the same walk runs to the end of the document.
    CHECK_FALSE(PosStepLines(w.doc.e, w.lines[0], 1000, step, false));
    CHECK(step.line == LastLineRef);
}
