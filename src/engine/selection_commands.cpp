/*
 * Moves the caret, builds selections from it and runs text and paragraph commands over what is
 * selected. The caret lives in the engine record and the two ends in e.sel, which count only while
 * State::HasSelection is set; selecting stores the ends, sets that flag and then inverts the span
 * on screen. Far lines are reached by stepping from the caret line, so caret line number and ref
 * must agree. Screen work follows the state changes, and the window is tested again after calls
 * that can reach the parent, since its handler may destroy it.
 */
#include "engine/selection_commands.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/caret_context.h"
#include "engine/caret_view.h"
#include "engine/edit_text.h"
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/selection_highlight.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/caret_update.h"
#include "layout/layout_printer.h"
#include "layout/line_height.h"
#include "layout/scroll.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "objects/field_editor.h"
#include "objects/object_frame.h"
#include "state/caret_clamp.h"
#include "state/state_hooks.h"
#include "store/doc_settings.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc {

namespace {

bool EditorOrObjectBusy(const EngineRecord& rec) {
    return rec.States.Has(State::FieldEditorOpen) || rec.Modes.Has(Mode::EditingObject);
}

// Selecting measures from the caret, so SelSelectText and SelSelectAll refuse when display-only
// mode keeps none.
bool DisplayOnlyWithoutCaret(const EngineRecord& rec) {
    return rec.Modes.Has(Mode::DisplayOnly) && !rec.Modes.Has(Mode::KeepCaret);
}

// A hard end that is also a line break ends the line but not the paragraph, so the next line still
// belongs to it.
bool EndsParagraph(const LineRecord& line) {
    const auto flags = Flags<LineFlag>::FromWord(line.flags);
    return flags.Has(LineFlag::HardEnd) && !flags.Has(LineFlag::LineBreak);
}

// Reports a change of the horizontal offset the way every caret placement does.
void ReportOffsetChange(Engine& e, int32_t oldOffset) {
    EngineRecord& rec = e.rec;
    if (oldOffset == rec.HScrollPos || WindowGone(e)) return;
    // The last argument is old minus new: an offset going from 40 to 100 reports -60.
    NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, oldOffset - rec.HScrollPos);
    if (!WindowGone(e)) ScrollSyncHorz(e);
}

// The length of line `number`, reached by walking from the caret line.
struct FarLine {
    LineRef ref{};
    CaretLineSize size;
    bool found = false;
};
// Success needs the full distance: a walk that stops early, or a line that cannot be locked,
// leaves `found` false, and the caller must then not use the ref or size.
FarLine LineAtDistance(Engine& e, int32_t distance) {
    CountStep step;
    const int32_t moved = PosStepLineCount(e, e.rec.CaretLineRef, distance, step, true);
    FarLine result;
    if (moved != distance) return result;
    auto line = LockLine(e, step.line);
    if (!line) return result;
    return {step.line, LineLengthOf(step.line, *line), true};
}

}  // namespace

// Clearing leaves the two ends at their old values, so readers must test the flag before using
// them.
void SelClear(Engine& e, bool on) {
    e.rec.States.Set(State::HasSelection, on);
    if (on) return;
    e.rec.States.Clear(State::HighlightFlag);
    e.sel.more.reset();
}

bool SelSetRange(Engine& e, uint16_t column, uint32_t line) {
    EngineRecord& rec = e.rec;
    if (EditorOrObjectBusy(rec)) return false;
    // Offset and row are saved before the caret travels; they are needed below to place the row
    // and to report how far the view scrolled.
    const int32_t oldOffset = rec.HScrollPos;
    const int16_t oldRow = rec.CaretY;
    const bool redraw = rec.States.Has(State::Redraw);
    const int32_t moved = CaretTravelTo(e, line);
    bool repaint = false;
    if (redraw && moved != 0) repaint = static_cast<bool>(CaretPlaceRow(e, oldRow + moved));
    const CaretLineSize size = CaretLineLength(e);
    // On the last line a column at or past the length falls back to endColumn; on other lines it
    // may lie beyond the text.
    if (rec.CaretLineRef == LastLineRef && column >= size.length) column = size.endColumn;
    // A column past the text stands for blanks, as far as a line may ever reach.
    rec.CaretColumn = std::min(column, CaretColumnLimit);
    CaretUpdateX(e);
    if (!CaretClampX(rec)) repaint = true;
    CaretReadAttributes(e, true);
    // This must be tested before SelClear drops the flag, or the old highlight would stay on
    // screen.
    if (rec.States.Has(State::HasSelection)) repaint = true;
    SelClear(e, false);
    // With redrawing off the caret and attributes are already updated, but nothing is painted,
    // scrolled or reported.
    if (!redraw) return true;
    ReportOffsetChange(e, oldOffset);
    if (WindowGone(e)) return true;
    if (repaint) {
        ViewRepaint(e, false);
        NotifyStateHook(e);
    } else {
        CaretUpdate(e);
    }
    ViewUpdateStatusLine(e);
    ScrollSyncVert(e);
    return true;
}

