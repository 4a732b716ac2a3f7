#include "layout/class_brush.h"

namespace kvrtc {

namespace {

// Class brushes given as COLOR_x + 1 are small numbers, no GDI handles.
constexpr ULONG_PTR MaxSystemColorBrush = COLOR_MENUBAR + 1;

}  // namespace

COLORREF ClassBrushColor(HWND window, COLORREF fallback) {
    const ULONG_PTR value = GetClassLongPtrA(window, GCLP_HBRBACKGROUND);
    if (value == 0) return fallback;
    if (value <= MaxSystemColorBrush) return GetSysColor(static_cast<int>(value - 1));
    LOGBRUSH brush{};
    if (GetObjectA(reinterpret_cast<HBRUSH>(value), sizeof brush, &brush) != sizeof brush) return fallback;
    return brush.lbColor;
}

}  // namespace kvrtc
