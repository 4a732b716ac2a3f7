/*
 * Turns the runs of a line into its height, for the screen or for the printer. Both paths walk the
 * runs into one extent that keeps the greatest ascent, descent and leading, then apply line
 * spacing as a minimum height. The screen path stores the result in the line and answers the
 * change; the printer path only returns its figures. Field line counts are kept in the field
 * records and renewed only when a screen pass asks for it, so printer heights rest on the last
 * count stored.
 */
#include "layout/line_height.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "layout/layout_printer.h"
#include "layout/run_measure.h"
#include "layout/layout_counters.h"
#include "objects/object_paint.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/page_store.h"

namespace kvrtc {
namespace {

// Starts at zero and only grows, so the order of the runs does not matter and a negative value
// changes nothing.
struct Extent {
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t leading = 0;
    void Raise(int32_t a, int32_t d, int32_t l = 0) {
        ascent = std::max(ascent, a);
        descent = std::max(descent, d);
        leading = std::max(leading, l);
    }
};

// The sizes objects keep after their head: ascent and descent, in screen pixels.
struct ObjectSizes {
    ObjectHead head;
    uint16_t ascent;
    uint16_t descent;
};
// ObjectSizes is read from the start of any of these records, so each must keep its ascent right
// after the common head.
static_assert(offsetof(PictureObject, ascent) == sizeof(ObjectHead));
static_assert(offsetof(SegmentObjectHead, ascent) == sizeof(ObjectHead));
static_assert(offsetof(EmbeddedObjectRecord, ascent) == sizeof(ObjectHead));

// Copies the record out, so the block is locked only during the call. On failure `out` keeps what
// it held.
template <class Record>
bool ReadRecord(PageStore& store, PageHandle handle, Record& out) {
    const PageLock block = LockBlock(store, handle);
    if (!block) return false;
    std::memcpy(&out, block.Data(), sizeof out);
    return true;
}

// Text of a font, raised or lowered by half its ascent less its internal leading.
void RaiseByText(Extent& x, const TEXTMETRICA& tm, uint8_t style, int lines, bool leading) {
    const auto styles = Flags<CharStyle>::FromWord(style);
    const auto fontAscent = static_cast<int32_t>(tm.tmAscent);
    const auto fontDescent = static_cast<int32_t>(tm.tmDescent);
    const int32_t shift = fontAscent / 2 - static_cast<int32_t>(tm.tmInternalLeading);
    int32_t ascent = fontAscent;
    // Only the first line stands above the baseline: 3 lines of 20 + 5 give descent 2 * 20 + 3 * 5
    // = 55, in all 75.
    int32_t descent = (lines - 1) * fontAscent + lines * fontDescent;
    if (styles.Has(CharStyle::Raised)) ascent = std::max(ascent, lines * (fontAscent + shift));
    if (styles.Has(CharStyle::Lowered)) descent = std::max(descent, lines * (fontDescent + shift));
    x.Raise(ascent, descent, leading ? lines * static_cast<int32_t>(tm.tmExternalLeading) : 0);
}

// The field's line count, brought up to date in its record when asked: a multi-line
// field takes as many lines as its text, wrapped at a fixed width.
int FieldLines(Engine& e, const StyleRun& run, bool recount, FieldHead& head) {
    const PageLock block = LockBlock(e.store, run.object);
    if (!block) return 0;
    std::memcpy(&head, block.Data(), sizeof head);
    if (recount) {
        // Stays 1 when the field is not multi-line, its font is missing or its text cannot be had.
        head.lines = 1;
        const auto flags = Flags<FieldFlag>::FromWord(head.flags);
        std::string text;
        const FontRecord* font = FontTableGet(e, head.head.font);
        if (flags.Has(FieldFlag::MultiLine) && font && ObjectFieldText(e, run, text)) {
            const int32_t limit =
                flags.Has(FieldFlag::FixedWidth) || !flags.Has(FieldFlag::ShowsData) ? head.head.width : 0;
            const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
            head.lines = LayoutWrapTextMeasure(*font, bytes, head.head.style, limit).lines;
        }
        std::memcpy(block.Data() + offsetof(FieldHead, lines), &head.lines, sizeof head.lines);
    }
    // A stored 0 counts as one line, which leaves 0 to mean that the record could not be locked.
    return std::max<int>(1, head.lines);
}

// Multiplies before dividing, so 17 gives 25 at one and a half. 0 means that the spacing sets no
// minimum.
int32_t SpacingMinimum(uint16_t flags, int32_t pt12) {
    switch ((flags & static_cast<uint16_t>(LineFlag::SpacingMask)) >> 8) {
        case static_cast<int>(Spacing::OneAndHalf):
            return pt12 * 15 / 10;
        case static_cast<int>(Spacing::Double):
            return 2 * pt12;
        default:
            return 0;
    }
}

void RaiseByRun(Engine& e, Extent& x, const StyleRun& run, FontHalfKind half, uint32_t ratioY,
                bool wrapFields) {
    CountLayoutRunVisit();
    const bool printer = half == FontHalfKind::Printer;
    const uint16_t type = run.type;
    if (type <= 4) {
        if (const FontRecord* font = FontTableGet(e, run.text.font))
            RaiseByText(x, font->Half(half).metrics, run.text.style, 1, printer);
        return;
    }
    // The tests go by ascending type: text first, then objects, and whatever lies above RUN_OBJECT
    // is a field.
    if (type <= RUN_OBJECT) {
        ObjectSizes sizes{};
        if (!ReadRecord(e.store, run.object, sizes)) return;
        if (printer)
            x.Raise(PrinterFromScreen(sizes.ascent, ratioY), PrinterFromScreen(sizes.descent, ratioY));
        else
            x.Raise(sizes.ascent, sizes.descent);
        return;
    }
    FieldHead head{};
    const int lines = FieldLines(e, run, wrapFields, head);
    if (lines == 0) return;
    if (const FontRecord* font = FontTableGet(e, head.head.font))
        RaiseByText(x, font->Half(half).metrics, head.head.style, lines, printer);
}

Extent MeasureRuns(Engine& e, const LineRecord& line, FontHalfKind half, uint32_t ratioY, bool wrapFields) {
    Extent x;
    for (RunWalker run(e, line); run; run.Next()) RaiseByRun(e, x, *run, half, ratioY, wrapFields);
    return x;
}

uint16_t ToU16(int32_t v) { return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, 0xFFFF)); }

