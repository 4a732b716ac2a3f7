/*
 * Converts logical rectangles to device units and invalidates them, or sends VXM_REPAINTDC when an
 * output DC is attached.
 */
#include "layout/view_invalidate.h"

#include "kvrtc/engine_messages.h"
#include "state/engine_record.h"
#include "store/font_devices.h"
#include "store/line_record.h"

namespace kvrtc {

namespace {

RECT ToDevice(Engine& e, RECT area) {
    // A RECT is laid out as two POINTs, so one call converts both corners; without a DC the area
    // stays as given.
    if (const ScreenDC dc(e); dc) LPtoDP(dc.get(), reinterpret_cast<POINT*>(&area), 2);
    return area;
}

bool CaretOnObject(const EngineRecord& rec) {
    return rec.CaretRunType == RUN_PICTURE || rec.CaretRunType == RUN_OBJECT;
}

}  // namespace

void ViewInvalidateLater(Engine& e, const RECT& area, bool erase) {
    if (e.rec.OutputDC) {
        RECT clip = area;
        // SendMessage returns only after the message was handled, so the local rectangle outlives
        // its use.
        SendMessageA(e.hwnd, VXM_REPAINTDC, 0, reinterpret_cast<LPARAM>(&clip));
        return;
    }
    const RECT device = ToDevice(e, area);
    InvalidateRect(e.hwnd, &device, erase);
}

void ViewInvalidateRect(Engine& e, const RECT& area, bool erase) {
    EngineRecord& rec = e.rec;
    if (rec.OutputDC) {
        ViewInvalidateLater(e, area, erase);
        return;
    }
    const RECT device = ToDevice(e, area);
    // Windows erases the whole update region once any part of it asks for erasing, so an older
    // request left pending would erase this area too.
    if (!erase) UpdateWindow(e.hwnd);
    InvalidateRect(e.hwnd, &device, erase);
    if (rec.Views.Has(View::ObjectFrame) && !CaretOnObject(rec)) {
        // Cleared before the closing UpdateWindow, so the paint it causes already finds the flag
        // off.
        rec.Views.Clear(View::ObjectFrame);
        const RECT frame = ToDevice(e, rec.FrameRect);
        InvalidateRect(e.hwnd, &frame, FALSE);
    }
    UpdateWindow(e.hwnd);
}

}  // namespace kvrtc
