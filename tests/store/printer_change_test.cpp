// A printer change reaches every engine window of a module instance once, through the
// module's window list, and each window's page follows it. The windows here stand in for
// engine windows: each holds a document and answers the printer messages as an engine
// window does.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <memory>

#include "base/units.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/printer_records.h"
#include "store/engine_window_list.h"
#include "store/line_access.h"
#include "store/printer_messages.h"
#include "store/printer_setup.h"
#include "store/printer_table.h"
#include "store/tab_operations.h"
#include "store/tab_table.h"
#include "support/default_printer.h"
#include "support/doc_fixture.h"
#include "support/test_printers.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

constexpr char StandInClass[] = "KvPrinterStandIn";
constexpr char PaneClass[] = "KvPrinterPane";

// Construction lists the window, attaches it to the printer table and only then lays out its page;
// destruction takes it off the window list before the engine detaches and the window goes, so no
// printer message can find a half-dismantled window.
class StandIn {
public:
    explicit StandIn(HINSTANCE instance) {
        Register();
        hwnd = CreateWindowExA(0, StandInClass, "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, instance,
                               nullptr);
        REQUIRE(hwnd);
        // Proc finds its object through this pointer. Messages sent while the window is being
        // created find null there and go to DefWindowProcA.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        doc.e.hwnd = hwnd;
        REQUIRE(EngineWindowListAdd(hwnd));
        REQUIRE(PrnAttachWindow(doc.e, instance));
        // Last, because the page is computed from the printer entry that the attach has just given
        // the record.
        LayOutPage();
    }
    ~StandIn() {
        EngineWindowListRemove(hwnd);
        PrnDetachWindow(doc.e);
        DestroyWindow(hwnd);
    }
    // The window keeps the address of this object, and the destructor destroys the window, so a
    // copy would leave a wrong pointer and a second destroy.
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    Engine& e() { return doc.e; }
    EngineRecord& rec() { return doc.rec; }
    // Returns a snapshot, so a later printer change shows only after another call.
    PrinterSettings Settings() {
        PrinterSettings s;
        REQUIRE(PrnTableGet(doc.rec.PrinterSlot, s));
        return s;
    }
    // Returns 1 when the printer is in force and 0 when it is refused. The names block lives until
    // the call returns; devMode stays the caller's to free.
    LRESULT SetPrinter(const char* device, HGLOBAL devMode = nullptr) {
        UniqueGlobal names = MakeDevNames(TestPrinterNamesOf(device));
        PrinterHandles handles{names.get(), devMode};
        return PrnMsgSetPrinter(e(), 0, reinterpret_cast<LPARAM>(&handles));
    }

    DocFixture doc;
    HWND hwnd = nullptr;
    int changes = 0;

private:
    // A new document's page: the printable area, in printer pixels and units.
    void LayOutPage() {
        const PrinterSettings s = Settings();
        EngineRecord& r = doc.rec;
        r.UnitsPerInch = UnitsMetric;
        r.LeftMarginPx = static_cast<uint16_t>(s.PrintOffset.x);
        r.TopMarginPx = static_cast<uint16_t>(s.PrintOffset.y);
        r.TextWidthPx = static_cast<int16_t>(s.Printable.right - s.Printable.left);
        r.TextHeightPx = static_cast<int16_t>(s.Printable.bottom - s.Printable.top);
        // The pixel fields above must be set first, since the units are derived from them: at 600
        // dpi, 4800 pixels are 8 inches, or 8 * 2540 = 20320 units.
        r.LeftMargin = static_cast<uint16_t>(PixelsToUnits(r.LeftMarginPx, UnitsMetric, s.DpiX));
        r.TopMargin = static_cast<uint16_t>(PixelsToUnits(r.TopMarginPx, UnitsMetric, s.DpiY));
        r.TextWidth = static_cast<uint16_t>(PixelsToUnits(r.TextWidthPx, UnitsMetric, s.DpiX));
        r.TextHeight = static_cast<uint16_t>(PixelsToUnits(r.TextHeightPx, UnitsMetric, s.DpiY));
    }

