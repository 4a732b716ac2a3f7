/*
 * Computes, draws, hit-tests and applies the frame around the object or field at the caret.
 * FrameCompute derives rec.FrameRect from the stored record and the caret position; FrameEnter
 * shows it, and FrameApplyResize later reads the same rectangle, as changed by a drag, back into
 * the record. FrameRect stays in the coordinates of CaretX and CaretY, and page view's vertical
 * shift is added when the frame is drawn, hit-tested or invalidated. FrameHandleMode has to be set
 * before drawing or hit-testing, since both choose between one handle and nine by it.
 */
#include "objects/object_frame.h"

#include <algorithm>
#include <cstring>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "base/units.h"
#include "engine/notify.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/layout_printer.h"
#include "layout/view_invalidate.h"
#include "objects/field_operations.h"
#include "objects/object_insert.h"
#include "objects/object_paint.h"
#include "store/doc_settings.h"
#include "store/font_devices.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/page_store.h"

namespace kvrtc {
namespace {

// The sizes every object record keeps after its head.
struct ObjectBox {
    ObjectHead head;
    uint16_t ascent;
    uint16_t descent;
};

// Copies the first sizeof(Record) bytes of the block and releases the lock on return, so the
// caller holds a copy: a change to it reaches the store only when written back under a lock.
template <class Record>
bool Read(Engine& e, PageHandle handle, Record& out) {
    const PageLock lock = LockBlock(e.store, handle);
    if (!lock) return false;
    std::memcpy(&out, lock.Data(), sizeof out);
    return true;
}

// A line that cannot be locked counts as ascent 0, which makes DropBelowLineTop give 0 as well.
uint16_t CaretLineAscent(Engine& e) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    return line ? line->ascent : 0;
}

// How far the frame of an object lower than the line's ascent stands below the line top.
int DropBelowLineTop(uint16_t lineAscent, uint16_t objectAscent) {
    return lineAscent > objectAscent ? lineAscent - objectAscent : 0;
}

struct Grid {
    int x[3];
    int y[3];
};
// The handles lie inside the frame, flush with its edges. With left 10, right 110 and a handle
// size of 6, the columns start at 10, 57 and 104.
Grid HandleGrid(const RECT& r) {
    const int s = FrameHandleSize;
    return {{static_cast<int>(r.left), static_cast<int>((r.right - r.left - s) / 2 + r.left),
             static_cast<int>(r.right - s)},
            {static_cast<int>(r.top), static_cast<int>((r.bottom - r.top - s) / 2 + r.top),
             static_cast<int>(r.bottom - s)}};
}

// The hit code of the handle in column c and row r of the grid.
constexpr int HandleCodes[3][3] = {
    {FRAME_TOPLEFT, FRAME_LEFT, FRAME_BOTTOMLEFT},
    {FRAME_TOP, FRAME_CENTRE, FRAME_BOTTOM},
    {FRAME_TOPRIGHT, FRAME_RIGHT, FRAME_BOTTOMRIGHT},
};

bool InHandle(int x, int y, int left, int top) {
    return x >= left && x < left + FrameHandleSize && y >= top && y < top + FrameHandleSize;
}

// Saturates instead of wrapping: -3 becomes 0 and 70000 becomes 65535.
uint16_t Clamp16(int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xFFFF)); }

// The frame where the view shows it; false when page view has moved it wholly out of
// sight.
bool VisibleFrame(const EngineRecord& rec, RECT& out) {
    out = rec.FrameRect;
    // Outside page view the frame is returned as stored, with no test of whether it is in sight.
    if (!rec.Modes.Has(Mode::PageView)) return true;
    OffsetRect(&out, 0, FrameViewShift(rec));
    return out.bottom > 0 && out.top < rec.TextRect.bottom;
}

