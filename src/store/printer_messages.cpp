/*
 * Answers the engine's printer messages: it changes the printer entry, hands out its names and
 * device contexts, and reports page sizes and margins. Handlers reach the printer through the slot
 * number in the engine record, so what they read is the slot's shared settings and not a copy held
 * by the window. A handler that changes the entry leaves its own window's layout alone and
 * broadcasts instead; the message sent out brings each window to PrnApplyChange. Sizes are
 * measured in printer pixels, converted to document units with the resolution of their axis, and
 * packed into one answer.
 */
#include "store/printer_messages.h"

#include <optional>

#include "base/units.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/printer_records.h"
#include "store/doc_settings.h"
#include "store/printer_setup.h"

namespace kvrtc {

namespace {

// The sides are 64-bit so that margins can be taken off before anything is narrowed.
struct PageSize {
    int64_t width = 0;
    int64_t height = 0;
};

// A value pair measured on the printer, in document units.
std::optional<PageSize> MeasuredUnits(const Engine& e, int64_t x, int64_t y) {
    PrinterSettings s;
    if (!PrnTableGet(e.rec.PrinterSlot, s)) return std::nullopt;
    // Each axis has its own resolution. With 2540 units per inch, 5100 pixels at 600 dpi are 8.5
    // inches, or 21590 units.
    return PageSize{PixelsToUnits(x, e.rec.UnitsPerInch, s.DpiX),
                    PixelsToUnits(y, e.rec.UnitsPerInch, s.DpiY)};
}

std::optional<PageSize> PhysicalPageUnits(const Engine& e) {
    HDC ic = PrnGetIC(e.rec.PrinterSlot);
    if (!ic) return std::nullopt;
    return MeasuredUnits(e, GetDeviceCaps(ic, PHYSICALWIDTH), GetDeviceCaps(ic, PHYSICALHEIGHT));
}

LRESULT PackUnits(const std::optional<PageSize>& size) {
    if (!size) return 0;
    // A half keeps the low 16 bits, so 35560 units travel as 0x8AE8 and have to be read as
    // unsigned. The DWORD cast stops a set top bit from being sign-extended into a 64-bit LRESULT.
    return static_cast<LRESULT>(
        static_cast<DWORD>(MAKELONG(static_cast<WORD>(size->width), static_cast<WORD>(size->height))));
}

// The part of a page a header or footer pane takes, in printer pixels; nothing when the
// pane has no text or its text does not fit the height left.
std::optional<RECT> PanePart(const Engine& e, HWND pane, const RECT& body, LONG available, bool atTop) {
    if (!pane || !IsWindow(pane)) return std::nullopt;
    const auto height = static_cast<int16_t>(LOWORD(SendMessageA(pane, VXM_GETTEXTHEIGHT, 0, 0)));
    // A pane as high as the space left is refused too, so the body keeps at least one pixel.
    if (height < 0 || height >= available) return std::nullopt;
    PrinterSettings s;
    PrnTableGet(e.rec.PrinterSlot, s);
    const auto margins = static_cast<DWORD>(SendMessageA(pane, VXM_GETLTMARGINS, 0, 0));
    const auto size = static_cast<DWORD>(SendMessageA(pane, VXM_GETTEXTSIZE, 0, 0));
    const int64_t paneLeft = UnitsToPixels(LOWORD(margins), s.DpiX, e.rec.UnitsPerInch);
    const int64_t paneWidth = UnitsToPixels(LOWORD(size), s.DpiX, e.rec.UnitsPerInch);
    RECT part;
    // The body starts at the document's left margin; taking that off and adding the pane's own
    // margin measures both from the same edge. With body.left and LeftMarginPx at 600 and a pane
    // margin of 300, the part starts at 300.
    part.left = Saturate<LONG>(body.left + paneLeft - e.rec.LeftMarginPx);
    part.right = Saturate<LONG>(part.left + paneWidth);
    part.top = atTop ? body.top : body.bottom - height;
    part.bottom = atTop ? body.top + height : body.bottom;
    return part;
}

}  // namespace

LRESULT PrnMsgSetPrinter(Engine& e, WPARAM, LPARAM lParam) {
    // The page loop prints through the cached printer DC.
    if (PrintJobRunning()) return 0;
    bool changed = false;
    int result = 0;
    if (!lParam) {
        result = PrnSetDefaultPrinter(e, e.rec.PrinterSlot, changed);
    } else {
        const auto* handles = reinterpret_cast<const PrinterHandles*>(lParam);
        result = PrnSetPrinter(e, handles->devNames, handles->devMode, e.rec.PrinterSlot, false, changed);
    }
    // This looks at changed, not at result: a default printer that cannot be reached gives 0, yet
    // the entry may now hold screen measurements the windows must take over.
    if (changed) PrnBroadcastChange(e.hwnd);
    return result;
}

LRESULT PrnMsgPrinterChanged(Engine& e, WPARAM, LPARAM) {
    PrnApplyChange(e);
    return 0;
}

LRESULT PrnMsgGetPrinter(Engine& e, WPARAM, LPARAM lParam) {
    auto* out = reinterpret_cast<PrinterHandles*>(lParam);
    if (!out) return 0;
    // On success the caller owns both new handles; devMode is null when the entry has no DEVMODE.
    return PrnGetDevNames(e.rec.PrinterSlot, out->devNames, out->devMode) ? lParam : 0;
}

LRESULT PrnMsgGetPrinterDC(Engine& e, WPARAM, LPARAM) {
    if (e.rec.PreviewWindow) return reinterpret_cast<LRESULT>(e.rec.PreviewDC);
    return reinterpret_cast<LRESULT>(PrnGetDC(e.rec.PrinterSlot));
}

LRESULT PrnMsgGetPrinterIC(Engine& e, WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>(PrnGetIC(e.rec.PrinterSlot));
}

LRESULT PrnMsgReleasePrinterDC(Engine& e, WPARAM, LPARAM) {
    if (PrintJobRunning()) return 0;
    PrnTableDeleteDCs(e.rec.PrinterSlot);
    return 1;
}

LRESULT PrnMsgGetPageSize(Engine& e, WPARAM, LPARAM) { return PackUnits(PhysicalPageUnits(e)); }

LRESULT PrnMsgGetPrintOffset(Engine& e, WPARAM, LPARAM) {
    HDC ic = PrnGetIC(e.rec.PrinterSlot);
    if (!ic) return 0;
    return PackUnits(
        MeasuredUnits(e, GetDeviceCaps(ic, PHYSICALOFFSETX), GetDeviceCaps(ic, PHYSICALOFFSETY)));
}

LRESULT PrnMsgGetPrintableSize(Engine& e, WPARAM, LPARAM) {
    RECT clip{};
    {
        const BorrowedPrinterDC dc(e.rec.PrinterSlot);
        if (!dc) return 0;
        GetClipBox(dc.get(), &clip);
    }
    return PackUnits(MeasuredUnits(e, int64_t{clip.right} - clip.left, int64_t{clip.bottom} - clip.top));
}

LRESULT PrnMsgSetRBMargins(Engine& e, WPARAM, LPARAM lParam) {
    if (DocEditingElsewhere(e.rec)) return 0;
    // Without a printer there is no page to take the margins from.
    const auto page = PhysicalPageUnits(e);
    if (!page) return 0;
    // A3 and Legal pages are taller than 32,767 units; the sizes stay 32-bit.
    const int64_t width = page->width - e.rec.LeftMargin - LOWORD(lParam);
    // On a page 21590 units wide, a left margin of 2540 and a right one of 2540 leave a text width
    // of 16510; the height works the same way.
    const int64_t height = page->height - e.rec.TopMargin - HIWORD(lParam);
    DocApplyTextSize(e, Saturate<int32_t>(width), Saturate<int32_t>(height));
    return 0;
}

LRESULT PrnMsgGetRBMargins(Engine& e, WPARAM, LPARAM) {
    const auto page = PhysicalPageUnits(e).value_or(PageSize{});
    const auto right = static_cast<WORD>(page.width - e.rec.LeftMargin - e.rec.TextWidth);
    const auto bottom = static_cast<WORD>(page.height - e.rec.TopMargin - e.rec.TextHeight);
    return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(right, bottom)));
}

