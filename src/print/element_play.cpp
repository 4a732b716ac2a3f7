#include "print/element_play.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "base/try_alloc.h"
#include "engine/notify.h"
#include "engine/shared_marks.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "layout/layout_printer.h"
#include "objects/field_reports.h"
#include "print/element_format.h"
#include "print/packed_dib.h"
#include "print/print_job.h"
#include "print/print_state.h"
#include "state/engine_record.h"
#include "store/color_table.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/page_store.h"
#include "store/printer_table.h"
#include "store/style_runs.h"

namespace kvrtc {

namespace {

constexpr char SmallFontsFace[] = "Small Fonts";
constexpr uint8_t CarriageReturn = '\r';
constexpr uint8_t LineFeed = '\n';

// On a display, the module's picture palette, realized in the background, for a scope.
class DisplayPalette {
public:
    explicit DisplayPalette(HDC dc) : dc_(dc) {
        const HPALETTE palette = EngineSharedMarks().palette;
        if (!palette || GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY) return;
        previous_ = SelectPalette(dc, palette, TRUE);
        RealizePalette(dc);
    }
    ~DisplayPalette() {
        if (previous_) SelectPalette(dc_, previous_, TRUE);
    }
    DisplayPalette(const DisplayPalette&) = delete;
    DisplayPalette& operator=(const DisplayPalette&) = delete;

private:
    HDC dc_;
    HPALETTE previous_ = nullptr;
};

uint16_t LastPage(const PrintRangeInfo& range) {
    const uint16_t last = range.lastPage ? range.lastPage : UINT16_MAX;
    return std::max(last, range.firstPage);
}

bool OwnsPane(const Engine& e, HWND pane) { return e.rec.Panes.Has(Pane::Owner) && pane && IsWindow(pane); }

void PrintPane(Engine& e, HWND pane, HDC dc, const RECT& rect) {
    if (!OwnsPane(e, pane)) return;
    PrintRangeInfo part{};
    part.dc = dc ? dc : PrnGetDC(e.rec.PrinterSlot);
    part.rect = rect;
    // A pane fills its part of the page only: text beyond it must not feed a sheet.
    part.firstPage = part.lastPage = 1;
    SendMessageA(pane, VXM_PRINTCMD, PRN_RANGE, reinterpret_cast<LPARAM>(&part));
}

void RememberPageStart(PrintState& ps) {
    if (!ps.recordPageStarts || ps.column != 0 || ps.pageCounter == 0) return;
    const size_t index = ps.pageCounter - 1u;
    if (index > ps.pageStarts.size()) return;  // only pages in a row from the first
    if (index == ps.pageStarts.size() && !TryAlloc([&] { ps.pageStarts.emplace_back(); })) return;
    ps.pageStarts[index] = {ps.line, ps.lineCounter, ps.pendingPageEnds};
}

// A page before the range is counted, not printed; the range's first page gets the
// header that the page loop held back for it.
void CountPage(Engine& e, PrintState& ps, PageElement& el, const PrintRangeInfo* range) {
    el.y = 0;
    if (ps.pageCounter < UINT16_MAX) ++ps.pageCounter;
    RememberPageStart(ps);
    if (ps.job.Has(JobBit::DialogMode)) PrnJobShowPage(e);
    if (range && ps.headerPending && ps.pageCounter == range->firstPage) {
        ps.headerPending = false;
        PrnStartPageHeader(e, el.dc, *range);
    }
}

void ChangePage(Engine& e, PrintState& ps, PageElement& el, const PrintRangeInfo* range) {
    PrnNotifyCurrentItem(e, ps.line);
    if (e.rec.WindowGone) return;
    if (range && range->footer && NotifyParent(e.hwnd, e.rec, VXN_PRINTPAGEEND) == 0)
        PrnPrintFooter(e, el.dc);
    el.y = 0;
    if (ps.pageCounter < UINT16_MAX) ++ps.pageCounter;
    ++ps.jobInfo.page;
    RememberPageStart(ps);
    const bool inRange = !range || ps.pageCounter <= LastPage(*range);
    if (inRange) {
        if (Escape(el.dc, NEWFRAME, 0, nullptr, nullptr) <= 0) ps.failed = true;
        if (ps.job.Has(JobBit::DialogMode)) PrnJobShowPage(e);
    }
    if (range && inRange) PrnStartPageHeader(e, el.dc, *range);
}

void PollAtLineEnd(Engine& e, PrintState& ps) {
    if (ps.job.Has(JobBit::DialogMode)) PrnJobPoll(e);
}

bool Overflows(const PageElement& el) { return int64_t{el.y} + el.height > el.body.bottom - el.body.top; }

void PlayText(Engine& e, const PageElement& el) {
    if (el.width <= 0 || el.textLength == 0 || !el.gdiObject) return;
    HDC dc = el.dc;
    SelectedObject selected(dc, el.gdiObject);
    // A colour index beyond the table prints black.
    const COLORREF colour = ColorTableGet(e.doc, e.rec, el.colour);
    SetTextColor(dc, colour == CLR_INVALID ? RGB(0, 0, 0) : colour);
    SetBkMode(dc, TRANSPARENT);
    // A text smaller than the device can realize its face in prints in the raster face.
    UniqueFont fallback;
    std::optional<SelectedObject> fallbackSelected;
    LOGFONTA requested{};
    TEXTMETRICA metrics{};
    if (GetObjectA(el.gdiObject, sizeof requested, &requested) && GetTextMetricsA(dc, &metrics) &&
        std::abs(requested.lfHeight) < metrics.tmHeight - metrics.tmInternalLeading) {
        std::strncpy(requested.lfFaceName, SmallFontsFace, LF_FACESIZE - 1);
        fallback.reset(CreateFontIndirectA(&requested));
        if (fallback) {
            fallbackSelected.emplace(dc, fallback.get());
            GetTextMetricsA(dc, &metrics);
        }
    }
    const int x = el.body.left + el.x;
    const int y = el.body.top + el.y + el.yOffset;
    const char* text = reinterpret_cast<const char*>(&el) + sizeof(PageElement);
    const auto* widths = static_cast<const uint32_t*>(el.widths);
    if (el.wrapMode == PE_SINGLELINE) {
        // A field's text stays inside its box, as on the screen.
        const bool clipped = el.clipWidth != PE_NOCLIP;
        RECT box{};
        if (clipped)
            box = {x - el.shift, y - el.yOffset, x - el.shift + el.clipWidth, y - el.yOffset + el.height};
        ExtTextOutA(dc, x, y, clipped ? ETO_CLIPPED : 0, clipped ? &box : nullptr, text, el.textLength,
                    reinterpret_cast<const INT*>(widths));
    } else {
        const int advance = metrics.tmAscent + metrics.tmDescent + metrics.tmExternalLeading;
        PaintTextOutWrap(el.wrapMode, el.clipWidth, dc, x, y, text, el.textLength, advance, widths);
    }
}

// A box of `width` x `height` filled as far as the picture's proportions allow, at its
// top left.
SIZE FitInto(int32_t width, int32_t height, int32_t sourceWidth, int32_t sourceHeight) {
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return {width, height};
    const int64_t rx = int64_t{sourceWidth} * 1000 / width;
    const int64_t ry = int64_t{sourceHeight} * 1000 / height;
    if (rx > ry) return {width, rx ? static_cast<LONG>(int64_t{sourceHeight} * 1000 / rx) : height};
    if (rx < ry) return {ry ? static_cast<LONG>(int64_t{sourceWidth} * 1000 / ry) : width, height};
    return {width, height};
}

void PlayDib(Engine& e, const PageElement& el) {
    const PackedDibLock dib(static_cast<HGLOBAL>(el.gdiObject));
    if (!dib) return;
    // The source rectangle, kept inside the bitmap.
    const int32_t shift = el.shift, srcY = el.srcY, clipWidth = el.clipWidth, wrapMode = el.wrapMode;
    const int32_t sx = std::clamp(shift, 0, dib.Width());
    const int32_t sy = std::clamp(srcY, 0, dib.Height());
    const int32_t sw = std::clamp(clipWidth, 0, dib.Width() - sx);
    const int32_t sh = std::clamp(wrapMode, 0, dib.Height() - sy);
    if (sw <= 0 || sh <= 0) return;
    SIZE dest{el.width, el.height};
    if (el.kind == PE_DIB) {
        // Natural size on paper and in the preview alike: screen pixels in printer pixels,
        // whatever device draws them.
        const LayoutPrinter printer(e);
        dest = {PrinterFromScreen(sw, printer.RatioX()), PrinterFromScreen(sh, printer.RatioY())};
    } else if (el.kind == PE_DIBFIT) {
        dest = FitInto(el.width, el.height, sw, sh);
    }
    if (dest.cx <= 0 || dest.cy <= 0) return;
    HDC dc = el.dc;
    SelectClipRgn(dc, nullptr);
    const DisplayPalette palette(dc);
    SetStretchBltMode(dc, COLORONCOLOR);
    const bool bottomUp = dib.Info()->bmiHeader.biHeight > 0;
    StretchDIBits(dc, el.body.left + el.x, el.body.top + el.y + el.yOffset, dest.cx, dest.cy, sx,
                  bottomUp ? dib.Height() - sy - sh : sy, sw, sh, dib.Bits(), dib.Info(), DIB_RGB_COLORS,
                  SRCCOPY);
}

// The device point of a logical one: metafiles are mapped in device units, so the monitor
// of the preview, whose logical units are printer pixels, shows them as the paper does.
POINT DevicePoint(HDC dc, int x, int y) {
    POINT p{x, y};
    LPtoDP(dc, &p, 1);
    return p;
}

void PlayMetafile(const PageElement& el) {
    auto metafile = static_cast<HMETAFILE>(el.gdiObject);
    const int32_t sourceWidth = el.clipWidth, sourceHeight = el.wrapMode;
    if (!metafile || sourceWidth == 0 || sourceHeight == 0) return;
    HDC dc = el.dc;
    const int left = el.body.left + el.x;
    const int top = el.body.top + el.y + el.yOffset;
    int x = left;
    int y = top;
    SIZE extent{el.width, el.height};
    const SavedDC saved(dc);
    const DisplayPalette palette(dc);
    if (el.kind == PE_METAFIT) {
        extent = FitInto(el.width, el.height, sourceWidth, sourceHeight);
    } else if (el.kind == PE_METAFILE) {
        // A positive crop is in x already; a negative one moves the picture's start out of
        // its box, which clips it.
        const int32_t offsetX = el.offsetX, offsetY = el.offsetY;
        IntersectClipRect(dc, left, top, left + el.width - std::max(offsetX, 0),
                          top + el.height - std::max(offsetY, 0));
        x += std::min(offsetX, 0);
        y += std::min(offsetY, 0);
        extent = {el.naturalWidth, el.naturalHeight};
    }
    const POINT origin = DevicePoint(dc, x, y);
    const POINT corner = DevicePoint(dc, x + extent.cx, y + extent.cy);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, el.shift, el.srcY, nullptr);
    SetWindowExtEx(dc, sourceWidth, sourceHeight, nullptr);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    SetViewportExtEx(dc, corner.x - origin.x, corner.y - origin.y, nullptr);
    PlayMetaFile(dc, metafile);
}

// The segment-chain record of the line-segment run that the element was formatted from:
// the run under the byte before the formatter's column, which it has moved past the object.
PageHandle SegmentObjectOf(Engine& e, const PrintState& ps) {
    if (ps.column == 0) return NullPageHandle;
    auto line = LockLine(e, ps.line);
    RunPosition found;
    if (!line || !RunFindAtOffset(e.doc, e.store, *line, static_cast<uint16_t>(ps.column - 1), found))
        return NullPageHandle;
    auto run = LockRun(e, found.run);
    return run && run->type == RUN_SEGMENT ? run->object : NullPageHandle;
}

// The straight segments of a line-segment object, in black, clipped to the element's box.
void PlayLineObject(Engine& e, const PrintState& ps, const PageElement& el) {
    const PageHandle object = SegmentObjectOf(e, ps);
    if (object == NullPageHandle) return;
    PageHandle segment = NullPageHandle;
    if (const PageLock lock = LockBlock(e.store, object); lock && lock.Size() >= sizeof(SegmentObjectHead))
        segment = lock.As<SegmentObjectHead>()->firstSegment;
    HDC dc = el.dc;
    const int left = el.body.left + el.x;
    const int top = el.body.top + el.y + el.yOffset;
    const SavedDC saved(dc);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    IntersectClipRect(dc, left, top, left + el.width, top + el.height);
    for (uint32_t count = 0; segment != NullPageHandle && count < MaxSegmentChain; ++count) {
        const PageLock lock = LockBlock(e.store, segment);
        if (!lock || lock.Size() < sizeof(SegmentHead)) return;
        SegmentHead line{};
        std::memcpy(&line, lock.Data(), sizeof line);
        if (line.kind == SEGMENT_LINE) {
            MoveToEx(dc, left + line.x1, top + line.y1, nullptr);
            LineTo(dc, left + line.x2, top + line.y2);
        }
        segment = line.next;
    }
}

}  // namespace