// The new box of a picture or embedded object from the dragged frame.
void ResizeBox(Engine& e, ObjectBox& box, int16_t* cropX, int16_t* cropY, bool original) {
    const RECT& f = e.rec.FrameRect;
    const int lineTop = e.rec.CaretY;
    int64_t hA = box.ascent, hB = box.descent;
    // The frame showed the object lowered to the baseline; both edges come back up.
    const int drop = DropBelowLineTop(CaretLineAscent(e), box.ascent);
    // Without this an untouched frame would look moved. With a line ascent of 20 and an object
    // ascent of 12 the frame starts 8 below the line top; taking the 8 off gives d = 0.
    const int64_t top = int64_t{f.top} - drop;
    const int64_t bottom = int64_t{f.bottom} - drop;
    const int64_t width = int64_t{f.right} - f.left;
    const int64_t d = top - lineTop;
    if (width == box.head.width && bottom - top == hA + hB) {
        // Moved only: the object shifts against its baseline, keeping its height.
        if (d > 0) {
            // The limit keeps ascent from going negative while the sum stays the same. Ascent 12
            // and descent 4 moved down 3 become 9 and 7; moved down 20 they become 0 and 16.
            const int64_t moved = std::min(d, hA);
            hA -= moved;
            hB += moved;
        } else if (d < 0) {
            const int64_t moved = std::min(-d, hB);
            hA += moved;
            hB -= moved;
        }
    } else {
        // From here the size changes. A moved top edge is handled first, and the bottom edge
        // counts only when d is 0. A width dragged to nothing or past the left edge is held at 1.
        box.head.width = Clamp16(std::max<int64_t>(width, 1));
        if (d > 0) {
            // The top was dragged past the baseline, so the ascent is used up and the rest comes
            // off the descent: ascent 10, descent 6 and d = 12 leave 0 and 4.
            if (hB != 0 && hA <= d) {
                hB = hA + hB - d;
                hA = 0;
            } else {
                hA -= d;
            }
            // cropY changes against the top edge's movement: a top dragged down by 5 lowers it by
            // 5, and one dragged up by 5 raises it by 5.
            if (original && cropY) *cropY = static_cast<int16_t>(*cropY - d);
        } else if (d < 0) {
            hA += -d;
            if (original && cropY) *cropY = static_cast<int16_t>(*cropY - d);
        } else {
            // With the top in place, the height change goes to the descent if the object has one,
            // otherwise to the ascent, so an object standing wholly on the baseline stays there.
            const int64_t grow = (bottom - top) - hA - hB;
            if (grow < 0) {
                if (hB == 0)
                    hA += grow;
                else if (hB > -grow)
                    hB += grow;
                else {
                    // The shrink takes the whole descent and the remainder comes off the ascent:
                    // ascent 30 and descent 5 shrunk by 8 give 27 and 0.
                    hA = hA + hB + grow;
                    hB = 0;
                }
            } else if (hB == 0) {
                hA += grow;
            } else {
                hB += grow;
            }
        }
        // A left edge dragged 5 to the left of the caret raises cropX by 5; an edge still at
        // CaretX leaves it alone.
        if (original && cropX) *cropX = static_cast<int16_t>(*cropX + (e.rec.CaretX - f.left));
    }
    box.ascent = Clamp16(hA);
    box.descent = Clamp16(hB);
}

}  // namespace

LONG FrameViewShift(const EngineRecord& rec) {
    if (!rec.Modes.Has(Mode::PageView)) return 0;
    // Far beyond any view, the shift is cut: the frame is out of sight either way.
    constexpr int64_t Far = int64_t{1} << 24;
    // Added to a stored y, the result replaces CaretY by the negated CaretDocY. With CaretDocY
    // -100 and CaretY 40 the shift is 60, so a frame top of 40 shows at 100.
    const int64_t top = std::clamp<int64_t>(rec.CaretDocY.value, -Far, Far) + rec.CaretY;
    return static_cast<LONG>(-top);
}

// Works from the record and the caret line as they are now, and writes FrameRect only on success;
// a false return leaves the former rectangle in place.
bool FrameCompute(Engine& e) {
    EngineRecord& rec = e.rec;
    const auto at = ObjectAtCaret(e, RUN_SEGMENT, 0xFFFF);
    if (!at) return false;
    RECT r{rec.CaretX, rec.CaretY, rec.CaretX, rec.CaretY};
    if (at->type <= RUN_OBJECT) {
        ObjectBox box{};
        if (!Read(e, at->record, box)) return false;
        r.top += DropBelowLineTop(CaretLineAscent(e), box.ascent);
        r.right = r.left + box.head.width;
        r.bottom = r.top + box.ascent + box.descent;
    } else {
        FieldHead field{};
        if (!Read(e, at->record, field)) return false;
        const auto flags = Flags<FieldFlag>::FromWord(field.flags);
        // A field that shows its data without a fixed width gets no frame; FrameApplyResize
        // refuses it by the same test.
        if (flags.Has(FieldFlag::ShowsData) && !flags.Has(FieldFlag::FixedWidth)) return false;
        const LayoutPrinter printer(e);
        auto line = LockLine(e, rec.CaretLineRef);
        if (!line) return false;
        // Field widths are stored in printer units, so they are converted here and converted back
        // in FrameApplyResize. The height is that of the whole line.
        r.right = r.left + ScreenFromPrinterX(field.head.width, printer.RatioX());
        r.bottom = r.top + line->ascent + line->descent;
    }
    rec.FrameRect = r;
    return true;
}

