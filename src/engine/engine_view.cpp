/*
 * Follows the window's size and paints the document's lines into the window, an attached output DC
 * or a DC carried by WM_PAINT in wParam. The three paint paths meet in PaintLines, which walks the
 * lines from the top of the view; they differ in whether BeginPaint runs, which clip applies and
 * whether the caret is updated afterwards. Sizing stores the new extent in TextRect, which
 * clipping and caret placement read later. It can also notify the parent, so WindowGone is tested
 * before the work goes on.
 */
#include "engine/engine_view.h"

#include <algorithm>

#include "base/gdi_objects.h"
#include "base/units.h"
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/panes.h"
#include "engine/std_msg_proc.h"
#include "engine/view_refresh.h"
#include "state/state_hooks.h"
#include "state/view_brushes.h"
#include "store/font_devices.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/printer_setup.h"
#include "layout/caret_update.h"
#include "layout/line_paint.h"
#include "objects/object_frame.h"
#include "objects/object_paint.h"
#include "layout/status_line.h"

namespace kvrtc {

namespace {

// Sizes from 32000 on are no real window sizes.
constexpr int MaxViewSize = 32000;
// The splitter keeps this much of the client height below it.
constexpr int SplitterRoom = 4;
// Marks LastRulerTable as due: VXSize meets this value, reports the caret line's ruler and puts 0
// in its place.
constexpr uint32_t ReportRulerNextTime = 0xFFFFFFFF;

class Painting {
public:
    explicit Painting(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &paint_)) {}
    ~Painting() { EndPaint(hwnd_, &paint_); }
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;

