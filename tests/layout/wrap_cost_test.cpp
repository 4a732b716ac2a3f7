// Wrapping a long paragraph of many runs costs time in proportion to its size: the run
// visits of measuring and moving lines, and the bytes moved between lines, are counted
// while paragraphs of growing size are wrapped, and each line's height must still be what
// measuring it afresh gives.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "layout/line_height.h"
#include "layout/reformat.h"
#include "layout/layout_counters.h"
#include "store/line_access.h"
#include "support/layout_bed.h"

namespace kvrtc {
namespace {

constexpr uint16_t RunBytes = 10;

struct WrapCost {
    uint64_t runVisits = 0;
    uint64_t bytesMoved = 0;
};

// Where the paragraph stands: before the last line, or as the last line itself, whose
// records trade places as it is broken so that it keeps the end mark.
enum class Place { Inner, Last };

// Wraps one paragraph of `bytes` bytes, a run per ten, with the caret at its end as after
// pasting it, and answers what that cost. The paragraph falls through `sizes` fonts from
// the largest, alternating with a small one, so the height of the tail left after each
// break falls step by step.
WrapCost Wrap(size_t bytes, int sizes, Place place = Place::Inner) {
    test::LayoutBed bed;
    std::vector<uint16_t> fonts;
    fonts.reserve(static_cast<size_t>(sizes));
    for (int i = 0; i < sizes; ++i) fonts.push_back(bed.Font("Arial", static_cast<uint16_t>(120 - 4 * i)));
    const uint16_t small = bed.Font("Courier New", 24, test::Italic);
    std::string text;
    std::vector<test::RunSpec> runs;
    const size_t count = bytes / RunBytes;
    for (size_t i = 0; i < count; ++i) {
        text += "word wrap ";
        const uint16_t font = i % 2 ? small : fonts[i * fonts.size() / count];
        runs.push_back(test::Text(RunBytes, 0, 0, font));
    }
    if (place == Place::Inner) {
        bed.doc.AppendLine(text, runs);
        bed.doc.PlaceCaret(0, static_cast<uint16_t>(text.size()));
    } else {
        text += '\xA4';
        runs.back().length++;
        bed.doc.SetLastLine(text, runs);
        bed.doc.PlaceCaret(0, static_cast<uint16_t>(text.size() - 1));
    }
    bed.MeasureHeights();
    bed.SetWidth(1800);

    const uint64_t visitsBefore = LayoutRunVisits();
    const uint64_t bytesBefore = LayoutBytesMoved();
    REQUIRE(FmtReformatCaret(bed.e(), FmtCaretMode::Paragraph) == 1);
    const WrapCost cost{LayoutRunVisits() - visitsBefore, LayoutBytesMoved() - bytesBefore};

    // Every height is the one a fresh measurement gives, and the document's height their sum.
    uint32_t lines = 0;
    std::string wrapped;
    for (LineWalker walk(bed.e(), bed.doc.LineAt(0)); walk; walk.Next()) {
        const int height = walk->Height();
        CHECK(CalcLineHeight(bed.e(), *walk) == 0);
        CHECK(walk->Height() == height);
        wrapped += bed.doc.Text(walk.Ref());
        ++lines;
        if (walk.IsLast()) break;
    }
    CHECK(lines > bytes / 100);
    CHECK(wrapped.substr(0, text.size()) == text);
    const auto docHeight = bed.doc.rec.DocHeight;
    bed.MeasureHeights();
    CHECK(bed.doc.rec.DocHeight == docHeight);
    CHECK(bed.doc.rec.LineCount == lines);
    // The caret stays at the end of the text, on the last line it fills.
    CHECK(bed.doc.rec.CaretLine == (place == Place::Inner ? lines - 2 : lines - 1));
    CHECK(bed.doc.rec.CaretLineRef == bed.doc.LineAt(bed.doc.rec.CaretLine));
    return cost;
}

TEST_CASE("wrapping a paragraph of many runs visits them in linear number") {
    uint64_t previous = 0;
    for (const size_t kilobytes : {2, 4, 8, 16}) {
        const uint64_t visits = Wrap(kilobytes * 1024, 4).runVisits;
        MESSAGE(kilobytes << " KB: " << visits << " run visits");
        // Twice the text takes about twice the visits; a cost per break that grows with
        // the tail left behind would take about four times.
        if (previous != 0) CHECK(visits < previous * 5 / 2);
        previous = visits;
    }
}

TEST_CASE("a paragraph whose height falls through many font sizes keeps exact heights as it wraps") {
    // Enough sizes to pass what the tail's heights keep, so that they are measured run by run.
    for (const int sizes : {12, 24}) {
        CAPTURE(sizes);
        Wrap(size_t{4} * 1024, sizes);
    }
}

TEST_CASE("wrapping a long paragraph moves each of its bytes at most once") {
    for (const Place place : {Place::Inner, Place::Last}) {
        CAPTURE(static_cast<int>(place));
        // The last line also holds the end mark, so it takes a little less than a block.
        for (const size_t kilobytes : {2, 4, 8, 15}) {
            CAPTURE(kilobytes);
            const WrapCost cost = Wrap(kilobytes * 1024, 4, place);
            MESSAGE(kilobytes << " KB: " << cost.bytesMoved << " bytes moved");
            // The bytes that stay on the first line do not move at all.
            CHECK(cost.bytesMoved > 0);
            CHECK(cost.bytesMoved <= kilobytes * 1024);
        }
    }
}

}  // namespace
}  // namespace kvrtc
