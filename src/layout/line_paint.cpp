/*
 * Paints the view line by line and each line run by run from left to right, then lays the
 * page-break row and the inverted selection over the result. PaintLineWalk steps down the lines
 * and calls PaintLine, which builds one LineFrame per line. That frame holds the start x, the
 * justification and the shift from line x to view x; painting, selection and LayoutColumnToViewX
 * all take positions from it, so they agree on where a column lies. The drop marker stands apart:
 * it is drawn by inversion, and the engine record remembers where it is.
 */
#include "layout/line_paint.h"

#include <algorithm>
#include <string>

#include "base/device_context.h"
#include "engine/shared_marks.h"
#include "objects/object_paint.h"
#include "layout/caret_position.h"
#include "layout/layout_printer.h"
#include "layout/line_measure.h"
#include "layout/run_measure.h"
#include "state/engine_record.h"
#include "store/color_table.h"
#include "store/font_devices.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/line_walk.h"
#include "store/run_objects.h"

namespace kvrtc {

namespace {

constexpr uint8_t ParagraphMark = 0xB6;
constexpr uint8_t SpaceMark = 0xB7;
constexpr uint8_t TabByte = 9;
constexpr uint8_t RaisedStyle = 0x20;
constexpr uint8_t LoweredStyle = 0x10;
// Page-break rows: hard breaks one pixel on, one off; computed ones two on, two off.
// A clear bit is drawn black.
constexpr uint8_t HardBreakPattern = 0x55;
constexpr uint8_t SoftBreakPattern = 0x33;
constexpr COLORREF Black = 0x000000;
constexpr COLORREF White = 0xFFFFFF;

bool Has(const LineRecord& line, LineFlag flag) { return Flags<LineFlag>::FromWord(line.flags).Has(flag); }

// Cuts the area at the clip's left and right edges only, so callers may pass an x left of the
// view; top and bottom are used as given.
void Erase(const PaintContext& p, int left, int top, int right, int bottom) {
    const RECT area{std::max(left, static_cast<int>(p.clip.left)), top,
                    std::min(right, static_cast<int>(p.clip.right)), bottom};
    PaintEraseBkgnd(p.dc, area, p.e.rec, p.background.brush);
}

// Over a background bitmap text is drawn without a background of its own, the bitmap
// having been drawn first.
class TransparentText {
public:
    // SetBkMode returns the former mode, or 0 on failure, so 0 in old_ means there is nothing to
    // restore.
    TransparentText(HDC dc, bool on) : dc_(dc), old_(on ? SetBkMode(dc, TRANSPARENT) : 0) {}
    ~TransparentText() {
        if (old_) SetBkMode(dc_, old_);
    }
    TransparentText(const TransparentText&) = delete;
    TransparentText& operator=(const TransparentText&) = delete;

private:
    HDC dc_;
    int old_;
};

// A monochrome mark drawn over the background: its black pixels darken the view.
void DrawMark(HDC dc, HBITMAP mark, int x, int y, int sourceX, int width, int height) {
    if (!mark || width <= 0) return;
    UniqueDC memory(CreateCompatibleDC(dc));
    if (!memory) return;
    SelectedObject selected(memory.get(), mark);
    // In a blit from a monochrome bitmap to a colour DC, clear bits take the text colour and set
    // bits the background colour. Black and white are therefore needed for SRCAND to blacken the
    // mark's pixels and leave the others alone.
    const COLORREF oldText = SetTextColor(dc, Black);
    const COLORREF oldBack = SetBkColor(dc, White);
    BitBlt(dc, x, y, width, height, memory.get(), sourceX, 0, SRCAND);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
}

// A missing bitmap has size 0 by 0, which DrawMark and the page-break row treat as nothing to
// draw.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// The bitmap is made at first use and kept in the engine record, as wide as the text area is at
// that moment. Callers must not delete it.
HBITMAP DotPattern(EngineRecord& rec, bool hard) {
    HBITMAP& slot = hard ? rec.DotPattern1 : rec.DotPattern2;
    if (slot) return slot;
    // A width of 100 takes (100 + 15) / 16 * 2 = 14 bytes, or 112 bits. The lower bound of 1
    // avoids asking for an empty bitmap.
    const int width = std::max<int>(rec.TextRect.right, 1);
    // Rows of a monochrome bitmap are padded to 16 bits.
    std::vector<uint8_t> row(static_cast<size_t>((width + 15) / 16 * 2),
                             hard ? HardBreakPattern : SoftBreakPattern);
    slot = CreateBitmap(width, 1, 1, 1, row.data());
    return slot;
}

// Everything one line's painting measures against.
struct LineFrame {
    LineFrame(Engine& e, const LineRecord& line, LineRef ref, std::span<const uint8_t> text)
        : printer(e), m{e, printer.RatioX(), line, text, nullptr, &widths, false}, last(ref == LastLineRef) {
        const TabIndents indents = LayoutIndents(e, line);
        const LineOrigin origin = LayoutLineStart(e, line, indents, m.ratioX);
        start = {origin.screenX, origin.printerX, 0, RUN_TEXT, 0};
        // Justified lines draw their blanks stretched as caret placement measures them.
        LayoutJustifyLine(e, line, justify);
        if (!justify.entries.empty()) m.justify = &justify;
        // With a start x of 20, an alignment offset of 30 and a scroll position of 100, the shift
        // is -70 and the text begins at view x -50.
        shift = LayoutAlignOffset(e, ref, line).screen - e.rec.HScrollPos;
    }
    LineFrame(const LineFrame&) = delete;
    LineFrame& operator=(const LineFrame&) = delete;

