#include "print/element_format.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "base/global_block.h"
#include "base/try_alloc.h"
#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/layout_printer.h"
#include "layout/line_height.h"
#include "layout/line_measure.h"
#include "layout/page_pass.h"
#include "layout/run_measure.h"
#include "objects/field_reports.h"
#include "objects/field_table.h"
#include "print/packed_dib.h"
#include "print/print_job.h"
#include "state/engine_record.h"
#include "store/font_table.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/line_level.h"
#include "store/object_records.h"
#include "store/page_store.h"

namespace kvrtc {

namespace {

constexpr uint8_t Blank = ' ';
constexpr char Cr = '\r';
constexpr uint8_t CrByte = '\r';
constexpr uint8_t Lf = '\n';
constexpr uint8_t RaisedStyle = static_cast<uint8_t>(CharStyle::Raised);
constexpr uint8_t LoweredStyle = static_cast<uint8_t>(CharStyle::Lowered);

bool Has(const LineRecord& line, LineFlag flag) { return Flags<LineFlag>::FromWord(line.flags).Has(flag); }

uint16_t LastPage(const PrintRangeInfo& range) {
    const uint16_t last = range.lastPage ? range.lastPage : UINT16_MAX;
    return std::max(last, range.firstPage);
}

bool BeforeRange(const PrintState& ps, const PrintRangeInfo* range) {
    return range && ps.pageCounter < range->firstPage;
}

bool IsPageBreakLine(const PrintState& ps) { return ps.hasPageBreakLine && ps.pageBreakLine == ps.line; }
void ClearPageBreakLine(PrintState& ps) {
    if (IsPageBreakLine(ps)) ps.hasPageBreakLine = false;
}
// The look-ahead's end is reached at its line, or past it when that line is not printed.
bool AtLookAheadEnd(const PrintState& ps) {
    return ps.hasLookAheadEnd && (ps.lookAheadEnd == ps.line || ps.lineCounter > ps.lookAheadEndNumber);
}
void ClearLookAheadEnd(PrintState& ps) {
    if (AtLookAheadEnd(ps)) ps.hasLookAheadEnd = false;
}

// Where a text in `font` starts below the line box's top.
int32_t TextOffset(const PrintState& ps, const TEXTMETRICA& metrics, uint8_t style) {
    int32_t offset = ps.lineAscent - metrics.tmAscent;
    const int32_t shift = metrics.tmAscent / 2 - metrics.tmInternalLeading;
    if (style & LoweredStyle)
        offset += shift;
    else if (style & RaisedStyle)
        offset -= shift;
    return offset;
}

// Object heights are held in screen pixels above and below the baseline.
struct ObjectExtent {
    int32_t above = 0;
    int32_t below = 0;
    int32_t screenAbove = 0;
    int32_t screenBelow = 0;
};
ObjectExtent ObjectHeights(Engine& e, PageHandle record, uint32_t ratioY) {
    const PageLock block = LockBlock(e.store, record);
    if (!block) return {};
    ObjectHead head{};
    uint16_t ascent = 0;
    uint16_t descent = 0;
    std::memcpy(&head, block.Data(), sizeof head);
    std::memcpy(&ascent, block.Data() + sizeof head, sizeof ascent);
    std::memcpy(&descent, block.Data() + sizeof head + sizeof ascent, sizeof descent);
    return {PrinterFromScreen(ascent, ratioY), PrinterFromScreen(descent, ratioY), ascent, descent};
}

HANDLE EmbeddedObjectHandle(Engine& e, PageHandle record) {
    const PageLock block = LockBlock(e.store, record);
    if (!block || block.Size() < sizeof(EmbeddedObjectRecord)) return nullptr;
    EmbeddedObjectRecord object{};
    std::memcpy(&object, block.Data(), sizeof object);
    return HandleFor<HANDLE>(object.value);
}

struct RunContext {
    Engine& e;
    PrintState& ps;
    const LineRecord& line;
    std::span<const uint8_t> text;
    bool lastRunOfLastLine;
};

PageElement* FormatText(RunContext& c, const StyleRun& run) {
    PrintState& ps = c.ps;
    const size_t start = std::min<size_t>(ps.column, c.text.size());
    size_t length = run.length;
    if (c.lastRunOfLastLine && length > 0) --length;  // the end mark is not printed
    length = std::min({length, c.text.size() - start, size_t{UINT16_MAX}});
    const FontRecord* font = FontTableGet(c.e, run.text.font);
    if (!font) return nullptr;
    if (!TryAlloc([&] { ps.widths.assign(length, 0); })) return nullptr;
    int32_t width = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = c.text[start + i];
        int32_t advance = font->printer.widths[byte];
        if (byte == Blank && !ps.justify.entries.empty())
            if (const JustifyEntry* entry = ps.justify.At(static_cast<uint16_t>(start + i)))
                advance = entry->stretchedPrinter;
        ps.widths[i] = static_cast<uint32_t>(advance);
        width += advance;
    }
    PageElement* el = PrnNewElement(ps, PE_TEXT, static_cast<uint16_t>(length));
    if (!el) return nullptr;
    el->colour = run.text.color;
    el->clipWidth = PE_NOCLIP;
    el->width = width;
    el->yOffset = TextOffset(ps, font->printer.metrics, run.text.style);
    el->height = static_cast<int32_t>(ps.lineHeight);
    el->widths = ps.widths.data();
    std::memcpy(reinterpret_cast<uint8_t*>(el) + sizeof(PageElement), c.text.data() + start, length);
    el->gdiObject = FontGetHandle(c.e, run.text.font, FontHalfKind::Printer);
    ps.column = static_cast<uint16_t>(ps.column + length);
    return el;
}

// A tab, or an input field that is not printed: room, in the run's font.
PageElement* FormatBlank(RunContext& c, int32_t width, uint16_t font) {
    PageElement* el = PrnNewElement(c.ps, PE_BLANK);
    if (!el) return nullptr;
    el->width = width;
    el->height = static_cast<int32_t>(c.ps.lineHeight);
    el->gdiObject = FontGetHandle(c.e, font, FontHalfKind::Printer);
    ++c.ps.column;
    return el;
}

int32_t RunPrinterWidth(RunContext& c, const StyleRun& run, int32_t lineX) {
    const LayoutPrinter printer(c.e);
    const MeasureLine m{c.e, printer.RatioX(), c.line, c.text, nullptr, nullptr, false};
    const RunStartAt at{c.ps.column, 0, lineX};
    return RunMeasure(m, run, at, run.length, INT32_MAX, MeasureMode::Plain).printer;
}

// Pictures, embedded objects and line-segment objects: their box in the line.
PageElement* FormatObject(RunContext& c, const StyleRun& run, uint8_t kind) {
    PrintState& ps = c.ps;
    const LayoutPrinter printer(c.e);
    const ObjectExtent extent = ObjectHeights(c.e, run.object, printer.RatioY());
    const int32_t width = RunPrinterWidth(c, run, ps.lineX);
    PageElement* el = PrnNewElement(ps, kind);
    if (!el) return nullptr;
    el->width = width;
    if (kind == PE_LINEOBJECT) {
        el->height = static_cast<int32_t>(ps.lineHeight);
        el->yOffset = std::max<int32_t>(0, ps.lineAscent - (extent.above + extent.below));
    } else {
        el->height = extent.above + extent.below;
        el->yOffset = std::max<int32_t>(0, ps.lineAscent - extent.above);
        el->clipWidth = width;
    }
    if (kind == PE_OBJECT) {
        // The unconverted box height travels with the object's handle to whoever draws it.
        el->wrapMode = extent.screenAbove + extent.screenBelow;
        el->widths = EmbeddedObjectHandle(c.e, run.object);
    }
    ++ps.column;
    return el;
}

// The part of a picture shown along one axis, in screen pixels: the box less a positive
// crop, or the picture less a negative one, never more than the picture or its box.
int32_t VisibleSpan(int32_t box, int32_t natural, int32_t crop) {
    int32_t span = 0;
    if (crop > 0 && crop < box)
        span = box - crop;
    else if (crop < 0 && -crop < natural)
        span = natural + crop;
    else if (crop == 0)
        span = box;
    return std::clamp(span, 0, std::min(natural, box - std::max(crop, 0)));
}

uint8_t PictureKind(bool metafile, uint16_t sizeMode) {
    switch (sizeMode) {
        case PICT_ORIGINAL:
            return metafile ? PE_METAFILE : PE_DIB;
        case PICT_KEEPRATIO:
            return metafile ? PE_METAFIT : PE_DIBFIT;
        case PICT_RESIZABLE:
            return metafile ? PE_METASTRETCH : PE_DIBSTRETCH;
        default:
            break;
    }
    // Other modes: a metafile plays unscaled, a DIB is stretched.
    return metafile ? PE_METAFILE : PE_DIBSTRETCH;
}

PageElement* FormatPicture(RunContext& c, const StyleRun& run) {
    PrintState& ps = c.ps;
    PictureObject picture{};
    bool readable = false;
    if (const PageLock block = LockBlock(c.e.store, run.object)) {
        std::memcpy(&picture, block.Data(), sizeof picture);
        readable = true;
    }
    const LayoutPrinter printer(c.e);
    const uint32_t rx = printer.RatioX();
    const uint32_t ry = printer.RatioY();
    const auto dib = HandleFor<HGLOBAL>(picture.dib);
    const auto metafile = HandleFor<HMETAFILE>(picture.metafile);
    const bool isMetafile = metafile && !dib;
    const int32_t above = PrinterFromScreen(picture.ascent, ry);
    PageElement* el = PrnNewElement(ps, readable ? PictureKind(isMetafile, picture.sizeMode) : PE_DIB);
    if (!el) return nullptr;
    ++ps.column;
    // An unreadable record takes no room and draws nothing.
    if (!readable) return el;
    el->width = PrinterFromScreen(picture.head.width, rx);
    el->height = above + PrinterFromScreen(picture.descent, ry);
    el->yOffset = std::max<int32_t>(0, ps.lineAscent - above);
    el->gdiObject = isMetafile ? static_cast<HGDIOBJ>(metafile) : static_cast<HGDIOBJ>(dib);
    const int32_t boxHeight = picture.ascent + picture.descent;
    // Packed fields are copied before any reference is taken to them.
    const int32_t cropX = picture.cropX;
    const int32_t cropY = picture.cropY;
    const RECT bounds{picture.bounds[0], picture.bounds[1], picture.bounds[2], picture.bounds[3]};
    switch (el->kind) {
        case PE_DIB:
        case PE_METAFILE:
            el->x = PrinterFromScreen(std::max(cropX, 0), rx);
            el->yOffset += PrinterFromScreen(std::max(cropY, 0), ry);
            el->clipWidth = VisibleSpan(picture.head.width, picture.naturalWidth, cropX);
            el->wrapMode = VisibleSpan(boxHeight, picture.naturalHeight, cropY);
            el->shift = std::max(-cropX, 0);
            el->srcY = std::max(-cropY, 0);
            break;
        default: {
            const SIZE size = isMetafile ? SIZE{0, 0} : PackedDibSize(dib);
            el->clipWidth = size.cx;
            el->wrapMode = size.cy;
            break;
        }
    }
    if (isMetafile) {
        el->shift = bounds.left;
        el->srcY = bounds.top;
        el->clipWidth = bounds.right - bounds.left;
        el->wrapMode = bounds.bottom - bounds.top;
        el->offsetX = PrinterFromScreen(cropX, rx);
        el->offsetY = PrinterFromScreen(cropY, ry);
        el->naturalWidth = PrinterFromScreen(picture.naturalWidth, rx);
        el->naturalHeight = PrinterFromScreen(picture.naturalHeight, ry);
        // Without a bounding box the picture keeps its natural proportions.
        if (el->clipWidth == 0 || el->wrapMode == 0) {
            el->shift = el->srcY = 0;
            el->clipWidth = picture.naturalWidth;
            el->wrapMode = picture.naturalHeight;
        }
    }
    return el;
}

// The text an input field prints: its data string or its own text, the latter at its full
// stored length; up to the first CR unless the field is multi-line.
struct FieldPrint {
    FieldHead head{};
    std::string text;
};
std::optional<FieldPrint> ReadFieldPrint(Engine& e, const StyleRun& run) {
    const PageLock lock = LockBlock(e.store, run.object);
    if (!lock || lock.Size() < sizeof(FieldHead)) return std::nullopt;
    FieldPrint field;
    std::memcpy(&field.head, lock.Data(), sizeof field.head);
    const auto flags = Flags<FieldFlag>::FromWord(field.head.flags);
    if (flags.Has(FieldFlag::ShowsData)) {
        if (!FieldDataText(e, run.type, field.text)) field.text.clear();
    } else {
        const size_t own = std::min<size_t>(field.head.nameLen, lock.Size() - sizeof field.head);
        field.text.assign(reinterpret_cast<const char*>(lock.Data() + sizeof field.head), own);
    }
    if (!flags.Has(FieldFlag::MultiLine)) field.text.resize(std::min(field.text.size(), field.text.find(Cr)));
    field.text.resize(std::min<size_t>(field.text.size(), UINT16_MAX));
    return field;
}

bool AlignedRight(Flags<FieldFlag> flags) { return flags.Field(FieldFlag::AlignMask) == IFF_ALIGNRIGHT; }

int32_t FieldWrapMode(Flags<FieldFlag> flags) {
    if (!flags.Has(FieldFlag::MultiLine)) return PE_SINGLELINE;
    // Alignments other than right wrap as left-aligned text does.
    return AlignedRight(flags) ? PE_WRAPRIGHT : PE_WRAPLEFT;
}

// An input field: its text when the field prints it, else its room on the line. Widths and
// width follow the field's measure in layout, so that the line breaks as on the screen.
PageElement* FormatField(RunContext& c, const StyleRun& run) {
    PrintState& ps = c.ps;
    const std::optional<FieldPrint> field = ReadFieldPrint(c.e, run);
    const FontRecord* font = field ? FontTableGet(c.e, field->head.head.font) : nullptr;
    if (!field || !font) {  // an unreadable record takes no room
        PageElement* el = PrnNewElement(ps, PE_BLANK);
        if (el) ++ps.column;
        return el;
    }
    const auto flags = Flags<FieldFlag>::FromWord(field->head.flags);
    const std::string& text = field->text;
    if (!TryAlloc([&] { ps.widths.assign(text.size(), 0); })) return nullptr;
    int32_t textWidth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        // Line feeds take no room, as layout measures the text.
        ps.widths[i] = byte == Lf || byte == CrByte ? 0 : static_cast<uint32_t>(font->printer.widths[byte]);
        textWidth += static_cast<int32_t>(ps.widths[i]);
    }
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const int32_t lineWidth =
        flags.Has(FieldFlag::MultiLine)
            ? LayoutWrapTextMeasure(*font, bytes, field->head.head.style, 0).widestPrinter
            : textWidth;
    const bool fixed = !flags.Has(FieldFlag::ShowsData) || flags.Has(FieldFlag::FixedWidth);
    const int32_t boxWidth = fixed ? field->head.head.width : lineWidth;
    const int32_t wrapMode = FieldWrapMode(flags);
    // A wrapped field aligns each of its lines itself; a single line is shifted once.
    const int32_t shift = AlignedRight(flags) && wrapMode == PE_SINGLELINE && fixed && lineWidth < boxWidth
                              ? boxWidth - lineWidth
                              : 0;

