// The print preview over an engine window: the page it shows, its panel, and the editor
// as it was once the preview is closed.
#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/print_records.h"
#include "layout/reformat.h"
#include "print/preview.h"
#include "print_ids.h"
#include "state/engine_record.h"
#include "support/painted_view.h"
#include "support/printed_job.h"
#include "support/screenshot.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Three pages of five lines each, a bold title and four plain lines, are built in an engine window
// and paginated for the cases that open the preview over them. VXM_SHOWPREVIEW works as a switch:
// the first send opens the preview and the next closes it. Between the two, the cases drive the
// panel's edits with WM_COMMAND messages and read the outcome from the engine record, the child
// windows or the notifications sent to the parent. Pages count from 0 in the record and from 1 in
// the panel.
struct PreviewBed {
    PreviewBed() : view(640, 480) {
        const uint16_t sans = view.Font("Arial", 20);
        const uint16_t bold = view.Font("Times New Roman", 28, Bold);
        for (int page = 1; page <= 3; ++page) {
            const std::string title = "Page " + std::to_string(page) + " title";
            view.Line(title, {Text(static_cast<uint16_t>(title.size()), 0, 0, bold)});
            for (int i = 1; i <= 4; ++i) {
                const std::string text = "line " + std::to_string(i) + " of page " + std::to_string(page);
                view.Line(text, {Text(static_cast<uint16_t>(text.size()), 0, 0, sans)});
            }
        }
        view.Show();
        EngineRecord& rec = view.Rec();
        rec.LeftMargin = 2540;
        rec.TopMargin = 2540;
        rec.TextWidth = 16510;
        int32_t body = 0;
        // The printed heights of the first five lines make up the page, so each title starts a new
        // one.
        for (size_t i = 0; i < 5; ++i) body += view.PrinterHeight(i);
        view.SetPrinterPage(body);
        // Printer pixels at 600 to the inch become units at 2540 to the inch: a body of 1200
        // pixels gives 5080. The margins above are thus one inch and the text 6.5 inches wide.
        rec.TextHeight = static_cast<uint16_t>(body * 2540 / 600);
        view.Send(VXM_PAGINATE);
    }
    // Looked up anew at each call, so it gives null once the preview has been closed.
    HWND Preview() const { return FindWindowExA(view.Handle(), nullptr, PreviewClassName, nullptr); }
    HWND Panel() const { return FindWindowExA(Preview(), nullptr, nullptr, nullptr) ? GetPanel() : nullptr; }
    // The panel is told from the preview's other children by the page number edit it holds.
    // Without a preview there is no child to walk and the answer is null.
    HWND GetPanel() const {
        for (HWND child = GetWindow(Preview(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (GetDlgItem(child, IDC_PAGENUMBER)) return child;
        return nullptr;
    }
    HWND Monitor() const { return FindWindowExA(Preview(), nullptr, PreviewMonitorClassName, nullptr); }
    void TypePage(const char* text) {
        HWND panel = GetPanel();
        SetDlgItemTextA(panel, IDC_PAGENUMBER, text);
        // Setting the text does not send the notification for leaving the edit, so it is sent by
        // hand to make the panel take the number.
        SendMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_PAGENUMBER, 0x200),
                     reinterpret_cast<LPARAM>(GetDlgItem(panel, IDC_PAGENUMBER)));
    }
    PaintedView view;
};

}  // namespace

