// Typing a character, splitting a line and the raw insertion of bytes at the caret.
#include <algorithm>
#include <optional>

#include "engine/edit_lines.h"
#include "engine/edit_text.h"
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/selection_commands.h"
#include "engine/undo_history.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/caret_update.h"
#include "layout/form_window_fit.h"
#include "layout/layout_printer.h"
#include "layout/line_fit.h"
#include "layout/line_height.h"
#include "layout/scroll.h"
#include "layout/scroll_bars.h"
#include "state/state_hooks.h"
#include "store/caret_attributes.h"
#include "store/char_format.h"
#include "store/doc_settings.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/line_level.h"
#include "store/line_pool.h"
#include "store/line_text.h"
#include "store/object_records.h"
#include "store/run_objects.h"
#include "store/style_runs.h"
#include "store/tab_table.h"

namespace kvrtc {

using namespace edit;

namespace {

constexpr int16_t TypeAheadLimit = 100;

// The notifications of a typed character whose format differs from the text before it.
struct FormatChange {
    bool face = false;
    bool size = false;
    bool style = false;
};

FormatChange CompareWithRunBefore(Engine& e, const LineRecord& line, uint16_t column) {
    FormatChange change;
    if (!line.HasRuns()) return change;
    RunPosition found;
    if (!RunFindAtOffset(e.doc, e.store, line, column > 0 ? static_cast<uint16_t>(column - 1) : 0, found))
        return change;
    const auto run = LockRun(e, found.run);
    if (!run || !e.doc.Fonts) return change;
    const EngineRecord& rec = e.rec;
    uint16_t font = run->text.font;
    if (run->IsObject()) {
        // An object never matches typed text in style; its font is its record's.
        change.style = true;
        ObjectHead head{};
        if (!RunAttributes(e.store, *run, head)) return change;
        font = head.font;
    }
    const int bits = FontTableCompare(*e.doc.Fonts, font, static_cast<uint16_t>(rec.CaretFont));
    change.face = (bits & FONT_DIFF_FACE) != 0;
    change.size = (bits & FONT_DIFF_SIZE) != 0;
    if (run->IsObject()) return change;
    change.style = (bits & FONT_DIFF_STYLE) != 0 || run->text.style != rec.CaretStyle ||
                   run->text.color != rec.CaretColor || run->type != TypedRunType(rec);
    return change;
}

void ReportFormatChange(Engine& e, const FormatChange& change) {
    if (change.face)
        NotifyParent(e.hwnd, e.rec, VXN_FONTCHANGED);
    else if (change.size)
        NotifyParent(e.hwnd, e.rec, VXN_FONTSIZECHANGED);
    if (change.style && !e.rec.WindowGone) NotifyParent(e.hwnd, e.rec, VXN_STYLECHANGED);
}

// Puts the queued characters that a waiting key-down shows the user typed ahead through
// the window's own WM_CHAR handling, so that they are filtered and reported as typed
// ones; the display follows once for all of them. False when one of them failed, which
// ends the batch.
bool TypeAhead(Engine& e) {
    EngineRecord& rec = e.rec;
    MSG msg;
    rec.TypeAheadCount = 1;
    rec.TypeAheadFailed = false;
    while (rec.TypeAheadCount < TypeAheadLimit && !rec.TypeAheadFailed &&
           PeekMessageA(&msg, e.hwnd, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE | PM_NOYIELD) &&
           PeekMessageA(&msg, e.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD)) {
        ++rec.TypeAheadCount;
        SendMessageA(e.hwnd, WM_CHAR, msg.wParam, msg.lParam);
        if (rec.WindowGone) return true;
    }
    rec.TypeAheadCount = 0;
    const bool failed = rec.TypeAheadFailed;
    rec.TypeAheadFailed = false;
    return !failed;
}

// A heading whose next line is not displayed: splitting it changes what the view shows
// below it.
bool HeadingOverHiddenBody(Engine& e, LineRef ref) {
    if (ref == LastLineRef) return false;
    LineWalker line(e, ref);
    if (!line || (line->outlineKind != OUTLINE_HEADING && line->outlineKind != OUTLINE_HEADING6))
        return false;
    return line.Next() && !HasFlag(*line, LineFlag::Displayed);
}

}  // namespace

int32_t EditPageTextWidth(Engine& e) {
    const LayoutPrinter printer(e);
    return ScreenFromPrinterX(e.rec.TextWidthPx, printer.RatioX());
}

bool EditTypeChar(Engine& e, uint8_t character, RecordUndo undo) {
    EngineRecord& rec = e.rec;
    {
        auto line = LockLine(e, rec.CaretLineRef);
        if (!line) return false;
        if ((ProtectedFor(rec, *line) && rec.CaretRunType != RUN_TEXT2) || HeadingRefuses(rec, *line)) {
            MessageBeep(0);
            return true;
        }
    }
    if (rec.States.Has(State::HasSelection)) {
        if (rec.Panes.Has(Pane::TypingReplaces)) {
            bool vetoed = false;
            const bool ok = rec.Modes.Has(Mode::CutOnReplace) ? EditCut(e, undo)
                                                              : EditDeleteSelection(e, true, undo, vetoed);
            if (!ok) return false;
            if (rec.WindowGone) return true;
        } else {
            SelClear(e, false);
            ViewRepaint(e, false);
        }
    }
    const Before before(rec);
    if (!MarkChanged(e)) return true;

    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return false;
    if (uint32_t{std::max(line->usedLen, rec.CaretColumn)} + LineByteReserve >= LineByteLimit) {
        // A full line is split at the caret first. The character ends the first part, or
        // begins the second when the first stays full. A protected line refuses the split,
        // and so leaves no room for the character.
        if (ProtectedFor(rec, *line)) {
            MessageBeep(0);
            return true;
        }
        line.Release();
        // The split makes no record of its own, so older records would lose their place.
        UndoClear(e);
        const uint16_t column = rec.CaretColumn;
        const uint32_t number = rec.CaretLine;
        const int16_t row = rec.CaretY;
        const Pos64 pageOrigin = rec.CaretDocY;
        const Pos64 viewTop = rec.ViewTopY;
        const uint16_t page = rec.CaretPage;
        const uint32_t document = rec.DocumentSerial;
        if (!EditSplitParagraph(e, {})) return false;
        // A window or document that went during the split has no line for the character.
        if (WindowOrDocumentGone(e, document)) return true;
        if (uint32_t{column} + LineByteReserve < LineByteLimit) {
            auto lower = LockLine(e, rec.CaretLineRef);
            if (!lower) return false;
            rec.CaretLineRef = lower->Prev();
            rec.CaretColumn = column;
            rec.CaretLine = number;
            // The caret line is the upper part again, where the split found it.
            rec.CaretY = row;
            rec.CaretDocY = pageOrigin;
            rec.ViewTopY = viewTop;
            rec.CaretPage = page;
        }
        ViewRepaint(e, false);
        line = LockLine(e, rec.CaretLineRef);
        if (!line) return false;
    }
    if (rec.CaretColumn > MaxSegmentBytes) rec.CaretColumn = static_cast<uint16_t>(MaxSegmentBytes);

    const std::optional<uint16_t> pad = PadToCaret(e, *line);
    if (!pad) return false;
    // A page view whose origin moved away is laid out from the caret again.
    const bool pageViewMoved = rec.Modes.Has(Mode::PageView) && rec.CaretDocY != Pos64{};
    if (pageViewMoved) ViewSetPageMode(e, true);

    const FormatChange change = CompareWithRunBefore(e, *line, rec.CaretColumn);
    if (!InsertLineBytes(e, *line, rec.CaretColumn, &character, 1)) return false;
    // Recorded only once the byte is in: undoing a character that never came would take
    // the one after it.
    if (undo == RecordUndo::Yes) UndoAddTyping(e, *pad);
    if (!GiveCaretAttributes(e, *line, &character, 1)) return false;
    const int grown = CalcLineHeight(e, *line);
    rec.DocHeight = WrappingAdd(rec.DocHeight, grown);
    ++rec.CaretColumn;
    rec.CaretX = LayoutColumnToX(e, rec.CaretLineRef, *line, rec.CaretColumn);
    line.Release();
    if (change.face || change.size || change.style) {
        ReportFormatChange(e, change);
        if (rec.WindowGone) return true;
    }

    // Inside a batch of characters typed ahead, the outermost call displays them all.
    if (rec.TypeAheadCount > 0) return true;
    // Undo replays never batch: the queue belongs to the user.
    bool batchTyped = true;
    if (undo == RecordUndo::Yes) {
        batchTyped = TypeAhead(e);
        if (rec.WindowGone) return true;
    }
    // What the batch stored before a failure is shown all the same.
    const bool shown =
        Redisplay(e, before, pageViewMoved ? Redraw::Whole : Redraw::Line, FmtCaretMode::Around);
    return shown && batchTyped;
}

bool EditSplitParagraph(Engine& e, const SplitOptions& options) {
    EngineRecord& rec = e.rec;
    const Before before(rec);
    const LineRef lowerRef = rec.CaretLineRef;
    {
        auto line = LockLine(e, lowerRef);
        if (!line) return false;
        if (ProtectedFor(rec, *line)) {
            MessageBeep(0);
            return true;
        }
    }
    if (rec.CaretRunType >= RUN_SEGMENT) rec.CaretRunType = RUN_TEXT;
    bool repaintAll = HeadingOverHiddenBody(e, lowerRef);
    if (repaintAll) {
        // The caret stands again where it is, which drops any selection.
        SelSetRange(e, rec.CaretColumn, rec.CaretLine);
        if (rec.WindowGone) return true;
    }
    if (!MarkChanged(e)) return true;

    LineRef upperRef;
    if (!LineInsertRecord(e, lowerRef, lowerRef, upperRef)) return false;
    auto lower = LockLine(e, lowerRef);
    auto upper = LockLine(e, upperRef);
    if (!lower || !upper) return false;

    // The upper part takes the text before the caret and ends there; the lower keeps its
    // own line end, page break, extra data and the rest of the text.
    upper->outlineLevel = lower->outlineLevel;
    upper->outlineKind = lower->outlineKind;
    constexpr uint16_t Kept = static_cast<uint16_t>(
        ~(Bit(LineFlag::PageBreak) | Bit(LineFlag::SoftPageBreak) | Bit(LineFlag::ExtraData) | 0x0040));
    upper->flags = static_cast<uint16_t>((lower->flags & Kept) | Bit(LineFlag::HardEnd));
    SetFlag(*upper, LineFlag::LineBreak, options.end == LineEnd::LineBreak);
    switch (lower->outlineKind) {
        case 0:
            break;
        case 5:
            lower->outlineKind = 8;
            upper->outlineKind = 7;
            break;
        case 7:
            lower->outlineKind = 0;
            break;
        case 8:
            upper->outlineKind = 0;
            repaintAll = true;
            break;
        default:
            lower->outlineKind = 2;
            break;
    }

    if (HasFlag(*lower, LineFlag::Tabs)) {
        upper->tabTable = lower->tabTable;
        PageHandle copy = NullPageHandle;
        if (options.keepTabs && TabTableDup(e.store, lower->tabTable, copy)) {
            lower->tabTable = copy;
            // The rest of the paragraph follows the lower part to the copy.
            if (!EndsParagraph(lower->flags)) {
                LineWalker walk(e, lower->Next());
                const PageHandle old = upper->tabTable;
                for (bool more = lowerRef != LastLineRef; more && walk; more = walk.Next()) {
                    if (walk->tabTable == old || walk->tabTable == NullPageHandle) {
                        walk->tabTable = copy;
                        SetFlag(*walk, LineFlag::Tabs, true);
                    }
                    if (EndsParagraph(walk->flags) || walk.IsLast()) break;
                }
            }
        } else {
            lower->tabTable = NullPageHandle;
            SetFlag(*lower, LineFlag::Tabs, false);
        }
    }

    const uint16_t column = std::min(rec.CaretColumn, EndColumn(lowerRef, *lower));
    const int oldHeight = lower->Height();
    upper.Release();
    lower.Release();
    if (column > 0) {
        if (!TextLineMoveTail(e, upperRef, lowerRef, 0, 0, column)) return false;
    } else {
        auto fresh = LockLine(e, upperRef);
        if (!fresh) return false;
        const uint16_t type = rec.CaretRunType;
        rec.CaretRunType = TypedRunType(rec);
        const uint16_t caretColumn = rec.CaretColumn;
        rec.CaretColumn = 0;
        const bool ok = RunInsertAttr(e, *fresh, 0);
        rec.CaretColumn = caretColumn;
        rec.CaretRunType = type;
        if (!ok) return false;
    }
    int upperHeight = 0;
    {
        auto upperLine = LockLine(e, upperRef);
        auto lowerLine = LockLine(e, lowerRef);
        if (!upperLine || !lowerLine) return false;
        rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, *upperLine));
        rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, *lowerLine));
        upperHeight = upperLine->Height();
        if (lowerLine->Height() != oldHeight) {
            rec.CaretLineHeight = static_cast<uint16_t>(lowerLine->Height());
            rec.States.Set(State::CaretWanted);
            repaintAll = true;
        }
    }

    rec.CaretColumn = 0;
    rec.HScrollPos = 0;
    ++rec.LineCount;
    ++rec.CaretLine;
    UpdateCaretX(e);
    // A window that grows with its text keeps the caret's row and becomes taller instead.
    const bool viewScrolls = rec.TextRect.bottom > 0 && !FormFitsHeight(rec) &&
                             rec.CaretY + upperHeight + CaretLineHeightNow(e) > rec.TextRect.bottom;
    if (!viewScrolls) {
        rec.CaretY = static_cast<int16_t>(rec.CaretY + upperHeight);
        rec.CaretDocY = WrappingAdd(rec.CaretDocY, -upperHeight);
    } else {
        rec.ViewTopY = WrappingAdd(rec.ViewTopY, upperHeight);
    }
    FieldEditAutoHeight(e);

    if (options.undo == RecordUndo::Yes) UndoAddSplit(e);
    if (!options.display) return true;
    const Redraw redraw = repaintAll ? Redraw::Whole : viewScrolls ? Redraw::SplitScrolled : Redraw::Split;
    return Redisplay(e, before, redraw, FmtCaretMode::Around);
}