    // Counts each arrival before the engine's handler runs, so changes tells how often the window
    // was told, not how often its page was altered.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<StandIn*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self && message == VXM_PRINTERCHANGED) {
            ++self->changes;
            return PrnMsgPrinterChanged(self->e(), wParam, lParam);
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    static void Register() {
        // The static makes the registration happen once per process; a second RegisterClassA under
        // the same name would fail.
        static const ATOM atom = [] {
            WNDCLASSA wc{};
            // The class is registered for the executable, but some windows are created under
            // another module's handle. A global class is found from there too.
            wc.style = CS_GLOBALCLASS;
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = StandInClass;
            return RegisterClassA(&wc);
        }();
        REQUIRE(atom);
    }
};

// A header or footer pane that reports a text height, margins and text size.
struct PaneAnswers {
    int16_t textHeight = 0;
    WORD leftMargin = 0;
    WORD textWidth = 0;
};

// Answers from the PaneAnswers behind the window's user data. Until that pointer is set, messages
// get the default handling.
LRESULT CALLBACK PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* answers = reinterpret_cast<const PaneAnswers*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (answers) {
        switch (message) {
            case VXM_GETTEXTHEIGHT:
                // Only 16 bits are handed back: a height of -1 arrives as 0xFFFF, and the receiver
                // has to take it as signed.
                return static_cast<WORD>(answers->textHeight);
            case VXM_GETLTMARGINS:
                return MAKELONG(answers->leftMargin, 0);
            case VXM_GETTEXTSIZE:
                return MAKELONG(answers->textWidth, 0);
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The pane keeps a pointer to answers, not a copy. Answers must outlive the pane, and a test can
// alter them between two calls. The caller destroys the window.
HWND MakePane(PaneAnswers& answers) {
    static const ATOM atom = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PaneProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = PaneClass;
        return RegisterClassA(&wc);
    }();
    REQUIRE(atom);
    HWND pane = CreateWindowExA(0, PaneClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(pane, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&answers));
    return pane;
}

HINSTANCE ThisInstance() { return GetModuleHandleA(nullptr); }
// kernel32 is loaded in every Windows process, which gives a second, different module handle.
// GetModuleHandleA takes no reference, so there is nothing to free.
HINSTANCE OtherInstance() { return GetModuleHandleA("kernel32.dll"); }

// Position of the first stop in the line's own tab table, in printer pixels. The table must hold
// at least one entry, as front() is taken unchecked.
int32_t FirstStopPixels(StandIn& w, LineRef line) {
    auto locked = LockLine(w.e(), line);
    TabList list;
    REQUIRE(TabTableRead(w.doc.store, LineTabTable(*locked), list));
    return list.entries.front().position;
}

}  // namespace

TEST_CASE("a printer change reaches every window of the instance once, and the page follows it") {
    // Declared before the windows and so destroyed after them: their destructors still detach from
    // the table.
    ModulePrinterTableScope table;
    StandIn a(ThisInstance());
    StandIn b(ThisInstance());
    StandIn other(OtherInstance());
    // The slot goes by module instance: a and b share one entry, while other has its own and must
    // stay untouched below.
    REQUIRE(a.rec().PrinterSlot == b.rec().PrinterSlot);
    REQUIRE(other.rec().PrinterSlot != a.rec().PrinterSlot);
    REQUIRE(a.Settings().DpiX == 600);
    CHECK(a.rec().TextWidthPx == 4800);
    CHECK(a.rec().TextWidth == 20320);

    // A tab stop an inch from the margin.
    const LineRef line = a.doc.AppendLine("a\tb");
    a.doc.PlaceCaret(0);
    // Header and entry lie in one struct because lParam carries a single address. The stop goes in
    // as 2540 units and is read back as 600 pixels at 600 dpi.
    struct {
        TabTableHeader header{1, 0};
        TabEntry stop{0, 2540, TAB_LEFT, 0};
    } stops;
    REQUIRE(TabSetTable(a.e(), 0, reinterpret_cast<LPARAM>(&stops)) == 1);
    REQUIRE(FirstStopPixels(a, line) == 600);

    REQUIRE(a.SetPrinter(Printer300) == 1);
    CHECK(a.changes == 1);
    CHECK(b.changes == 1);
    CHECK(other.changes == 0);
    // The paper size is unchanged, so the units stay and the pixels halve: 8 inches at 300 dpi are
    // 2400 pixels, 10.5 inches are 3150, and the quarter-inch margin is 75.
    for (StandIn* w : {&a, &b}) {
        CHECK(w->rec().TextWidthPx == 2400);
        CHECK(w->rec().TextHeightPx == 3150);
        CHECK(w->rec().LeftMarginPx == 75);
        CHECK(w->rec().TextWidth == 20320);
        CHECK(w->rec().TextHeight == 26670);
    }
    CHECK(FirstStopPixels(a, line) == 300);
    CHECK(other.rec().TextWidthPx == 4800);

    // Turning the paper turns the text area of every window, margins kept.
    UniqueGlobal landscape = DriverDevMode(Printer300, true);
    // Set through b this time, to show that the window making the change does not matter.
    REQUIRE(b.SetPrinter(Printer300, landscape.get()) == 1);
    CHECK(a.changes == 2);
    CHECK(b.changes == 2);
    for (StandIn* w : {&a, &b}) {
        CHECK(w->rec().TextWidthPx == 3150);
        CHECK(w->rec().TextHeightPx == 2400);
        CHECK(w->rec().TextWidth == 26670);
        CHECK(w->rec().TextHeight == 20320);
    }

    // A message that comes again applies nothing again.
    SendMessageA(a.hwnd, VXM_PRINTERCHANGED, 0, 0);
    CHECK(a.changes == 3);
    CHECK(a.rec().TextWidthPx == 3150);
    CHECK(a.rec().TextHeightPx == 2400);

    // The same printer once more is no change.
    REQUIRE(a.SetPrinter(Printer300, landscape.get()) == 1);
    // Still 3 from the message sent by hand, and b still 2: setting the same printer and DEVMODE
    // succeeds but sends nothing.
    CHECK(a.changes == 3);
    CHECK(b.changes == 2);
}

