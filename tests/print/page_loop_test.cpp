// Documents printed through the test bed's PostScript printer: their pages, their text
// read back page by page, ranges, cancelling and failing printers.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/print_records.h"
#include "layout/line_height.h"
#include "layout/reformat.h"
#include "print/print_job.h"
#include "print/print_state.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "store/line_text.h"
#include "store/line_walk.h"
#include "store/page_store.h"
#include "store/printer_table.h"
#include "support/painted_view.h"
#include "support/outline_doc.h"
#include "support/printed_job.h"
#include "support/screenshot.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

constexpr uint16_t SoftEnd = 0x0004;  // displayed, wrapped: the paragraph goes on
// Shares bit 0x0002 with Centred, and 0x0003 | 0x0002 is 0x0003 again, so a line takes one of the
// two alignments, never a mix of both. A test for Centred alone has to compare both low bits.
constexpr uint16_t Justified = 0x0003;
constexpr uint16_t Centred = 0x0002;
constexpr uint16_t HardPageBreak = 0x0020;

// A letter page whose body is `bodyHeight` printer pixels, with tab stops every inch.
void SetPage(PaintedView& view, int32_t bodyHeight) {
    view.SetPrinterPage(bodyHeight);
    view.Rec().DefTabPx = 600;
}

// The texts of the lines that begin each page, as pagination left the page flags.
std::vector<std::string> PageFirstLines(PaintedView& view, size_t lines) {
    std::vector<std::string> firsts{view.Text(view.LineAt(0))};
    for (size_t i = 0; i + 1 < lines; ++i)
        if (LineEndsPage(*LockLine(view.E(), view.LineAt(i))))
            firsts.push_back(view.Text(view.LineAt(i + 1)));
    return firsts;
}

// Pages count from 1 and both ends are included, so equal numbers print a single page. The
// record's other fields stay zero, the device context among them, so the job picks its printer
// itself. The tests read 1 as a finished job and 0 as one that was refused, cancelled or failed.
LRESULT PrintRange(PaintedView& view, uint16_t first, uint16_t last, const char* title = nullptr) {
    PrintRangeInfo range{};
    range.firstPage = first;
    range.lastPage = last;
    range.firstPageNumber = first;
    range.title = title;
    return view.Send(VXM_PRINTCMD, PRN_DOCUMENT, reinterpret_cast<LPARAM>(&range));
}

// Gives the document's last line, which holds the end mark, a text of its own before it.
void SetLastLineText(PaintedView& view, const std::string& text, uint16_t font) {
    Engine& e = view.E();
    auto last = LockLine(e, LastLineRef);
    REQUIRE(last);
    std::string bytes = text;
    {
        // The old text's last byte is the end mark. It is copied behind the new text, so "the end"
        // becomes eight bytes. The inner scope gives up the lock on the old text before a new
        // block is allocated.
        const auto old = LockLineText(e, *last);
        REQUIRE(old);
        bytes.push_back(static_cast<char>(old.Bytes().back()));
    }
    const PageHandle block = TextBufAlloc(e, last->text, static_cast<uint32_t>(bytes.size()));
    REQUIRE(block != NullPageHandle);
    {
        const PageLock data(e.store, block);
        std::memcpy(data.Data(), bytes.data(), bytes.size());
    }
    // The line gets the new handle once the block is filled and unlocked, and usedLen follows at
    // once so that handle and length describe the same bytes.
    last->text = block;
    last->usedLen = static_cast<uint16_t>(bytes.size());
    auto run = LockRun(e, last->FirstRun());
    REQUIRE(run);
    run->type = RUN_TEXT;
    // One run covers the whole text, the end mark included; its length must equal usedLen or the
    // runs would no longer add up to the line.
    run->length = last->usedLen;
    run->text.font = font;
    // The line's height was worked out for its former run and font, so it has to be calculated
    // anew after both have changed.
    CalcLineHeight(e, *last);
}

}  // namespace

