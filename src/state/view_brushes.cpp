/*
 * Chooses a brush, with its colour, for a view's background and for the field editor. The grey
 * option is tested before the parent is asked, and the class brush serves when the reply is no
 * usable brush. While ShowFields is off, the field editor takes the view's background.
 */
#include "state/view_brushes.h"

namespace kvrtc {

namespace {

ViewBrush Stock(int object, COLORREF color) { return {static_cast<HBRUSH>(GetStockObject(object)), color}; }

// Leaves `color` untouched on failure, so ClassBrush keeps its white default.
bool ColorOf(HBRUSH brush, COLORREF& color) {
    LOGBRUSH look{};
    if (!brush || GetObjectType(brush) != OBJ_BRUSH || GetObjectA(brush, sizeof look, &look) != sizeof look)
        return false;
    color = look.lbColor;
    return true;
}

ViewBrush ClassBrush(HWND hwnd) {
    ViewBrush result{reinterpret_cast<HBRUSH>(GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND)), WhiteColor};
    ColorOf(result.brush, result.color);
    return result;
}

}  // namespace

ViewBrush PaintGetBackBrush(HWND hwnd, HDC dc, EngineRecord& rec) {
    if (rec.Options.Has(Option::GreyBackground)) return Stock(LTGRAY_BRUSH, GreyBackgroundColor);
    const auto answer = reinterpret_cast<HBRUSH>(SendMessageA(
        GetParent(hwnd), WM_CTLCOLORMSGBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    COLORREF color = 0;
    if (!ColorOf(answer, color)) return ClassBrush(hwnd);
    const COLORREF nearest = GetNearestColor(dc, color);
    // An exact match, or a failed lookup, keeps the parent's own brush.
    if (nearest == color || nearest == CLR_INVALID) return {answer, color};
    if (!rec.BackBrush || rec.BackBrushColor != nearest) {
        HBRUSH solid = CreateSolidBrush(nearest);
        // The old brush is deleted only once its replacement exists, so a failure here leaves
        // BackBrush and BackBrushColor a valid pair.
        if (!solid) return {answer, color};
        if (rec.BackBrush) DeleteObject(rec.BackBrush);
        rec.BackBrush = solid;
        rec.BackBrushColor = nearest;
    }
    return {rec.BackBrush, rec.BackBrushColor};
}

ViewBrush PaintGetEditBrush(HWND hwnd, HDC dc, EngineRecord& rec) {
    if (!rec.Options.Has(Option::ShowFields)) return PaintGetBackBrush(hwnd, dc, rec);
    if (rec.Options.Has(Option::GreyBackground)) return Stock(WHITE_BRUSH, WhiteColor);
    if (rec.FieldBackBrush) return {rec.FieldBackBrush, rec.FieldBackColor};
    return Stock(LTGRAY_BRUSH, GreyBackgroundColor);
}

}  // namespace kvrtc