TEST_CASE("a printer that cannot be set is refused and reaches no window") {
    ModulePrinterTableScope table;
    StandIn a(ThisInstance());
    StandIn b(ThisInstance());
    SUBCASE("it cannot be reached") { CHECK(a.SetPrinter("KV No Such Printer") == 0); }
    SUBCASE("a print job runs") {
        PrintJobScope job;
        CHECK(a.SetPrinter(Printer300) == 0);
        CHECK(PrnMsgReleasePrinterDC(a.e(), 0, 0) == 0);
        // Null handles are refused as well while the job runs.
        CHECK(PrnMsgSetPrinter(a.e(), 0, 0) == 0);
    }
    // The counters only go up, so a sum of zero means neither window was told.
    CHECK(a.changes + b.changes == 0);
    CHECK(a.Settings().DpiX == 600);
    CHECK(a.rec().TextWidthPx == 4800);
}

TEST_CASE("a changed default printer is loaded by the windows that follow it") {
    ModulePrinterTableScope table;
    StandIn a(ThisInstance());
    StandIn b(ThisInstance());
    // The rest depends on this: a new entry starts out following the default printer.
    REQUIRE(a.Settings().Flags.Has(PrinterFlag::FollowsDefault));

    const char windows[] = "Windows";
    // Three notices that must change nothing: another section, no section at all, and the right
    // section while the default printer is still the one in use.
    PrnWinIniChange(a.e(), 0, reinterpret_cast<LPARAM>("devices"));
    PrnWinIniChange(a.e(), 0, 0);
    PrnWinIniChange(a.e(), 0, reinterpret_cast<LPARAM>(windows));
    CHECK(a.changes + b.changes == 0);

    {
        DefaultPrinterOverride scope(Printer300);
        REQUIRE(CurrentDefaultPrinter() == Printer300);
        // Only a gets the notice. b hears of the change through the window list, since both use
        // the same entry.
        PrnWinIniChange(a.e(), 0, reinterpret_cast<LPARAM>(windows));
        CHECK(a.changes == 1);
        CHECK(b.changes == 1);
        CHECK(b.Settings().DpiX == 300);
        CHECK(b.rec().TextWidthPx == 2400);
    }

    // A printer set by a caller is kept whatever the default does.
    REQUIRE(a.SetPrinter(Printer600) == 1);
    CHECK_FALSE(a.Settings().Flags.Has(PrinterFlag::FollowsDefault));
    // Taken after SetPrinter, because going from the 300 dpi printer back to the 600 dpi one is
    // itself a change.
    const int before = a.changes;
    DefaultPrinterOverride scope(Printer300);
    PrnWinIniChange(a.e(), 0, reinterpret_cast<LPARAM>(windows));
    CHECK(a.changes == before);
    CHECK(a.Settings().DpiX == 600);
}

