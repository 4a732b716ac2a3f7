#include "objects/object_paint.h"

#include <algorithm>
#include <cstring>

#include "base/gdi_objects.h"
#include "objects/dib.h"
#include "objects/field_table.h"
#include "objects/picture_object.h"
#include "state/view_brushes.h"
#include "store/color_table.h"
#include "store/font_table.h"
#include "store/object_records.h"
#include "store/page_store.h"

namespace kvrtc {
namespace {

constexpr char Cr = '\r';
constexpr char Lf = '\n';

void Erase(Engine& e, HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
    PaintEraseBkgnd(dc, RECT{left, top, right, bottom}, e.rec, brush);
}

void PaintPicture(Engine& e, HDC dc, const StyleRun& run, const LineRecord& line, const RECT& band, int x,
                  int width, HBRUSH background) {
    PictureObject picture{};
    if (const PageLock lock = LockBlock(e.store, run.object))
        std::memcpy(&picture, lock.Data(), sizeof picture);
    const int top = band.top + std::max(0, int{line.ascent} - int{picture.ascent});
    const RECT box{x, top, x + width, top + picture.ascent + picture.descent};
    Erase(e, dc, x, band.top, x + width, box.top, background);
    Erase(e, dc, x, box.bottom, x + width, band.bottom, background);
    PictDraw(e, dc, box, run.object, background);
}

void PaintField(Engine& e, HDC dc, const StyleRun& run, const LineRecord& line, const RECT& band, int x,
                int width, HBRUSH background) {
    FieldHead head{};
    if (const PageLock lock = LockBlock(e.store, run.object)) std::memcpy(&head, lock.Data(), sizeof head);
    std::string text;
    ObjectFieldText(e, run, text);
    const RECT box{x, band.top, x + width, band.bottom};
    // Fields shown in their own colour cover the view's background.
    const ViewBrush edit = PaintGetEditBrush(e.hwnd, dc, e.rec);
    if (e.rec.Options.Has(Option::ShowFields) && edit.brush)
        FillRect(dc, &box, edit.brush);
    else
        PaintEraseBkgnd(dc, box, e.rec, background);
    const FontRecord* font = FontTableGet(e, head.head.font);
    if (!font || text.empty()) return;
    const UniqueFont made(CreateFontIndirectA(&font->screen.font));
    const SelectedObject selected(dc, made.get());
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorTableGet(e.doc, e.rec, head.head.color));
    const bool right = (head.flags & static_cast<uint16_t>(FieldFlag::AlignMask)) != 0;
    SetTextAlign(dc, (right ? TA_RIGHT : TA_LEFT) | TA_BASELINE);
    const int startX = right ? box.right : box.left;
    int baseline = band.top + line.ascent;
    const int step = font->screen.metrics.tmAscent + font->screen.metrics.tmDescent;
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find(Cr, from);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(from, end - from);
        part.erase(std::remove(part.begin(), part.end(), Lf), part.end());
        TextOutA(dc, startX, baseline, part.c_str(), static_cast<int>(part.size()));
        baseline += step;
        from = end + 1;
    }
    RestoreDC(dc, saved);
}

}  // namespace

void PaintEraseBkgnd(HDC dc, const RECT& area, const EngineRecord& rec, HBRUSH brush) {
    if (area.right <= area.left || area.bottom <= area.top) return;
    if (rec.BackBitmap)
        PictBlitBitmapInRect(dc, area, rec.HScrollPos, rec.ViewTopY, rec.BackBitmap, brush);
    else
        FillRect(dc, &area, brush);
}

void ObjectPaintRun(Engine& e, HDC dc, const StyleRun& run, const LineRecord& line, const RECT& band, int x,
                    int width, HBRUSH background) {
    if (run.object == NullPageHandle || width <= 0) {
        Erase(e, dc, x, band.top, x + std::max(width, 0), band.bottom, background);
        return;
    }
    if (run.type == RUN_PICTURE)
        PaintPicture(e, dc, run, line, band, x, width, background);
    else if (run.type >= RUN_FIELD)
        PaintField(e, dc, run, line, band, x, width, background);
    else
        Erase(e, dc, x, band.top, x + width, band.bottom, background);
}

bool ObjectFieldText(Engine& e, const StyleRun& run, std::string& text) {
    return FieldShownText(e, run.type, run.object, text);
}

}  // namespace kvrtc