// doctest runs the body from the top for each SUBCASE, so each of them prints a newly built and
// newly paginated document.
TEST_CASE("a document of several pages prints through the PostScript driver as it was paginated") {
    PaintedView view(600, 400);
    const uint16_t sans = view.Font("Arial", 12);
    const uint16_t serif = view.Font("Times New Roman", 18, Bold);
    const uint16_t mono = view.Font("Courier New", 10);
    const uint16_t italic = view.Font("Arial", 12, Italic);
    std::vector<std::string> texts;
    // Every line goes into the view and into `texts` together, so texts.size() is the number of
    // lines in front of the document's last one. PageFirstLines relies on that count.
    auto line = [&](const std::string& text, std::vector<RunSpec> runs, uint16_t flags = ParagraphEnd) {
        view.Line(text, std::move(runs), flags);
        texts.push_back(text);
    };
    for (int page = 1; page <= 4; ++page) {
        const std::string n = std::to_string(page);
        line("Chapter " + n + " heading", {Text(static_cast<uint16_t>(9 + n.size() + 8), 0, 0, serif)});
        line("Item\tAmount " + n,
             {Text(4, 0, 0, sans), Tab(), Text(static_cast<uint16_t>(7 + n.size()), 0, 0, mono)});
        const std::string justified = "justified words spread over the whole width of line " + n;
        // SoftEnd joins this line to the next into one paragraph: this one is a wrapped line that
        // can be spread to the full width, and the italic line after it carries the paragraph's
        // end.
        line(justified, {Text(static_cast<uint16_t>(justified.size()), 0, 0, sans)}, SoftEnd | Justified);
        line("which ends here in italics", {Text(26, 0, 0, italic)});
        line("centred line " + n, {Text(static_cast<uint16_t>(13 + n.size()), 0, 0, sans)},
             ParagraphEnd | Centred);
    }
    view.Show();
    EngineRecord& rec = view.Rec();
    // Four lines to a page, whatever their fonts.
    SetPage(view, 4 * view.PrinterHeight(0));
    view.Send(VXM_PAGINATE);
    // The subcases below print pages 2 to 3, read firsts[2] and look for the third chapter, so
    // fewer than three pages would leave them without their data.
    REQUIRE(rec.PageCount >= 3);
    const std::vector<std::string> firsts = PageFirstLines(view, texts.size());
    // Checks the page flags against the page count, two separate results of pagination, and keeps
    // firsts[page - 1] in range for every page number used below.
    REQUIRE(firsts.size() == rec.PageCount);

    SUBCASE("the whole document") {
        PrintedJob job("print\\document");
        CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
        CHECK(job.Collect("Chapter 3 heading") == rec.PageCount);
        CHECK(PrintJobCount() == 0);
    }
    SUBCASE("each page by itself holds the lines that begin it") {
        for (uint16_t page = 1; page <= rec.PageCount; ++page) {
            CAPTURE(page);
            PrintedJob job("print\\document-page" + std::to_string(page));
            CHECK(PrintRange(view, page, page, "pages") == 1);
            CHECK(job.Collect(firsts[page - 1]) == 1);
        }
    }
    SUBCASE("a range of pages") {
        PrintedJob job("print\\document-pages2to3");
        CHECK(PrintRange(view, 2, 3) == 1);
        // The text looked for begins page 3, the last page of the range, so a job that stopped
        // after page 2 would fail here.
        CHECK(job.Collect(firsts[2]) == 2);
    }
}

TEST_CASE("the last page is printed when the document's last line just overflows the page before") {
    struct Case {
        const char* name;
        int32_t spare;  // body height beyond the lines before the last
        int pages;
    };
    for (const Case c : {Case{"fits", 1, 1}, Case{"overflows", -1, 2}}) {
        CAPTURE(c.name);
        PaintedView view(400, 300);
        const uint16_t sans = view.Font("Arial", 14);
        view.Line("first line", {Text(10, 0, 0, sans)});
        view.Line("second line", {Text(11, 0, 0, sans)});
        SetLastLineText(view, "the last line", sans);
        view.Show();
        EngineRecord& rec = view.Rec();
        const int32_t h = view.PrinterHeight(0);
        // The last line is measured by itself, since it holds the end mark besides its text and
        // need not be as high as the two lines above it.
        const auto last =
            static_cast<int32_t>(LayoutLineHeight(view.E(), *LockLine(view.E(), LastLineRef)).height);
        // Just the sign of `spare` counts. With lines of 100 pixels each, "fits" gives a body of
        // 300, which the three lines fill exactly on one page, and "overflows" gives 299, one
        // pixel too little, which sends the last line to page two.
        SetPage(view, 2 * h + last + (c.spare < 0 ? -1 : 0));
        view.Send(VXM_PAGINATE);
        CHECK(rec.PageCount == c.pages);
        PrintedJob job(std::string("print\\last-line-") + c.name);
        CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
        CHECK(job.Collect("the last line") == c.pages);
    }
}

