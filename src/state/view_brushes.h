// The brushes a view paints its background with: the parent may choose the colour
// (WM_CTLCOLORMSGBOX), the grey-background option overrides it, and the field editor
// has colours of its own.
#pragma once

#include <windows.h>

#include "state/engine_record.h"

namespace kvrtc {

struct ViewBrush {
    HBRUSH brush = nullptr;  // owned by the system, the class, the parent or the record
    COLORREF color = 0;
};

inline constexpr COLORREF GreyBackgroundColor = 0xC0C0C0;
inline constexpr COLORREF WhiteColor = 0xFFFFFF;

// The background of the view on `dc`. A brush whose colour the DC cannot show is
// replaced by a solid brush of the nearest colour, kept in the record's BackBrush.
ViewBrush PaintGetBackBrush(HWND hwnd, HDC dc, EngineRecord& rec);

// The background of the field editor.
ViewBrush PaintGetEditBrush(HWND hwnd, HDC dc, EngineRecord& rec);

}  // namespace kvrtc
