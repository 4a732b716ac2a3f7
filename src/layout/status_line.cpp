/*
 * Draws the caret's page, line and column into the status window's fields, or sends VXN_STATUSPOS
 * to the parent when the window or its layout is missing. The numbers share one buffer: Format
 * fills it and DrawField paints it before the next number overwrites it. With redrawing off
 * nothing happens, unless a preview window exists.
 */
#include "layout/status_line.h"

#include <cstdio>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/status_fields.h"
#include "layout/class_brush.h"
#include "state/engine_record.h"

namespace kvrtc {

namespace {

void DrawField(HDC dc, const StatusField& field, const char* text, int length) {
    if (field.hidden) return;
    SelectedObject font(dc, field.font);
    // ETO_OPAQUE fills the whole field with the background colour the caller set, so a short
    // number leaves nothing of a longer one before it.
    ExtTextOutA(dc, field.rect.left, field.rect.top, ETO_OPAQUE | ETO_CLIPPED, &field.rect, text,
                static_cast<UINT>(length), nullptr);
}

// snprintf answers the length the full text would need, so the result is cut to the 15 characters
// that fit before the terminator; a failure counts as 0.
int Format(char (&text)[16], const char* format, unsigned long value) {
    const int length = std::snprintf(text, sizeof text, format, value);
    return length < 0 ? 0
                      : (length < static_cast<int>(sizeof text) ? length : static_cast<int>(sizeof text) - 1);
}

}  // namespace

void ViewUpdateStatusLine(Engine& e) {
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::Redraw) && !rec.PreviewWindow) return;
    if (!rec.StatusWindow || !rec.StatusLayout) {
        NotifyParent(e.hwnd, rec, VXN_STATUSPOS);
        return;
    }
    const auto& layout = *static_cast<const StatusFieldLayout*>(rec.StatusLayout);
    WindowDC dc(rec.StatusWindow);
    if (!dc) return;
    SetBkColor(dc.get(), ClassBrushColor(rec.StatusWindow, GetBkColor(dc.get())));
    // The stored numbers as they are, left-justified in fields padded with blanks.
    char text[16];
    DrawField(dc.get(), layout.fields[StatusPageField], text, Format(text, "%-5lu", rec.CaretPage));
    DrawField(dc.get(), layout.fields[StatusLineField], text, Format(text, "%-7lu", rec.CaretLine));
    DrawField(dc.get(), layout.fields[StatusColumnField], text, Format(text, "%-4lu", rec.CaretColumn));
}

}  // namespace kvrtc