TEST_CASE("cancelling and failing printers end the job with nothing printed and the window usable") {
    PaintedView view(400, 300);
    const uint16_t sans = view.Font("Arial", 14);
    for (int i = 0; i < 12; ++i) view.Line("line " + std::to_string(i), {Text(i < 10 ? 6 : 7, 0, 0, sans)});
    view.Show();
    EngineRecord& rec = view.Rec();
    SetPage(view, 4 * view.PrinterHeight(0));
    view.Send(VXM_PAGINATE);
    // Twelve lines at four to a page make three full pages. The document's last line, with nothing
    // but the end mark in it, does not open a fourth.
    REQUIRE(rec.PageCount == 3);
    HWND top = view.Parent().Handle();

    SUBCASE("Cancel in the job dialog during the second page") {
        PrintedJob job("print\\cancelled");
        int pageChanges = 0;
        // VXN_IFTEXT reaches the parent when the job changes pages, so the first one comes between
        // page one and page two, while the job is still inside VXM_PRINTCMD.
        view.Parent().OnNext(VXN_IFTEXT, [&](HWND) {
            ++pageChanges;
            HWND dialog = FindWindowA(nullptr, "Print");
            REQUIRE(dialog);
            // The job dialog keeps the top window disabled while it is up; the checks after the
            // job make sure it was enabled again.
            CHECK(!IsWindowEnabled(top));
            // SendMessageA returns after the dialog has handled the button, so the dialog must
            // already be gone on the next line, before the job itself has returned.
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            CHECK(!IsWindow(dialog));
            return LRESULT{0};
        });
        SetActiveWindow(top);
        CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENTDLG) == 0);
        CHECK(pageChanges == 1);
        // Page one was complete when Cancel came, yet it must not come out either: cancelling
        // throws away the whole document, not just the pages still to come.
        CHECK(job.Pages() == 0);
        CHECK(IsWindowEnabled(top));
        CHECK(FindWindowA(nullptr, "Print") == nullptr);
    }
    SUBCASE("a device that cannot start a document") {
        HDC screen = GetDC(nullptr);
        PrintRangeInfo range{};
        // With a device context in the range the job prints to that device instead of its own
        // printer. A screen context takes drawing but no print document, so the job has to fail at
        // its start. The context belongs to the test, which releases it.
        range.dc = screen;
        range.rect = {0, 0, 3900, 4 * view.PrinterHeight(0)};
        CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT, reinterpret_cast<LPARAM>(&range)) == 0);
        ReleaseDC(nullptr, screen);
    }
    // From here on the code runs after either subcase, so both ways of ending must leave no job
    // counted and no cancel in force that would stop the next one.
    CHECK(PrintJobCount() == 0);
    // The next job runs normally.
    PrintedJob again("print\\after-cancel");
    CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENTDLG) == 1);
    CHECK(again.Collect("line 11") == 3);
    CHECK(IsWindowEnabled(top));
    CHECK(PrintJobCount() == 0);
}

TEST_CASE("a job with its dialog that finds no printer leaves no job mode behind for the next request") {
    PaintedView view(400, 300);
    view.Line("only line", {Text(9, 0, 0, view.Font("Arial", 14))});
    view.Show();
    EngineRecord& rec = view.Rec();
    const uint16_t printer = rec.PrinterSlot;
    rec.PrinterSlot = 0xFFFF;  // no printer behind it
    CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENTDLG) == 0);
    // The real printer has to be back before PRN_BEGIN below, which must succeed on this same view
    // for the second half of the test.
    rec.PrinterSlot = printer;
    CHECK(PrintJobCount() == 0);

    // A cancel that another window's job left behind stops only requests in job-dialog mode.
    REQUIRE(view.Send(VXM_PRINTCMD, PRN_BEGIN) == 1);
    {
        PaintedView other(200, 100);
        other.Line("other", {Text(5, 0, 0, other.Font("Arial", 14))});
        other.Show();
        PrintJobInfo block{};
        // With a block, VXM_PRINTJOB opens a job and its dialog and hands back the dialog's window
        // in the block; without one, as a few lines below, it closes the job again.
        other.Send(VXM_PRINTJOB, 0, reinterpret_cast<LPARAM>(&block));
        REQUIRE(block.dialog);
        SendMessageA(block.dialog, WM_COMMAND, IDCANCEL, 0);
        other.Send(VXM_PRINTJOB);
        // The cancel is still set although the other window's job is over, so it is shared by all
        // windows and outlives the job it belonged to.
        REQUIRE(PrnAborted());
    }
    // This job was begun without a dialog and must ignore that cancel. Had the failed
    // PRN_DOCUMENTDLG above left its mode on this view, the request would count as one of a dialog
    // job and answer 0.
    CHECK(view.Send(VXM_FORMATPAGE) != 0);
    view.Send(VXM_PRINTCMD, PRN_END);
    CHECK(PrintJobCount() == 0);
}