TEST_CASE("page metrics in document units, and the page's output rectangles") {
    ModulePrinterTableScope table;
    StandIn a(ThisInstance());
    // Widens both halves to int as unsigned values, low word horizontal and high word vertical.
    auto halves = [](LRESULT r) { return std::pair{int{LOWORD(r)}, int{HIWORD(r)}}; };
    // Letter paper in units: 8.5 * 2540 = 21590 by 11 * 2540 = 27940. Less the offset of 635 and
    // the printable 20320, 635 remain on the right; the height works out alike.
    CHECK(halves(PrnMsgGetPageSize(a.e(), 0, 0)) == std::pair{21590, 27940});
    CHECK(halves(PrnMsgGetPrintOffset(a.e(), 0, 0)) == std::pair{635, 635});
    CHECK(halves(PrnMsgGetPrintableSize(a.e(), 0, 0)) == std::pair{20320, 26670});
    CHECK(halves(PrnMsgGetRBMargins(a.e(), 0, 0)) == std::pair{635, 635});

    PageRectRequest rect{};
    // In this form the rectangle starts at the left margin, 150 pixels from the paper's edge, and
    // a DC comes with it.
    PrnMsgGetPageRect(a.e(), MAKEWORD(PAGERECT_FETCHDC, PAGERECT_PLAIN), reinterpret_cast<LPARAM>(&rect));
    CHECK(rect.rect.left == 150);
    CHECK(rect.rect.right == 150 + 4800);
    CHECK(rect.dc != nullptr);
    PrnMsgGetPageRect(a.e(), 0, reinterpret_cast<LPARAM>(&rect));
    CHECK(rect.rect.left == 0);  // the printable area starts at the printing offset
    CHECK(rect.rect.bottom == 6300);

    SUBCASE("a Legal page's text is taller than 16 signed bits hold in units") {
        UniqueGlobal legal = DriverDevMode(Printer600, false, DMPAPER_LEGAL);
        REQUIRE(a.SetPrinter(Printer600, legal.get()) == 1);
        // Legal is 14 inches, or 35560 units. Less 635 at top and bottom, 34290 remain, above the
        // signed limit of 32767; at 600 dpi that is 13.5 * 600 = 8100 pixels.
        PrnMsgSetRBMargins(a.e(), 0, MAKELPARAM(635, 635));
        CHECK(a.rec().TextHeight == 35560 - 635 - 635);
        CHECK(a.rec().TextHeightPx == 8100);
    }
    SUBCASE("header and footer take their parts of the body while they fit") {
        PaneAnswers header{500, 0, 20320};
        PaneAnswers footer{400, 0, 20320};
        HWND headerPane = MakePane(header);
        HWND footerPane = MakePane(footer);
        PagePartsRequest parts{nullptr, {0, 0, 4800, 6300}, headerPane, footerPane};
        auto split = [&] {
            // The call cuts the body down in place, so each split has to start from the full page
            // again.
            parts.body = {0, 0, 4800, 6300};
            PrnMsgGetPageParts(a.e(), 0, reinterpret_cast<LPARAM>(&parts));
        };
        split();
        // The header takes 500 from the top and the footer 400 from the bottom: 6300 - 400 = 5900.
        CHECK(parts.body.top == 500);
        CHECK(parts.body.bottom == 5900);
        CHECK(a.rec().HeaderRect.bottom == 500);
        CHECK(a.rec().FooterRect.top == 5900);
        CHECK(a.rec().HeaderRect.left == -150);  // the pane's margin 0 against the window's 150
        CHECK(a.rec().HeaderRect.right == -150 + 4800);

        // The footer has to fit what the header leaves.
        footer.textHeight = 6000;
        split();
        // After the header 5800 pixels are left, too few for 6000, so the footer gets nothing and
        // the body keeps its full bottom edge.
        CHECK(parts.body.top == 500);
        CHECK(parts.body.bottom == 6300);
        CHECK(a.rec().FooterRect.top == 0);

        // A negative height is no header.
        header.textHeight = -1;
        footer.textHeight = 400;
        split();
        CHECK(parts.body.top == 0);
        CHECK(parts.body.bottom == 5900);
        // The panes go while header and footer, which they point to, still exist.
        DestroyWindow(headerPane);
        DestroyWindow(footerPane);
    }
}