    const bool printed = flags.Has(FieldFlag::Enabled);
    const auto length = static_cast<uint16_t>(printed ? text.size() : 0);
    PageElement* el = PrnNewElement(ps, printed ? PE_TEXT : PE_BLANK, length);
    if (!el) return nullptr;
    el->colour = field->head.head.color;
    el->width = boxWidth;
    el->clipWidth = fixed || wrapMode != PE_SINGLELINE ? boxWidth : PE_NOCLIP;
    el->wrapMode = wrapMode;
    el->shift = shift;
    el->height = static_cast<int32_t>(ps.lineHeight);
    el->gdiObject = FontGetHandle(c.e, field->head.head.font, FontHalfKind::Printer);
    if (printed) {
        el->x = shift;
        el->yOffset = TextOffset(ps, font->printer.metrics, field->head.head.style);
        el->widths = ps.widths.data();
        std::memcpy(reinterpret_cast<uint8_t*>(el) + sizeof(PageElement), text.data(), length);
    }
    ++ps.column;
    return el;
}

PageElement* FormatRun(RunContext& c, const StyleRun& run) {
    switch (run.type) {
        case RUN_TEXT:
        case RUN_TEXT2:
            return FormatText(c, run);
        case RUN_TAB:
            return FormatBlank(c, RunPrinterWidth(c, run, c.ps.lineX), run.text.font);
        case RUN_SEGMENT:
            return FormatObject(c, run, PE_LINEOBJECT);
        case RUN_PICTURE:
            return FormatPicture(c, run);
        case RUN_OBJECT:
            return FormatObject(c, run, PE_OBJECT);
        default:
            break;
    }
    if (run.type < RUN_FIELD) {  // no element for the kinds nothing creates
        ++c.ps.column;
        return PrnNewElement(c.ps, PE_BLANK);
    }
    return FormatField(c, run);
}