TEST_CASE(
    "messages that arrive while a job prints cannot start another job or leave it on a changed document") {
    PaintedView view(400, 300);
    const uint16_t sans = view.Font("Arial", 14);
    for (int i = 0; i < 9; ++i) view.Line("row " + std::to_string(i), {Text(5, 0, 0, sans)});
    view.Show();
    EngineRecord& rec = view.Rec();
    SetPage(view, 3 * view.PrinterHeight(0));
    view.Send(VXM_PAGINATE);
    REQUIRE(rec.PageCount == 3);

    SUBCASE("a second job on the same window is refused") {
        // Starts at -1 so that a handler that never ran cannot be taken for the refusal, which is
        // 0.
        LRESULT nested = -1;
        view.Parent().OnNext(VXN_IFTEXT, [&](HWND engine) {
            nested = SendMessageA(engine, VXM_PRINTCMD, PRN_DOCUMENT, 0);
            return LRESULT{0};
        });
        PrintedJob job("print\\not-nested");
        CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
        CHECK(nested == 0);
        CHECK(job.Collect("row 8") == 3);
    }
    SUBCASE("a document edited meanwhile ends the job as failed") {
        view.Parent().OnNext(VXN_IFTEXT, [&](HWND) {
            // The text itself stays as it is; the serial alone changes, so the failure below shows
            // that the job watches this number and gives up when it moves.
            ++rec.EditSerial;  // what every change of the text does
            return LRESULT{0};
        });
        PrintedJob job("print\\edited-meanwhile");
        CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 0);
        CHECK(job.Pages() == 0);
    }
    CHECK(PrintJobCount() == 0);
}

TEST_CASE("outline headings and hidden lines on paper") {
    PaintedView view(400, 300);
    const uint16_t sans = view.Font("Arial", 14);
    view.Line("opening line", {Text(12, 0, 0, sans)});
    const LineRef heading = view.Line("a heading", {Text(9, 0, 0, sans)});
    const LineRef hidden = view.Line("hidden line", {Text(11, 0, 0, sans)});
    SetLastLineText(view, "visible last line", sans);
    {
        auto line = LockLine(view.E(), heading);
        line->outlineKind = 1;
        line->outlineLevel = 1;
    }
    // The lock is a temporary that lasts to the end of this statement, so the line is free again
    // before the view is shown and formatted.
    LockLine(view.E(), hidden)->flags |= 0x2000;
    view.Show();
    SetPage(view, 10 * view.PrinterHeight(0));
    // The host asks for a new page before every heading, always: it gets one.
    view.Parent().Answer(VXN_IFTEXTAT2, 1);
    PrintedJob job("print\\outline-hidden");
    CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
    // Ten lines fit on a page, so the whole document would fit on one. The second page comes from
    // the host's answer alone.
    CHECK(job.Collect("visible last line") == 2);
    int asked = 0;
    for (WORD code : view.Parent().Codes())
        if (code == VXN_IFTEXTAT2) ++asked;
    // The heading that has just been moved to a new page must not be asked about again there: with
    // a host that always says yes, that would add page after page.
    CHECK(asked == 1);
}

