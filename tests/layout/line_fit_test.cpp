// Where lines break: at word boundaries, inside words too long for the line, beside
// objects and fields; what the flags of a wrapped paragraph say; and that the caret
// and the paragraph's attributes go where its text goes.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "layout/layout_counters.h"
#include "layout/line_fit.h"
#include "layout/reformat.h"
#include "store/line_access.h"
#include "store/line_text.h"
#include "store/style_runs.h"
#include "support/doc_checker.h"
#include "support/layout_bed.h"

namespace kvrtc {
namespace {

using test::LayoutBed;
using test::RunSpec;
using test::Text;

constexpr uint16_t Flag(LineFlag f) { return static_cast<uint16_t>(f); }
constexpr uint16_t ParagraphEnd = test::ParagraphEnd;

struct Wrapped {
    LayoutBed bed;
    std::vector<std::string> texts;
    std::vector<uint16_t> flags;

    // One paragraph before the last line, broken at `width` printer pixels; the width
    // comes from a sample of the text so that it reads as "this much fits".
    Wrapped(const std::string& text, std::vector<RunSpec> runs, int32_t width,
            uint16_t lineFlags = ParagraphEnd) {
        bed.doc.AppendLine(text, std::move(runs), lineFlags);
        bed.doc.PlaceCaret(0, 0);
        bed.MeasureHeights();
        bed.SetWidth(static_cast<int16_t>(width));
        REQUIRE(FmtReformatAll(bed.e()) != FmtAllFailed);
        CAPTURE(bed.Dump());
        CHECK_DOC_SOUND(bed.e(), {.heights = true});
        for (const auto& line : bed.Dump()) {
            texts.push_back(line.text);
            flags.push_back(line.flags);
        }
        texts.pop_back();  // the last line with the end mark
        flags.pop_back();
    }
};

int32_t Width(const std::string& sample) {
    LayoutBed bed;
    return bed.PrinterWidth(0, sample);
}

TEST_CASE("lines break after blanks and hyphens, and cut words too long for the line") {
    struct Case {
        std::string name;
        std::string text;
        std::string fits;  // a sample whose width, plus a pixel, is the line's width
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"at the last blank", "aaa bbb ccc", "aaa bbb c", {"aaa bbb ", "ccc"}},
        {"a blank over the limit stays", "aaa bbb ccc", "aaa bbb", {"aaa bbb ", "ccc"}},
        {"after a hyphen within the limit", "well-known words", "well-kn", {"well-", "known ", "words"}},
        {"inside a word too long", "nnnnnnnnnn", "nnnn", {"nnnn", "nnnn", "nn"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Wrapped w(c.text, {}, Width(c.fits) + 1);
        CAPTURE(w.bed.Dump());
        CHECK(w.texts == c.lines);
    }
}

TEST_CASE("the flags of a wrapped paragraph say how each line ends") {
    Wrapped w("aaa bbb cccccccccccc", {}, Width("aaa bbb c") + 1);
    REQUIRE(w.texts.size() >= 3);
    CHECK(w.texts[0] == "aaa bbb ");
    // Wrapped at a word: LINE_LINEBREAK alone; cut inside a word: neither; the last line
    // ends the paragraph.
    CHECK((w.flags[0] & (Flag(LineFlag::LineBreak) | Flag(LineFlag::HardEnd))) == Flag(LineFlag::LineBreak));
    CHECK((w.flags[1] & (Flag(LineFlag::LineBreak) | Flag(LineFlag::HardEnd))) == 0);
    CHECK((w.flags.back() & (Flag(LineFlag::LineBreak) | Flag(LineFlag::HardEnd))) ==
          Flag(LineFlag::HardEnd));
}

TEST_CASE("a line keeps at least one byte, so a too narrow width still ends") {
    Wrapped w("wide", {}, 1);
    CHECK(w.texts == std::vector<std::string>{"w", "i", "d", "e"});
}

TEST_CASE("breaks beside objects and fields") {
    SUBCASE("a picture wider than the line stays on a line of its own") {
        Wrapped w(
            "\x04"
            "abc def",
            {test::Picture(0, 0, 0, 40), Text(7)}, 200);  // the picture is 250 printer pixels wide
        REQUIRE(w.texts.size() >= 2);
        CHECK(w.texts[0] == "\x04");
        CHECK(w.texts[1].substr(0, 3) == "abc");
    }
    SUBCASE("a field and the comma after it move down together") {
        const RunSpec field{12, 1, 0, 0, 0, 400};  // 400 printer pixels wide
        Wrapped w("abc def \x01, ghi", {Text(8), field, Text(5)}, Width("abc def ") + 200);
        REQUIRE(w.texts.size() >= 2);
        CHECK(w.texts[0] == "abc def ");
        CHECK(w.texts[1].substr(0, 2) == "\x01,");
    }
}

TEST_CASE("a wrapped line hands on what belongs to the paragraph's end and to all its lines") {
    const uint16_t kept = Flag(LineFlag::Protected) | Flag(LineFlag::Hidden);
    Wrapped w("one two three four", {}, Width("one two") + 1,
              ParagraphEnd | Flag(LineFlag::PageBreak) | kept);
    REQUIRE(w.texts.size() >= 2);
    for (size_t i = 0; i < w.flags.size(); ++i) {
        CAPTURE(i);
        CHECK((w.flags[i] & kept) == kept);
        // The page break stays after the paragraph.
        CHECK(((w.flags[i] & Flag(LineFlag::PageBreak)) != 0) == (i + 1 == w.flags.size()));
    }
    // Widening joins the lines and the break with them.
    w.bed.SetWidth(32000);
    REQUIRE(FmtReformatAll(w.bed.e()) == 1);
    const auto lines = w.bed.Dump();
    REQUIRE(lines.size() == 2);
    CHECK(lines[0].flags == (ParagraphEnd | Flag(LineFlag::PageBreak) | kept));
}

TEST_CASE("the caret stays on its character when its paragraph is wrapped") {
    const std::string text = "alpha beta gamma delta epsilon zeta eta theta";
    for (const uint16_t column : {uint16_t{0}, uint16_t{7}, uint16_t{17}, uint16_t{30}, uint16_t{44}}) {
        CAPTURE(column);
        LayoutBed bed;
        bed.doc.AppendLine(text);
        bed.doc.AppendLine("next paragraph");
        bed.doc.PlaceCaret(0, column);
        bed.MeasureHeights();
        bed.SetWidth(static_cast<int16_t>(bed.PrinterWidth(0, "alpha beta") + 1));
        REQUIRE(FmtReformatCaret(bed.e(), FmtCaretMode::Paragraph) == 1);
        CHECK_DOC_SOUND(bed.e(), {.heights = true});
        // The bytes before the caret, line by line, add up to its column before the wrap.
        const auto lines = bed.Dump();
        uint32_t before = 0;
        for (uint32_t i = 0; i < bed.doc.rec.CaretLine; ++i)
            before += static_cast<uint32_t>(lines[i].text.size());
        CHECK(before + bed.doc.rec.CaretColumn == column);
        CHECK(bed.doc.Text(bed.doc.rec.CaretLineRef) == lines[bed.doc.rec.CaretLine].text);
    }
}

TEST_CASE("a wrap that takes the caret onto a line not shown places it again and drops the selection") {
    for (const bool shown : {true, false}) {
        CAPTURE(shown);
        LayoutBed bed;
        bed.doc.AppendLine("alpha beta gamma");
        const uint16_t hidden = Flag(LineFlag::HardEnd);
        bed.doc.AppendLine("aside", {}, shown ? ParagraphEnd : hidden);
        bed.doc.PlaceCaret(0, 14);
        bed.e().sel.first = {2, 0};
        bed.e().sel.second = {14, 0};
        bed.doc.rec.States.Set(State::HasSelection);
        bed.MeasureHeights();
        bed.SetWidth(static_cast<int16_t>(bed.PrinterWidth(0, "alpha beta") + 1));
        REQUIRE(FmtReformatCaret(bed.e(), FmtCaretMode::Paragraph) == 1);
        CHECK_DOC_SOUND(bed.e(), {.heights = shown});
        REQUIRE(bed.doc.rec.CaretLine == 1);
        CHECK(bed.doc.rec.CaretColumn == 3);
        CHECK(bed.doc.Text(bed.doc.rec.CaretLineRef) == "gamma");
        CHECK(bed.doc.rec.States.Has(State::HasSelection) == shown);
    }
}

TEST_CASE("a line wrapped inside a word takes up all of the last line and the pass goes on") {
    // "aaa " ends at a word boundary and "bbb" continues into the last line without one,
    // so the last line is pulled up into "bbb" first; its record then holds the text.
    LayoutBed bed;
    const uint16_t shown = Flag(LineFlag::Displayed);
    bed.doc.AppendLine("aaa ", {}, static_cast<uint16_t>(shown | Flag(LineFlag::LineBreak)));
    bed.doc.AppendLine("bbb", {}, shown);
    bed.doc.PlaceCaret(0, 0);
    bed.MeasureHeights();
    bed.SetWidth(static_cast<int16_t>(bed.PrinterWidth(0, "aaa bbbbbb")));
    REQUIRE(FmtReformatAll(bed.e()) == 1);
    CHECK_DOC_SOUND(bed.e(), {.heights = true});
    const auto lines = bed.Dump();
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].text == "aaa bbb" + std::string(1, static_cast<char>(test::TestEndMark)));
    CHECK(bed.doc.rec.LineCount == 1);
}

// What a wrap left: each line as it reads, with its height, and where the caret and the
// selection's ends stand.
struct WrapOutcome {
    std::vector<test::LineDump> lines;
    std::vector<int> heights;
    uint32_t caretLine = 0;
    uint16_t caretColumn = 0;
    std::string caretText;
    int caretY = 0;
    TextPos selFirst{}, selSecond{};
    uint32_t lineCount = 0;
    uint64_t bytesMoved = 0;
    size_t paragraphBytes = 0;
};

// A long paragraph of mixed runs, tabs, pictures, hyphens and words too long for a line,
// broken in front of a neighbour that is shown or not: the lines made for it are shown
// when the neighbour is, and are then made in one go; otherwise one at a time.
WrapOutcome WrapBeside(bool last, bool neighbourShown) {
    LayoutBed bed;
    const uint16_t serif = bed.Font("Times New Roman", 48, test::Bold);
    const uint16_t large = bed.Font("Arial", 64);
    std::string text;
    std::vector<RunSpec> runs;
    const auto add = [&](const std::string& bytes, RunSpec run) {
        text += bytes;
        run.length = static_cast<uint16_t>(bytes.size());
        runs.push_back(run);
    };
    for (int i = 0; i < 60; ++i) {
        add("well-known words ", Text(0));
        add("in a serif ", Text(0, test::Italic, 0, serif));
        if (i % 5 == 0) add("\t", test::Tab());
        if (i % 7 == 3) add("\x04", test::Picture());
        add(i % 4 == 1 ? "awordmuchtoolongtofitononelineofthisparagraph " : "and large ",
            Text(0, 0, 0, large));
    }
    const uint16_t neighbour = neighbourShown ? ParagraphEnd : Flag(LineFlag::HardEnd);
    const uint16_t flags =
        ParagraphEnd | Flag(LineFlag::PageBreak) | Flag(LineFlag::Protected) | 0x0100 | 0x0003;
    if (!last) {
        const LineRef paragraph = bed.doc.AppendLine(text, runs, flags);
        LockLine(bed.e(), paragraph)->outlineKind = 5;
        bed.doc.AppendLine("aside", {}, neighbour);
        bed.doc.PlaceCaret(1, 2);
        bed.e().sel.first = {900, 0};
        bed.e().sel.second = {2, 1};
    } else {
        bed.doc.AppendLine("first", {}, neighbour);
        text += static_cast<char>(test::TestEndMark);
        runs.back().length++;
        bed.doc.SetLastLine(text, runs);
        {
            auto line = LockLine(bed.e(), LastLineRef);
            line->flags = flags;
            line->outlineKind = 5;
        }
        bed.doc.PlaceCaret(1, 2);
        bed.e().sel.first = {2, 1};
        bed.e().sel.second = {1500, 1};
    }
    bed.doc.rec.States.Set(State::HasSelection);
    bed.MeasureHeights();
    bed.SetWidth(static_cast<int16_t>(bed.PrinterWidth(0, "well-known words in a") + 1));
    // The paragraphs of the selection, which leaves the selection standing.
    const uint64_t bytesBefore = LayoutBytesMoved();
    REQUIRE(FmtReformatRange(bed.e()) == 1);
    CHECK_DOC_SOUND(bed.e(), {.heights = neighbourShown});

    WrapOutcome out;
    out.lines = bed.Dump();
    for (auto& line : out.lines) line.flags &= static_cast<uint16_t>(~Flag(LineFlag::Displayed));
    for (const LineRef ref : bed.doc.Lines()) out.heights.push_back(LockLine(bed.e(), ref)->Height());
    const EngineRecord& rec = bed.doc.rec;
    out.caretLine = rec.CaretLine;
    out.caretColumn = rec.CaretColumn;
    out.caretText = bed.doc.Text(rec.CaretLineRef);
    out.caretY = rec.CaretY;
    out.selFirst = bed.e().sel.first;
    out.selSecond = bed.e().sel.second;
    out.lineCount = rec.LineCount;
    out.bytesMoved = LayoutBytesMoved() - bytesBefore;
    out.paragraphBytes = text.size();
    return out;
}

TEST_CASE("a long paragraph breaks into the same lines whether the lines made for it are shown or not") {
    for (const bool last : {false, true}) {
        CAPTURE(last);
        const WrapOutcome shown = WrapBeside(last, true);
        const WrapOutcome hidden = WrapBeside(last, false);
        CHECK(shown.lines.size() > 20);
        CHECK(shown.lines == hidden.lines);
        CHECK(shown.heights == hidden.heights);
        CHECK(shown.caretLine == hidden.caretLine);
        CHECK(shown.caretColumn == hidden.caretColumn);
        CHECK(shown.caretText == hidden.caretText);
        CHECK(shown.caretY == hidden.caretY);
        CHECK(shown.selFirst == hidden.selFirst);
        CHECK(shown.selSecond == hidden.selSecond);
        CHECK(shown.lineCount == hidden.lineCount);
        // Made in one go, each byte moves once; one line at a time, the tail moves again at every break.
        CHECK(shown.bytesMoved <= shown.paragraphBytes);
        CHECK(hidden.bytesMoved > 4 * shown.bytesMoved);
        // Only the last of the paragraph's lines keeps its end, its page break and its kind.
        const size_t end = last ? shown.lines.size() - 1 : shown.lines.size() - 3;
        CHECK((shown.lines[end].flags & Flag(LineFlag::PageBreak)) != 0);
        CHECK((shown.lines[end - 1].flags & (Flag(LineFlag::PageBreak) | Flag(LineFlag::HardEnd))) == 0);
    }
}

constexpr size_t BigLine = 12000;

TEST_CASE("a long line entered without wrapping breaks without overfilling a text block") {
    // Two lines of one paragraph, each near the block's limit: pushing the first line's
    // tail into the second would pass 16 KB, so new lines take it.
    std::string word = "word ";
    std::string big;
    while (big.size() + word.size() < BigLine) big += word;
    LayoutBed bed;
    bed.doc.AppendLine(big, {}, Flag(LineFlag::Displayed));
    bed.doc.AppendLine(big);
    bed.doc.PlaceCaret(0, 0);
    bed.MeasureHeights();
    bed.SetWidth(static_cast<int16_t>(bed.PrinterWidth(0, "word word word") + 1));
    REQUIRE(FmtReformatAll(bed.e()) == 1);
    CHECK_DOC_SOUND(bed.e(), {.heights = true});
    std::string all;
    for (const auto& line : bed.Dump()) {
        CHECK(line.text.size() < 16384);
        all += line.text;
    }
    CHECK(all.size() == 2 * big.size() + 1);
}

// Types text at the end of the line, as the editor does before it reformats.
void TypeAtEnd(LayoutBed& bed, LineRef ref, const std::string& typed) {
    auto line = LockLine(bed.e(), ref);
    REQUIRE(line);
    const uint16_t at = line->usedLen;
    const PageHandle text = TextBufAlloc(bed.e(), line->text, uint32_t{at} + typed.size());
    REQUIRE(text != NullPageHandle);
    line->text = text;
    {
        const TextLock bytes = LockText(bed.e().store, text, at + typed.size());
        REQUIRE(bytes);
        std::copy(typed.begin(), typed.end(), bytes.data() + at);
    }
    line->usedLen = static_cast<uint16_t>(at + typed.size());
    REQUIRE(RunAdjustLengths(bed.e(), *line, at, static_cast<int16_t>(typed.size()), true));
    bed.doc.rec.CaretColumn = line->usedLen;
}

TEST_CASE("typing past the line's end moves the last word down, and only that paragraph changes") {
    LayoutBed bed;
    const LineRef first = bed.doc.AppendLine("aaa bbb");
    bed.doc.AppendLine("next paragraph stays as it is");
    bed.doc.PlaceCaret(0, 7);
    bed.MeasureHeights();
    bed.SetWidth(static_cast<int16_t>(bed.PrinterWidth(0, "aaa bbb c") + 1));
    const auto before = bed.Dump();
    TypeAtEnd(bed, first, " ccc");
    REQUIRE(FmtReformatCaret(bed.e(), FmtCaretMode::Around) == 1);
    CHECK_DOC_SOUND(bed.e(), {.heights = true});
    const auto after = bed.Dump();
    REQUIRE(after.size() == before.size() + 1);
    CHECK(after[0].text == "aaa bbb ");
    CHECK(after[1].text == "ccc");
    // The new line took the paragraph end; the caret followed the typed word.
    CHECK(after[1].flags == ParagraphEnd);
    CHECK(bed.doc.rec.CaretLine == 1);
    CHECK(bed.doc.rec.CaretColumn == 3);
    CHECK(after[2] == before[1]);
    CHECK(bed.doc.rec.States.Has(State::Modified));
    // Nothing left to do: a second pass changes nothing and says so.
    CHECK(FmtReformatCaret(bed.e(), FmtCaretMode::Around) == 0);
}

}  // namespace
}  // namespace kvrtc
