// The control's print job on the PostScript printer: page ranges, parity, copies and
// collation over the rows of the bound data, cancelling, and failures.
#include <doctest/doctest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "control/binding_bed.h"
#include "control/field_binding.h"
#include "control/print_job.h"
#include "control/row_binding.h"
#include "kvrpe70/kvrpe70.h"
#include "store/print_job_count.h"
#include "support/screenshot.h"
#include "support/test_output.h"

using namespace kvrtc::control;
using namespace kvrtc::test;

namespace {

constexpr char PrinterFile[] = "C:\\kv600.ps";

// Gives the verdict and the ranges in one string, also after a failure, so the table can show what
// was parsed before the error: "1-3,x" gives "error 1-3".
std::string Ranges(const ControlState& s, const char* text) {
    std::vector<PageRange> ranges;
    const bool ok = RTC_ParsePageRanges(s, text, ranges);
    std::string out = ok ? "ok" : "error";
    for (const PageRange& r : ranges) out += " " + std::to_string(r.from) + "-" + std::to_string(r.to);
    return out;
}

std::vector<int> PagesPrinted(const ScriptedEngine& e) {
    std::vector<int> pages;
    for (const PrintedPage& p : e.printed) pages.push_back(p.pageInRow);
    return pages;
}

// Rows of letters: a name per row, bound to the letter's {NAME} field.
void Letters(BindingBed& bed, int rows) {
    // The order matters: the report needs its column before rows can be given text, and the engine
    // field must be in the rebuilt table before the report's columns are matched to fields. The
    // final REQUIRE stops a test whose letter is not bound.
    RpReset();
    RpAddColumn("name", 1);
    for (int r = 1; r <= rows; ++r) {
        RpAddRow();
        RpSetText(r, 1, ("Reader" + std::to_string(r)).c_str());
    }
    bed.AddEngineField(10, "{NAME}");
    RTC_RebuildFieldTable(bed.Control(), 1);
    bed.State().embedded = true;
    bed.State().columnList = RpColumnList();
    REQUIRE(RTC_BuildFieldsFromReport(bed.Control(), bed.Control(), bed.State(), true) == 1);
}

// A printed text looks like "page 1 Reader3". The search starts at position 5, past "page ", so it
// finds the space after the page number however many digits that has, and keeps the rest.
std::vector<std::string> RowsPrinted(const ScriptedEngine& e) {
    std::vector<std::string> rows;
    for (const PrintedPage& p : e.printed) rows.push_back(p.text.substr(p.text.find(' ', 5) + 1));
    return rows;
}

// Quiet by default, so no abort dialog appears; a test that wants one clears the flag. The cast is
// needed because the record's field is not const.
ControlPrintSpec Spec(int copies, bool collate, const char* ranges = nullptr, uint16_t parity = ParityAll) {
    ControlPrintSpec spec{};
    spec.copies = static_cast<int16_t>(copies);
    spec.collate = collate ? 1 : 0;
    spec.pageRanges = const_cast<char*>(ranges);
    spec.parity = parity;
    spec.quiet = 1;
    return spec;
}

HWND AbortDialog() { return FindWindowA("#32770", "Printing"); }

}  // namespace

TEST_CASE("page ranges") {
    struct Case {
        const char* text;
        const char* parsed;
    };
    // A reversed range such as "3-1" is accepted as written. A space can separate two single
    // pages, as in "2 4", but not a range from a page: "1-3 5" is an error. A trailing comma is
    // ignored.
    const Case cases[] = {
        {nullptr, "ok"},
        {"", "ok"},
        {"1-3,5", "ok 1-3 5-5"},
        {"5,", "ok 5-5"},
        {"3-1", "ok 3-1"},
        {"1-3,x", "error 1-3"},
        {"x", "error"},
        {"2 4", "ok 2-2 4-4"},
        {"1-", "error"},
        {"1-3 5", "error"},
        {" 7 - 9 , 11", "ok 7-9 11-11"},
    };
    BindingBed bed;
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CHECK(Ranges(bed.State(), c.text) == c.parsed);
    }
}