bool FrameEnter(Engine& e) {
    EngineRecord& rec = e.rec;
    if (!FrameCompute(e)) return false;
    rec.FrameHandleMode = rec.CaretRunType >= RUN_FIELD ? FRAME_ONEHANDLE : FRAME_NINEHANDLES;
    if (const ScreenDC dc(e); dc) FrameDraw(dc.get(), rec);
    // The cursor is saved on first entry only. Entering again while the frame is up would save the
    // arrow in place of the window's own cursor.
    if (!rec.Views.Has(View::ObjectFrame)) {
        rec.SavedClassCursor = reinterpret_cast<HCURSOR>(GetClassLongPtrA(e.hwnd, GCLP_HCURSOR));
        SetClassLongPtrA(e.hwnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursor(nullptr, IDC_ARROW)));
    }
    rec.Views.Set(View::ObjectFrame);
    return true;
}

void FrameLeave(Engine& e, bool restoreCursor) {
    EngineRecord& rec = e.rec;
    // The class cursor is set even when no frame is up; the arrow stands in when nothing was saved
    // or the caller wants no restore.
    const HCURSOR cursor =
        restoreCursor && rec.SavedClassCursor ? rec.SavedClassCursor : LoadCursor(nullptr, IDC_ARROW);
    SetClassLongPtrA(e.hwnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    if (!rec.Views.Has(View::ObjectFrame)) return;
    rec.Views.Clear(View::ObjectFrame);
    // Uses the rectangle last stored, so leave the old frame before computing a new one, or the
    // wrong area is repainted.
    RECT area = rec.FrameRect;
    OffsetRect(&area, 0, FrameViewShift(rec));
    InflateRect(&area, 1, 1);
    ViewInvalidateLater(e, area, true);
}

void ObjectFrameFollowCaret(Engine& e) {
    EngineRecord& rec = e.rec;
    const bool framed = rec.Views.Has(View::ObjectFrame);
    if (rec.Modes.Has(Mode::DisplayOnly)) return;
    if (rec.CaretRunType != RUN_PICTURE) {
        // Pictures are framed from here by the caret alone. A frame on a RUN_OBJECT run is left
        // standing, while one on any other run, a field included, is taken down.
        if (framed && rec.CaretRunType != RUN_OBJECT) FrameLeave(e, true);
        return;
    }
    // A caret made anew may stand on another picture: its frame is drawn afresh. Only when
    // the caret is made now: one that waits (no focus) would leave and enter the frame at
    // every paint, and each would ask for the next.
    const bool caretMadeNow = rec.States.Has(State::CaretWanted) &&
                              ((rec.States.Has(State::CaretCreated) && rec.States.Has(State::Redraw)) ||
                               rec.Modes.Has(Mode::PageView));
    if (framed && caretMadeNow) FrameLeave(e, true);
    // Tests the view flag again instead of `framed`, because the FrameLeave above may just have
    // cleared it. HideCaret calls add up in Windows, so a frame that stays up must not reach the
    // call below.
    if (rec.Views.Has(View::ObjectFrame)) return;
    rec.FrameZone = FRAME_OUTSIDE;
    HideCaret(e.hwnd);
    FrameEnter(e);
}

void FrameDraw(HDC dc, const EngineRecord& rec) {
    RECT f;
    if (!VisibleFrame(rec, f)) return;
    const SavedDC saved(dc);
    IntersectClipRect(dc, std::max<LONG>(f.left, 0), std::max<LONG>(f.top, 0), f.right, f.bottom);
    {
        const SelectedObject pen(dc, GetStockObject(BLACK_PEN));
        // The hollow brush keeps Rectangle from painting over the object inside the frame.
        const SelectedObject brush(dc, GetStockObject(HOLLOW_BRUSH));
        Rectangle(dc, f.left, f.top, f.right, f.bottom);
    }
    const Grid g = HandleGrid(f);
    const auto handle = [&](int c, int r) {
        const RECT square{g.x[c], g.y[r], g.x[c] + FrameHandleSize, g.y[r] + FrameHandleSize};
        FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    };
    if (rec.FrameHandleMode == FRAME_ONEHANDLE) {
        // The middle of the right edge, the same grid cell FrameHitTest checks in this mode.
        handle(2, 1);
    } else {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) handle(c, r);
    }
}

// Inverts the outline, so a second call with the same rectangle erases it. For that, no pixel may
// be inverted twice in one call: at width 10 and height 5, the rows take 10 pixels and the sides
// the 3 between them.
void FrameDrawXor(HDC dc, const EngineRecord& rec) {
    RECT f;
    if (!VisibleFrame(rec, f)) return;
    const int width = f.right - f.left, height = f.bottom - f.top;
    if (width <= 0 || height <= 0) return;
    PatBlt(dc, f.left, f.top, width, 1, PATINVERT);
    if (height > 1) PatBlt(dc, f.left, f.bottom - 1, width, 1, PATINVERT);
    if (height > 2) {
        PatBlt(dc, f.left, f.top + 1, 1, height - 2, PATINVERT);
        if (width > 1) PatBlt(dc, f.right - 1, f.top + 1, 1, height - 2, PATINVERT);
    }
}