// The extra height that one-and-a-half or double spacing gives a line `height` pixels
// high on the screen: up to 1.5 or 2 times the height of 12 points.
int32_t LineSpacingExtra(const EngineRecord& rec, uint16_t lineFlags, int32_t height) {
    // With a 12-point height of 16, double spacing aims at 32: a line of 20 gets 12 more, a line
    // of 40 nothing.
    const int32_t target = SpacingMinimum(lineFlags, rec.Pt12Height);
    return target > height ? target - height : 0;
}

int SetScreenHeight(Engine& e, LineRecord& line, int32_t ascent, int32_t descent) {
    const int old = line.Height();
    // Spacing goes above the text and is worked out before the page-break mark is added, so the
    // mark never counts towards the minimum.
    ascent += LineSpacingExtra(e.rec, line.flags, ascent + descent);
    if (line.flags & static_cast<uint16_t>(LineFlag::PageBreak)) descent += PageBreakMarkHeight;
    line.ascent = ToU16(ascent);
    line.descent = ToU16(descent);
    return line.Height() - old;
}

}  // namespace

int CalcLineHeight(Engine& e, LineRecord& line, bool wrapFields) {
    // A line without runs keeps the ascent and descent it has.
    if (!line.HasRuns()) return 0;
    const Extent x = MeasureRuns(e, line, FontHalfKind::Screen, RatioScale, wrapFields);
    return SetScreenHeight(e, line, x.ascent, x.descent);
}

ScreenExtent LineScreenExtent(Engine& e, const LineRecord& line) {
    const Extent x = MeasureRuns(e, line, FontHalfKind::Screen, RatioScale, false);
    return {x.ascent, x.descent};
}

int ScreenLineHeight(Engine& e, uint16_t flags, ScreenExtent extent) {
    LineRecord line{};
    line.flags = flags;
    SetScreenHeight(e, line, extent.ascent, extent.descent);
    return line.Height();
}

int SetLineScreenHeight(Engine& e, LineRecord& line, ScreenExtent extent) {
    return SetScreenHeight(e, line, extent.ascent, extent.descent);
}

PrinterLineHeight LayoutLineHeight(Engine& e, const LineRecord& line) {
    const auto flags = Flags<LineFlag>::FromWord(line.flags);
    if (flags.Has(LineFlag::Collapsed) || (flags.Has(LineFlag::Hidden) && !e.rec.Modes.Has(Mode::ShowHidden)))
        return {};
    const LayoutPrinter printer(e);
    const Extent x = MeasureRuns(e, line, FontHalfKind::Printer, printer.RatioY(), false);
    PrinterLineHeight h;
    // Leading is counted once, as the greatest of the runs, and only here: screen passes leave it
    // 0.
    int32_t height = x.ascent + x.descent + x.leading;
    const int32_t minimum = SpacingMinimum(line.flags, printer.Pt12Height());
    if (minimum > height) {
        // Content of 250 under a minimum of 300 gives extra 50 and height 300. Unlike on the
        // screen, the ascent returned leaves the extra out.
        h.extra = ToU16(minimum - height);
        height = minimum;
    }
    h.height = static_cast<uint32_t>(std::max(height, 0));
    h.ascent = ToU16(x.ascent);
    return h;
}

}  // namespace kvrtc