bool SelSelectText(Engine& e, int16_t columns, int32_t lines) {
    EngineRecord& rec = e.rec;
    if (DisplayOnlyWithoutCaret(rec)) return false;
    // The old highlight is painted away first because SelInvertToCaret inverts pixels: where old
    // and new spans overlap, a second inversion would show as unselected.
    if (rec.States.Has(State::HasSelection)) {
        SelClear(e, false);
        ViewRepaint(e, false);
    }
    rec.States.Clear(State::HighlightFlag);
    if (columns == 0 && lines == 0) return true;

    const CaretLineSize caretSize = CaretLineLength(e);
    TextPos farEnd{0, rec.CaretLine};
    if (lines == 0) {
        const int32_t column = int32_t{rec.CaretColumn} + columns;
        if (column < 0 || column > caretSize.endColumn) return false;
        farEnd.column = static_cast<uint16_t>(column);
    } else {
        // Lines further than the document reaches are refused, not clamped.
        const int64_t target = int64_t{rec.CaretLine} + lines;
        if (target < 0 || target >= int64_t{rec.LineCount}) return false;
        const FarLine farLine = LineAtDistance(e, lines);
        if (!farLine.found) return false;
        // A caret standing in the blanks past the text is pulled back to the text's end, so that a
        // selection over several lines starts at a real column.
        if (rec.CaretColumn > caretSize.length) {
            rec.CaretColumn = caretSize.length;
            CaretUpdateX(e);
        }
        farEnd.line = static_cast<uint32_t>(target);
        // Backwards, columns count from the far line's end: length 20 and columns -5 give column
        // 15. Forwards, columns is the column itself. Either is then clamped to 0..endColumn,
        // unlike the case within one line, which refuses.
        const int32_t column = lines < 0 ? int32_t{farLine.size.length} + columns : columns;
        farEnd.column = static_cast<uint16_t>(std::clamp<int32_t>(column, 0, farLine.size.endColumn));
    }
    // The caret goes into `second` and the far end into `first`, whichever is earlier. A forward
    // selection thus has `first` as its later end, a difference that SelectedLines acts on; code
    // that needs document order uses Start() and End().
    e.sel.second = TextPos{rec.CaretColumn, rec.CaretLine};
    e.sel.first = farEnd;
    SelClear(e, true);
    SelInvertToCaret(e, farEnd);
    CaretReadAttributes(e, false);
    return true;
}

bool SelSelectAll(Engine& e) {
    EngineRecord& rec = e.rec;
    if (DisplayOnlyWithoutCaret(rec)) return false;
    // An open field edit is finished first, as that may change the text and lengths measured
    // below, or close the window.
    if (!FieldEditFinish(e, rec.Options.Has(Option::WordWrap)) || rec.WindowGone) return false;
    if (!EditEndFieldEdit(e)) return false;
    rec.States.Clear(State::HighlightFlag);
    SelClear(e, false);
    const int32_t oldOffset = rec.HScrollPos;
    CaretToDocStart(e, true);
    CaretClampX(rec);
    if (rec.States.Has(State::Redraw)) {
        ViewRepaint(e, false);
        ReportOffsetChange(e, oldOffset);
        if (WindowGone(e)) return false;
        NotifyStateHook(e);
        ScrollSyncVert(e);
        ScrollSyncHorz(e);
        ViewUpdateStatusLine(e);
    }
    uint16_t lastLength = 0;
    if (auto last = LockLine(e, LastLineRef)) lastLength = last->usedLen;
    const int32_t lines = rec.LineCount > 0 ? static_cast<int32_t>(rec.LineCount - 1) : 0;
    SelSelectText(e, static_cast<int16_t>(int32_t{lastLength} - 1), lines);
    return rec.States.Has(State::HasSelection);
}