TEST_CASE("a printed heading whose section does not fit on the rest of the page begins the next one") {
    PaintedView view(400, 300);
    const uint16_t sans = view.Font("Arial", 14);
    for (int i = 1; i <= 6; ++i) view.Line("plain " + std::to_string(i), {Text(7, 0, 0, sans)});
    const LineRef first = view.Line("Chapter one", {Text(11, 0, 0, sans)});
    view.Line("under one", {Text(9, 0, 0, sans)});
    // The lines above it number eight: six plain ones, the first heading and the line under it.
    // This heading and "under two a" alone would still fit as lines nine and ten, but "under two
    // b" would not, so the heading takes its section along to page two.
    const LineRef second = view.Line("Chapter two", {Text(11, 0, 0, sans)});
    view.Line("under two a", {Text(11, 0, 0, sans)});
    view.Line("under two b", {Text(11, 0, 0, sans)});
    SetLastLineText(view, "the end", sans);
    Engine& e = view.E();
    for (const LineRef heading : {first, second}) {
        auto line = LockLine(e, heading);
        line->outlineKind = 1;
        line->outlineLevel = 1;
    }
    // The second heading carries its numbering text, which the host is told of.
    constexpr char Numbering[] = "2.";
    // The array's closing zero is left out: "2." counts two bytes. The block then holds the
    // four-byte count followed by the two characters, six bytes in all.
    const uint32_t count = sizeof Numbering - 1;
    const PageHandle data = e.store.Alloc(sizeof count + count);
    REQUIRE(data != NullPageHandle);
    {
        const PageLock block(e.store, data);
        std::memcpy(block.Data(), &count, sizeof count);
        std::memcpy(block.Data() + sizeof count, Numbering, count);
        auto line = LockLine(e, second);
        // Handle and flag are set together while the line is locked, and all before Show, so that
        // the formatter meets the heading complete with its numbering.
        line->extraData = data;
        line->flags |= 0x4000;
    }
    view.Show();
    // Ten lines to a page: the first chapter fits after the six plain lines, the second,
    // three lines long, would begin on line nine.
    SetPage(view, 10 * view.PrinterHeight(0));

    struct PageStart {
        LRESULT kind;
        std::string text;
    };
    std::vector<PageStart> starts;
    view.Parent().OnEvery(VXN_IFTEXT, [&starts](HWND engine) {
        // The engine is asked back while its notification is still being handled, because the item
        // kind and the text handle describe the notification in progress.
        PageStart start{SendMessageA(engine, VXM_GETNOTIFYITEMKIND, 0, 0), {}};
        auto handle = reinterpret_cast<HGLOBAL>(SendMessageA(engine, VXM_GETNOTIFYHANDLE, 0, 0));
        // A null handle leaves the text empty. The characters are copied into the string before
        // the unlock, after which the pointer may no longer be used. They are read up to a closing
        // zero, which the stored block lacks, so the engine has to hand out a terminated text.
        if (const auto* text = handle ? static_cast<const char*>(GlobalLock(handle)) : nullptr) {
            start.text = text;
            GlobalUnlock(handle);
        }
        starts.push_back(start);
        return LRESULT{0};
    });
    PrintedJob job("print\\heading-keeps-section");
    CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
    CHECK(job.Collect("under two b") == 2);
    // Two pages mean one page change and so one notification; the start of the first page sends
    // none. It also guards the index in the checks below.
    REQUIRE(starts.size() == 1);
    constexpr LRESULT NumberedItem = 13;
    CHECK(starts[0].kind == NumberedItem);
    CHECK(starts[0].text == Numbering);
}

TEST_CASE("a hard break in a printed heading's section ends its page once") {
    PaintedView view(400, 300);
    const uint16_t sans = view.Font("Arial", 14);
    view.Line("intro", {Text(5, 0, 0, sans)});
    const LineRef heading = view.Line("Heading", {Text(7, 0, 0, sans)});
    view.Line("broken after", {Text(12, 0, 0, sans)}, ParagraphEnd | HardPageBreak);
    view.Line("next page", {Text(9, 0, 0, sans)});
    SetLastLineText(view, "the end", sans);
    {
        auto line = LockLine(view.E(), heading);
        line->outlineKind = 1;
        line->outlineLevel = 1;
    }
    view.Show();
    SetPage(view, 10 * view.PrinterHeight(0));
    PrintedJob job("print\\heading-hard-break");
    CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
    CHECK(job.Collect("next page") == 2);
    // An empty page would leave no trace in the printout; each page change tells the host.
    const auto codes = view.Parent().Codes();
    // The break is met twice, once when the heading's section is measured and once when its line
    // is printed. Two pages have one change between them; a second notification would mean the
    // break was carried out twice.
    CHECK(std::count(codes.begin(), codes.end(), VXN_IFTEXT) == 1);
}

