/*
 * Repaints the view, moves its origin and converts points between device and logical coordinates.
 * Drawing goes one of two ways: a window without an output DC is invalidated and updated, while
 * one with an output DC is sent VXM_REPAINTDC, which ends in ViewRepaintExtDC. A new origin first
 * resizes TextRect, then places the caret, then repaints.
 */
#include "engine/view_refresh.h"

#include <algorithm>

#include "base/device_context.h"
#include "engine/engine_window.h"
#include "engine/selection_commands.h"
#include "kvrtc/engine_messages.h"
#include "layout/caret_update.h"
#include "layout/line_paint.h"
#include "layout/scroll_view.h"
#include "print/preview.h"
#include "state/state_hooks.h"
#include "store/font_devices.h"

namespace kvrtc {

void ViewRepaint(Engine& e, bool whole) {
    if (WindowGone(e)) return;
    if (e.rec.OutputDC) {
        SendMessageA(e.hwnd, VXM_REPAINTDC, 0, 0);
        return;
    }
    if (whole) {
        InvalidateRect(e.hwnd, nullptr, TRUE);
        UpdateWindow(e.hwnd);
        return;
    }
    // TextRect is logical while InvalidateRect wants client pixels, hence the conversion of its
    // far corner.
    POINT corner{e.rec.TextRect.right, e.rec.TextRect.bottom};
    if (ScreenDC dc(e); dc) LPtoDP(dc.get(), &corner, 1);
    const RECT area{0, 0, corner.x, corner.y};
    // Flushes what was already pending, with its own erasing, so that the area added next is
    // painted over without a background erase.
    UpdateWindow(e.hwnd);
    InvalidateRect(e.hwnd, &area, FALSE);
    UpdateWindow(e.hwnd);
}

void ViewDropSelection(Engine& e) {
    if (!e.rec.States.Has(State::HasSelection)) return;
    e.rec.States.Clear(State::HighlightFlag);
    SelClear(e, false);
    ViewRepaint(e, false);
}

void ViewRefreshPreview(Engine& e) {
    if (e.rec.PreviewWindow) SendMessageA(e.rec.PreviewWindow, PVM_REDRAWPAGE, 0, 0);
}

void ViewRepaintPreview(Engine& e) {
    if (e.rec.PreviewWindow) SendMessageA(e.rec.PreviewWindow, PVM_REPAINT, 0, 0);
}

void ViewDPToLP(Engine& e, POINT& point) {
    if (ScreenDC dc(e); dc) DPtoLP(dc.get(), &point, 1);
}

bool ViewPtInTextArea(Engine& e, POINT& point) {
    // The point is converted in place, so passing the same one twice would convert it twice.
    // PtInRect leaves out the right and bottom edges.
    ViewDPToLP(e, point);
    return PtInRect(&e.rec.TextRect, point) != 0;
}

void ViewSetOrigin(Engine& e, bool repaint, int x, int y) {
    EngineRecord& rec = e.rec;
    if (rec.States.Has(State::FieldEditorOpen) || rec.Modes.Has(Mode::EditingObject)) return;
    if (ScreenDC dc(e); dc) SetViewportOrgEx(dc.get(), x, y, nullptr);
    RECT client{};
    GetClientRect(e.hwnd, &client);
    // A client width of 800 with x = 50 leaves 750; x = 900 would give -100 and is held at 0.
    rec.TextRect.right = std::max<LONG>(client.right - x, 0);
    rec.TextRect.bottom = std::max<LONG>(client.bottom - y, 0);
    // The caret depends on the new geometry, so it is updated even when the caller wants no
    // repaint.
    CaretUpdate(e);
    if (!repaint) return;
    ViewRepaint(e, true);
    NotifyStateHook(e);
}

void ViewRepaintExtDC(Engine& e, const RECT* clip) {
    HDC dc = e.rec.OutputDC;
    if (!dc) return;
    // Within the caller's own clipping, which is left as it was.
    const SavedDC saved(dc);
    if (clip) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    const ViewTop top = ViewTopLine(e);
    ScrollView(e, clip, top.line, top.y, 0, top.number, ScrollViewMode::ToEnd);
}

LRESULT ViewSetOriginMessage(Engine& e, WPARAM repaint, LPARAM origin) {
    // The sign must survive the unpacking: a low word of 0xFFF6 is -10, not 65526.
    ViewSetOrigin(e, repaint != 0, static_cast<int16_t>(LOWORD(origin)),
                  static_cast<int16_t>(HIWORD(origin)));
    return 0;
}

LRESULT ViewSetOutputDCMessage(Engine& e, WPARAM dc, LPARAM) {
    // The new context takes the origin that the window draws with.
    POINT origin{};
    if (WindowDC window(e.hwnd); window) GetViewportOrgEx(window.get(), &origin);
    // Stored before ViewSetOrigin, so that the origin and the repaint go to the new context. Zero
    // detaches it and the window paints itself again.
    e.rec.OutputDC = reinterpret_cast<HDC>(dc);
    ViewSetOrigin(e, true, origin.x, origin.y);
    return 0;
}

LRESULT ViewRepaintDCMessage(Engine& e, WPARAM, LPARAM clip) {
    ViewRepaintExtDC(e, reinterpret_cast<const RECT*>(clip));
    return 0;
}

LRESULT ViewRepaintPanesMessage(Engine& e, WPARAM, LPARAM) {
    for (HWND pane : {e.rec.HeaderPane, e.rec.FooterPane}) {
        EngineRecord* rec = pane ? EngineRecordOf(pane) : nullptr;
        if (!rec) continue;
        Engine paneEngine = EngineFor(pane, *rec);
        ViewRepaint(paneEngine, false);
    }
    return 0;
}

}  // namespace kvrtc