// Bits outside AttrBits survive in each mode. Set merges by OR, so a two-bit field holding 01
// given 10 becomes 11; Alignment and Spacing clear their field first and would leave 10.
void LineFlagsApply(uint16_t& flags, uint16_t value, ParaAttrMode mode) {
    constexpr uint16_t AlignBits = static_cast<uint16_t>(LineFlag::AlignMask);
    constexpr uint16_t SpacingBits = static_cast<uint16_t>(LineFlag::SpacingMask);
    constexpr uint16_t MarkBits =
        static_cast<uint16_t>(LineFlag::Protected) | static_cast<uint16_t>(LineFlag::Hidden);
    constexpr uint16_t AttrBits = AlignBits | SpacingBits | MarkBits;
    switch (mode) {
        case ParaAttrMode::All:
            flags = static_cast<uint16_t>((flags & ~AttrBits) | (value & AttrBits));
            break;
        case ParaAttrMode::Set:
            flags = static_cast<uint16_t>(flags | (value & AttrBits));
            break;
        case ParaAttrMode::Clear:
            flags = static_cast<uint16_t>(flags & ~(value & AttrBits));
            break;
        case ParaAttrMode::Alignment:
            flags = static_cast<uint16_t>((flags & ~AlignBits) | (value & AlignBits));
            break;
        case ParaAttrMode::Spacing:
            flags = static_cast<uint16_t>((flags & ~SpacingBits) | (value & SpacingBits));
            break;
    }
}

namespace {

// The first and last line numbers that a paragraph command changes, with the ref of the
// first; the walk reaches them from the caret line.
struct LineSpan {
    uint32_t first = 0;
    uint32_t last = 0;
};

// Without a selection, or with one inside a single line, the span is the caret line alone.
LineSpan SelectedLines(Engine& e, bool wholeParagraphs) {
    EngineRecord& rec = e.rec;
    const SelectionRange& sel = e.sel;
    if (!rec.States.Has(State::HasSelection) || sel.first.line == sel.second.line) {
        return {rec.CaretLine, rec.CaretLine};
    }
    const bool laterIsB = sel.first.Before(sel.second);
    const TextPos& later = laterIsB ? sel.second : sel.first;
    LineSpan span{sel.Start().line, later.line};
    // A selection that ends at the start of a line leaves that line out.
    if (later.column == 0 && (!laterIsB || !wholeParagraphs)) --span.last;
    return span;
}

}  // namespace

void SelApplyParaAttr(Engine& e, uint16_t value, ParaAttrMode mode, ParaAttrOptions options) {
    EngineRecord& rec = e.rec;
    const LineSpan span = SelectedLines(e, options.wholeParagraphs);
    const bool endsAtLineStartB = rec.States.Has(State::HasSelection) && e.sel.first.Before(e.sel.second) &&
                                  e.sel.second.column == 0 && e.sel.first.line != e.sel.second.line;

    // Walk back from the caret line to the first line changed.
    LineWalker walk(e, rec.CaretLineRef);
    uint32_t number = rec.CaretLine;
    while (walk && number > span.first && walk.Prev()) --number;
    if (!walk) return;
    if (options.wholeParagraphs) {
        // A second walker looks at the line above, so that `walk` stays on the paragraph's first
        // line when that one ends the paragraph before. `number` may drop below span.first here.
        while (!walk.IsFirst()) {
            LineWalker before(e, walk->Prev());
            if (!before || EndsParagraph(*before)) break;
            if (!walk.Prev()) return;
            --number;
        }
    }
    bool changed = false;
    const auto apply = [&](LineRecord& line) {
        uint16_t flags = line.flags;
        const uint16_t before = flags;
        LineFlagsApply(flags, value, mode);
        // The flags are stored before CalcLineHeight reads the line, and its result goes into the
        // document height as a difference.
        line.flags = flags;
        changed = changed || flags != before;
        if (options.recomputeHeights) rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, line));
    };
    // In whole-paragraph mode the walk starts at a paragraph's first line.
    bool previousEnds = true;
    for (; walk; walk.Next(), ++number) {
        const bool ends = EndsParagraph(*walk);
        if (!options.wholeParagraphs && number > span.last) break;
        // Whole-paragraph mode runs past span.last until a line ends its paragraph. `previousEnds`
        // tells whether this line also starts one: if the selection merely touches column 0 of
        // such a one-line paragraph, it is skipped, while a longer paragraph is changed in full.
        if (options.wholeParagraphs && number >= span.last && ends) {
            // A selection ending at the start of a paragraph of one line leaves it out.
            if (!(endsAtLineStartB && number == span.last && previousEnds)) apply(*walk);
            break;
        }
        apply(*walk);
        previousEnds = ends;
        if (walk.IsLast()) break;
    }
    // Applying attributes that the lines already have does not mark the document modified.
    if (changed) DocMarkModified(e);

    const int32_t oldOffset = rec.HScrollPos;
    CaretUpdateX(e);
    CaretReadAttributes(e, false);
    if (options.recomputeHeights) {
        // Taller lines above the caret may leave less room above it than its row says.
        LineStep step;
        PosStepLines(e, -int32_t{rec.CaretY}, step, false);
        if (step.remainder < 0) {
            // A remainder of -20 with the caret at row 120 moves it to row 100 and adds 20 to
            // CaretDocY.
            rec.CaretY = static_cast<int16_t>(rec.CaretY + step.remainder);
            rec.CaretDocY = WrappingAdd(rec.CaretDocY, -int64_t{step.remainder});
        }
    }
    CaretClampX(rec);
    if (rec.Views.Has(View::ObjectFrame)) FrameCompute(e);
    if (rec.States.Has(State::Redraw)) {
        ReportOffsetChange(e, oldOffset);
        if (!WindowGone(e)) ViewRepaint(e, false);
    }
}

