/*
 * Inserts bitmaps and metafiles as picture objects, draws them, and answers the picture messages.
 * The ways in build a PictureObject with sizes in screen pixels and hand it to
 * InsertPictureRecord, where PictPlaceRecord stores the record, lists the handle with the document
 * and has the marker written. After success the document owns the handle; after a failure it is
 * still the caller's. The messages work on the picture at the caret, copy its record out and back,
 * and convert between document units and screen pixels. PictDraw finds the handle through the
 * record's tokens and passes it to PlayMetafile or DrawDib.
 */
#include "objects/picture_object.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "base/global_block.h"
#include "base/units.h"
#include "base/wait_cursor.h"
#include "engine/notify.h"
#include "engine/shared_marks.h"
#include "engine/undo_history.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "objects/dib.h"
#include "objects/object_frame.h"
#include "objects/object_insert.h"
#include "objects/object_paint.h"
#include "store/doc_settings.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/page_store.h"

namespace kvrtc {
namespace {

// The size of a METAFILEPICT whose extents say nothing usable, in screen pixels.
constexpr int DefaultMetafilePixels = 300;
// The values of the Pane::ActiveMask field that AskActivePane tells apart.
constexpr uint16_t PaneNone = 0, PaneHeader = 1, PaneFooter = 2;

// Screen pixels of a picture in document units and back, through printer pixels.
int64_t ScreenToUnits(int64_t screen, uint32_t ratio, uint16_t dpi, uint16_t upi) {
    return ScaleTruncated(ScaleTruncated(screen, ratio, ResolutionRatioScale), upi, dpi);
}
// The way back cuts off as well: those 1382 units give 287 printer pixels and 95 screen pixels, so
// a size that is read and set again may shrink by a pixel.
int64_t UnitsToScreen(int64_t units, uint32_t ratio, uint16_t dpi, uint16_t upi) {
    return ScaleTruncated(ScaleTruncated(units, dpi, upi), ResolutionRatioScale, ratio);
}

// Hands out a copy, so the page is unlocked again on return and changes reach the document only
// through WritePicture.
bool ReadPicture(Engine& e, PageHandle record, PictureObject& out) {
    const PageLock lock = LockBlock(e.store, record);
    if (!lock) return false;
    std::memcpy(&out, lock.Data(), sizeof out);
    return true;
}
bool WritePicture(Engine& e, PageHandle record, const PictureObject& picture) {
    const PageLock lock = LockBlock(e.store, record);
    if (!lock) return false;
    std::memcpy(lock.Data(), &picture, sizeof picture);
    return true;
}

template <class List>
List& ListOf(std::unique_ptr<List>& list) {
    // The document's lists are made on first use, so elsewhere their pointers may be null.
    if (!list) list = std::make_unique<List>();
    return *list;
}

bool InsertPictureRecord(Engine& e, const PictureObject& picture, HGLOBAL dib, HMETAFILE metafile,
                         bool moveCaret) {
    // On false the handles stay with the caller, but a selection that ObjectPrepareInsert replaced
    // is already gone.
    if (!ObjectPrepareInsert(e) || !PictPlaceRecord(e, picture, dib, metafile)) return false;
    // From here the document owns the data, so the insertion stands even when the re-break
    // ran out of memory; the parent hears of that failure.
    if (!ObjectFinishInsert(e, moveCaret)) NotifyParent(e.hwnd, e.rec, VXN_FAILED);
    return true;
}

// The box reduced to the picture's aspect ratio, its top left corner kept.
RECT KeepRatio(RECT box, int64_t pictureWidth, int64_t pictureHeight) {
    const int64_t boxWidth = box.right - box.left;
    const int64_t boxHeight = box.bottom - box.top;
    // A box without area gives an empty rectangle at its corner, which callers catch with
    // EmptyBox.
    if (boxWidth <= 0 || boxHeight <= 0) return {box.left, box.top, box.left, box.top};
    // Compares the scales in thousandths and shortens the side with room to spare. A 400 by 200
    // picture in a 100 by 100 box gives 4000 and 2000, so the height becomes 200 * 1000 / 4000 =
    // 50.
    const int64_t rx = pictureWidth * 1000 / boxWidth;
    const int64_t ry = pictureHeight * 1000 / boxHeight;
    if (rx > ry) box.bottom = static_cast<LONG>(box.top + pictureHeight * 1000 / rx);
    if (rx < ry) box.right = static_cast<LONG>(box.left + pictureWidth * 1000 / ry);
    return box;
}

bool EmptyBox(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Fills the parts of `box` outside `inner` with the view's background.
void EraseAround(Engine& e, HDC dc, const RECT& box, const RECT& inner, HBRUSH brush) {
    // The top and bottom strips span the whole width, the side strips only the rows of `inner`, so
    // none overlap. Where `inner` reaches the edge the strip is empty, and PaintEraseBkgnd skips
    // it.
    const RECT strips[] = {
        {box.left, box.top, box.right, std::max(box.top, inner.top)},
        {box.left, std::min(box.bottom, inner.bottom), box.right, box.bottom},
        {box.left, inner.top, std::max(box.left, inner.left), inner.bottom},
        {std::min(box.right, inner.right), inner.top, box.right, inner.bottom},
    };
    for (const RECT& r : strips) PaintEraseBkgnd(dc, r, e.rec, brush);
}

void Outline(HDC dc, const RECT& r) {
    const SelectedObject pen(dc, GetStockObject(BLACK_PEN));
    const SelectedObject brush(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

void PlayMetafile(HDC dc, const RECT& box, const PictureObject& p, HMETAFILE metafile) {
    // Restores the mapping mode, origins, extents and clipping changed below, and whatever the
    // metafile itself selects.
    const SavedDC saved(dc);
    POINT origin{};
    // Viewport origins are absolute, so the caller's own origin has to be added to the box's
    // position.
    GetViewportOrgEx(dc, &origin);
    // A negative crop cuts from the left or top: cropX of -20 hides the first 20 pixels. A
    // positive one cuts nothing here.
    const int srcX = std::max<int>(-p.cropX, 0);
    const int srcY = std::max<int>(-p.cropY, 0);
    // Bounds with no width or no height are not used as a window; the natural size then supplies
    // the proportions.
    const bool bounds = p.bounds[2] != p.bounds[0] && p.bounds[3] != p.bounds[1];
    const int64_t pictureWidth = bounds ? int64_t{p.bounds[2]} - p.bounds[0] : p.naturalWidth;
    const int64_t pictureHeight = bounds ? int64_t{p.bounds[3]} - p.bounds[1] : p.naturalHeight;
    const auto viewport = [&](const RECT& r) {
        SetViewportOrgEx(dc, origin.x + r.left, origin.y + r.top, nullptr);
        SetViewportExtEx(dc, r.right - r.left, r.bottom - r.top, nullptr);
    };
    bool play = true;
    // For a mode above PICT_KEEPRATIO no mapping is set up, and the metafile plays with the DC as
    // it stands.
    if (p.sizeMode <= PICT_KEEPRATIO) {
        // Has to come before the extents, which GDI ignores in a mapping mode with fixed scales.
        SetMapMode(dc, MM_ANISOTROPIC);
        if (bounds) {
            SetWindowOrgEx(dc, p.bounds[0], p.bounds[1], nullptr);
            SetWindowExtEx(dc, static_cast<int>(pictureWidth), static_cast<int>(pictureHeight), nullptr);
        }
        if (p.sizeMode == PICT_RESIZABLE) {
            viewport(box);
        } else if (p.sizeMode == PICT_KEEPRATIO) {
            const RECT reduced = KeepRatio(box, pictureWidth, pictureHeight);
            play = !EmptyBox(reduced);
            viewport(reduced);
        } else {
            IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
            // Plays at natural size, shifted by the hidden part: with box.left 100 and srcX 20 the
            // picture starts at 80, and the clip rectangle cuts off what lies left of the box.
            SetViewportOrgEx(dc, origin.x + box.left - srcX, origin.y + box.top - srcY, nullptr);
            SetViewportExtEx(dc, p.naturalWidth, p.naturalHeight, nullptr);
        }
    }
    if (play) PlayMetaFile(dc, metafile);
}

void DrawDib(Engine& e, HDC dc, const RECT& box, const RECT& drawRect, const PictureObject& p, HGLOBAL dib,
             HBRUSH background) {
    const int srcX = std::max<int>(-p.cropX, 0);
    const int srcY = std::max<int>(-p.cropY, 0);
    // Original size copies pixel for pixel. With cropX -20 and a natural width of 100, drawRect is
    // at most 80 wide and the source starts at column 20.
    if (p.sizeMode == PICT_ORIGINAL) {
        EraseAround(e, dc, box, drawRect, background);
        if (!EmptyBox(drawRect))
            DibDraw(dc, drawRect.left, drawRect.top, drawRect.right - drawRect.left,
                    drawRect.bottom - drawRect.top, dib, srcX, srcY, SRCCOPY);
        return;
    }
    const auto info = DibGetInfo(dib);
    if (!info) return;
    RECT target = box;
    if (p.sizeMode == PICT_KEEPRATIO) {
        target = KeepRatio(box, info->width, info->height);
        // The bitmap covers only `target`, so the rest of the box is filled here.
        EraseAround(e, dc, box, target, background);
    }
    if (EmptyBox(target)) return;
    // COLORONCOLOR drops surplus rows and columns when shrinking, where the default mode would
    // combine them and darken the picture.
    const int previous = SetStretchBltMode(dc, COLORONCOLOR);
    DibStretch(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, dib, 0, 0,
               info->width, info->height, SRCCOPY);
    SetStretchBltMode(dc, previous);
}

// 1423 to 1426 go to the active header or footer pane first.
bool AskActivePane(Engine& e, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
    if (!e.rec.Panes.Has(Pane::Owner)) return false;
    const uint16_t active = e.rec.Panes.Field(Pane::ActiveMask);
    const HWND pane = active == PaneHeader   ? e.rec.HeaderPane
                      : active == PaneFooter ? e.rec.FooterPane
                                             : nullptr;
    if (active == PaneNone || !pane) return false;
    answer = SendMessageA(pane, message, wParam, lParam);
    // An answer of 0 counts as not handled, and the caller goes on with the picture at its own
    // caret.
    return answer != 0;
}

// The picture at the caret, read; changed through `change` and written back when it
// answers true, with the document marked modified and the line measured again.
template <class Change>
bool ChangeCaretPicture(Engine& e, Change change) {
    const auto at = PictureAtCaret(e);
    PictureObject picture{};
    if (!at || !ReadPicture(e, at->record, picture)) return false;
    DocMarkModified(e);
    change(picture);
    // Written before the refresh, because the line is measured from the stored record and not from
    // this copy.
    if (!WritePicture(e, at->record, picture)) return false;
    ObjectRefreshCaretLine(e);
    return true;
}

std::optional<PictureObject> CaretPicture(Engine& e) {
    const auto at = PictureAtCaret(e);
    PictureObject picture{};
    if (!at || !ReadPicture(e, at->record, picture)) return std::nullopt;
    return picture;
}

LRESULT PackWords(int64_t low, int64_t high) {
    // Each half is cut to 16 bits first, so an offset of -5 travels as 0xFFFB without spilling
    // into the other half. The receiver must read offsets as signed words.
    return static_cast<LRESULT>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}

}  // namespace

// On true the caller must let go of `dib`: the document holds it, or it was freed because a
// converted copy went in. On false it is still the caller's, and PictInsertBitmapHandle and
// PictInsertFileByType free it then.
bool PictInsertDibObject(Engine& e, HGLOBAL dib, bool moveCaret, uint16_t sizeMode, uint16_t width,
                         uint16_t height) {
    if (!dib) return false;
    const HGLOBAL accepted = DibAcceptBlock(dib);
    if (!accepted) return false;
    const auto info = DibGetInfo(accepted);
    PictureObject picture{};
    if (info) {
        picture.naturalWidth = static_cast<uint16_t>(info->width);
        picture.naturalHeight = static_cast<uint16_t>(info->height);
    }
    // A width or height of 0 asks for the natural size. The whole height goes into the ascent and
    // the descent stays 0, so the picture stands on the baseline.
    picture.head.width = width ? width : picture.naturalWidth;
    picture.ascent = height ? height : picture.naturalHeight;
    picture.sizeMode = sizeMode;
    if (!info || !InsertPictureRecord(e, picture, accepted, nullptr, moveCaret)) {
        // Only the converted copy was made here, so only that is freed; when no conversion took
        // place both names mean the caller's block.
        if (accepted != dib) GlobalFree(accepted);
        return false;
    }
    // A picture insertion cannot be undone, and ends every earlier undo.
    UndoClear(e);
    // A converted copy went in; the block handed over is the document's to drop.
    if (accepted != dib) GlobalFree(dib);
    return true;
}

bool PictInsertBitmapHandle(Engine& e, HBITMAP bitmap, bool moveCaret, uint16_t sizeMode, uint16_t width,
                            uint16_t height) {
    // The document gets a DIB made from the bitmap; the bitmap itself remains the caller's in
    // either case.
    const HGLOBAL dib = DibFromBitmap(bitmap);
    if (!dib) return false;
    if (PictInsertDibObject(e, dib, moveCaret, sizeMode, width, height)) return true;
    GlobalFree(dib);
    return false;
}

bool PictInsertFileByType(Engine& e, const char* fileName, const char* type, uint16_t sizeMode) {
    const WaitCursor wait;
    // The comparison is case-sensitive, and any type but "BMP" fails before the file is opened.
    if (!type || std::strcmp(type, "BMP") != 0) return false;
    const HGLOBAL dib = DibOpenFile(fileName);
    if (!dib) return false;
    if (PictInsertDibObject(e, dib, false, sizeMode, 0, 0)) return true;
    GlobalFree(dib);
    return false;
}

bool PictInsertMetafileObject(Engine& e, HMETAFILE metafile, bool moveCaret, uint16_t sizeMode,
                              uint16_t width, uint16_t height, uint16_t naturalWidth, uint16_t naturalHeight,
                              const MetaPlaceable* placeable) {
    if (!metafile) return false;
    PictureObject picture{};
    picture.naturalWidth = naturalWidth;
    picture.naturalHeight = naturalHeight;
    // A placeable header replaces the natural size passed in. The units per inch are a divisor
    // below, so a header with 0 there is passed over, bounds included.
    if (placeable && placeable->unitsPerInch != 0) {
        picture.bounds[0] = placeable->left;
        picture.bounds[1] = placeable->top;
        picture.bounds[2] = placeable->right;
        picture.bounds[3] = placeable->bottom;
        const WindowDC window(e.rec.OutputDC ? nullptr : e.hwnd);
        const HDC dc = e.rec.OutputDC ? e.rec.OutputDC : window.get();
        const int64_t upi10 = int64_t{placeable->unitsPerInch} * 10;
        const int64_t w = int64_t{placeable->right} - placeable->left;
        const int64_t h = int64_t{placeable->bottom} - placeable->top;
        // Turns metafile units into device pixels: 2880 units at 1440 per inch on a 96 dpi device
        // are 2 inches, or 192 pixels.
        picture.naturalWidth = Saturate<uint16_t>((GetDeviceCaps(dc, LOGPIXELSX) * w * 10 + 5) / upi10);
        picture.naturalHeight = Saturate<uint16_t>((GetDeviceCaps(dc, LOGPIXELSY) * h * 10 + 5) / upi10);
    }
    picture.head.width = width ? width : picture.naturalWidth;
    picture.ascent = height ? height : picture.naturalHeight;
    picture.sizeMode = sizeMode;
    if (!InsertPictureRecord(e, picture, nullptr, metafile, moveCaret)) return false;
    UndoClear(e);
    return true;
}

bool PictInsertMetafilePict(Engine& e, HGLOBAL metafilePict, bool moveCaret) {
    METAFILEPICT pict{};
    {
        const GlobalBlockLock lock(metafilePict);
        if (!lock || lock.Size() < sizeof pict) return false;
        // Works on a copy of the structure, so the lock need not last while the document changes.
        std::memcpy(&pict, lock.Data(), sizeof pict);
    }
    if (!pict.hMF) return false;
    const WindowDC window(e.rec.OutputDC ? nullptr : e.hwnd);
    const HDC dc = e.rec.OutputDC ? e.rec.OutputDC : window.get();
    const int64_t horzRes = GetDeviceCaps(dc, HORZRES), vertRes = GetDeviceCaps(dc, VERTRES);
    // A device that reports no physical size would otherwise cause a division by zero.
    const int64_t horzSize = std::max(1, GetDeviceCaps(dc, HORZSIZE));
    const int64_t vertSize = std::max(1, GetDeviceCaps(dc, VERTSIZE));
    const int64_t x = pict.xExt, y = pict.yExt;
    // Extents count in hundredths of a millimetre. On a device 1920 pixels and 480 mm wide, 2540
    // gives 1920 * 2540 / 48000 = 101 pixels.
    int64_t width = horzRes * x / (horzSize * 100);
    int64_t height = vertRes * y / (vertSize * 100);
    // Extents that are not both positive say only the ratio, or nothing; isotropic ones
    // are taken the same way.
    if (pict.mm == MM_ANISOTROPIC || pict.mm == MM_ISOTROPIC) {
        if (x <= 0 && y <= 0 && (x == 0 || y == 0)) {
            // No size and no ratio to go by; two negative extents still give a ratio.
            width = height = DefaultMetafilePixels;
        } else if (x <= 0) {
            width = DefaultMetafilePixels;
            height = x == 0 ? DefaultMetafilePixels : std::abs(y * DefaultMetafilePixels / x);
        } else if (y <= 0) {
            height = DefaultMetafilePixels;
            width = y == 0 ? DefaultMetafilePixels : std::abs(x * DefaultMetafilePixels / y);
        }
    }
    // The document gets its own copy, and the caller keeps the METAFILEPICT and its metafile. The
    // copy is deleted below when the insertion fails.
    const HMETAFILE copy = CopyMetaFileA(pict.hMF, nullptr);
    if (!copy) return false;
    const uint16_t mode = pict.mm == MM_ISOTROPIC ? PICT_KEEPRATIO : PICT_RESIZABLE;
    if (PictInsertMetafileObject(e, copy, moveCaret, mode, 0, 0, Saturate<uint16_t>(width),
                                 Saturate<uint16_t>(height), nullptr))
        return true;
    DeleteMetaFile(copy);
    return false;
}

// The record, its list entry and the marker go in together or not at all.
bool PictPlaceRecord(Engine& e, PictureObject picture, HGLOBAL dib, HMETAFILE metafile) {
    EngineRecord& rec = e.rec;
    // The record takes the caret's style, colour and font, replacing those in a saved record that
    // is inserted again.
    picture.head.style = rec.CaretStyle;
    picture.head.color = rec.CaretColor;
    picture.head.font = static_cast<uint16_t>(rec.CaretFont);
    // Tokens that named the handles before (a saved record's) outlive a failure.
    const bool known = (dib && HandleForToken(picture.dib) == dib) ||
                       (metafile && HandleForToken(picture.metafile) == metafile);
    picture.dib = dib ? TokenFor(dib) : NullHandleToken;
    picture.metafile = metafile ? TokenFor(metafile) : NullHandleToken;
    const auto forget = [&] {
        if (known) return;
        ForgetHandleToken(picture.dib);
        ForgetHandleToken(picture.metafile);
    };
    // Without a token the record could never lead back to its data, so the insertion stops before
    // anything is stored.
    if ((dib && !picture.dib) || (metafile && !picture.metafile)) {
        forget();
        return false;
    }
    // The record is filled before the marker goes in, so no run refers to a block without
    // contents.
    const PageHandle record = e.store.Alloc(PictureRecordBytes);
    if (!record || !WritePicture(e, record, picture)) {
        if (record) e.store.Free(record);
        forget();
        return false;
    }
    bool listed = true;
    // One handle is listed at most, and the metafile goes first when both are given.
    if (metafile)
        listed = ListOf(e.doc.Metafiles).Insert(metafile) != MetafileList::NoIndex;
    else if (dib)
        listed = ListOf(e.doc.Dibs).Insert(dib) != DibList::NoIndex;
    if (!listed || !ObjectInsertMarker(e, MARK_PICTURE, RUN_PICTURE, record)) {
        // `listed` also tells that the list exists, so the pointer may be followed. Take must
        // leave the handle itself alive, as the callers still own it and free it after a false.
        if (listed && metafile) e.doc.Metafiles->Take(metafile);
        if (listed && dib && !metafile) e.doc.Dibs->Take(dib);
        e.store.Free(record);
        forget();
        return false;
    }
    return true;
}

bool PictReinsertObject(Engine& e, const PictureObject& saved, bool moveCaret) {
    // The handles come from the saved tokens, with the metafile preferred. If neither token leads
    // to a handle any more, nothing is inserted.
    const auto metafile = HandleFor<HMETAFILE>(saved.metafile);
    const auto dib = metafile ? nullptr : HandleFor<HGLOBAL>(saved.dib);
    if (!metafile && !dib) return false;
    PictureObject picture = saved;
    if (metafile) picture.dib = NullHandleToken;
    // Unlike the other ways in, this one does not clear the undo history.
    return InsertPictureRecord(e, picture, dib, metafile, moveCaret);
}

PictureSize PictGetVisibleSize(const PictureObject* p) {
    if (!p) return {};
    // For a box of 100 and a natural size of 80: crop 0 shows 80, crop 30 shows 70, and crop -20
    // shows 60. A crop as large as the box, or as the picture when negative, shows nothing.
    const auto visible = [](int32_t box, int32_t natural, int32_t crop) {
        int32_t v = 0;
        if (crop == 0)
            v = box;
        else if (crop > 0 && crop < box)
            v = box - crop;
        else if (crop < 0 && -crop < natural)
            v = natural + crop;
        return std::min(v, natural);
    };
    return {visible(p->head.width, p->naturalWidth, p->cropX),
            visible(int32_t{p->ascent} + p->descent, p->naturalHeight, p->cropY)};
}

RECT PictGetDrawRect(const RECT& box, const PictureObject* p) {
    if (!p) return {box.left, box.top, box.left, box.top};
    const PictureSize size = PictGetVisibleSize(p);
    RECT r;
    // A positive crop moves the picture right or down inside the box. A negative one keeps the
    // corner, because it is taken from the source instead.
    r.left = std::max<LONG>(box.left, box.left + std::max<int>(p->cropX, 0));
    r.top = std::max<LONG>(box.top, box.top + std::max<int>(p->cropY, 0));
    // The visible size can exceed the box when the crop is negative, so it is limited to the box
    // here.
    r.right = r.left + std::min<LONG>(size.width, box.right - box.left);
    r.bottom = r.top + std::min<LONG>(size.height, box.bottom - box.top);
    return r;
}

void PictDraw(Engine& e, HDC dc, const RECT& box, PageHandle record, HBRUSH background) {
    PictureObject p{};
    if (EmptyBox(box) || !ReadPicture(e, record, p)) return;
    const RECT drawRect = PictGetDrawRect(box, &p);
    const auto metafile = HandleFor<HMETAFILE>(p.metafile);
    const auto dib = HandleFor<HGLOBAL>(p.dib);
    // In this mode just an outline stands for the picture: the drawn part at original size, the
    // reduced box for a bitmap that keeps its ratio, the whole box otherwise.
    if (e.rec.Options.Has(Option::PictureFrames)) {
        PaintEraseBkgnd(dc, box, e.rec, background);
        RECT outline = p.sizeMode == PICT_ORIGINAL ? drawRect : box;
        if (p.sizeMode == PICT_KEEPRATIO && !metafile)
            if (const auto info = DibGetInfo(dib)) outline = KeepRatio(box, info->width, info->height);
        Outline(dc, outline);
        return;
    }
    HPALETTE previous = nullptr;
    // The shared palette must be realized before any drawing. The previous one is selected again
    // at the end, which the early return above does not need.
    if (const HPALETTE palette = EngineSharedMarks().palette) {
        previous = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    // If both handles are found the bitmap is drawn; if neither is, the box shows only background.
    if (metafile && !dib) {
        // A metafile draws only what it holds, and often less than its box.
        PaintEraseBkgnd(dc, box, e.rec, background);
        PlayMetafile(dc, box, p, metafile);
    } else if (dib) {
        DrawDib(e, dc, box, drawRect, p, dib, background);
    } else {
        PaintEraseBkgnd(dc, box, e.rec, background);
    }
    if (previous) SelectPalette(dc, previous, FALSE);
}

LRESULT PictInsertBitmapMessage(Engine& e, WPARAM bitmap, LPARAM) {
    return PictInsertBitmapHandle(e, reinterpret_cast<HBITMAP>(bitmap), false, PICT_RESIZABLE, 0, 0) ? 1 : 0;
}

LRESULT PictInsertFileMessage(Engine& e, WPARAM sizeMode, LPARAM name) {
    if (!PictInsertFileByType(e, reinterpret_cast<const char*>(name), "BMP", static_cast<uint16_t>(sizeMode)))
        return 0;
    // The insertion left the caret in front of the picture; this message then moves it on.
    SendMessageA(e.hwnd, VXM_MOVECARETBY, 1, 0);
    return 1;
}

LRESULT PictSetSizeModeMessage(Engine& e, WPARAM sizeMode, LPARAM) {
    const bool changed =
        ChangeCaretPicture(e, [&](PictureObject& p) { p.sizeMode = static_cast<uint16_t>(sizeMode); });
    if (changed) ViewRepaint(e, false);
    return changed ? 1 : 0;
}

LRESULT PictGetSizeModeMessage(Engine& e, WPARAM, LPARAM) {
    const auto picture = CaretPicture(e);
    return picture ? picture->sizeMode : NoPictureMode;
}

LRESULT PictSetSizeMessage(Engine& e, WPARAM wParam, LPARAM size) {
    // A pane's own nonzero answer is not passed on: any success is reported as 1.
    if (LRESULT pane = 0; AskActivePane(e, VXM_SETPICTSIZE, wParam, size, pane)) return 1;
    const ObjectScale s = ObjectPrinterScale(e);
    const uint16_t upi = e.rec.UnitsPerInch;
    const auto width = Saturate<uint16_t>(UnitsToScreen(LOWORD(size), s.ratioX, s.dpiX, upi));
    const auto height = Saturate<uint16_t>(UnitsToScreen(HIWORD(size), s.ratioY, s.dpiY, upi));
    const bool changed = ChangeCaretPicture(e, [&](PictureObject& p) {
        p.head.width = width;
        // A picture wholly above or wholly below the baseline takes the whole new height on that
        // side.
        if (p.descent == 0) {
            p.ascent = height;
        } else if (p.ascent == 0) {
            p.descent = height;
        } else {
            const int64_t share = int64_t{height} * (int64_t{p.ascent} * 1000 / p.descent) / 1000;
            p.ascent = static_cast<uint16_t>(std::min<int64_t>(height, share));
            p.descent = static_cast<uint16_t>(height - p.ascent);
        }
    });
    if (!changed) return 0;
    // The handles are placed from FrameRect, which still describes the old size, so it is computed
    // again before the repaint.
    if (e.rec.Views.Has(View::ObjectFrame)) FrameCompute(e);
    ViewRepaint(e, false);
    return 1;
}

LRESULT PictSetOffsetMessage(Engine& e, WPARAM wParam, LPARAM offsets) {
    if (LRESULT pane = 0; AskActivePane(e, VXM_SETPICTOFFSET, wParam, offsets, pane)) return 1;
    const ObjectScale s = ObjectPrinterScale(e);
    const uint16_t upi = e.rec.UnitsPerInch;
    const auto x =
        Saturate<int16_t>(UnitsToScreen(static_cast<int16_t>(LOWORD(offsets)), s.ratioX, s.dpiX, upi));
    const auto y =
        Saturate<int16_t>(UnitsToScreen(static_cast<int16_t>(HIWORD(offsets)), s.ratioY, s.dpiY, upi));
    const bool changed = ChangeCaretPicture(e, [&](PictureObject& p) {
        p.cropX = x;
        p.cropY = y;
    });
    if (changed) ViewRepaint(e, false);
    return changed ? 1 : 0;
}

LRESULT PictGetSizeMessage(Engine& e, WPARAM wParam, LPARAM lParam) {
    // Here the pane's answer is the size itself, so it is handed back as it came.
    if (LRESULT pane = 0; AskActivePane(e, VXM_GETPICTSIZE, wParam, lParam, pane)) return pane;
    const auto p = CaretPicture(e);
    if (!p) return NoPictureSize;
    const ObjectScale s = ObjectPrinterScale(e);
    const uint16_t upi = e.rec.UnitsPerInch;
    return PackWords(ScreenToUnits(p->head.width, s.ratioX, s.dpiX, upi),
                     ScreenToUnits(int64_t{p->ascent} + p->descent, s.ratioY, s.dpiY, upi));
}

LRESULT PictGetOffsetMessage(Engine& e, WPARAM wParam, LPARAM lParam) {
    if (LRESULT pane = 0; AskActivePane(e, VXM_GETPICTOFFSET, wParam, lParam, pane)) return pane;
    const auto p = CaretPicture(e);
    if (!p) return NoPictureSize;
    const ObjectScale s = ObjectPrinterScale(e);
    const uint16_t upi = e.rec.UnitsPerInch;
    // Negative offsets keep their sign only within their 16-bit halves, as PictSetOffsetMessage
    // expects them.
    return PackWords(ScreenToUnits(p->cropX, s.ratioX, s.dpiX, upi),
                     ScreenToUnits(p->cropY, s.ratioY, s.dpiY, upi));
}

}  // namespace kvrtc
