/*
 * Switches the view between frozen and live. Freeze turns redrawing off, defers notifications,
 * notes the horizontal position and may keep a bitmap of the client area. Release turns redrawing
 * on again, corrects the caret row and, when asked to repaint, paints first, then sends what was
 * held back, then brings the status line and scroll bars up to date. The three public functions
 * only choose between these two.
 */
#include "layout/view_freeze.h"

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "engine/notify.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "state/engine_record.h"
#include "state/state_hooks.h"
#include "store/line_walk.h"

namespace kvrtc {

namespace {

void DeleteSnapshot(EngineRecord& rec) {
    if (rec.Snapshot) DeleteObject(rec.Snapshot);
    rec.Snapshot = nullptr;
}

// A copy of the client area as the screen shows it; null when it cannot be made, and
// the view is then frozen without one.
HBITMAP TakeSnapshot(HWND hwnd, HDC window) {
    RECT client{};
    GetClientRect(hwnd, &client);
    UniqueDC memory(CreateCompatibleDC(window));
    if (!memory) return nullptr;
    // Made with the window's own planes and bits per pixel, so the copy keeps the window's colour
    // format.
    UniqueBitmap copy(CreateBitmap(client.right, client.bottom,
                                   static_cast<UINT>(GetDeviceCaps(window, PLANES)),
                                   static_cast<UINT>(GetDeviceCaps(window, BITSPIXEL)), nullptr));
    if (!copy) return nullptr;
    {
        // This scope deselects the bitmap before its handle is handed out; a bitmap still selected
        // into a DC cannot be selected into another.
        SelectedObject selected(memory.get(), copy.get());
        if (!selected) return nullptr;
        BitBlt(memory.get(), 0, 0, client.right, client.bottom, window, 0, 0, SRCCOPY);
    }
    return copy.release();
}

void Freeze(Engine& e, bool snapshot) {
    EngineRecord& rec = e.rec;
    if (snapshot) {
        // A second Begin without an End would otherwise leak the earlier bitmap.
        DeleteSnapshot(rec);
        WindowDC window(e.hwnd);
        if (window) rec.Snapshot = TakeSnapshot(e.hwnd, window.get());
    }
    rec.States.Clear(State::Redraw);
    rec.States.Set(State::NotifyDeferred);
    // Release compares against this position to tell the parent how far the view moved meanwhile.
    rec.FrozenHScrollPos = rec.HScrollPos;
}

// The caret row keeps the view's top inside the document: text removed above the caret
// while frozen leaves no gap over the first line.
void KeepTopInDocument(Engine& e) {
    EngineRecord& rec = e.rec;
    LineStep step;
    PosStepLines(e, -int32_t{rec.CaretY}, step, false);
    if (step.remainder >= 0) return;
    // The remainder is negative when the walk up ran out of lines: with CaretY 50 and a remainder
    // of -20, CaretY becomes 30.
    const int32_t shortfall = -step.remainder;
    rec.CaretY = static_cast<int16_t>(rec.CaretY - shortfall);
    rec.CaretDocY = WrappingAdd(rec.CaretDocY, shortfall);
}

void Release(Engine& e, bool repaint) {
    EngineRecord& rec = e.rec;
    rec.States.Set(State::Redraw);
    KeepTopInDocument(e);
    if (!repaint) return;
    ViewRepaint(e, false);
    NotifyFlushPending(e);
    // The parent may destroy the window while handling a notification, so nothing more may be done
    // for it once WindowGone is set.
    if (rec.WindowGone) return;
    NotifyStateHook(e);
    ViewUpdateStatusLine(e);
    if (rec.WindowGone) return;
    if (rec.HScrollPos != rec.FrozenHScrollPos) {
        // The distance is the old position minus the new one: frozen at 100 and now at 140 gives
        // -40.
        NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right,
                     rec.FrozenHScrollPos - rec.HScrollPos);
        if (rec.WindowGone) return;
        ScrollSyncHorz(e);
        if (rec.WindowGone) return;
    }
    ScrollSyncVert(e);
}

}  // namespace

void ViewFreeze(Engine& e, FreezePhase phase, bool repaint, bool snapshot) {
    if (phase == FreezePhase::Begin) {
        Freeze(e, snapshot);
        return;
    }
    DeleteSnapshot(e.rec);
    Release(e, repaint);
}

void ViewSetRedraw(Engine& e, bool on) {
    if (on)
        Release(e, true);
    else
        Freeze(e, false);
}

LRESULT ViewFreezeMessage(Engine& e, WPARAM phase, LPARAM flags) {
    ViewFreeze(e, phase == 0 ? FreezePhase::Begin : FreezePhase::End, LOWORD(flags) != 0, HIWORD(flags) != 0);
    return 0;
}

}  // namespace kvrtc