PageElement* PageEnd(PrintState& ps) {
    ClearPageBreakLine(ps);
    return PrnNewElement(ps, PE_PAGEEND);
}

void FillPosition(PrintState& ps, PageElement* el) {
    if (!el) return;
    el->dc = ps.dc;
    el->body = ps.body;
    el->y = ps.y;
}

// The next printed line after the current one; false at the document's end.
bool NextPrintedLine(Engine& e, PrintState& ps) {
    if (ps.line == LastLineRef) return false;
    {
        auto line = LockLine(e, ps.line);
        if (!line) return false;
        ps.line = line->Next();
    }
    return PrnSeekPrintedLine(e, ps);
}

// From a heading on, the lines of its group are measured against the rest of the page;
// a group that would not fit begins the next page, when it fits on one.
bool LookAheadBreaksHere(Engine& e, PrintState& ps) {
    PagePass pass;
    pass.start = ps.line;
    pass.startNumber = ps.lineCounter;
    pass.used = ps.y;
    pass.bodyHeight = ps.body.bottom - ps.body.top;
    LayoutPagePass(e, ps.outlineLevel, pass);
    ps.hasPageBreakLine = pass.nextStart.has_value();
    if (pass.nextStart) ps.pageBreakLine = *pass.nextStart;
    ps.hasLookAheadEnd = true;
    ps.lookAheadEnd = pass.stop;
    ps.lookAheadEndNumber = pass.stopNumber;
    if (!IsPageBreakLine(ps)) return false;
    ps.hasPageBreakLine = false;
    return true;
}

