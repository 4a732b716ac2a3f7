// The print job around the pages: the job dialog and its status line, headers and footers
// from the engine's panes, and page ranges printed one after another into one document.
#include <doctest/doctest.h>

#include <string>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/print_records.h"
#include "print_ids.h"
#include "state/engine_record.h"
#include "store/printer_table.h"
#include "support/painted_view.h"
#include "support/printed_job.h"
#include "support/screenshot.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Print jobs are checked from outside the page layout: the texts and life of the job dialog, the
// panes printed with each page, and single page ranges sent into a document that the caller opens
// and closes. Numbered lines fill the views, and page heights are made from measured line heights,
// so the number of pages is known beforehand. A page size has to be set before VXM_PAGINATE, and
// the printing cases end by checking that no print job is left over.
std::string DialogText(HWND dialog, int id) {
    char text[160] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void FillLines(PaintedView& view, int count, const char* stem, int points = 14) {
    const uint16_t font = view.Font("Arial", points);
    for (int i = 1; i <= count; ++i) {
        // The number at the end, counted from 1, lets a case name one line and work out the page
        // it is on.
        const std::string text = std::string(stem) + " " + std::to_string(i);
        view.Line(text, {Text(static_cast<uint16_t>(text.size()), 0, 0, font)});
    }
    view.Show();
}

void SetPage(PaintedView& view, int32_t height) {
    view.SetPrinterPage(height);
    // The same in document units, which the panes' rectangles are placed by.
    EngineRecord& rec = view.Rec();
    rec.LeftMargin = rec.UnitsPerInch;
    // Multiplied before it is divided, which keeps the half inch: 2540 units to the inch give
    // 16510, while 13 / 2 alone would be 6.
    rec.TextWidth = static_cast<uint16_t>(rec.UnitsPerInch * 13 / 2);
}

}  // namespace

TEST_CASE("a job begun with only a printer shows the engine's dialog until it ends") {
    PaintedView view(300, 200);
    FillLines(view, 1, "line");
    HWND owner = view.Parent().Handle();
    SetActiveWindow(owner);
    PrintJobInfo job{};
    job.dc = reinterpret_cast<HDC>(view.Send(VXM_GETPRINTERDC));
    job.page = 1;
    REQUIRE(job.dc);
    // The engine fills in the dialog, owner, status line and abort procedure of this record, which
    // is why they are checked after the call. A zero in place of the record ends the job.
    view.Send(VXM_PRINTJOB, 0, reinterpret_cast<LPARAM>(&job));
    REQUIRE(job.dialog);
    CHECK(job.owner == owner);
    CHECK(job.statusLine == GetDlgItem(job.dialog, IDC_JOBSTATUS));
    CHECK(bool(job.abortProc));
    CHECK(IsWindowVisible(job.dialog));
    CHECK(!IsWindowEnabled(owner));
    CHECK(DialogText(job.dialog, IDC_JOBSTATUS) == "Print Page 1 of");
    // The record was given no title, so the quotes enclose nothing.
    CHECK(DialogText(job.dialog, IDC_JOBTITLE) == "''");
    CHECK(DialogText(job.dialog, IDC_JOBDEVICE) == "to KV PostScript 600 ");
    view.Send(VXM_PRINTPAGENO, 12);
    CHECK(DialogText(job.dialog, IDC_JOBSTATUS) == "Print Page 12 of");
    SaveScreenshot(job.dialog, "print\\job-dialog.bmp");
    // Kept apart from the record, so the check after the end does not depend on what is left in
    // it.
    HWND dialog = job.dialog;
    view.Send(VXM_PRINTJOB, 0, 0);
    CHECK(!IsWindow(dialog));
    CHECK(IsWindowEnabled(owner));
}

TEST_CASE("each printed page carries the header and footer panes of the engine") {
    PaintedView view(400, 300);
    FillLines(view, 9, "body line");
    PaintedView header(400, 60);
    FillLines(header, 1, "header of the page", 10);
    PaintedView footer(400, 60);
    FillLines(footer, 1, "footer of the page", 10);
    for (PaintedView* pane : {&header, &footer}) SetPage(*pane, 2000);
    EngineRecord& rec = view.Rec();
    // Room for three body lines besides both panes, so nine lines make three pages.
    SetPage(view, 3 * view.PrinterHeight(0) + header.PrinterHeight(0) + footer.PrinterHeight(0));
    rec.Panes.Set(Pane::Owner);
    rec.HeaderPane = header.Handle();
    rec.FooterPane = footer.Handle();
    view.Send(VXM_PAGINATE);
    REQUIRE(rec.PageCount == 3);
    for (const char* expected : {"header of the page 1", "footer of the page 1"}) {
        // The first letter, h or f, gives each of the two runs its own output name.
        PrintedJob job(std::string("print\\panes-") + expected[0]);
        CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
        CHECK(job.Collect(expected) == 3);
    }
    SUBCASE("a nonzero answer to the page notifications leaves the panes out") {
        view.Parent().Answer(VXN_PRINTPAGESTART, 1);
        view.Parent().Answer(VXN_PRINTPAGEEND, 1);
        PrintedJob job("print\\panes-left-out");
        CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
        // The answer counts pages, not matches: this line is on the last page only, yet 3 is
        // expected.
        CHECK(job.Collect("body line 9") == 3);
    }
    // The panes are destroyed before the view, so their handles are taken out while they are still
    // valid.
    rec.HeaderPane = nullptr;
    rec.FooterPane = nullptr;
    rec.Panes.Clear(Pane::Owner);
    CHECK(PrintJobCount() == 0);
}

TEST_CASE("printing the pages one range at a time formats each page once") {
    PaintedView view(400, 300);
    constexpr int Pages = 24;
    FillLines(view, 3 * Pages, "row");
    EngineRecord& rec = view.Rec();
    SetPage(view, 3 * view.PrinterHeight(0));
    view.Send(VXM_PAGINATE);
    REQUIRE(rec.PageCount == Pages);
    auto dc = reinterpret_cast<HDC>(view.Send(VXM_GETPRINTERDC));
    REQUIRE(dc);
    PrintedJob job("print\\one-range-at-a-time");
    const char name[] = "ranges";
    // The length leaves out the terminating zero: 6 for "ranges". The document belongs to this
    // case, which also ends every page and the document itself.
    REQUIRE(Escape(dc, STARTDOC, sizeof name - 1, name, nullptr) > 0);
    // Drops the notifications of the first pagination, so that only those from the ranges are
    // counted.
    view.Parent().Clear();
    for (uint16_t page = 1; page <= Pages; ++page) {
        PrintRangeInfo range{};
        // With the caller's own device context, every range goes into the document already begun.
        range.dc = dc;
        range.firstPage = range.lastPage = page;
        CHECK(view.Send(VXM_PRINTCMD, PRN_RANGE, reinterpret_cast<LPARAM>(&range)) == 1);
        Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    }
    CHECK(Escape(dc, ENDDOC, 0, nullptr, nullptr) > 0);
    // Each range tells of the page change at its own end, and of none before it.
    int changes = 0;
    for (WORD code : view.Parent().Codes())
        if (code == VXN_IFTEXT) ++changes;
    // If each range also told of the pages before it, there would be 1 + 2 + ... + 24 = 300
    // changes.
    CHECK(changes <= Pages);
    // Rows 70 to 72 make up page 24, so this text comes from the last range printed.
    CHECK(job.Collect("row 70") == Pages);
    CHECK(PrintJobCount() == 0);
}
