#include "engine/view_refresh.h"

#include "engine/engine_window.h"
#include "engine/selection_commands.h"
#include "kvrtc/engine_messages.h"
#include "print/preview.h"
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
    POINT corner{e.rec.TextRect.right, e.rec.TextRect.bottom};
    if (ScreenDC dc(e); dc) LPtoDP(dc.get(), &corner, 1);
    const RECT area{0, 0, corner.x, corner.y};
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

bool ViewPtInTextArea(Engine& e, POINT& point) {
    if (ScreenDC dc(e); dc) DPtoLP(dc.get(), &point, 1);
    return PtInRect(&e.rec.TextRect, point) != 0;
}

}  // namespace kvrtc