// At the first element of an outline heading the host may ask for a new page, once for
// each heading; otherwise it is told of the heading.
bool OutlinePageEnd(Engine& e, PrintState& ps, const LineRecord& line) {
    uint8_t level = 0;
    LineTestLevel(line, 0, &level);
    const bool heading = line.outlineKind == OUTLINE_HEADING || line.outlineKind == OUTLINE_HEADING6;
    if (ps.column != 0 || level < 1 || !heading) return false;
    ps.outlineLevel = level;
    // The host's answers decide page ends the page starts cannot foresee.
    ps.recordPageStarts = false;
    ps.pageStarts.clear();
    const bool asked = ps.askedLine == ps.line && ps.askedCounter == ps.lineCounter;
    if (!asked) {
        ps.askedLine = ps.line;
        ps.askedCounter = ps.lineCounter;
        // A page that holds nothing yet is the new page the host asks for.
        if (LineNotifyNumberText(e, ps.line, ps.lineCounter, true) != 0 && ps.y > 0) return true;
    }
    LineNotifyNumberText(e, ps.line, ps.lineCounter, false);
    if (e.rec.WindowGone || (ps.hasLookAheadEnd && !AtLookAheadEnd(ps))) return false;
    return LookAheadBreaksHere(e, ps);
}

}  // namespace

