// Wrapping a long paragraph of many runs costs time in proportion to its size: the run
// visits of measuring and moving lines are counted while paragraphs of growing size are
// wrapped, and each line's height must still be what measuring it afresh gives.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "layout/line_height.h"
#include "layout/reformat.h"
#include "layout/run_visits.h"
#include "store/line_access.h"
#include "support/layout_bed.h"

namespace kvrtc {
namespace {

constexpr uint16_t RunBytes = 10;

// Visits made wrapping one paragraph of `bytes` bytes, a run per ten, with the caret at
// its end as after pasting it. The large fonts come first, so the tail's height falls as
// the paragraph is broken.
uint64_t WrapVisits(size_t bytes) {
    test::LayoutBed bed;
    const uint16_t fonts[] = {bed.Font("Times New Roman", 80, test::Bold), bed.Font("Arial", 64),
                              bed.Font("Courier New", 40), bed.Font("Arial", 32, test::Italic)};
    std::string text;
    std::vector<test::RunSpec> runs;
    const size_t count = bytes / RunBytes;
    for (size_t i = 0; i < count; ++i) {
        text += "word wrap ";
        const size_t half = i * 2 < count ? 0 : 2;
        runs.push_back(test::Text(RunBytes, 0, 0, fonts[half + i % 2]));
    }
    bed.doc.AppendLine(text, runs);
    bed.doc.PlaceCaret(0, static_cast<uint16_t>(text.size()));
    bed.MeasureHeights();
    bed.SetWidth(1800);

    const uint64_t before = LayoutRunVisits();
    REQUIRE(FmtReformatCaret(bed.e(), FmtCaretMode::Paragraph) == 1);
    const uint64_t visits = LayoutRunVisits() - before;

    // Every height is the one a fresh measurement gives, and the document's height their sum.
    uint32_t lines = 0;
    for (LineWalker walk(bed.e(), bed.doc.LineAt(0)); walk; walk.Next()) {
        const int height = walk->Height();
        CHECK(CalcLineHeight(bed.e(), *walk) == 0);
        CHECK(walk->Height() == height);
        ++lines;
        if (walk.IsLast()) break;
    }
    CHECK(lines > bytes / 100);
    const auto docHeight = bed.doc.rec.DocHeight;
    bed.MeasureHeights();
    CHECK(bed.doc.rec.DocHeight == docHeight);
    CHECK(bed.doc.rec.CaretLine == lines - 2);
    return visits;
}

TEST_CASE("wrapping a paragraph of many runs visits them in linear number") {
    uint64_t previous = 0;
    for (const size_t kilobytes : {2, 4, 8, 16}) {
        const uint64_t visits = WrapVisits(kilobytes * 1024);
        MESSAGE(kilobytes << " KB: " << visits << " run visits");
        // Twice the text takes about twice the visits; a cost per break that grows with
        // the tail left behind would take about four times.
        if (previous != 0) CHECK(visits < previous * 5 / 2);
        previous = visits;
    }
}

}  // namespace
}  // namespace kvrtc