TEST_CASE("a paragraph breaks on paper into the lines it shows on the screen") {
    PaintedView view(500, 300);
    const uint16_t serif = view.Font("Times New Roman", 16);
    const std::string paragraph =
        "Printing a document should never surprise its author: every line that the editor shows "
        "on the screen ends on paper after the same word, because both are measured with the "
        "widths of the printer's fonts and the screen only follows them.";
    view.Line(paragraph, {Text(static_cast<uint16_t>(paragraph.size()), 0, 0, serif)});
    EngineRecord& rec = view.Rec();
    SetPage(view, 6000);
    rec.TextWidthPx = 2400;
    // Reformatting wraps the single paragraph into separate lines at the new width of 2400 printer
    // pixels, so the width must be set before it and the lines are read after it.
    REQUIRE(FmtReformatAll(view.E()) != FmtAllFailed);
    view.Show();
    std::vector<std::string> shown;
    {
        LineWalker walk(view.E(), view.LineAt(0));
        // Stops before the document's last line, which holds the end mark and no part of the
        // paragraph. The walker's scope ends before the document is drawn and printed.
        for (; walk && !walk.IsLast(); walk.StepNext()) {
            auto text = LockLineText(view.E(), *walk);
            std::string line(reinterpret_cast<const char*>(text.data()), text.Bytes().size());
            while (!line.empty() && line.back() == ' ') line.pop_back();
            shown.push_back(line);
        }
    }
    // Makes sure that the paragraph really wrapped; as a single line it would pass the loop below
    // without testing any line break.
    REQUIRE(shown.size() >= 4);
    SaveScreenshot(view.Handle(), "print\\paragraph-screen.bmp");
    for (size_t i = 0; i < shown.size(); ++i) {
        CAPTURE(shown[i]);
        PrintedJob job("print\\paragraph-line" + std::to_string(i + 1));
        CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
        CHECK(job.Collect(shown[i]) == 1);
    }
}

TEST_CASE("the space that line spacing adds goes above the printed text, where the screen shows it") {
    PaintedView view(400, 300);
    const uint16_t sans = view.Font("Arial", 14);
    constexpr uint16_t SpacingShift = 8;
    for (const Spacing spacing : {Spacing::Single, Spacing::OneAndHalf, Spacing::Double}) {
        const LineRef ref = view.Line("spaced", {Text(6, 0, 0, sans)});
        // The spacing is a small number kept in the upper byte of the flags, so it is shifted by
        // eight bits and added to what is there. The shift yields an int, which the outer cast
        // narrows to the width of the flags.
        LockLine(view.E(), ref)->flags |=
            static_cast<uint16_t>(static_cast<uint16_t>(spacing) << SpacingShift);
    }
    view.Show();
    SetPage(view, 20 * view.PrinterHeight(0));

    std::vector<int32_t> textTops;
    REQUIRE(view.Send(VXM_PRINTCMD, PRN_BEGIN) == 1);
    // The elements are formatted but not played, as their positions are all that is needed.
    // VXM_FORMATPAGE answers 0 at the end of the document, which ends the loop.
    while (auto* el = reinterpret_cast<PageElement*>(view.Send(VXM_FORMATPAGE)))
        if (el->kind == PE_TEXT) textTops.push_back(el->yOffset);
    view.Send(VXM_PRINTCMD, PRN_END);
    REQUIRE(textTops.size() >= 3);
    // Each of the three lines has one run and so one text element, and the elements come in
    // document order, which lets element and line share an index. The document's last line may add
    // another, hence the "at least" above.
    for (size_t line = 0; line < 3; ++line) {
        CAPTURE(line);
        CHECK(textTops[line] == LayoutLineHeight(view.E(), *LockLine(view.E(), view.LineAt(line))).extra);
    }
    CHECK(textTops[0] == 0);
    CHECK(textTops[1] > 0);
    CHECK(textTops[2] > textTops[1]);
}