bool SelReplaceText(Engine& e, uint32_t length, const char* text) {
    EngineRecord& rec = e.rec;
    // A refusal here sends no notification and leaves the document usable, unlike a failed
    // insertion below.
    if (!rec.States.Has(State::DocUsable) || EditorOrObjectBusy(rec)) return false;
    if (text && length == 0) length = static_cast<uint32_t>(std::strlen(text));
    InsertOptions options;
    options.widthLimit = EditPageTextWidth(e);
    // Later lines of a text start below the caret, indented with blanks up to its x.
    options.indent = text && length > 0;
    options.undo = RecordUndo::Yes;
    if (EditInsertText(e, text, length, options)) return true;
    // Once cleared, this flag makes later calls fail at the check above.
    rec.States.Clear(State::DocUsable);
    if (!WindowGone(e)) NotifyParent(e.hwnd, rec, VXN_FAILED);
    return false;
}

const uint32_t* SelGetSpan(Engine& e) {
    if (!e.rec.States.Has(State::HasSelection)) return nullptr;
    const TextPos& start = e.sel.Start();
    const TextPos& end = e.sel.End();
    // The reply lies in the engine record, so the next call overwrites it; callers must read or
    // copy it first.
    uint32_t* reply = e.rec.ReplyScratch;
    if (start.line != end.line) {
        reply[0] = end.column;
        reply[1] = end.line - start.line;
    } else {
        reply[0] = static_cast<uint32_t>(end.column - start.column);
        reply[1] = 0;
    }
    return reply;
}

int32_t CaretGetDocX(Engine& e) {
    EngineRecord& rec = e.rec;
    const LayoutPrinter printer(e);
    PrinterSettings own;
    // The current printer's resolution is preferred and the settings in the record's printer slot
    // are the fallback; with neither, the result is 0 rather than a division by zero.
    const uint16_t dpi = e.printer ? e.printer->DpiX : (PrnTableGet(rec.PrinterSlot, own) ? own.DpiX : 0);
    const int64_t screen = int64_t{rec.CaretX} + rec.HScrollPos;
    const int64_t printerX = ScreenToPrinter(screen, printer.RatioX());
    if (dpi == 0) return 0;
    return static_cast<int32_t>(PixelsToUnits(printerX, rec.UnitsPerInch, dpi));
}

void SelRangesSort(SelectionRange& sel) {
    if (!sel.more) return;
    // The main range holds the earliest range; the rest follow it in order.
    for (SelectionRange* r = sel.more.get(); r; r = r->more.get()) {
        if (r->Start().line < sel.Start().line) {
            std::swap(sel.first, r->first);
            std::swap(sel.second, r->second);
        }
    }
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (SelectionRange* r = sel.more.get(); r && r->more; r = r->more.get()) {
            SelectionRange* next = r->more.get();
            // The strict comparison leaves ranges starting on the same line alone, without which
            // the loop would never end.
            if (next->Start().line < r->Start().line) {
                std::swap(r->first, next->first);
                std::swap(r->second, next->second);
                swapped = true;
            }
        }
    }
}

void SelRangesShiftUp(SelectionRange& sel) {
    const uint32_t first = sel.Start().line;
    const uint32_t span = sel.End().line - first;
    for (SelectionRange* r = sel.more.get(); r; r = r->more.get()) {
        if (r->Start().line <= first) continue;
        // Both ends move, as either may be the earlier one, and std::min keeps the unsigned line
        // numbers from wrapping below 0.
        r->first.line -= std::min(span, r->first.line);
        r->second.line -= std::min(span, r->second.line);
    }
}

}  // namespace kvrtc