    // The bytes the caret can pass: all but the end mark on the last line.
    uint16_t EndColumn() const {
        const uint16_t used = m.line.usedLen;
        return last && used > 0 ? static_cast<uint16_t>(used - 1) : used;
    }
    // Measures from the line's start on each call, so the cost grows with the column. The shift is
    // added last because the walk works in line x.
    int ColumnX(uint16_t column) const {
        if (column == 0) return start.screenX + shift;
        return LayoutMeasureBytes(m, start, column).screenX + shift;
    }

    // Members are initialised in this order, and m needs the printer's ratio, so printer must stay
    // ahead of it. m also points at widths and justify in this same object, which is why a frame
    // cannot be copied.
    LayoutPrinter printer;
    std::vector<int32_t> widths;
    JustifyTable justify;
    MeasureLine m;
    bool last;
    RunWalkState start;
    int shift = 0;  // line x to view x
};

// The rows of one line in view coordinates; bottom is the first row below it, as in a GDI
// rectangle.
struct Band {
    int top;
    int bottom;
};

int TextTop(const LineRecord& line, const TEXTMETRICA& tm, uint8_t style, int y) {
    // Puts runs of different fonts on one baseline: with a line ascent of 20 and a font ascent of
    // 12 the text starts at y + 8. If the font's internal leading is 2, a raised run moves up by 4
    // to y + 4 and a lowered one down by 4 to y + 12.
    int top = y + line.ascent - tm.tmAscent;
    if (style & RaisedStyle) top += tm.tmInternalLeading - tm.tmAscent / 2;
    if (style & LoweredStyle) top += tm.tmAscent / 2 - tm.tmInternalLeading;
    return top;
}

void PaintTextRun(PaintContext& p, const LineFrame& f, const StyleRun& run, RunStartAt at,
                  const RunMeasureResult& r, int x, int right, Band band, int y) {
    const FontRecord* font = FontTableGet(p.e, run.text.font);
    if (!font || !p.fonts.Select(run.text.font)) {
        // Without a font the run's area is still erased, otherwise old pixels would stay on the
        // screen.
        Erase(p, x, band.top, right, band.bottom);
        return;
    }
    SetTextColor(p.dc, ColorTableGet(p.e.doc, p.e.rec, run.text.color));
    SetBkColor(p.dc, p.background.color);
    // ExtTextOutA reads one advance per byte, so the count may not exceed the widths that were
    // measured.
    const size_t count = std::min<size_t>(f.widths.size(), r.bytes);
    // Shown spaces are drawn from a copy; the stored text stays as it is.
    std::string bytes(reinterpret_cast<const char*>(f.m.text.data()) + at.offset, count);
    if (p.e.rec.Options.Has(Option::ShowSpaces))
        std::replace(bytes.begin(), bytes.end(), ' ', static_cast<char>(SpaceMark));
    std::vector<INT> advances(f.widths.begin(), f.widths.begin() + static_cast<ptrdiff_t>(count));
    // Only the rectangle is cut at the clip; the text keeps its true x, so a run that begins left
    // of the view shows its later characters in the right place.
    RECT area{std::max(x, static_cast<int>(p.clip.left)), band.top, right, band.bottom};
    const bool overBitmap = p.e.rec.BackBitmap != nullptr;
    // ETO_OPAQUE would paint a flat colour over the bitmap, so here the background is drawn first
    // and the text goes on top without it.
    if (overBitmap) PaintEraseBkgnd(p.dc, area, p.e.rec, p.background.brush);
    const TransparentText transparent(p.dc, overBitmap);
    ExtTextOutA(p.dc, x, TextTop(f.m.line, font->screen.metrics, run.text.style, y),
                overBitmap ? ETO_CLIPPED : ETO_OPAQUE | ETO_CLIPPED, &area, bytes.data(),
                static_cast<UINT>(count), advances.data());
}

void PaintTabRun(PaintContext& p, const LineFrame& f, RunStartAt at, int width, int x, int right, Band band) {
    Erase(p, x, band.top, right, band.bottom);
    // The mark belongs to byte 9 alone; a tab run holding another byte, such as the 3 that
    // PaintLine looks for, is just erased.
    if (!p.e.rec.Options.Has(Option::ShowTabs) || at.offset >= f.m.text.size() ||
        f.m.text[at.offset] != TabByte)
        return;
    const HBITMAP mark = EngineSharedMarks().tabMark;
    const SIZE size = BitmapSize(mark);
    const int top = band.top + (band.bottom - band.top) / 2 - size.cy / 2;
    // A tab narrower than the mark shows the mark's right-hand part: for a tab of 5 and a mark of
    // 12, the source starts at column 7.
    if (width >= size.cx)
        DrawMark(p.dc, mark, x + width / 2 - size.cx / 2, top, 0, size.cx, size.cy);
    else
        DrawMark(p.dc, mark, x, top, size.cx - width, width, size.cy);
}

// The bent arrow of a hard line break, centred on the line's height.
void PaintLineBreakMark(HDC dc, const LineRecord& line, int x, int y) {
    const HBITMAP mark = EngineSharedMarks().lineBreakMark;
    const SIZE size = BitmapSize(mark);
    DrawMark(dc, mark, x, y + line.Height() / 2 - size.cy / 2, 0, size.cx, size.cy);
}

void PaintParagraphMark(PaintContext& p, const LineRecord& line, uint16_t fontIndex, int x, Band band,
                        int y) {
    if (Has(line, LineFlag::LineBreak)) {
        PaintLineBreakMark(p.dc, line, x, y);
        return;
    }
    const FontRecord* font = FontTableGet(p.e, fontIndex);
    if (!font || !p.fonts.Select(fontIndex)) return;
    SetBkColor(p.dc, p.background.color);
    const char mark = static_cast<char>(ParagraphMark);
    RECT area{p.clip.left, band.top, p.clip.right, band.bottom};
    const TransparentText transparent(p.dc, p.e.rec.BackBitmap != nullptr);
    ExtTextOutA(p.dc, x, TextTop(line, font->screen.metrics, 0, y), ETO_CLIPPED, &area, &mark, 1, nullptr);
}

void PaintPageBreakLine(PaintContext& p, const LineRecord& line, Band band) {
    // The hard break wins when a line carries both flags.
    const bool hard = Has(line, LineFlag::PageBreak);
    if (!hard && !Has(line, LineFlag::SoftPageBreak)) return;
    const HBITMAP pattern = DotPattern(p.e.rec, hard);
    const int left = std::max<int>(p.clip.left, 0);
    const int right = std::min<int>(p.clip.right, BitmapSize(pattern).cx);
    // The source x equals the view x, so the dots keep their phase when only part of the row is
    // repainted. The row lies on the band's last pixel line.
    if (right > left) DrawMark(p.dc, pattern, left, band.bottom - 1, left, right - left, 1);
}

// Inverts the selected part of the line, for the main range and each further one.
void PaintInvertSel(PaintContext& p, const LineFrame& f, uint32_t number, Band band) {
    // Has to run once, after the band has been redrawn: inverting pixels that are still inverted
    // would remove the highlight.
    if (!p.e.rec.States.Has(State::HasSelection)) return;
    const auto endX = [&] {
        const int x = f.ColumnX(f.EndColumn());
        const int startX = f.ColumnX(0);
        // A line with no bytes has no width of its own, so it gets the width of a paragraph mark
        // to make its selection visible.
        return x <= startX && f.m.line.usedLen == 0 ? startX + LayoutParaMarkWidth(p.e, f.m.line) : x;
    };
    for (const SelectionRange* range = &p.e.sel; range; range = range->more.get()) {
        const TextPos& low = range->Start();
        const TextPos& high = range->End();
        if (number < low.line || number > high.line) continue;
        int x1 = number == low.line ? f.ColumnX(low.column) : f.ColumnX(0);
        int x2 = number == high.line ? f.ColumnX(high.column) : endX();
        if (x2 <= 0) continue;
        x1 = std::max<int>(x1, p.clip.left);
        x2 = std::min<int>(x2, p.clip.right);
        RECT area{x1, band.top, x2, band.bottom};
        if (x2 > x1) InvertRect(p.dc, &area);
    }
}

}  // namespace

bool RunFonts::Select(uint16_t index) {
    if (current_ == index) return true;
    auto found =
        std::find_if(fonts_.begin(), fonts_.end(), [index](const auto& f) { return f.first == index; });
    if (found == fonts_.end()) {
        UniqueFont font(FontGetHandle(e_, index, FontHalfKind::Screen));
        if (!font) return false;
        fonts_.emplace_back(index, std::move(font));
        // Adding to the vector can move its elements, so the iterator is taken anew.
        found = fonts_.end() - 1;
    }
    const HGDIOBJ previous = SelectObject(dc_, found->second.get());
    // On failure current_ stays as it was, so a later call for this index tries again.
    if (!previous || previous == HGDI_ERROR) return false;
    // Only the first selection returns the DC's own font; later ones return a font of this cache,
    // which must not be the one put back at the end.
    if (!original_) original_ = previous;
    current_ = index;
    return true;
}

void PaintLine(PaintContext& p, LineRef ref, const LineRecord& line, int y, uint32_t number) {
    Engine& e = p.e;
    if (!e.rec.States.Has(State::Redraw) || !LineIsShown(e.rec, line)) return;
    // The frame refers to these bytes without copying them, so the lock has to outlive it.
    auto text = LockLineText(e, line);
    if (!text) return;
    LineFrame f(e, line, ref, text.Bytes());
    const Band band{y, y + line.Height()};
    const bool showMark = e.rec.Options.Has(Option::ShowReturns) && Has(line, LineFlag::HardEnd) && !f.last;

    uint16_t firstFont = 0;
    uint16_t lastFont = 0;
    bool anyRun = false;
    // Where the mark goes if the line has no runs; otherwise the loop moves it along.
    int markX = f.start.screenX + f.shift;
    Erase(p, p.clip.left, band.top, markX, band.bottom);

    // Positions here are line x, as RunMeasure expects; the shift is added only for drawing.
    RunStartAt at{0, f.start.screenX, f.start.printerX};
    for (RunWalker run(e, line); run; run.Next()) {
        const int x = at.screenX + f.shift;
        uint16_t font = 0;  // an object's from its record
        if (ObjectHead head{}; RunAttributes(e.store, *run, head)) font = head.font;
        if (!anyRun) firstFont = font;
        anyRun = true;
        lastFont = font;
        // The fonts are noted before this test, so firstFont is known even when the first run
        // already lies beyond the right edge.
        if (x >= p.clip.right) break;
        const bool text = run->IsTextLike();
        // Empties the buffer that m points at, so PaintTextRun sees this run's advances and none
        // from the run before.
        f.widths.clear();
        // The limit is turned back into line x: a clip edge of 500 with a shift of -70 gives 570.
        // Runs that are not text are measured whole.
        const RunMeasureResult r =
            RunMeasure(f.m, *run, at, run->length, text ? p.clip.right - f.shift : INT32_MAX,
                       text ? MeasureMode::Paint : MeasureMode::Plain);
        // The last run's area reaches to the clip's edge, so its own drawing also clears the space
        // after the text.
        const int right =
            run.IsLastRun() ? static_cast<int>(p.clip.right) : std::min<int>(x + r.screen, p.clip.right);
        if (text)
            PaintTextRun(p, f, *run, at, r, x, right, band, y);
        else if (run->type == RUN_TAB)
            PaintTabRun(p, f, at, r.screen, x, right, band);
        else if (run->IsObject()) {
            const RECT rows{x, band.top, right, band.bottom};
            ObjectPaintRun(e, p.dc, *run, line, rows, x, r.screen, p.background.brush);
            Erase(p, x + r.screen, band.top, right, band.bottom);
        } else
            Erase(p, x, band.top, right, band.bottom);
        // A paragraph that ends in a tab holding byte 3 shows its mark at the tab's start.
        const bool markAtTab =
            run->type == RUN_TAB && at.offset < f.m.text.size() && f.m.text[at.offset] == 3;
        markX = markAtTab ? x : x + r.screen;
        // The offset moves by the run's stored length, not by r.bytes, which can be smaller when
        // measuring stops at the right edge.
        at.offset = static_cast<uint16_t>(at.offset + run->length);
        at.screenX += r.screen;
        at.printerX += r.printer;
    }
    // Comes before the paragraph mark, which usually stands in this area and would be wiped out by
    // a later erase.
    Erase(p, at.screenX + f.shift, band.top, p.clip.right, band.bottom);
    if (showMark && markX >= 0 && markX < p.clip.right) {
        PaintParagraphMark(p, line, anyRun && line.usedLen > 0 ? lastFont : firstFont, markX, band, y);
    }
    PaintPageBreakLine(p, line, band);
    // Comes last so that the marks and the page-break row are inverted along with the text.
    PaintInvertSel(p, f, number, band);
}

void PaintLineWalk(PaintContext& p, LineRef first, uint32_t number, int y) {
    // Ends at the clip's bottom or the last line; the bound guards a broken ring.
    uint64_t limit = uint64_t{p.e.rec.LineCount} + 2;
    for (LineWalker walk(p.e, first); walk && limit > 0; --limit) {
        const int bottom = y + walk->Height();
        if (bottom >= p.clip.top) PaintLine(p, walk.Ref(), *walk, y, number);
        if (walk.IsLast()) {
            Erase(p, p.clip.left, std::max<int>(bottom, p.clip.top), p.clip.right, p.clip.bottom);
            return;
        }
        // A hidden line takes no height but still counts in the line number.
        if (LineIsShown(p.e.rec, *walk)) y = bottom;
        if (y >= p.clip.bottom) return;
        walk.Next();
        ++number;
    }
}

void PaintInvertBlock(HDC dc, const DropMarkBlock& block) {
    const HGDIOBJ old = SelectObject(dc, GetStockObject(GRAY_BRUSH));
    // The right column is included, hence the 1: a block from 10 to 11 is 2 pixels wide.
    PatBlt(dc, block.left, block.top, block.right - block.left + 1, block.height, PATINVERT);
    if (old) SelectObject(dc, old);
}

void PaintDropMarker(Engine& e, const DropMarkBlock* block) {
    EngineRecord& rec = e.rec;
    const ScreenDC dc(e);
    if (!dc) return;
    // The mode bit tells whether a marker is on the screen, and DropMark tells where. The old one
    // must be inverted away before DropMark is overwritten, or its place would be lost.
    if (rec.Modes.Has(Mode::DropMarker)) PaintInvertBlock(dc.get(), rec.DropMark);
    rec.Modes.Set(Mode::DropMarker, block != nullptr);
    if (!block) return;
    rec.DropMark = *block;
    PaintInvertBlock(dc.get(), rec.DropMark);
}

LRESULT PaintDropMarkerMessage(Engine& e, WPARAM, LPARAM block) {
    PaintDropMarker(e, reinterpret_cast<const DropMarkBlock*>(block));
    return 0;
}

ViewTop ViewTopLine(Engine& e) {
    // The page view keeps a top line of its own, partly hidden above the view.
    if (e.rec.Modes.Has(Mode::PageView))
        return {e.rec.PageViewLineRef, e.rec.PageViewLine, -int{e.rec.PageViewTopOffset}};
    LineStep step;
    PosStepLines(e, -int32_t{e.rec.CaretY}, step, false);
    const auto number = static_cast<uint32_t>(static_cast<int64_t>(e.rec.CaretLine) + step.lines);
    return {step.line, number, -step.remainder};
}

uint16_t LayoutParaMarkWidth(Engine& e, const LineRecord& line) {
    uint16_t font = 0;  // an object's from its record
    // A line without runs falls back to font index 0.
    if (const RunWalker run(e, line); run) {
        if (ObjectHead head{}; RunAttributes(e.store, *run, head)) font = head.font;
    }
    const FontRecord* record = FontTableGet(e, font);
    return record ? record->screen.widths[ParagraphMark] : 0;
}

int LayoutColumnToViewX(Engine& e, const LineRecord& line, LineRef ref, uint16_t column) {
    auto text = LockLineText(e, line);
    if (!text) return 0;
    // This is the same frame that PaintLine builds, so the result includes alignment, justified
    // blanks and scrolling. Code that needs several columns of one line does better to keep one
    // frame, as PaintInvertSel does.
    const LineFrame f(e, line, ref, text.Bytes());
    return f.ColumnX(column);
}

}  // namespace kvrtc
