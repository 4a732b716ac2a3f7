/*
 * Draws one object run into the rows of its line. ObjectPaintRun chooses the painter by run type
 * and fills the box with background when there is nothing to draw. The painters copy the record's
 * head out under a short page lock and draw from the copy, since the calls that follow lock
 * records themselves. Erasing goes through PaintEraseBkgnd so that a background bitmap stays
 * aligned with the scroll offsets, while an enabled field is filled with the edit brush. The text
 * of a field comes from the field table through ObjectFieldText.
 */
#include "objects/object_paint.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "engine/gray_output.h"
#include "layout/layout_printer.h"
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
constexpr uint8_t ParagraphMark = 0xB6;
constexpr uint8_t RaisedStyle = 0x20;
constexpr uint8_t LoweredStyle = 0x10;
constexpr uint16_t FieldAlignRight = 1;
constexpr COLORREF Black = 0x000000;

void Erase(Engine& e, HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
    PaintEraseBkgnd(dc, RECT{left, top, right, bottom}, e.rec, brush);
}

void PaintPicture(Engine& e, HDC dc, const StyleRun& run, const LineRecord& line, const RECT& band, int x,
                  int width, HBRUSH background) {
    PictureObject picture{};
    // The lock ends with this statement, before PictDraw locks the record again. An unreadable
    // record leaves a picture of no height, and the two Erase calls below then cover the whole
    // band.
    if (const PageLock lock = LockBlock(e.store, run.object))
        std::memcpy(&picture, lock.Data(), sizeof picture);
    // Sets the picture on the baseline: with a line ascent of 40 and a picture ascent of 30 it
    // starts 10 pixels down. A picture taller than the line's ascent starts at the band's top.
    const int top = band.top + std::max(0, int{line.ascent} - int{picture.ascent});
    const RECT box{x, top, x + width, top + picture.ascent + picture.descent};
    Erase(e, dc, x, band.top, x + width, box.top, background);
    Erase(e, dc, x, box.bottom, x + width, band.bottom, background);
    PictDraw(e, dc, box, run.object, background);
}

// Where a field's text stands: its x, the top of its first line and the DC state it
// is drawn with.
struct FieldText {
    HDC dc;
    // The visible part of the field, to which its text is clipped; positions are not counted from
    // it.
    RECT box;
    // Where a one-line text starts, with right alignment already worked in; wrapped lines find
    // their own start.
    int x;
    int end;  // the field's right edge, clipped or not
    int top;
    bool right;  // aligned to the right edge
    bool gray;   // drawn as disabled text
    // Held by reference, so the font record must outlive this struct.
    const FontRecord& font;
};

int ScreenWidth(const FontRecord& font, std::string_view text) {
    int width = 0;
    // The cast matters where char is signed: byte 0xE4 would otherwise index before the table.
    for (const char c : text) width += font.screen.widths[static_cast<uint8_t>(c)];
    return width;
}

// Disabled-looking text: GrayStringA draws it through the engine's output procedure.
void PaintGrayText(HDC dc, int x, int y, UINT options, const RECT& rect, std::string_view text) {
    if (text.empty()) return;  // a count of 0 would take the record for a string
    // GrayStringA lets the output procedure draw into a bitmap of its own and then copies that to
    // the rectangle, so positions are given from the rectangle's corner: x 112 with a left edge of
    // 100 becomes 12. The procedure runs before GrayStringA returns, so the record may lie on the
    // stack.
    const RECT origin{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    GrayTextRecord record{dc,
                          static_cast<int16_t>(x - rect.left),
                          static_cast<int16_t>(y - rect.top),
                          static_cast<uint16_t>(options),
                          &origin,
                          text.data(),
                          nullptr};
    GrayStringA(dc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)), GrayOutputFunc,
                reinterpret_cast<LPARAM>(&record), static_cast<int>(text.size()), rect.left, rect.top,
                origin.right, origin.bottom);
}

void DrawFieldLine(const FieldText& f, int x, int top, UINT options, std::string_view text) {
    if (f.gray)
        PaintGrayText(f.dc, x, top, options, f.box, text);
    else
        ExtTextOutA(f.dc, x, top, options, &f.box, text.data(), static_cast<UINT>(text.size()), nullptr);
}

