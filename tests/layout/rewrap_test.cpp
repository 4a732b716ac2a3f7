// Re-breaking a whole document at many widths: the text, its formats and its hard breaks
// survive every width, every line fits or cannot be broken, and widening again gives
// the original lines back.
#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/caret_position.h"
#include "layout/line_measure.h"
#include "store/line_access.h"
#include "layout/reformat.h"
#include "support/doc_checker.h"
#include "support/layout_bed.h"

namespace kvrtc {
namespace {

using test::LayoutBed;
using test::LineDump;
using test::RunSpec;
using test::Text;

constexpr uint16_t HardEnd = static_cast<uint16_t>(LineFlag::HardEnd);
constexpr uint16_t LineBreak = static_cast<uint16_t>(LineFlag::LineBreak);
constexpr uint16_t HardLineBreak = test::ParagraphEnd | LineBreak;

// A paragraph as the reader sees it: its bytes, the attributes of each byte, and where
// its hard line breaks fall.
struct Paragraph {
    std::string text;
    std::vector<RunSpec> perByte;
    std::vector<size_t> hardBreaks;
    bool operator==(const Paragraph&) const = default;
};

std::vector<Paragraph> Paragraphs(const std::vector<LineDump>& lines) {
    std::vector<Paragraph> paragraphs(1);
    for (const LineDump& line : lines) {
        Paragraph& p = paragraphs.back();
        p.text += line.text;
        for (RunSpec run : line.runs) {
            const uint16_t length = run.length;
            run.length = 1;
            p.perByte.insert(p.perByte.end(), length, run);
        }
        const bool hard = (line.flags & HardEnd) != 0;
        if (hard && (line.flags & LineBreak)) p.hardBreaks.push_back(p.text.size());
        if (hard && !(line.flags & LineBreak)) paragraphs.emplace_back();
    }
    paragraphs.pop_back();
    return paragraphs;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct Document {
    LayoutBed bed;
    uint16_t serif = 0, mono = 0, big = 0;

    Document() {
        serif = bed.Font("Times New Roman", 48, test::Bold);
        mono = bed.Font("Courier New", 36);
        big = bed.Font("Arial", 80, test::Italic);
        const std::string a = Repeat("the quick brown fox jumps over a lazy dog ", 3);
        const std::string b = "Mixed fonts: " + Repeat("serif words ", 4) + Repeat("mono-spaced bits ", 3);
        const std::string c = "anunbrokenwordthatislongerthananynarrowlinecanhold and then short ones";
        bed.doc.AppendLine(a, {Text(static_cast<uint16_t>(a.size()))});
        bed.doc.AppendLine(b, {Text(13), Text(48, test::Bold, 2, serif),
                               Text(static_cast<uint16_t>(b.size() - 61), 0, 0, mono)});
        // A hard line break inside a paragraph, then the paragraph goes on.
        bed.doc.AppendLine("before the break", {Text(16, 0, 0, big)}, HardLineBreak);
        bed.doc.AppendLine("after the break with a picture \x04 inside it",
                           {Text(31), test::Picture(0, 0, 0, 40), Text(10)});
        bed.doc.AppendLine("", {Text(0)});
        bed.doc.AppendLine(c, {Text(static_cast<uint16_t>(c.size()), 0, 1, mono)});
        bed.doc.PlaceCaret(0, 0);
        bed.SetWidth(32000);
        bed.MeasureHeights();
    }
    Engine& e() { return bed.e(); }
};

// Every line that does not end softly at a word fits, or is a piece that cannot break.
void CheckLinesFit(Document& d, int16_t width) {
    const std::vector<LineDump> lines = d.bed.Dump();
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineDump& line = lines[i];
        CAPTURE(i);
        CAPTURE(line);
        if (line.flags & LineBreak && !(line.flags & HardEnd)) {
            CHECK(!line.text.empty());
            if (!line.text.empty()) {
                const char last = line.text.back();
                CHECK((last == ' ' || last == '-'));
            }
        }
        if (line.flags & HardEnd) continue;
        // Softly ended lines keep within the width, but for a trailing blank in the margin
        // or a single byte wider than the line.
        auto locked = LockLine(d.e(), d.bed.doc.LineAt(static_cast<uint32_t>(i)));
        REQUIRE(locked);
        const Widths w = LayoutLineWidth(d.e(), *locked, locked->usedLen);
        CHECK((w.printer <= width || line.text.size() == 1));
    }
}

TEST_CASE("re-wrapping keeps text, formats and hard breaks, and widening restores the lines") {
    Document d;
    const std::vector<LineDump> original = d.bed.Dump();
    const std::vector<Paragraph> paragraphs = Paragraphs(original);
    REQUIRE(paragraphs.size() == 6);  // four of text, an empty one and the last line

    for (const int16_t width : {int16_t{4000}, int16_t{2200}, int16_t{1300}, int16_t{700}, int16_t{300},
                                int16_t{120}, int16_t{2600}}) {
        CAPTURE(width);
        d.bed.SetWidth(width);
        REQUIRE(FmtReformatAll(d.e()) != FmtAllFailed);
        CHECK(Paragraphs(d.bed.Dump()) == paragraphs);
        CHECK_DOC_SOUND(d.e(), {.heights = true});
        CheckLinesFit(d, width);
    }
    CHECK(d.bed.Dump().size() > original.size());

    // The page view's top line is one that joining removes; pagination had finished.
    EngineRecord& rec = d.bed.doc.rec;
    const std::vector<LineRef> narrow = d.bed.doc.Lines();
    rec.PageViewLine = static_cast<uint32_t>(narrow.size() - 2);
    rec.PageViewLineRef = narrow[rec.PageViewLine];
    rec.PgnMarkLine = rec.PageViewLine;
    rec.PgnMarkRef = rec.PageViewLineRef;
    rec.PgnFlags = static_cast<uint16_t>(PgnFlag::Complete);

    d.bed.SetWidth(32000);
    REQUIRE(FmtReformatAll(d.e()) == 1);
    CHECK(d.bed.Dump() == original);
    CHECK_DOC_SOUND(d.e(), {.heights = true});
    const std::vector<LineRef> wide = d.bed.doc.Lines();
    CHECK(std::find(wide.begin(), wide.end(), narrow[narrow.size() - 2]) == wide.end());
    CHECK(d.bed.doc.LineAt(rec.PageViewLine) == rec.PageViewLineRef);
    // Reflow starts again at the first line that changed.
    CHECK(rec.PgnMarkLine == 0);
    CHECK(rec.PgnMarkRef == d.bed.doc.LineAt(0));
    CHECK((rec.PgnFlags & static_cast<uint16_t>(PgnFlag::Complete)) == 0);
    // Nothing left to change: a second pass reports so.
    CHECK(FmtReformatAll(d.e()) == 0);
}

TEST_CASE("narrowing in small steps and widening in one step meet the same lines") {
    Document d;
    const std::vector<LineDump> original = d.bed.Dump();
    d.bed.SetWidth(900);
    REQUIRE(FmtReformatAll(d.e()) == 1);
    const std::vector<LineDump> direct = d.bed.Dump();

    Document stepped;
    for (int16_t width = 3000; width >= 900; width = static_cast<int16_t>(width - 300)) {
        stepped.bed.SetWidth(width);
        REQUIRE(FmtReformatAll(stepped.e()) != FmtAllFailed);
    }
    CHECK(stepped.bed.Dump() == direct);
    stepped.bed.SetWidth(32000);
    REQUIRE(FmtReformatAll(stepped.e()) == 1);
    CHECK(stepped.bed.Dump() == original);
}

}  // namespace
}  // namespace kvrtc