TEST_CASE("the preview shows the current page beside its panel and gives the editor back") {
    PreviewBed bed;
    EngineRecord& rec = bed.view.Rec();
    REQUIRE(rec.PageCount == 3);
    // Kept from before the preview opens, as the scroll bar bits are gone while it is shown and
    // must be back afterwards.
    const auto style = GetWindowLongPtrA(bed.view.Handle(), GWL_STYLE);

    REQUIRE(bed.view.Send(VXM_SHOWPREVIEW) == 1);
    CHECK(bed.view.Send(VXM_ISPREVIEW) == 1);
    REQUIRE(bed.Preview());
    REQUIRE(bed.Monitor());
    REQUIRE(bed.GetPanel());
    CHECK((GetWindowLongPtrA(bed.view.Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) == 0);

    // The whole case runs again for each subcase, so every one starts with a new bed and ends with
    // the closing checks below.
    SUBCASE("pages by number and by button") {
        UpdateWindow(bed.Monitor());
        SaveScreenshot(bed.view.Handle(), "print\\preview-page1.bmp");
        bed.TypePage("2");
        CHECK(rec.CaretPage == 1);
        CHECK(GetDlgItemInt(bed.GetPanel(), IDC_PAGENUMBER, nullptr, FALSE) == 2);
        SaveScreenshot(bed.view.Handle(), "print\\preview-page2.bmp");
        // Numbers out of range go to the nearest page: 99 to the last, index 2, and 0 to the
        // first, index 0.
        bed.TypePage("99");
        CHECK(rec.CaretPage == 2);
        bed.TypePage("0");
        CHECK(rec.CaretPage == 0);
        SetDlgItemTextA(bed.GetPanel(), IDC_PAGENUMBER, "3");
        // With this code the typed 3 is dropped and the edit goes back to the current page, 1.
        SendMessageA(bed.GetPanel(), WM_COMMAND, MAKEWPARAM(IDC_PAGENUMBER, 0x1B), 0);
        CHECK(GetDlgItemInt(bed.GetPanel(), IDC_PAGENUMBER, nullptr, FALSE) == 1);
    }
    SUBCASE("a margin that leaves no text width is refused; leaving an edit unchanged changes nothing") {
        UpdateWindow(bed.Monitor());
        HWND panel = bed.GetPanel();
        char before[32] = {};
        GetDlgItemTextA(panel, IDC_MARGINLEFT, before, sizeof before);
        // Were this text empty, the later comparison could pass with nothing in the edit at all.
        CHECK(std::string(before) != "");
        const uint16_t width = rec.TextWidth;
        // The text is still the one the panel wrote, so a width lost to rounding on the way
        // through it would show here.
        SendMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_MARGINLEFT, 0x200), 0);
        CHECK(rec.TextWidth == width);
        SetDlgItemTextA(panel, IDC_MARGINLEFT, "99");
        SendMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_MARGINLEFT, 0x200), 0);
        char after[32] = {};
        GetDlgItemTextA(panel, IDC_MARGINLEFT, after, sizeof after);
        CHECK(std::string(after) == before);
        CHECK(rec.TextWidth == width);
    }
    SUBCASE("resizing keeps the page's shape clear of the panel") {
        // One window is far wider than the page's shape and the other far taller, so height limits
        // the page in one and width in the other.
        for (const SIZE size : {SIZE{900, 300}, SIZE{300, 700}}) {
            MoveWindow(bed.view.Handle(), 0, 0, size.cx, size.cy, TRUE);
            RECT monitor{}, panel{};
            GetWindowRect(bed.Monitor(), &monitor);
            GetWindowRect(bed.GetPanel(), &panel);
            CHECK(monitor.left >= panel.right - 1);
            const double ratio = double(monitor.right - monitor.left) / double(monitor.bottom - monitor.top);
            // Approx scales epsilon by one plus the larger value, so ratios from about 0.68 to
            // 0.87 pass around 0.773.
            CHECK(ratio == doctest::Approx(8.5 / 11).epsilon(0.05));
        }
    }

    REQUIRE(bed.view.Send(VXM_SHOWPREVIEW) == 1);
    CHECK(bed.view.Send(VXM_ISPREVIEW) == 0);
    CHECK(bed.Preview() == nullptr);
    CHECK(GetWindowLongPtrA(bed.view.Handle(), GWL_STYLE) == style);
    CHECK(rec.States.Has(State::Redraw));
    CHECK(rec.PreviewDC == nullptr);
}

TEST_CASE("the print preview shows the progress of the pagination it waits for") {
    PreviewBed bed;
    EngineRecord& rec = bed.view.Rec();
    REQUIRE(rec.PageCount == 3);
    // The caret on the second page, and pagination to be done again from the first line.
    bed.view.PlaceCaret(6);
    rec.CaretPage = 1;
    // Takes back the pagination done by the bed; otherwise the preview would have nothing to wait
    // for and no progress to tell.
    LayoutMarkReflow(rec, 0, 0, bed.view.LineAt(0));
    std::vector<std::string> texts;
    bed.view.Parent().OnEvery(VXN_STATUSTEXT, [&texts](HWND sender) {
        // Copied as each notification arrives, so later texts cannot change those already
        // collected.
        texts.emplace_back(reinterpret_cast<const char*>(SendMessageA(sender, VXM_GETNOTIFYTEXT, 0, 0)));
        return LRESULT{0};
    });
    REQUIRE(bed.view.Send(VXM_SHOWPREVIEW) == 1);
    UpdateWindow(bed.Monitor());
    const auto shown = std::find_if(texts.begin(), texts.end(),
                                    [](const std::string& t) { return t.rfind("Paginate: Page ", 0) == 0; });
    CHECK(shown != texts.end());
    // The display ends with an empty text once the page is known.
    const auto ended = std::find(shown, texts.end(), std::string());
    CHECK(ended != texts.end());
    // The caret's page is known only once pagination has gone past the caret's line.
    CHECK(rec.PgnMarkLine > rec.CaretLine);
    CHECK(bed.view.Send(VXM_SHOWPREVIEW) == 1);
}