bool PrnSeekPrintedLine(Engine& e, PrintState& ps) {
    for (LineWalker walk(e, ps.line); walk; walk.StepNext()) {
        if (PrnLineIsPrinted(e.rec, *walk)) {
            ps.line = walk.Ref();
            return true;
        }
        // A hidden run of lines at the end ends the document without a last line end.
        if (walk.IsLast()) return false;
        ++ps.lineCounter;
        if (Has(*walk, LineFlag::PageBreak) && ps.pendingPageEnds < UINT16_MAX) ++ps.pendingPageEnds;
    }
    return false;
}

bool PrnLineIsPrinted(const EngineRecord& rec, const LineRecord& line) {
    const auto flags = Flags<LineFlag>::FromWord(line.flags);
    return !flags.Has(LineFlag::Collapsed) &&
           (!flags.Has(LineFlag::Hidden) || rec.Modes.Has(Mode::ShowHidden));
}

bool LayoutPageBody(Engine& e, PrintState& ps) {
    auto line = LockLine(e, ps.line);
    if (!line) return false;
    const LayoutPrinter printer(e);
    const TabIndents indents = LayoutIndents(e, *line);
    const LineOrigin origin = LayoutLineStart(e, *line, indents, printer.RatioX());
    ps.column = 0;
    ps.nextRun = line->HasRuns() ? line->FirstRun() : RunRef{};
    const PrinterLineHeight h = LayoutLineHeight(e, *line);
    ps.lineHeight = h.height;
    ps.lineAscent = h.ascent;
    ps.textTop = h.extra;  // the spacing goes above the text, as on the screen
    ps.justify.Clear();
    const auto align = static_cast<Alignment>(line->flags & static_cast<uint16_t>(LineFlag::AlignMask));
    ps.lineX = origin.printerX;
    if (align == Alignment::Justify)
        LayoutJustifyLine(e, *line, ps.justify);
    else if (align != Alignment::Left)
        ps.lineX += LayoutAlignOffset(e, ps.line, *line).printer;
    return true;
}