    HDC Dc() const { return dc_; }
    const RECT& Area() const { return paint_.rcPaint; }

private:
    HWND hwnd_;
    // Must stay declared before dc_: members are initialised in this order, and BeginPaint fills
    // paint_ while dc_ is initialised. The other way round, the braces here would wipe what
    // BeginPaint wrote.
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// The view's clip region, the window's own one set to `area`, stays selected until the
// scope ends. The dc takes a copy, so one region serves every paint.
class ClipScope {
public:
    ClipScope(HDC dc, EngineRecord& rec, const RECT& area) : dc_(dc) {
        if (!rec.TextRegion)
            rec.TextRegion = CreateRectRgnIndirect(&area);
        else
            SetRectRgn(rec.TextRegion, area.left, area.top, area.right, area.bottom);
        if (rec.TextRegion) SelectClipRgn(dc_, rec.TextRegion);
    }
    ~ClipScope() { SelectClipRgn(dc_, nullptr); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    HDC dc_;
};

// The view's visible area in device units of dc.
RECT VisibleArea(HDC dc, const EngineRecord& rec) {
    // SelectClipRgn takes device units while TextRect is logical, so both corners go through the
    // mapping that dc has at this moment.
    POINT corners[2] = {{0, 0}, {rec.TextRect.right, rec.TextRect.bottom}};
    LPtoDP(dc, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The mode goes first because SetMapMode resets the extents for the fixed modes. The window extent
// precedes the viewport extent because MM_ISOTROPIC fits the viewport to the window extent already
// set.
void CopyMapping(HDC from, HDC to) {
    POINT origin{};
    SIZE extent{};
    GetViewportOrgEx(from, &origin);
    SetMapMode(to, GetMapMode(from));
    GetWindowExtEx(from, &extent);
    SetWindowExtEx(to, extent.cx, extent.cy, nullptr);
    GetViewportExtEx(from, &extent);
    SetViewportExtEx(to, extent.cx, extent.cy, nullptr);
    SetViewportOrgEx(to, origin.x, origin.y, nullptr);
}

// The lines of the view from the top, into dc, within `clip` (logical units).
void PaintLines(Engine& e, HDC dc, const RECT& clip) {
    RunFonts fonts(e, dc);
    PaintContext paint{e, dc, clip, PaintGetBackBrush(e.hwnd, dc, e.rec), fonts};
    const ViewTop top = ViewTopLine(e);
    PaintLineWalk(paint, top.line, top.number, top.y);
    PaintHook(e);
}

void PaintSnapshot(const EngineRecord& rec, const Painting& paint) {
    if (!rec.Snapshot) return;
    UniqueDC source(CreateCompatibleDC(paint.Dc()));
    if (!source) return;
    SelectedObject bitmap(source.get(), rec.Snapshot);
    const RECT& area = paint.Area();
    BitBlt(paint.Dc(), area.left, area.top, area.right - area.left, area.bottom - area.top, source.get(),
           area.left, area.top, SRCCOPY);
}

// Lifts the caret when its line would end below the view, and moves its document position by the
// same distance the other way. With a view 400 high, a line height of 20 and CaretY 390, the caret
// goes to 380, CaretDocY grows by 10 and the object frame moves up by 10. A line as high as the
// view or higher puts the caret at 0.
void KeepCaretInView(Engine& e) {
    EngineRecord& rec = e.rec;
    const int visible = rec.TextRect.bottom;
    const int lineHeight = rec.CaretLineHeight;
    if (rec.CaretY + lineHeight <= visible) return;
    const int caretY = lineHeight < visible ? visible - lineHeight : 0;
    rec.CaretDocY = WrappingAdd(rec.CaretDocY, int64_t{rec.CaretY} - caretY);
    OffsetRect(&rec.FrameRect, 0, caretY - rec.CaretY);
    rec.CaretY = static_cast<int16_t>(caretY);
    ViewRepaint(e, false);
}

// Paints what is invalid; false when there were no lines to paint.
bool PaintInvalidArea(Engine& e) {
    EngineRecord& rec = e.rec;
    Painting paint(e.hwnd);
    // Without a document, or while another window shows it, there is nothing to draw.
    if (!rec.DocumentBuilt || rec.PreviewWindow || rec.Panes.Has(Pane::PanesShown)) return false;
    // While redrawing is off the stored snapshot stands in for the lines, and false keeps VXPaint
    // from updating the caret.
    if (!rec.States.Has(State::Redraw)) {
        PaintSnapshot(rec, paint);
        return false;
    }
    if (ScreenDC window(e); window && window.get() != paint.Dc()) CopyMapping(window.get(), paint.Dc());
    // Only after CopyMapping, since VisibleArea converts with the paint DC's mapping. GetClipBox
    // then answers in logical units, as PaintLines expects, and already narrowed to the invalid
    // area.
    ClipScope clip(paint.Dc(), rec, VisibleArea(paint.Dc(), rec));
    RECT box{};
    GetClipBox(paint.Dc(), &box);
    PaintLines(e, paint.Dc(), box);
    if (rec.Views.Has(View::ObjectFrame)) FrameDraw(paint.Dc(), rec);
    return true;
}

}  // namespace

void VXSize(Engine& e, WPARAM sizeType, int width, int height) {
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::DocUsable) || (sizeType != SIZE_RESTORED && sizeType != SIZE_MAXIMIZED))
        return;
    if (width <= 0 || width >= MaxViewSize || height <= 0 || height >= MaxViewSize) return;

    POINT size{width, height};
    if (ScreenDC dc(e); dc) DPtoLP(dc.get(), &size, 1);
    rec.TextRect.right = size.x;
    rec.TextRect.bottom = size.y;

    // A text width of 0 follows the window: the first size fixes it.
    if (rec.TextWidthPx < 1) {
        PrinterSettings printer;
        if (PrnSettingsOf(e, printer)) {
            // Starts from the width in pixels, not from the logical size.x. TextWidth is derived
            // from the saturated TextWidthPx, so the two agree.
            rec.TextWidthPx = Saturate<int16_t>(ScreenToPrinter(width, printer.RatioX));
            rec.TextWidth =
                Saturate<uint16_t>(PixelsToUnits(rec.TextWidthPx, rec.UnitsPerInch, printer.DpiX));
        }
    }
    if (rec.LastRulerTable == ReportRulerNextTime) {
        if (auto line = LockLine(e, rec.CaretLineRef)) NotifyRulerData(e, *line);
        // Reset even when the line could not be locked, so a failed report is not tried again at
        // the next size.
        rec.LastRulerTable = 0;
    }
    for (HBITMAP* pattern : {&rec.DotPattern1, &rec.DotPattern2}) {
        if (*pattern) DeleteObject(*pattern);
        *pattern = nullptr;
    }
    // The ruler notification may have let the parent destroy the window. The record outlives that
    // until the message returns, but the window calls below must not run.
    if (WindowGone(e)) return;
    if (!rec.Modes.Has(Mode::PageView)) KeepCaretInView(e);

