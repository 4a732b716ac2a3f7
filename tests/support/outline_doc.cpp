/*
 * Turns a string of words into document lines and reports which lines begin a page. The
 * constructor parses each word, appends its line and sets up two host handlers: one asks for new
 * pages before marked lines, the other records page starts during a print. SetBody must come
 * before pagination or printing for pages of a chosen size. Paginate then reads the starts back
 * from the lines' page flags, while Print gathers them from notifications and checks their number
 * against the printed job.
 */
#include "support/outline_doc.h"

#include <doctest/doctest.h>

#include <sstream>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "layout/line_height.h"
#include "print/print_state.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "store/line_level.h"
#include "store/line_walk.h"
#include "support/printed_job.h"

namespace kvrtc::test {

namespace {

constexpr uint16_t HardPageBreak = 0x0020;
constexpr uint16_t HiddenLine = 0x2000;

struct Word {
    uint8_t kind = OUTLINE_NONE;
    uint8_t level = 0;
    bool newPage = false;
    bool hardBreak = false;
    bool tall = false;
    bool hidden = false;
};

// Reads one letter for the kind, then digits for the level, then marks in any order. "h1!|" gives
// a heading of level 1 with a new page before it and a hard break after it, and "p" alone has
// level 0. An unknown letter or mark fails the test, so a typing error cannot pass as a plain
// line.
Word Parse(const std::string& word) {
    REQUIRE(!word.empty());
    Word parsed;
    switch (word[0]) {
        case 'p':
            break;
        case 'h':
            parsed.kind = OUTLINE_HEADING;
            break;
        case 'l':
            parsed.kind = OUTLINE_LEVEL4;
            break;
        case 'k':
            parsed.kind = OUTLINE_KIND3;
            break;
        default:
            FAIL("unknown line kind in " << word);
    }
    size_t at = 1;
    for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at)
        parsed.level = static_cast<uint8_t>(parsed.level * 10 + (word[at] - '0'));
    for (; at < word.size(); ++at) {
        if (word[at] == '!')
            parsed.newPage = true;
        else if (word[at] == '|')
            parsed.hardBreak = true;
        else if (word[at] == '^')
            parsed.tall = true;
        else if (word[at] == '~')
            parsed.hidden = true;
        else
            FAIL("unknown mark in " << word);
    }
    return parsed;
}

}  // namespace

OutlineDoc::OutlineDoc(std::string_view words) : view(400, 300) {
    const uint16_t sans = view.Font("Arial", 14);
    const uint16_t large = view.Font("Arial", 42);
    std::istringstream in{std::string(words)};
    for (std::string word; in >> word;) {
        const Word w = Parse(word);
        const auto number = static_cast<uint32_t>(lines_++);
        const std::string text = "line " + std::to_string(number);
        const auto flags = static_cast<uint16_t>(ParagraphEnd | (w.hardBreak ? HardPageBreak : 0) |
                                                 (w.hidden ? HiddenLine : 0));
        const LineRef ref =
            view.Line(text, {Text(static_cast<uint16_t>(text.size()), 0, 0, w.tall ? large : sans)}, flags);
        auto line = LockLine(view.E(), ref);
        REQUIRE(line);
        // The outline fields are written directly into the stored line, without going through the
        // engine's messages.
        line->outlineKind = w.kind;
        line->outlineLevel = w.level;
        // A hard break counts as a page, as the editing that adds one counts it.
        if (w.hardBreak) {
            ++view.Rec().PageCount;
            hardBreaks_.push_back(number);
        }
        if (w.newPage) newPageBefore_.insert(number);
        if (!w.hidden) lastShown_ = number;
    }
    REQUIRE(lines_ > 0);
    {
        // The end mark in the text's font, as typing leaves it: the last line has a height.
        auto last = LockLine(view.E(), LastLineRef);
        REQUIRE(last);
        REQUIRE(last->HasRuns());
        auto run = LockRun(view.E(), last->FirstRun());
        REQUIRE(run);
        run->text.font = sans;
        CalcLineHeight(view.E(), *last);
        REQUIRE(LayoutLineHeight(view.E(), *last).height > 0);
    }
    view.Show();
    // The host answers 1 to ask for a page before the line that the notification names, and 0
    // otherwise. Both handlers hold this, so the object must stay in place while the view can
    // notify.
    view.Parent().OnEvery(VXN_IFTEXTAT2, [this](HWND) {
        return LRESULT{newPageBefore_.count(view.Rec().Notify.NotifyPosHigh) ? 1 : 0};
    });
    // Each change of page while printing tells the host; the formatter stands at the
    // page's first line.
    view.Parent().OnEvery(VXN_IFTEXT, [this](HWND) {
        // The same notification outside a print is answered with 0 and leaves the recorded starts
        // alone.
        if (!printing_) return LRESULT{0};
        const PrintState* ps = PrintStateOf(view.Rec());
        REQUIRE(ps);
        const int64_t number = NumberOf(ps->line);
        CHECK(number >= 0);
        printedStarts_.push_back(static_cast<uint32_t>(number));
        return LRESULT{0};
    });
}

// Makes the page body a multiple of one line's height: with a height of 100, SetBody(4) gives 400.
// Lines marked tall take up more than one of these units.
void OutlineDoc::SetBody(int lines) {
    // The last line holds the end mark in the text's font.
    const auto h = LayoutLineHeight(view.E(), *LockLine(view.E(), LastLineRef)).height;
    REQUIRE(h > 0);
    view.SetPrinterPage(lines * static_cast<int32_t>(h));
}

void OutlineDoc::PlaceCaret(uint32_t number) {
    view.PlaceCaret(number);
    uint16_t page = 0;
    for (const uint32_t line : hardBreaks_)
        if (line < number) ++page;
    view.Rec().CaretPage = page;
}

std::vector<uint32_t> OutlineDoc::Paginate() {
    view.Send(VXM_PAGINATE);
    return PaginatedStarts();
}

std::vector<uint32_t> OutlineDoc::PaginatedStarts() {
    std::vector<uint32_t> starts{0};
    for (uint32_t n = 0; n + 1 < lines_; ++n)
        if (LineEndsPage(*LockLine(view.E(), view.LineAt(n)))) starts.push_back(n + 1);
    return starts;
}

std::vector<uint32_t> OutlineDoc::Print(const std::string& name) {
    printedStarts_ = {0};
    printing_ = true;
    PrintedJob job(name);
    // The handler fills the list while this call runs, so recording is switched on before it and
    // off after it.
    CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
    printing_ = false;
    // Empty pages leave no trace on paper: every page begun holds a line.
    CHECK(job.Collect("line " + std::to_string(lastShown_)) == static_cast<int>(printedStarts_.size()));
    return printedStarts_;
}

// Compares the numbered lines one by one. The line with the end mark has no number, so it gives
// -1.
int64_t OutlineDoc::NumberOf(LineRef ref) const {
    for (size_t n = 0; n < lines_; ++n)
        if (view.LineAt(n) == ref) return static_cast<int64_t>(n);
    return -1;
}

}  // namespace kvrtc::test