bool EditInsertNumberedLine(Engine& e, RecordUndo undo) {
    EngineRecord& rec = e.rec;
    uint16_t flags = 0;
    PageHandle tabs = NullPageHandle;
    uint8_t kind = 0, level = 0;
    {
        LineWalker walk(e, rec.CaretLineRef);
        if (!walk) return false;
        const bool caretProtected = ProtectedFor(rec, *walk);
        if (caretProtected) {
            LineWalker previous(e, rec.CaretLineRef);
            if (!previous.Prev() || ProtectedFor(rec, *previous)) {
                MessageBeep(0);
                return true;
            }
        }
        flags = static_cast<uint16_t>(walk->flags & (Bit(LineFlag::AlignMask) | Bit(LineFlag::SpacingMask)));
        if (HasFlag(*walk, LineFlag::HardEnd)) flags |= Bit(LineFlag::HardEnd);
        flags |= Bit(LineFlag::Displayed);
        if (HasFlag(*walk, LineFlag::Tabs) && TabTableDup(e.store, walk->tabTable, tabs))
            flags |= Bit(LineFlag::Tabs);
        kind = walk->outlineKind;
        level = walk->outlineLevel;
    }
    if (undo == RecordUndo::Yes) UndoAddNumberedSplit(e);
    SelClear(e, false);
    if (!MarkChanged(e)) return true;
    LineRef added = rec.CaretLineRef;
    if (!LineInsertNew(e, added, tabs, flags, false)) {
        if (tabs) e.store.Free(tabs);
        return false;
    }
    rec.CaretLineRef = added;  // the new line is counted already
    {
        auto line = LockLine(e, added);
        if (!line) return false;
        switch (kind) {
            case 0:
                line->outlineKind = 0, line->outlineLevel = 0;
                break;
            case OUTLINE_HEADING:
            case OUTLINE_HEADING6:
                if (level >= 1)
                    line->outlineKind = 2, line->outlineLevel = static_cast<uint8_t>(level - 1);
                else
                    line->outlineKind = 0, line->outlineLevel = 0;
                break;
            case 8:
                line->outlineKind = 0, line->outlineLevel = level;
                break;
            default:
                line->outlineKind = 2, line->outlineLevel = level;
                break;
        }
        rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, *line));
        rec.CaretColumn = LayoutXToColumn(e, added, *line, rec.CaretX, false);
        RunGetCaretAttributes(e, *line, added, true, false);
    }
    UpdateCaretX(e);
    if (rec.States.Has(State::Redraw)) {
        ViewRepaint(e, false);
        NotifyStateHook(e);
        ScrollSyncVert(e);
        CaretUpdate(e);
    }
    return true;
}

bool EditInsertBytes(Engine& e, const uint8_t* bytes, uint16_t count, uint16_t runType) {
    EngineRecord& rec = e.rec;
    if (!MarkChanged(e)) return true;
    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return false;
    const uint16_t column = std::min(rec.CaretColumn, EndColumn(rec.CaretLineRef, *line));
    rec.CaretColumn = column;
    if (count > 0 && !InsertLineBytes(e, *line, column, bytes, count)) return false;
    rec.CaretRunType = runType;
    if (!RunInsertAttr(e, *line, count)) return false;
    rec.CaretColumn = static_cast<uint16_t>(column + count);
    return true;
}

}  // namespace kvrtc