TEST_CASE("copies, collation, parity and ranges choose the pages, in order") {
    struct Case {
        int pages;
        ControlPrintSpec spec;
        std::vector<int> printed;
    };
    // Collation repeats the whole document, otherwise each page is repeated in place. Two cases
    // pin down bad input: unreadable ranges print all pages, and a copy count of 0 prints one
    // copy.
    const Case cases[] = {
        {2, Spec(3, true), {1, 2, 1, 2, 1, 2}},
        {2, Spec(3, false), {1, 1, 1, 2, 2, 2}},
        {5, Spec(1, true, nullptr, ParityEven), {2, 4}},
        {5, Spec(1, true, nullptr, ParityOdd), {1, 3, 5}},
        {5, Spec(1, true, "2-3,5"), {2, 3, 5}},
        {5, Spec(1, true, "x"), {1, 2, 3, 4, 5}},
        {3, Spec(0, true), {1, 2, 3}},
    };
    for (const Case& c : cases) {
        BindingBed bed;
        bed.Engine().pagesPerRow = c.pages;
        // The job gets its own copy because it may write to the record: after the case with 0
        // copies the count must read at least 1.
        ControlPrintSpec spec = c.spec;
        CHECK(RTC_PrintDocument(bed.Control(), nullptr, &spec, true) == 1);
        CHECK(PagesPrinted(bed.Engine()) == c.printed);
        CHECK(spec.copies >= 1);
        CHECK_FALSE(bed.State().printing);
        // A count above zero would mean that the job switched the engine's drawing off more often
        // than it switched it on again.
        CHECK(bed.Engine().redrawOff <= 0);
    }
}

TEST_CASE("every row prints the letter once per copy, and the row shown comes back") {
    BindingBed bed;
    Letters(bed, 3);
    bed.Engine().pagesPerRow = 2;
    // A row in the middle, so that a job ending on the first or the last row would be noticed
    // below.
    bed.State().currentRow = 2;
    SUBCASE("two collated copies: each copy prints every row in turn") {
        ControlPrintSpec spec = Spec(2, true);
        CHECK(RTC_PrintDocument(bed.Control(), nullptr, &spec, true) == 1);
        const std::vector<std::string> rows = RowsPrinted(bed.Engine());
        const std::vector<std::string> expected = {"Reader1", "Reader1", "Reader2", "Reader2",
                                                   "Reader3", "Reader3", "Reader1", "Reader1",
                                                   "Reader2", "Reader2", "Reader3", "Reader3"};
        CHECK(rows == expected);
    }
    // Ranges count pages through the whole job, not within a row. With two pages per row, page 2
    // is the second of row 1 and page 3 the first of row 2, so the pages in their rows are 2 and
    // 1.
    SUBCASE("the range 2-3 is row 1's second page and row 2's first") {
        ControlPrintSpec spec = Spec(1, true, "2-3");
        CHECK(RTC_PrintDocument(bed.Control(), nullptr, &spec, true) == 1);
        CHECK(PagesPrinted(bed.Engine()) == std::vector<int>{2, 1});
        CHECK(RowsPrinted(bed.Engine()) == std::vector<std::string>{"Reader1", "Reader2"});
    }
    CHECK(bed.State().currentRow == 2);
    CHECK(bed.Engine().Data("{NAME}") == "Reader2");
    // The report heard of the job: start with the page total, one page event per page, end.
    int starts = 0, ends = 0;
    for (int i = 0; i < RpEventCount(); ++i) {
        RpEvent event{};
        RpGetEvent(i, &event);
        if (event.id == RTCN_RPT_PRINTSTART) {
            ++starts;
            // Three rows of two pages make 6. The total is the same in both subcases, so neither
            // the second copy nor the range changes what the report is told.
            CHECK(event.args[0] == 6);
        }
        ends += event.id == RTCN_RPT_PRINTEND ? 1 : 0;
    }
    CHECK(starts == 1);
    CHECK(ends == 1);
}