void PaintTextOutWrap(int32_t mode, int32_t width, HDC dc, int x, int y, const char* text, size_t length,
                      int advance, const uint32_t* widths) {
    if (!widths) {
        ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
        return;
    }
    // The segment being gathered, line feeds left out wherever they stand.
    std::string segment;
    std::vector<INT> advances;
    int64_t segmentWidth = 0;
    size_t breakAfter = 0;  // one past the segment's last blank or hyphen; 0 none
    const auto out = [&](size_t count) {
        if (count == 0) return;
        int64_t outWidth = 0;
        for (size_t k = 0; k < count; ++k) outWidth += advances[k];
        const int left = mode == PE_WRAPRIGHT ? static_cast<int>(x + width - outWidth) : x;
        ExtTextOutA(dc, left, y, 0, nullptr, segment.data(), static_cast<UINT>(count), advances.data());
        segment.erase(0, count);
        advances.erase(advances.begin(), advances.begin() + static_cast<std::ptrdiff_t>(count));
        segmentWidth -= outWidth;
        breakAfter = 0;
    };
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte == LineFeed) continue;
        if (byte == CarriageReturn) {
            out(segment.size());
            y += advance;
            continue;
        }
        const auto w = static_cast<INT>(widths[i]);
        if (segmentWidth + w > width && !segment.empty()) {
            out(breakAfter > 0 ? breakAfter : segment.size());
            y += advance;
        }
        segment.push_back(static_cast<char>(byte));
        advances.push_back(w);
        segmentWidth += w;
        if (byte == ' ' || byte == '-') breakAfter = segment.size();
    }
    out(segment.size());
}