LRESULT PrnMsgGetPageRect(Engine& e, WPARAM wParam, LPARAM lParam) {
    auto* out = reinterpret_cast<PageRectRequest*>(lParam);
    if (!out) return 0;
    PrinterSettings s;
    PrnTableGet(e.rec.PrinterSlot, s);
    RECT& r = out->rect;
    if (HIBYTE(LOWORD(wParam)) == PAGERECT_PLAIN) {
        r.left = e.rec.LeftMarginPx;
        r.top = e.rec.TopMarginPx;
    } else {
        // Here the rectangle is measured from the printable area instead of the paper's edge: with
        // Printable.left 0, a margin of 600 pixels and an offset of 100, the text starts at 500.
        r.left = s.Printable.left + e.rec.LeftMarginPx - s.PrintOffset.x;
        r.top = s.Printable.top + e.rec.TopMarginPx - s.PrintOffset.y;
    }
    r.right = r.left + e.rec.TextWidthPx;
    r.bottom = r.top + e.rec.TextHeightPx;
    if (LOBYTE(LOWORD(wParam)) == PAGERECT_FETCHDC) out->dc = PrnGetDC(e.rec.PrinterSlot);
    return 0;
}

LRESULT PrnMsgGetPageParts(Engine& e, WPARAM, LPARAM lParam) {
    auto* request = reinterpret_cast<PagePartsRequest*>(lParam);
    if (!request) return 0;
    const RECT given = request->body;
    RECT body = given;
    // A pane that takes no part leaves its rectangle equal to the whole body as given.
    e.rec.HeaderRect = given;
    e.rec.FooterRect = given;
    // The footer has to fit what the header leaves, or header and footer would overlap.
    if (const auto header = PanePart(e, request->header, body, body.bottom - body.top, true)) {
        e.rec.HeaderRect = *header;
        body.top = header->bottom;
    }
    // With a body from 0 to 3000, a header of 200 and a footer of 150, the footer is offered 2800
    // and takes 2850 to 3000; the body ends up as 200 to 2850.
    if (const auto footer = PanePart(e, request->footer, body, body.bottom - body.top, false)) {
        e.rec.FooterRect = *footer;
        body.bottom = footer->top;
    }
    request->body = body;
    return 0;
}

LRESULT PrnWinIniChange(Engine& e, WPARAM, LPARAM lParam) {
    const auto* section = reinterpret_cast<const char*>(lParam);
    if (!section || lstrcmpiA(section, "windows") != 0) return 0;
    // An entry set to a named printer ignores a new system default.
    if (!PrnIsDefaultPrinter(e.rec.PrinterSlot)) return 0;
    bool changed = false;
    PrnSetDefaultPrinter(e, e.rec.PrinterSlot, changed);
    // Every window of the instance shares the entry, and each applies the change once.
    if (changed) PrnBroadcastChange(e.hwnd);
    return 0;
}

}  // namespace kvrtc