TEST_CASE("the preview's pages leave room for the engine's own panes, as the printed pages do") {
    PreviewBed bed;
    EngineRecord& rec = bed.view.Rec();
    PaintedView header(400, 60);
    header.Line("the header pane", {Text(15, 0, 0, header.Font("Arial", 20))});
    header.Show();
    PaintedView footer(400, 60);
    footer.Line("the footer pane", {Text(15, 0, 0, footer.Font("Arial", 20, Italic))});
    footer.Show();
    rec.Panes.Set(Pane::Owner);
    rec.HeaderPane = header.Handle();
    rec.FooterPane = footer.Handle();
    // The same five lines to a page, with room for both panes, found again by the preview.
    rec.TextHeightPx = static_cast<int16_t>(rec.TextHeightPx + header.Send(VXM_GETTEXTHEIGHT) +
                                            footer.Send(VXM_GETTEXTHEIGHT));
    LayoutMarkReflow(rec, 0, 0, bed.view.LineAt(0));

    REQUIRE(bed.view.Send(VXM_SHOWPREVIEW) == 1);
    bed.TypePage("2");
    CHECK(rec.CaretPage == 1);
    CHECK(rec.CaretLine == 5);
    SaveScreenshot(bed.view.Handle(), "print\\preview-panes.bmp");
    REQUIRE(bed.view.Send(VXM_SHOWPREVIEW) == 1);

    PrintedJob job("print\\preview-panes-page2");
    PrintRangeInfo range{};
    // Unlike CaretPage, the range counts pages from 1, so this is the page just shown in the
    // preview.
    range.firstPage = range.lastPage = range.firstPageNumber = 2;
    CHECK(bed.view.Send(VXM_PRINTCMD, PRN_DOCUMENT, reinterpret_cast<LPARAM>(&range)) == 1);
    CHECK(job.Collect("Page 2 title") == 1);
    // The panes are destroyed before the bed, so the engine has to let go of their handles first.
    rec.Panes.Clear(Pane::Owner);
    rec.HeaderPane = nullptr;
    rec.FooterPane = nullptr;
}

namespace {

// Counts the paints of a window by a procedure put in front of its own.
struct PaintCounter {
    explicit PaintCounter(HWND window) : window_(window) {
        // Set before the procedure is exchanged, as Procedure takes its counter from this property
        // at every message.
        SetPropA(window, "kvrtc.test.counter", this);
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
    }
    ~PaintCounter() {
        if (!IsWindow(window_)) return;
        // The old procedure goes back before the property is removed; in the other order a message
        // in between would find no counter.
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        RemovePropA(window_, "kvrtc.test.counter");
    }
    // The window's property holds this object's address, which a copy would not share.
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<PaintCounter*>(GetPropA(window, "kvrtc.test.counter"));
        if (message == WM_PAINT) ++self->paints;
        // Passed on after counting, so the window still paints itself and its update region is
        // cleared.
        return CallWindowProcA(self->previous_, window, message, wParam, lParam);
    }

    int paints = 0;

private:
    HWND window_;
    WNDPROC previous_ = nullptr;
};

}  // namespace

TEST_CASE("a search paints an open preview's panel and page again") {
    PreviewBed bed;
    REQUIRE(bed.view.Send(VXM_SHOWPREVIEW) == 1);
    REQUIRE(bed.Monitor());
    REQUIRE(bed.GetPanel());
    // Done before the counters are put in, so paints it brings about are not counted.
    UpdateWindow(bed.Preview());
    PaintCounter monitor(bed.Monitor());
    PaintCounter panel(bed.GetPanel());
    CHECK(bed.view.Send(VXM_FINDTEXT, 0x20, reinterpret_cast<LPARAM>("line 3")) == 1);
    // No messages are fetched between the search and this check, so the paint must have happened
    // within the send itself.
    CHECK(monitor.paints == 1);
    CHECK(panel.paints == 1);
    // A search that finds nothing still brings the preview up to date.
    CHECK(bed.view.Send(VXM_FINDTEXT, 0x20, reinterpret_cast<LPARAM>("absent")) == 0);
    // The counts run on from the first search, so 2 means one more paint each.
    CHECK(monitor.paints == 2);
    CHECK(panel.paints == 2);
}
