/*
 * Works out where the scroll bars should stand from the EngineRecord and moves them only if they
 * stand elsewhere. The window's own bar is preferred; without one, an external bar is asked for
 * its position through NotifyParent and then told the new one.
 */
#include "layout/scroll_bars.h"

#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "state/engine_record.h"

namespace kvrtc {

int16_t ScrollVertPosition(const EngineRecord& rec) {
    // Also keeps the division below from dividing by 0.
    if (rec.LineCount < 2) return 0;
    const uint32_t line = rec.Modes.Has(Mode::PageView) ? rec.PageViewLine : rec.CaretLine;
    const uint64_t position = uint64_t{line} * VScrollRange / (rec.LineCount - 1);
    return static_cast<int16_t>(static_cast<uint16_t>(position));
}

void ScrollSyncVert(Engine& e) {
    EngineRecord& rec = e.rec;
    const int16_t position = ScrollVertPosition(rec);
    if (rec.States.Has(State::VScrollBar)) {
        if (GetScrollPos(e.hwnd, SB_VERT) != position) SetScrollPos(e.hwnd, SB_VERT, position, TRUE);
        return;
    }
    if (!rec.ExtVScroll) return;
    const LRESULT shown = NotifyParent(e.hwnd, rec, VXN_QUERYVSCROLL);
    if (static_cast<int16_t>(shown) != position) NotifyParent(e.hwnd, rec, VXN_VSCROLLPOS, position);
}

void ScrollSyncHorz(Engine& e) {
    EngineRecord& rec = e.rec;
    // Unlike the vertical bar, this one carries the offset itself, not a percentage.
    const int32_t position = rec.HScrollPos;
    if (rec.States.Has(State::HScrollBar)) {
        if (GetScrollPos(e.hwnd, SB_HORZ) != position) SetScrollPos(e.hwnd, SB_HORZ, position, TRUE);
        return;
    }
    if (!rec.ExtHScroll) return;
    const LRESULT shown = NotifyParent(e.hwnd, rec, VXN_QUERYHSCROLL);
    if (static_cast<int32_t>(shown) != position) NotifyParent(e.hwnd, rec, VXN_HSCROLLPOS, position);
}

}  // namespace kvrtc