TEST_CASE("text whose colour index lies beyond the colour table prints black") {
    PaintedView view(400, 300);
    constexpr uint8_t UnknownColour = 250;
    view.Line("WWWW", {Text(4, 0, UnknownColour, view.Font("Arial", 14))});
    view.Show();

    constexpr int Width = 400, Height = 200;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    REQUIRE(bitmap);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::memset(bits, 0xFF, size_t{Width} * Height * 4);
    PrintRangeInfo range{};
    range.dc = dc;
    range.rect = {0, 0, Width, Height};
    REQUIRE(view.Send(VXM_PRINTCMD, PRN_BEGIN, reinterpret_cast<LPARAM>(&range)) == 1);
    while (auto* el = reinterpret_cast<PageElement*>(view.Send(VXM_FORMATPAGE)))
        view.Send(VXM_PLAYPAGE, 0, reinterpret_cast<LPARAM>(el));
    view.Send(VXM_PRINTCMD, PRN_END);
    // GDI may hold drawing calls back in a batch, so it must be flushed before the bitmap's memory
    // is read directly.
    GdiFlush();

    const auto* pixels = static_cast<const uint32_t*>(bits);
    uint32_t darkest = 0xFFFFFF;
    // The mask drops the top byte of each pixel, which is no part of its colour. A minimum of 0
    // then means that at least one pixel is fully black.
    for (int i = 0; i < Width * Height; ++i) darkest = std::min(darkest, pixels[i] & 0xFFFFFF);
    CHECK(darkest == 0);
    // The device may draw an invalid colour black by itself; the colour chosen must be black too.
    CHECK(GetTextColor(dc) == RGB(0, 0, 0));
    // A bitmap cannot be deleted while it is selected into a device context, so the former one
    // goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_CASE("a quit message during a job cancels it and stays in the queue") {
    PaintedView view(300, 200);
    const uint16_t sans = view.Font("Arial", 14);
    for (int i = 0; i < 3; ++i) view.Line("row " + std::to_string(i), {Text(5, 0, 0, sans)});
    view.Show();
    SetPage(view, 3000);
    PrintedJob job("print\\quit");
    // The message waits in the queue before the job starts, so the job meets it the first time it
    // looks for messages.
    PostQuitMessage(7);
    CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENTDLG) == 0);
    CHECK(job.Pages() == 0);
    MSG msg{};
    // The job must leave the message for the program's own loop, with its exit code unchanged.
    // Taking it out here also keeps it from the tests that follow.
    REQUIRE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    CHECK(msg.wParam == 7);
    CHECK(PrintJobCount() == 0);
    CHECK(IsWindowEnabled(view.Parent().Handle()));
}

TEST_CASE("the pages pagination finds around outline headings are the pages printed") {
    // Four lines to a page; OutlineDoc reads the words.
    const char* const documents[] = {
        "p p p h1 p p h1 p",   // a section that does not fit on the rest of a page
        "p h1 p p p p p",      // a section longer than a page
        "p p h1 l2 p p",       // a line that sets the level inside the section
        "p p h1 p| p h2 p",    // a hard break inside a section
        "p h1! p p p p h1 p",  // a heading the host wants on a new page
        "p h1 p h2! p p",      // a deeper one inside a section
        "p p h1 p",            // a section that fills the last page exactly
    };
    int job = 0;
    for (const char* text : documents) {
        const std::string words = text;
        CAPTURE(words);
        OutlineDoc doc(words);
        doc.SetBody(4);
        // Both calls answer the numbers of the lines that begin the pages, counted from 0, so the
        // two lists can be compared as they are.
        const std::vector<uint32_t> paginated = doc.Paginate();
        CHECK(doc.Print("print\\outline-pages" + std::to_string(++job)) == paginated);
    }
}

TEST_CASE("pagination and printing agree on pages that begin by themselves, tall lines and hidden breaks") {
    struct Case {
        const char* words;  // as OutlineDoc reads them
        int body;           // lines to a page
        std::vector<uint32_t> starts;
    };
    const Case cases[] = {
        // The host asks for a new page at a heading that begins one anyway.
        {"p p p p h1! p", 4, {0, 4}},
        {"h1! p p", 4, {0}},
        {"p| h1! p", 4, {0, 1}},
        // Lines that fill a page each, and lines taller than the page body: each of those
        // ends its page.
        {"p p p", 1, {0, 1, 2}},
        {"p p^ p^ p", 2, {0, 2, 3}},
        {"p h1 p^ p", 2, {0, 1, 3}},
        // A hard break on a hidden line ends its page as on a shown one.
        {"p p~| p p", 4, {0, 2}},
        {"p p p p p~| p", 4, {0, 5}},
    };
    int job = 0;
    for (const Case& c : cases) {
        const std::string words = c.words;
        CAPTURE(words);
        OutlineDoc doc(words);
        doc.SetBody(c.body);
        const std::vector<uint32_t> paginated = doc.Paginate();
        CHECK(paginated == c.starts);
        CHECK(doc.view.Rec().PageCount == paginated.size());
        CHECK(doc.Print("print\\agreeing-pages" + std::to_string(++job)) == paginated);
    }
}