void PrnStartPageHeader(Engine& e, HDC dc, const PrintRangeInfo& range) {
    if (!range.header) return;
    const uint32_t before = e.rec.EditSerial;
    const LRESULT answer = NotifyParent(e.hwnd, e.rec, VXN_PRINTPAGESTART);
    if (e.rec.WindowGone) return;
    // A parent may set field data as a page begins, such as a report's computed fields: the
    // page is then laid out from the document as it now is. Other changes stop the job.
    PrintState* ps = PrintStateOf(e.rec);
    if (ps && ps->begun && e.rec.EditSerial != before && before == ps->editSerial &&
        e.rec.DocumentSerial == ps->documentSerial)
        ps->restartPage = ps->pageCounter;
    if (answer == 0) PrnPrintHeader(e, dc);
}

void PrnPrintHeader(Engine& e, HDC dc) {
    PrintState* ps = PrintStateOf(e.rec);
    if (ps && ps->headerFits) PrintPane(e, e.rec.HeaderPane, dc, ps->header);
}

void PrnPrintFooter(Engine& e, HDC dc) {
    PrintState* ps = PrintStateOf(e.rec);
    if (ps && ps->footerFits) PrintPane(e, e.rec.FooterPane, dc, ps->footer);
}

void PrnPlayElement(Engine& e, PageElement& el, const PrintRangeInfo* range) {
    PrintState* state = PrintStateOf(e.rec);
    if (!state) return;
    PrintState& ps = *state;
    const bool inRange = !range || (ps.pageCounter >= range->firstPage && ps.pageCounter <= LastPage(*range));
    if (!inRange) {
        if (el.kind == PE_PAGEEND) {
            CountPage(e, ps, el, range);
        } else if (el.kind == PE_LINEEND) {
            PollAtLineEnd(e, ps);
            if (Overflows(el))
                CountPage(e, ps, el, range);
            else
                el.y += el.height;
        }
    } else {
        switch (el.kind) {
            case PE_TEXT:
                PlayText(e, el);
                break;
            case PE_PAGEEND:
                ChangePage(e, ps, el, range);
                break;
            case PE_LINEEND:
                PollAtLineEnd(e, ps);
                if (Overflows(el))
                    ChangePage(e, ps, el, range);
                else
                    el.y += el.height;
                break;
            case PE_DIB:
            case PE_DIBSTRETCH:
            case PE_DIBFIT:
                PlayDib(e, el);
                el.gdiObject = nullptr;
                break;
            case PE_METAFILE:
            case PE_METASTRETCH:
            case PE_METAFIT:
                PlayMetafile(el);
                // The handle belongs to the picture.
                el.gdiObject = nullptr;
                break;
            case PE_LINEOBJECT:
                PlayLineObject(e, ps, el);
                break;
            default:  // blanks and embedded objects draw nothing here
                break;
        }
    }
    // Only a font is the element's own; a picture not drawn still holds the picture's handle.
    if (&el == ps.Element() && el.gdiObject && (el.kind == PE_TEXT || el.kind == PE_BLANK)) {
        DeleteObject(el.gdiObject);
        el.gdiObject = nullptr;
    }
}

}  // namespace kvrtc