TEST_CASE("the host's answer to the page event suppresses that page only") {
    BindingBed bed;
    Letters(bed, 2);
    // With this answer to every page event, both letters are suppressed, yet the job itself still
    // succeeds with 1.
    RpSetEventAnswer(1);
    ControlPrintSpec spec = Spec(1, true);
    CHECK(RTC_PrintDocument(bed.Control(), nullptr, &spec, true) == 1);
    CHECK(bed.Engine().printed.empty());
    // The answer is kept outside the bed, so it has to be put back or later jobs would print
    // nothing.
    RpSetEventAnswer(0);
}

TEST_CASE("Cancel in the abort dialog stops the output and restores the row") {
    BindingBed bed;
    Letters(bed, 5);
    bed.State().currentRow = 4;
    // A static local can be used in a lambda without a capture. It keeps its value between runs of
    // the test, hence the separate reset.
    static int pages = 0;
    pages = 0;
    bed.Engine().onPrint = [](HWND) {
        HWND dialog = AbortDialog();
        REQUIRE(dialog);
        // The cancel arrives while the second page is being printed. That page is still recorded,
        // so two pages are expected out of five.
        if (++pages == 2) {
            SaveScreenshot(dialog, "print_abort_dialog.bmp");
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    };
    ControlPrintSpec spec = Spec(1, true);
    // This job has to show the abort dialog, which the print callback requires to find on each
    // page.
    spec.quiet = 0;
    const int loadsBefore = bed.Engine().Count(VXM_IFSETDATA);
    CHECK(RTC_PrintDocument(bed.Control(), nullptr, &spec, false) == 1);
    CHECK(bed.Engine().printed.size() == 2);
    // Rows 1 and 2 for the pages, row 4 shown again: none loaded after the cancel.
    CHECK(bed.Engine().Count(VXM_IFSETDATA) - loadsBefore == 3);
    CHECK(AbortDialog() == nullptr);
    CHECK(bed.State().currentRow == 4);
    CHECK(bed.Engine().Data("{NAME}") == "Reader4");
}

TEST_CASE("a second job while one runs is refused; a destroyed control ends its job") {
    BindingBed bed;
    Letters(bed, 3);
    static int nested = 0;
    static int jobsCounted = 0;
    // doctest enters this function once per subcase, and statics survive from one run to the next.
    nested = jobsCounted = 0;
    SUBCASE("nested") {
        // Starts a job from inside the page callback of another one on the same control. The inner
        // call must answer at once with -1 and leave the outer job to print its three letters.
        bed.Engine().onPrint = [](HWND control) {
            ControlPrintSpec inner = Spec(1, true);
            nested = RTC_PrintDocument(control, nullptr, &inner, true);
            jobsCounted = kvrtc::PrintJobCount();
        };
        ControlPrintSpec spec = Spec(1, true);
        CHECK(RTC_PrintDocument(bed.Control(), nullptr, &spec, true) == 1);
        CHECK(nested == -1);
        // Between its pages the job counts as the module's one running job.
        CHECK(jobsCounted == 1);
        CHECK(bed.Engine().printed.size() == 3);
        CHECK(kvrtc::PrintJobCount() == 0);
        // Without the callback the next job runs plainly; its success shows that the first one
        // released whatever marks a control as busy.
        bed.Engine().onPrint = nullptr;
        CHECK(RTC_PrintDocument(bed.Control(), nullptr, &spec, true) == 1);
    }
    SUBCASE("destroyed") {
        static BindingBed* current = nullptr;
        current = &bed;
        // Destroys the control in the middle of its own job. The job has to notice this and stop
        // after the first of three pages, still answering 1.
        bed.Engine().onPrint = [](HWND) { current->DestroyControl(); };
        ControlPrintSpec spec = Spec(1, true);
        // The handle is taken before the job starts, because the bed's control is gone by the time
        // the call returns.
        const HWND control = bed.Control();
        CHECK(RTC_PrintDocument(control, nullptr, &spec, true) == 1);
        CHECK(bed.Engine().printed.size() == 1);
        CHECK(kvrtc::PrintJobCount() == 0);
        // A job on a fresh control shows that the ended one does not block the module.
        BindingBed next;
        CHECK(RTC_PrintDocument(next.Control(), nullptr, &spec, true) == 1);
    }
}

TEST_CASE("a failing page aborts the job and answers -1") {
    BindingBed bed;
    bed.Engine().pagesPerRow = 3;
    // The failing page is still recorded by the engine, so one entry out of three pages means that
    // nothing was tried after the failure.
    bed.Engine().failPrint = true;
    ControlPrintSpec spec = Spec(1, true);
    CHECK(RTC_PrintDocument(bed.Control(), nullptr, &spec, true) == -1);
    CHECK(bed.Engine().printed.size() == 1);
    CHECK_FALSE(bed.State().printing);
}

TEST_CASE("a caller's document gets pages but no document of the job's own") {
    BindingBed bed;
    bed.Engine().pagesPerRow = 2;
    HDC dc = CreateDCA(nullptr, "KV PostScript 600", nullptr, nullptr);
    REQUIRE(dc);
    DOCINFOA info{sizeof info, "caller"};
    REQUIRE(StartDocA(dc, &info) > 0);
    // Any mode other than the default MM_TEXT serves here: the job may change the mapping mode
    // while printing but has to restore the caller's.
    SetMapMode(dc, MM_LOMETRIC);
    ControlPrintSpec spec = Spec(1, true);
    spec.callersDocument = 1;
    CHECK(RTC_PrintDocument(bed.Control(), dc, &spec, true) == 1);
    CHECK(GetMapMode(dc) == MM_LOMETRIC);
    CHECK(bed.Engine().printed.size() == 2);
    // EndDoc succeeds only while a document is open, so this shows that the job did not end the
    // caller's document.
    CHECK(EndDoc(dc) > 0);
    DeleteDC(dc);
}

TEST_CASE("form letters on paper: one filled letter per row") {
    BindingBed bed;
    Letters(bed, 3);
    // Removes the output of earlier jobs, so that the pages counted below can only come from this
    // one.
    DeleteFileA(PrinterFile);
    ControlPrintSpec spec = Spec(1, true);
    CHECK(RTC_PrintDocument(bed.Control(), nullptr, &spec, true) == 1);
    std::ifstream in(PrinterFile, std::ios::binary);
    REQUIRE(in);
    std::stringstream all;
    all << in.rdbuf();
    const std::string ps = all.str();
    int pages = 0;
    // Counts the comment that opens each page in PostScript output. The colon keeps "%%Pages:",
    // the total, from being counted too.
    for (size_t at = ps.find("%%Page:"); at != std::string::npos; at = ps.find("%%Page:", at + 1)) ++pages;
    CHECK(pages == 3);
    CHECK(CopyFileA(PrinterFile, OutputPath("print\\form_letters.ps").c_str(), FALSE));
    std::ofstream(OutputPath("print\\form_letters.expect")) << "page 1 Reader3";
}

TEST_CASE("the job's work grows with the rows it prints, no faster") {
    // Work is measured in messages sent to the engine, not in time, so the result does not depend
    // on the machine.
    size_t work[2] = {};
    const int rows[2] = {100, 1000};
    for (int i = 0; i < 2; ++i) {
        BindingBed bed;
        Letters(bed, rows[i]);
        // Drawing is switched off to keep a thousand letters quick; the messages are still
        // recorded.
        bed.Engine().drawPages = false;
        ControlPrintSpec spec = Spec(1, true);
        CHECK(RTC_PrintDocument(bed.Control(), nullptr, &spec, true) == 1);
        CHECK(bed.Engine().printed.size() == static_cast<size_t>(rows[i]));
        work[i] = bed.Engine().messages.size();
    }
    // Ten times the rows should give a ratio near 10. Fixed costs per job pull it slightly below
    // that; work growing with the square of the rows would push it towards 100.
    const double ratio = static_cast<double>(work[1]) / static_cast<double>(work[0]);
    CHECK(ratio > 9.0);
    CHECK(ratio < 11.0);
}