namespace {

// The number of the line the formatter stopped at: after a range, the next page's first.
int64_t StoppedAt(PaintedView& view, size_t lines) {
    // The print state is still there after a finished job, with the line at which formatting
    // stopped. If that is none of the first `lines` lines the answer is -1, which matches no page
    // start.
    const PrintState* ps = PrintStateOf(view.Rec());
    REQUIRE(ps);
    for (size_t n = 0; n < lines; ++n)
        if (view.LineAt(n) == ps->line) return static_cast<int64_t>(n);
    return -1;
}

}  // namespace

TEST_CASE("a page printed by itself ends where it ends in the whole document") {
    // Four lines to a page; OutlineDoc reads the words.
    const char* const documents[] = {
        "p p h1 l2 p p p p p",  // the section's level set on the line that begins the next page
        "p h1 p p p p h1 p p p",
        "p p p h1 p p h1 p p",
    };
    int job = 0;
    for (const char* text : documents) {
        const std::string words = text;
        CAPTURE(words);
        OutlineDoc doc(words);
        doc.SetBody(4);
        const std::vector<uint32_t> whole = doc.Print("print\\page-alone-whole" + std::to_string(++job));
        for (size_t page = 1; page < whole.size(); ++page) {
            CAPTURE(page);
            PrintedJob alone("print\\page-alone" + std::to_string(job) + "-" + std::to_string(page));
            const auto number = static_cast<uint16_t>(page);
            CHECK(PrintRange(doc.view, number, number) == 1);
            CHECK(alone.Collect("line " + std::to_string(whole[page - 1])) == 1);
            CHECK(StoppedAt(doc.view, doc.Lines()) == whole[page]);
        }
    }
}

TEST_CASE("page starts taken before a change of printer are not used after it") {
    PaintedView view(400, 300);
    const uint16_t sans = view.Font("Arial", 14);
    const uint16_t large = view.Font("Arial", 42);
    constexpr size_t Lines = 9;
    for (size_t i = 0; i < Lines; ++i) view.Line("row " + std::to_string(i), {Text(5, 0, 0, sans)});
    view.Show();
    SetPage(view, 3 * view.PrinterHeight(0));
    {
        PrintedJob job("print\\before-printer-change");
        // Printing one page makes the engine work out page starts, which are the ones that must
        // not be used again further down.
        REQUIRE(PrintRange(view, 1, 1) == 1);
        CHECK(job.Collect("row 2") == 1);
    }
    REQUIRE(StoppedAt(view, Lines) == 3);
    // The new printer measures the first line three times as high; the text is unchanged.
    {
        auto line = LockLine(view.E(), view.LineAt(0));
        REQUIRE(line);
        LockRun(view.E(), line->FirstRun())->text.font = large;
        CalcLineHeight(view.E(), *line);
    }
    // The text was not edited as far as the engine can tell, so this serial is the sole sign that
    // page starts measured earlier no longer hold.
    ++view.Rec().PrinterSerial;
    int64_t alone = -1;
    {
        PrintedJob job("print\\after-printer-change-page2");
        CHECK(PrintRange(view, 2, 2) == 1);
        job.Pages();
        // Read before the next job, which moves the stopping line.
        alone = StoppedAt(view, Lines);
    }
    PrintedJob job("print\\after-printer-change-pages1to2");
    // A range from page 1 formats page 2 straight after page 1, without needing a stored start for
    // it, so it shows where page 2 ends by the new measures.
    CHECK(PrintRange(view, 1, 2) == 1);
    CHECK(job.Pages() == 2);
    CHECK(alone == StoppedAt(view, Lines));
    // By the old starts page 2 would begin at row 3 and stop at row 6. Now row 0 takes about the
    // height of three rows and fills page 1, so page 2 begins and ends earlier.
    CHECK(alone < 6);
}