PageElement* PrnNewElement(PrintState& ps, uint8_t kind, uint16_t textLength) {
    PrnFreeElement(ps);
    if (!TryAlloc([&] { ps.element.assign(sizeof(PageElement) + textLength, 0); })) return nullptr;
    PageElement* el = ps.Element();
    el->kind = kind;
    el->textLength = textLength;
    FillPosition(ps, el);
    return el;
}

void PrnFreeElement(PrintState& ps) {
    if (PageElement* el = ps.Element()) {
        // Fonts are the element's own; picture handles belong to the pictures.
        if (el->gdiObject && (el->kind == PE_TEXT || el->kind == PE_BLANK)) DeleteObject(el->gdiObject);
        el->gdiObject = nullptr;
    }
    ps.element.clear();
}

PageElement* PrnFormatElement(Engine& e, const PrintRangeInfo* range) {
    PrintState* state = PrintStateOf(e.rec);
    if (!state || !state->begun) return nullptr;
    PrintState& ps = *state;
    if (e.rec.WindowGone || e.rec.DocumentSerial != ps.documentSerial || e.rec.EditSerial != ps.editSerial)
        ps.failed = true;
    if (ps.failed || ps.lineCounter >= ps.lineLimit) return nullptr;
    if (ps.job.Has(JobBit::DialogMode) && PrnAborted()) return nullptr;
    if (range && ps.pageCounter > LastPage(*range)) return nullptr;
    if (const PageElement* previous = ps.Element()) ps.y = previous->y;

    auto fail = [&ps]() -> PageElement* {
        ps.failed = true;
        return nullptr;
    };
    if (ps.pendingPageEnds > 0) {
        --ps.pendingPageEnds;
        PageElement* el = PageEnd(ps);
        return el ? el : fail();
    }
    auto line = LockLine(e, ps.line);
    if (!line) return fail();
    const bool lastLine = ps.line == LastLineRef;
    const bool endMarkOnly = lastLine && line->usedLen <= 1;
    const int32_t bodyHeight = ps.body.bottom - ps.body.top;
    const auto lineHeight = static_cast<int64_t>(ps.lineHeight);
    if (!endMarkOnly && ps.y + lineHeight > bodyHeight && lineHeight <= bodyHeight) {
        PageElement* el = PageEnd(ps);
        return el ? el : fail();
    }
    if (OutlinePageEnd(e, ps, *line)) {
        PageElement* el = PageEnd(ps);
        return el ? el : fail();
    }
    if (e.rec.WindowGone) return fail();

    // Pages before the range only move on: their runs are not formatted. A line that the
    // look-ahead put on the next page still ends this one, as it does in the range.
    if (BeforeRange(ps, range)) {
        if (ps.nextRun.offset != 0 && !endMarkOnly && !lastLine) {
            ClearLookAheadEnd(ps);
            if (IsPageBreakLine(ps)) {
                PageElement* el = PageEnd(ps);
                return el ? el : fail();
            }
        }
        ps.nextRun = {};
    }
    if (ps.nextRun.offset != 0 && !endMarkOnly) {
        auto text = LockLineText(e, *line);
        auto run = LockRun(e, ps.nextRun);
        if (!text || !run) return fail();
        RunContext c{e, ps, *line, text.Bytes(), lastLine && !run->HasNext()};
        const StyleRun copy = *run;
        PageElement* el = FormatRun(c, copy);
        if (!el) return fail();
        el->runType = copy.type;
        ClearLookAheadEnd(ps);
        if (!lastLine && IsPageBreakLine(ps)) {
            ClearPageBreakLine(ps);
            el = PrnNewElement(ps, PE_PAGEEND);
            if (!el) return fail();
            line.Release();
            if (!LayoutPageBody(e, ps)) return fail();
            return ps.Element();
        }
        el->x += ps.lineX;
        el->yOffset += ps.textTop;
        ps.lineX += el->width;
        ps.nextRun = copy.HasNext() ? copy.Next() : RunRef{};
        return el;
    }

    if (lastLine && !Has(*line, LineFlag::PageBreak)) return nullptr;
    ClearLookAheadEnd(ps);
    const bool pageBreak = Has(*line, LineFlag::PageBreak);
    line.Release();
    PageElement* el = pageBreak ? PageEnd(ps) : PrnNewElement(ps, PE_LINEEND);
    if (!el) return fail();
    el->height = static_cast<int32_t>(ps.lineHeight);
    ++ps.lineCounter;
    if (ps.job.Has(JobBit::DialogMode) && !PrnJobPoll(e) && ps.failed) return nullptr;
    if (!NextPrintedLine(e, ps)) return nullptr;
    // The hard break of a line passed over ends this page, as pagination ends it there.
    if (!pageBreak && ps.pendingPageEnds > 0) {
        --ps.pendingPageEnds;
        el->kind = PE_PAGEEND;
    }
    // The hard break has begun the page that the look-ahead wanted to begin here.
    if (el->kind == PE_PAGEEND) ClearPageBreakLine(ps);
    if (!LayoutPageBody(e, ps)) return fail();
    return ps.Element();
}

}  // namespace kvrtc