    if (rec.PreviewWindow) {
        MoveWindow(rec.PreviewWindow, 0, 0, width, height, TRUE);
        return;
    }
    if (rec.Panes.Has(Pane::PanesShown)) {
        // A splitter that no longer fits goes to the middle: at height 300 a SplitPos of 298
        // exceeds 296 and becomes 150.
        if (rec.SplitPos <= 0 || rec.SplitPos > height - SplitterRoom)
            rec.SplitPos = static_cast<int16_t>(height / 2);
        PaneLayoutHeaderFooter(rec, width, height);
        return;
    }
    NotifyStateHook(e);
    ViewUpdateStatusLine(e);
    if (rec.Modes.Has(Mode::PageView)) CaretUpdate(e);
}

void VXPaint(Engine& e) {
    // Without validation a hidden window would keep getting WM_PAINT, because its update region
    // would stay invalid.
    if (!IsWindowVisible(e.hwnd)) {
        ValidateRect(e.hwnd, nullptr);
        return;
    }
    // Only once the paint has ended: EndPaint shows the caret that BeginPaint hid, and
    // would show a caret made anew meanwhile as well, over a framed object.
    if (PaintInvalidArea(e)) CaretUpdate(e);
}

void VXPaintToOutputDC(Engine& e) {
    EngineRecord& rec = e.rec;
    POINT origin{};
    {
        // BeginPaint and EndPaint run here to validate the window and read its viewport origin;
        // nothing is drawn in between. The output DC then gets that origin and the whole text
        // rectangle, not just the invalid part.
        Painting paint(e.hwnd);
        GetViewportOrgEx(paint.Dc(), &origin);
    }
    if (!rec.DocumentBuilt) return;
    HDC output = rec.OutputDC;
    SetViewportOrgEx(output, origin.x, origin.y, nullptr);
    ClipScope clip(output, rec, VisibleArea(output, rec));
    PaintLines(e, output, rec.TextRect);
}

void VXPaintToDC(Engine& e, HDC dc) {
    SelectClipRgn(dc, nullptr);
    if (!e.rec.DocumentBuilt) return;
    RECT client{};
    GetClientRect(e.hwnd, &client);
    PaintLines(e, dc, client);
}

LRESULT OnSize(Engine& e, UINT, WPARAM wParam, LPARAM lParam) {
    VXSize(e, wParam, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
    if (WindowGone(e)) return 0;
    InvalidateRect(e.hwnd, nullptr, TRUE);
    // Sends WM_PAINT straight to the window procedure, so the painting happens within this message
    // and already uses the extent VXSize stored.
    UpdateWindow(e.hwnd);
    return 0;
}

LRESULT OnPaint(Engine& e, UINT, WPARAM wParam, LPARAM) {
    if (wParam)
        VXPaintToDC(e, reinterpret_cast<HDC>(wParam));
    else if (e.rec.OutputDC)
        VXPaintToOutputDC(e);
    else
        VXPaint(e);
    return 0;
}

LRESULT OnEraseBackground(Engine& e, UINT, WPARAM wParam, LPARAM) {
    const auto dc = reinterpret_cast<HDC>(wParam);
    const ViewBrush background = PaintGetBackBrush(e.hwnd, dc, e.rec);
    RECT client{};
    GetClientRect(e.hwnd, &client);
    // A RECT has the layout of two POINTs, so a count of 2 converts both corners.
    DPtoLP(dc, reinterpret_cast<POINT*>(&client), 2);
    PaintEraseBkgnd(dc, client, e.rec, background.brush);
    return 1;
}

}  // namespace kvrtc