// A field of several lines: each line breaks at CR or where the next byte would pass the
// field's printer width, then after its last blank or hyphen when it has one.
void PaintFieldTextWrapped(Engine& e, const FieldText& f, std::string text, int32_t printerWidth) {
    const bool showReturns = e.rec.Options.Has(Option::ShowReturns);
    const int step = f.font.screen.metrics.tmHeight;
    int top = f.top;
    UINT options = ETO_OPAQUE | ETO_CLIPPED;
    size_t at = 0;
    while (at < text.size()) {
        std::string line;
        int32_t width = 0;
        size_t lastBreak = std::string::npos;  // bytes of `line` up to the blank or hyphen
        size_t resumeAt = 0;                   // where the text goes on after that byte
        bool endedByCr = false;
        for (; at < text.size(); ++at) {
            const auto byte = static_cast<uint8_t>(text[at]);
            if (byte == Lf) continue;
            if (byte == Cr) {
                endedByCr = true;
                ++at;
                // CR LF counts as one break, as does CR alone. An LF without a CR is dropped and
                // breaks nothing.
                if (at < text.size() && text[at] == Lf) ++at;
                break;
            }
            // Breaks are measured with printer widths although the text is drawn with the screen
            // font. With widths of 10 and a field of 55, "one two three" overflows at "w", goes
            // back to the blank, and comes out as "one", "two" and "three".
            const int32_t next = width + f.font.printer.widths[byte];
            // Every line takes a byte, so a byte wider than the field still moves on.
            if (next > printerWidth && !line.empty()) {
                // Line feeds were left out of `line`, so the text resumes where it stood.
                if (lastBreak != std::string::npos) {
                    at = resumeAt;
                    line.resize(lastBreak);
                }
                // Without a blank or hyphen `at` still stands on the byte that did not fit, and
                // the next line starts with it.
                break;
            }
            width = next;
            line.push_back(static_cast<char>(byte));
            if (byte == ' ' || byte == '-') {
                lastBreak = line.size();
                resumeAt = at + 1;
            }
        }
        // A blank the line breaks after takes no room.
        std::string_view shown = line;
        if (!endedByCr && !shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
        std::string drawn(shown);
        if (endedByCr && showReturns) drawn.push_back(static_cast<char>(ParagraphMark));
        // The width leaves the paragraph mark out, so showing the marks does not move
        // right-aligned text.
        const int x = f.right ? f.end - ScreenWidth(f.font, shown) : f.x;
        DrawFieldLine(f, x, top, options, drawn);
        options = ETO_CLIPPED;  // only the first line fills the box
        top += step;
    }
}

void PaintField(Engine& e, HDC dc, const StyleRun& run, const LineRecord& line, const RECT& band, int x,
                int width, HBRUSH background) {
    FieldHead head{};
    if (const PageLock lock = LockBlock(e.store, run.object)) std::memcpy(&head, lock.Data(), sizeof head);
    const auto flags = Flags<FieldFlag>::FromWord(head.flags);
    EngineRecord& rec = e.rec;
    RECT box{x, band.top, x + width, band.bottom};
    RECT clip{};
    // Only the part inside the clip region is painted. The text is placed from `x` and `band`, so
    // this cut does not shift it.
    if (GetClipBox(dc, &clip) != ERROR) IntersectRect(&box, &box, &clip);
    if (IsRectEmpty(&box)) return;
    // An enabled field gets the edit brush and normal text. One that is not enabled shows only
    // background, unless FieldsAllEnabled asks for it to be drawn framed and gray.
    const bool plain = flags.Has(FieldFlag::Enabled);
    if (!plain && !rec.Options.Has(Option::FieldsAllEnabled)) {
        PaintEraseBkgnd(dc, box, rec, background);
        return;
    }
    const FontRecord* font = FontTableGet(e, head.head.font);
    // Declared before `selected`, so that the font is deselected before it is deleted; the pen
    // below follows the same order. Without a font record nothing is made, and the function
    // returns once background and frame are drawn.
    const UniqueFont made(font ? CreateFontIndirectA(&font->screen.font) : nullptr);
    const SelectedObject selected(dc, made.get());
    const ViewBrush fill = plain ? PaintGetEditBrush(e.hwnd, dc, rec) : ViewBrush{background, GetBkColor(dc)};
    if (!plain) {
        // A field that takes no input is framed with dots.
        PaintEraseBkgnd(dc, box, rec, background);
        const UniquePen dots(CreatePen(PS_DOT, 1, Black));
        const SelectedObject pen(dc, dots.get());
        const SelectedObject brush(dc, GetStockObject(HOLLOW_BRUSH));
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
    }
    if (!font) return;
    const COLORREF oldBack = SetBkColor(dc, fill.color);
    const COLORREF oldText = SetTextColor(dc, ColorTableGet(e.doc, rec, head.head.color));
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    std::string text;
    ObjectFieldText(e, run, text);
    const bool ownText = !flags.Has(FieldFlag::ShowsData);
    // Right alignment applies to a field that shows its own text, or shows data in a fixed width;
    // other fields start at `x`.
    const bool right = (head.flags & static_cast<uint16_t>(FieldFlag::AlignMask)) == FieldAlignRight &&
                       (ownText || flags.Has(FieldFlag::FixedWidth));
    // Puts the font's baseline on the line's. With an ascent of 16 and an internal leading of 4,
    // raised text moves up by 4 - 8 = -4 pixels and lowered text down by 4; both styles together
    // cancel out.
    int top = band.top + line.ascent - font->screen.metrics.tmAscent;
    if (head.head.style & RaisedStyle)
        top += font->screen.metrics.tmInternalLeading - font->screen.metrics.tmAscent / 2;
    if (head.head.style & LoweredStyle)
        top += font->screen.metrics.tmAscent / 2 - font->screen.metrics.tmInternalLeading;
    const FieldText f{dc,     box,  right ? x + width - ScreenWidth(*font, text) : x, x + width, top, right,
                      !plain, *font};
    // In this mode a field's own text is drawn as a single line from `x`, whatever its alignment
    // or MultiLine flag.
    if (rec.Modes.Has(Mode::FieldAttributes) && ownText) {
        ExtTextOutA(dc, x, top, ETO_OPAQUE | ETO_CLIPPED, &box, text.data(), static_cast<UINT>(text.size()),
                    nullptr);
    } else if (flags.Has(FieldFlag::MultiLine) &&
               !(flags.Has(FieldFlag::ShowsData) && rec.Options.Has(Option::ShowFieldNames))) {
        // Filled first because an empty text draws no line at all, and so no opaque box either.
        if (plain) FillRect(dc, &box, fill.brush);
        // A width of 0 sets no limit, so lines then break only at CR.
        PaintFieldTextWrapped(e, f, text, head.head.width > 0 ? head.head.width : INT32_MAX);
    } else if (plain) {
        // ETO_OPAQUE fills the box in the same call, even when the text is empty.
        ExtTextOutA(dc, f.x, top, ETO_OPAQUE | ETO_CLIPPED, &box, text.data(), static_cast<UINT>(text.size()),
                    nullptr);
    } else {
        // Drawn without ETO_OPAQUE, so the background and the dotted frame stay visible behind the
        // text.
        DrawFieldLine(f, f.x, top, ETO_CLIPPED, text);
    }
    SetTextAlign(dc, oldAlign);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

// One segment of a chain: its next link, a skip word and its two ends in printer pixels.
struct Segment {
    PageHandle next = NullPageHandle;
    // When not 0 the segment is not drawn, but its link is still followed.
    uint16_t skip = 0;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
constexpr size_t SegmentBytes = 14;  // of the record, as far as it is read here

bool ReadSegment(Engine& e, PageHandle handle, Segment& segment) {
    const PageLock lock = LockBlock(e.store, handle);
    // A block too short for the reads below ends the chain. The fields are copied one by one from
    // their byte offsets, so the layout of Segment need not match the record's.
    if (!lock || lock.Size() < SegmentBytes) return false;
    const std::byte* data = lock.Data();
    std::memcpy(&segment.next, data, sizeof segment.next);
    std::memcpy(&segment.skip, data + 4, sizeof segment.skip);
    std::memcpy(&segment.x1, data + 6, sizeof segment.x1);
    std::memcpy(&segment.y1, data + 8, sizeof segment.y1);
    std::memcpy(&segment.x2, data + 10, sizeof segment.x2);
    std::memcpy(&segment.y2, data + 12, sizeof segment.y2);
    return true;
}

// A line-segment object: its chain of segments drawn with the black pen in its box.
void PaintSegments(Engine& e, HDC dc, const StyleRun& run, const LineRecord& line, const RECT& band, int x,
                   int width, HBRUSH background) {
    // Erased before the record is read, so a record that cannot be read shows as background. The
    // fill reaches the band's right edge, or the object's own when that lies further right.
    Erase(e, dc, x, band.top, band.right > x + width ? band.right : x + width, band.bottom, background);
    SegmentObjectHead head{};
    {
        const PageLock lock = LockBlock(e.store, run.object);
        if (!lock || lock.Size() < sizeof head) return;
        std::memcpy(&head, lock.Data(), sizeof head);
    }
    const LayoutPrinter printer(e);
    const int top = band.top + std::max(0, int{line.ascent} - int{head.ascent});
    const SavedDC saved(dc);
    // Segment ends may lie outside the object's box, so drawing is held to the band. `saved` puts
    // the old clip region back.
    IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
    const SelectedObject pen(dc, GetStockObject(BLACK_PEN));
    Segment segment;
    uint32_t count = 0;
    // The count stops a chain that links back on itself; skipped segments are counted too.
    for (PageHandle at = head.firstSegment; at != NullPageHandle && count < MaxSegmentChain;
         at = segment.next, ++count) {
        if (!ReadSegment(e, at, segment)) break;
        if (segment.skip != 0) continue;
        // ScreenFromPrinterX serves both axes, each with its own ratio.
        MoveToEx(dc, x + ScreenFromPrinterX(segment.x1, printer.RatioX()),
                 top + ScreenFromPrinterX(segment.y1, printer.RatioY()), nullptr);
        LineTo(dc, x + ScreenFromPrinterX(segment.x2, printer.RatioX()),
               top + ScreenFromPrinterX(segment.y2, printer.RatioY()));
    }
}

}  // namespace

void PaintEraseBkgnd(HDC dc, const RECT& area, const EngineRecord& rec, HBRUSH brush) {
    // Callers rely on this: PaintPicture and EraseAround pass strips that may be empty or turned
    // inside out.
    if (area.right <= area.left || area.bottom <= area.top) return;
    if (rec.BackBitmap)
        PictBlitBitmapInRect(dc, area, rec.HScrollPos, rec.ViewTopY, rec.BackBitmap, brush);
    else
        FillRect(dc, &area, brush);
}

void ObjectPaintRun(Engine& e, HDC dc, const StyleRun& run, const LineRecord& line, const RECT& band, int x,
                    int width, HBRUSH background) {
    // A run without a record still has its width erased, so nothing old shows through; a negative
    // width counts as 0.
    if (run.object == NullPageHandle || width <= 0) {
        Erase(e, dc, x, band.top, x + std::max(width, 0), band.bottom, background);
        return;
    }
    if (run.type == RUN_PICTURE)
        PaintPicture(e, dc, run, line, band, x, width, background);
    else if (run.type == RUN_SEGMENT)
        PaintSegments(e, dc, run, line, band, x, width, background);
    else if (run.type >= RUN_FIELD)
        PaintField(e, dc, run, line, band, x, width, background);
    else
        Erase(e, dc, x, band.top, x + width, band.bottom, background);
}

bool ObjectFieldText(Engine& e, const StyleRun& run, std::string& text) {
    return FieldShownText(e, run.type, run.object, text);
}

bool ObjectFieldNameAndData(Engine& e, const StyleRun& run, std::string& name, std::string& data) {
    if (!FieldOwnText(e, run.object, name)) return false;
    // A missing data text is no failure: `data` comes back empty and the answer is still true.
    if (!FieldDataText(e, run.type, data)) data.clear();
    return true;
}

}  // namespace kvrtc