bool FramePtIn(const EngineRecord& rec, int x, int y) {
    RECT f;
    if (!VisibleFrame(rec, f)) return false;
    return x >= f.left && x < f.right && y >= f.top && y < f.bottom;
}

int FrameHitTest(const EngineRecord& rec, int x, int y, int& dx, int& dy) {
    dx = dy = 0;
    RECT f;
    if (!VisibleFrame(rec, f) || !FramePtIn(rec, x, y)) return FRAME_OUTSIDE;
    const Grid g = HandleGrid(f);
    if (rec.FrameHandleMode == FRAME_ONEHANDLE) {
        if (!InHandle(x, y, g.x[2], g.y[1])) return FRAME_INSIDE;
        dx = g.x[2] + FrameHandleSize - x;
        dy = g.y[1] + FrameHandleSize - y;
        return FRAME_RIGHT;
    }
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            // On a frame too small for nine separate handles they overlap and the first match
            // wins, column by column from the left and each from the top.
            if (!InHandle(x, y, g.x[c], g.y[r])) continue;
            // The distance from the point to the edge being dragged, so that adding it to the
            // mouse position gives the edge without a jump. With the right edge at 110, a hit at x
            // = 106 gives 4; a middle column gives 0.
            dx = c == 0 ? g.x[c] - x : c == 2 ? g.x[c] + FrameHandleSize - x : 0;
            dy = r == 0 ? g.y[r] - y : r == 2 ? g.y[r] + FrameHandleSize - y : 0;
            return HandleCodes[c][r];
        }
    return FRAME_INSIDE;
}

// Expects the dragged frame in rec.FrameRect, with the caret and its line still as they were when
// the frame was computed, because ResizeBox measures the drag against them.
bool FrameApplyResize(Engine& e) {
    EngineRecord& rec = e.rec;
    const auto at = ObjectAtCaret(e, RUN_SEGMENT, 0xFFFF);
    if (!at) return false;
    if (at->type >= RUN_FIELD) {
        FieldHead field{};
        if (!Read(e, at->record, field)) return false;
        const auto flags = Flags<FieldFlag>::FromWord(field.flags);
        if (flags.Has(FieldFlag::ShowsData) && !flags.Has(FieldFlag::FixedWidth)) return false;
        const LayoutPrinter printer(e);
        const int64_t width =
            ScreenToPrinter(int64_t{rec.FrameRect.right} - rec.FrameRect.left, printer.RatioX());
        if (width != field.head.width) {
            // A field's run type is its id, so the run at the caret names the field to resize.
            const uint16_t ids[] = {at->type};
            FieldSetSizeList(e, ids, Clamp16(width), true);
        }
        DocMarkModified(e);
        return true;
    }
    // A segment's record is not changed; the view is just repainted.
    if (at->type == RUN_SEGMENT) {
        ViewRepaint(e, false);
        DocMarkModified(e);
        return true;
    }
    {
        const PageLock lock = LockBlock(e.store, at->record);
        if (!lock) return false;
        if (at->type == RUN_PICTURE) {
            PictureObject picture{};
            std::memcpy(&picture, lock.Data(), sizeof picture);
            ObjectBox box{picture.head, picture.ascent, picture.descent};
            int16_t cropX = picture.cropX, cropY = picture.cropY;
            ResizeBox(e, box, &cropX, &cropY, picture.sizeMode == 0);
            picture.head = box.head;
            picture.ascent = box.ascent;
            picture.descent = box.descent;
            picture.cropX = cropX;
            picture.cropY = cropY;
            std::memcpy(lock.Data(), &picture, sizeof picture);
        } else {
            ObjectBox box{};
            // ObjectBox is the leading part of the record, so copying it back leaves the data
            // behind it untouched.
            std::memcpy(&box, lock.Data(), sizeof box);
            ResizeBox(e, box, nullptr, nullptr, false);
            std::memcpy(lock.Data(), &box, sizeof box);
        }
    }
    rec.FrameRect.top = rec.CaretY;
    ObjectRefreshCaretLine(e);
    // Has to follow the line refresh: the new ascent can change the line's ascent, and with it how
    // far the frame stands below the line top.
    FrameCompute(e);
    if (at->type == RUN_PICTURE) NotifyParent(e.hwnd, rec, VXN_OBJECTRESIZED);
    ViewRepaint(e, false);
    DocMarkModified(e);
    return true;
}

}  // namespace kvrtc
