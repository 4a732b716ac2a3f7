// Deleting the byte or object after or before the caret, the selection, and cutting it.
#include <algorithm>
#include <cstring>
#include <optional>

#include "base/wait_cursor.h"
#include "engine/clipboard.h"
#include "engine/edit_lines.h"
#include "engine/edit_text.h"
#include "engine/notify.h"
#include "engine/selection_commands.h"
#include "engine/undo_history.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_update.h"
#include "layout/line_fit.h"
#include "layout/line_height.h"
#include "layout/scroll.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "objects/object_insert.h"
#include "state/caret_clamp.h"
#include "state/state_hooks.h"
#include "store/caret_attributes.h"
#include "store/doc_settings.h"
#include "store/field_at_line_start.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/line_walk.h"
#include "store/page_store.h"
#include "store/style_runs.h"
#include "store/tab_table.h"

namespace kvrtc {

using namespace edit;

namespace {

// The first span marker `marker` under a TAB run of its own in [from, to) of the line.
std::optional<uint16_t> FindSpanMarker(Engine& e, const LineRecord& line, uint8_t marker, uint16_t from,
                                       uint16_t to) {
    const TextLock text = LockLineText(e, line);
    if (!text) return std::nullopt;
    to = static_cast<uint16_t>(std::min<size_t>(to, text.size()));
    uint32_t start = 0;
    for (RunWalker run(e, line); run && start < to; run.Next()) {
        if (run->type == RUN_TAB && run->length > 0 && start >= from && text[start] == marker)
            return static_cast<uint16_t>(start);
        start += run->length;
    }
    return std::nullopt;
}

// The end of a span's part that begins after `open`: its closing marker, or the line's end.
uint16_t SpanPartEnd(Engine& e, LineRef ref, const LineRecord& line, uint16_t open) {
    const uint16_t end = EndColumn(ref, line);
    return FindSpanMarker(e, line, MARK_SPANCLOSE, static_cast<uint16_t>(open + 1), end).value_or(end);
}

// A line left holding nothing but its two span markers goes.
void RemoveEmptiedSpanLine(Engine& e, LineRef ref) {
    EngineRecord& rec = e.rec;
    LineRef successor{};
    {
        auto line = LockLine(e, ref);
        if (!line || ref == LastLineRef || line->usedLen != 2) return;
        successor = line->Next();
    }
    bool pageBreak = false;
    const int removed = LineRemoveRecord(e.doc, e.store, successor, pageBreak);
    rec.DocHeight = WrappingAdd(rec.DocHeight, -removed);
    if (rec.LineCount > 0) --rec.LineCount;
    if (pageBreak && rec.PageCount > 0) --rec.PageCount;
}

void TakeParagraphEnd(LineRecord& line) {
    SetFlag(line, LineFlag::HardEnd, true);
    SetFlag(line, LineFlag::LineBreak, false);
}

// Delete before the closing marker of a span continued on the next line: the next line's
// part of the span comes up in front of the marker.
bool PullSpanUp(Engine& e, const Before& before) {
    EngineRecord& rec = e.rec;
    LineRef nextRef{};
    uint16_t open = 0;
    uint16_t close = 0;
    {
        auto line = LockLine(e, rec.CaretLineRef);
        if (!line || rec.CaretLineRef == LastLineRef) return static_cast<bool>(line);
        nextRef = line->Next();
        auto next = LockLine(e, nextRef);
        if (!next || next->usedLen == 0) return static_cast<bool>(next);
        const auto found = FindSpanMarker(e, *next, MARK_SPANOPEN, 0, EndColumn(nextRef, *next));
        if (!found) return true;
        open = *found;
        close = SpanPartEnd(e, nextRef, *next, open);
        if (uint32_t{line->usedLen} + (close - open - 1) >= LineByteLimit) {
            MessageBeep(0);
            return true;
        }
    }
    if (!MarkChanged(e)) return true;
    {
        auto line = LockLine(e, rec.CaretLineRef);
        auto next = LockLine(e, nextRef);
        if (!line || !next) return false;
        if (rec.CaretColumn == open + 1u)
            line->flags = next->flags;
        else if (HasFlag(*next, LineFlag::HardEnd))
            TakeParagraphEnd(*line);
    }
    // Columns of the older records no longer fit the lines.
    UndoClear(e);
    const uint16_t count = static_cast<uint16_t>(close - open - 1);
    if (!MoveLineBytes(e, nextRef, static_cast<uint16_t>(open + 1), count, rec.CaretLineRef, rec.CaretColumn))
        return false;
    if (open == 0) RemoveEmptiedSpanLine(e, nextRef);
    ReadAttributes(e);
    return Redisplay(e, before, Redraw::ToEnd, FmtCaretMode::Around);
}

// Backspace after the opening marker of a span's continued part: the part goes up into the
// previous line, in front of its closing marker, and the caret with it.
bool PushSpanPartUp(Engine& e, const Before& before) {
    EngineRecord& rec = e.rec;
    const LineRef lineRef = rec.CaretLineRef;
    LineRef upperRef{};
    uint16_t close = 0;
    uint16_t partEnd = 0;
    int upperHeight = 0;
    {
        auto line = LockLine(e, lineRef);
        if (!line || line->Prev() == LastLineRef) return static_cast<bool>(line);
        upperRef = line->Prev();
        auto upper = LockLine(e, upperRef);
        if (!upper) return false;
        if (ProtectedFor(rec, *upper)) {
            MessageBeep(0);
            return true;
        }
        if (upper->usedLen == 0) return true;
        const auto found = FindSpanMarker(e, *upper, MARK_SPANCLOSE, 0, EndColumn(upperRef, *upper));
        if (!found) return true;
        close = *found;
        partEnd = SpanPartEnd(e, lineRef, *line, static_cast<uint16_t>(rec.CaretColumn - 1));
        if (uint32_t{upper->usedLen} + (partEnd - rec.CaretColumn) >= LineByteLimit) {
            MessageBeep(0);
            return true;
        }
        upperHeight = upper->Height();
    }
    if (!MarkChanged(e)) return true;
    {
        auto line = LockLine(e, lineRef);
        auto upper = LockLine(e, upperRef);
        if (!line || !upper) return false;
        if (HasFlag(*line, LineFlag::HardEnd)) TakeParagraphEnd(*upper);
    }
    UndoClear(e);
    const uint16_t from = rec.CaretColumn;
    if (!MoveLineBytes(e, lineRef, from, static_cast<uint16_t>(partEnd - from), upperRef, close))
        return false;
    rec.CaretLineRef = upperRef;
    rec.CaretColumn = close;
    if (rec.CaretLine > 0) --rec.CaretLine;
    // The caret's line top rises; the page-view origin moves the other way.
    if (rec.CaretY >= upperHeight) {
        rec.CaretY = static_cast<int16_t>(rec.CaretY - upperHeight);
        rec.CaretDocY = WrappingAdd(rec.CaretDocY, upperHeight);
    } else {
        rec.ViewTopY = WrappingAdd(rec.ViewTopY, rec.CaretY - upperHeight);
        rec.CaretY = 0;
    }
    if (from == 1) RemoveEmptiedSpanLine(e, lineRef);
    ReadAttributes(e);
    return Redisplay(e, before, Redraw::ToEnd, FmtCaretMode::Around);
}

// By the Shift rule a picture that Delete or Backspace removes goes to the clipboard too:
// with Shift up while cut-on-replace is off, or Shift down while it is on.
void PictureShiftRule(Engine& e) {
    EngineRecord& rec = e.rec;
    if ((GetKeyState(VK_SHIFT) < 0) != rec.Modes.Has(Mode::CutOnReplace)) return;
    rec.CaretRunType = RUN_PICTURE;
    ClipCopyToClipboard(e);
}

// The history's copy of the picture at the caret, before it goes.
void OfferPictureUndo(Engine& e, bool backward) {
    const auto at = PictureAtCaret(e);
    if (!at) return;
    PictureObject picture{};
    {
        const PageLock lock = LockBlock(e.store, at->record);
        if (!lock || lock.Size() < sizeof picture) return;
        std::memcpy(&picture, lock.Data(), sizeof picture);
    }
    UndoAddPicture(e, picture, backward);
}

}  // namespace

bool EditDeleteChar(Engine& e, RecordUndo undo) {
    EngineRecord& rec = e.rec;
    const Before before(rec);
    bool joined = false;
    {
        auto line = LockLine(e, rec.CaretLineRef);
        if (!line) return false;
        if (ProtectedFor(rec, *line)) {
            MessageBeep(0);
            return true;
        }
        const uint16_t end = EndColumn(rec.CaretLineRef, *line);
        if (rec.CaretColumn < end) {
            const uint16_t type = RunTypeAt(e, *line, rec.CaretColumn);
            if (type == RUN_PICTURE) {
                line.Release();
                PictureShiftRule(e);
                if (rec.WindowGone || !MarkChanged(e)) return true;
                return EditDeleteObject(e, undo, false);
            }
            // Fields, frames and embedded objects are not deleted by a key.
            if (type >= RUN_SEGMENT) return true;
            const uint8_t byte = ByteAt(e, *line, rec.CaretColumn);
            if (type == RUN_TAB && byte == MARK_SPANOPEN) return true;
            if (type == RUN_TAB && byte == MARK_SPANCLOSE) {
                line.Release();
                return PullSpanUp(e, before);
            }
            line.Release();
            if (!MarkChanged(e)) return true;
            if (undo == RecordUndo::Yes) UndoAddDeleteChar(e, byte);
            line = LockLine(e, rec.CaretLineRef);
            if (!line) return false;
            if (!RemoveLineBytes(e, *line, rec.CaretColumn, 1)) return false;
            if (!RunAdjustLengths(e, *line, rec.CaretColumn, -1, true)) return false;
            RunGetCaretAttributes(e, *line, rec.CaretLineRef, true, false);
        } else if (rec.CaretLineRef == LastLineRef) {
            return true;
        } else {
            const LineRef nextRef = line->Next();
            auto next = LockLine(e, nextRef);
            if (!next) return false;
            const uint16_t pad =
                rec.CaretColumn > line->usedLen && next->usedLen > 0 ? rec.CaretColumn - line->usedLen : 0;
            if (uint32_t{line->usedLen} + pad + next->usedLen >= LineByteLimit) {
                MessageBeep(0);
                return true;
            }
            const JoinedEnd ends{line->flags, next->flags, pad};
            const bool endedPage = EndsPage(*line);
            line.Release();
            next.Release();
            if (!MarkChanged(e)) return true;
            if (endedPage && rec.PageCount > 0) --rec.PageCount;
            if (undo == RecordUndo::Yes) UndoAddJoin(e, false, ends);
            if (!JoinInto(e, rec.CaretLineRef, nextRef, pad)) return false;
            rec.CaretLineRef = nextRef;
            joined = true;
        }
    }
    return Redisplay(e, before, joined ? Redraw::ToEnd : Redraw::Line, FmtCaretMode::Around);
}

bool EditBackspace(Engine& e, RecordUndo undo) {
    EngineRecord& rec = e.rec;
    const Before before(rec);
    bool joined = false;
    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return false;
    if (ProtectedFor(rec, *line)) {
        MessageBeep(0);
        return true;
    }
    const uint16_t end = EndColumn(rec.CaretLineRef, *line);
    if (rec.CaretColumn > 0) {
        if (rec.CaretColumn > end) {
            // Beyond the end of the line only the caret moves.
            line.Release();
            if (!MarkChanged(e)) return true;
            --rec.CaretColumn;
            return Redisplay(e, before, Redraw::Line, FmtCaretMode::Around);
        }
        const uint16_t at = static_cast<uint16_t>(rec.CaretColumn - 1);
        const uint16_t type = RunTypeAt(e, *line, at);
        if (type == RUN_PICTURE) {
            line.Release();
            rec.CaretColumn = at;
            PictureShiftRule(e);
            if (rec.WindowGone || !MarkChanged(e)) return true;
            return EditDeleteObject(e, undo, true);
        }
        if (type >= RUN_SEGMENT) return true;
        const uint8_t byte = ByteAt(e, *line, at);
        if (type == RUN_TAB && byte == MARK_SPANOPEN) {
            line.Release();
            return PushSpanPartUp(e, before);
        }
        line.Release();
        if (!MarkChanged(e)) return true;
        if (undo == RecordUndo::Yes) UndoAddBackspace(e, byte);
        line = LockLine(e, rec.CaretLineRef);
        if (!line) return false;
        if (!RemoveLineBytes(e, *line, at, 1)) return false;
        rec.CaretColumn = at;
        if (!RunAdjustLengths(e, *line, at, -1, true)) return false;
        RunGetCaretAttributes(e, *line, rec.CaretLineRef, true, false);
        line.Release();
        return Redisplay(e, before, Redraw::Line, FmtCaretMode::Around);
    }
    if (line->Prev() == LastLineRef) return true;  // the start of the document
    const LineRef upperRef = line->Prev();
    auto upper = LockLine(e, upperRef);
    if (!upper) return false;
    if (ProtectedFor(rec, *upper)) {
        MessageBeep(0);
        return true;
    }
    if (uint32_t{upper->usedLen} + line->usedLen >= LineByteLimit) {
        MessageBeep(0);
        return true;
    }
    const JoinedEnd ends{upper->flags, line->flags, 0};
    upper.Release();
    line.Release();
    if (!MarkChanged(e)) return true;
    line = LockLine(e, rec.CaretLineRef);
    upper = LockLine(e, upperRef);
    if (!line || !upper) return false;
    if (EndsPage(*upper) && rec.CaretPage > 0) --rec.CaretPage;
    if (HasFlag(*upper, LineFlag::Tabs) && !HasFlag(*line, LineFlag::Tabs)) {
        line->tabTable = upper->tabTable;
        SetFlag(*line, LineFlag::Tabs, true);
    }
    if (HasFlag(*upper, LineFlag::PageBreak)) {
        if (EndsPage(*line) && rec.PageCount > 0) --rec.PageCount;
        SetFlag(*line, LineFlag::SoftPageBreak, false);
        SetFlag(*line, LineFlag::PageBreak, true);
    } else if (HasFlag(*upper, LineFlag::SoftPageBreak) && rec.PageCount > 0) {
        --rec.PageCount;
    }
    const int upperHeight = upper->Height();
    rec.CaretColumn = upper->usedLen;
    upper.Release();
    line.Release();
    if (undo == RecordUndo::Yes) UndoAddJoin(e, true, ends);
    if (!JoinInto(e, upperRef, rec.CaretLineRef, 0)) return false;
    joined = true;
    if (rec.CaretLine > 0) --rec.CaretLine;
    const int row = rec.CaretY - upperHeight;
    if (rec.CaretLine == 0) {
        rec.CaretY = 0;
        rec.ViewTopY = {};
        rec.CaretDocY = {};
    } else if (row < 0) {
        rec.ViewTopY = WrappingAdd(rec.ViewTopY, row);
        rec.CaretY = 0;
    } else {
        rec.CaretY = static_cast<int16_t>(row);
        rec.CaretDocY = WrappingAdd(rec.CaretDocY, upperHeight);
    }
    return Redisplay(e, before, joined ? Redraw::ToEnd : Redraw::Line, FmtCaretMode::Around);
}

bool EditDeleteObject(Engine& e, RecordUndo undo, bool backward) {
    EngineRecord& rec = e.rec;
    const Before before(rec);
    {
        auto line = LockLine(e, rec.CaretLineRef);
        if (!line) return false;
        if (ProtectedFor(rec, *line)) {
            MessageBeep(0);
            return true;
        }
        if (rec.CaretColumn >= EndColumn(rec.CaretLineRef, *line)) return true;
        const uint16_t type = RunTypeAt(e, *line, rec.CaretColumn);
        if (type < RUN_SEGMENT) return true;
        line.Release();
        if (!MarkChanged(e)) return true;
        // Other objects go without a record; older records would then misplace their text.
        if (type == RUN_PICTURE && undo == RecordUndo::Yes)
            OfferPictureUndo(e, backward);
        else
            UndoClear(e);
        line = LockLine(e, rec.CaretLineRef);
        if (!line) return false;
        if (!RemoveLineBytes(e, *line, rec.CaretColumn, 1)) return false;
        if (!RunAdjustLengths(e, *line, rec.CaretColumn, -1, true)) return false;
        RunGetCaretAttributes(e, *line, rec.CaretLineRef, true, false);
    }
    return Redisplay(e, before, Redraw::Line, FmtCaretMode::Around);
}

namespace {

struct RangeLines {
    TextPos start;
    TextPos end;
    LineRef startRef{};
    LineRef endRef{};
    int32_t startRow = 0;    // the start line's top relative to the view
    int32_t startPages = 0;  // page ends from the caret line to the start line
};

// Finds both lines of a range by stepping from the caret line, hidden lines included.
bool LocateRange(Engine& e, const SelectionRange& range, RangeLines& out) {
    EngineRecord& rec = e.rec;
    out.start = range.Start();
    out.end = range.End();
    CountStep step;
    const int32_t toStart = static_cast<int32_t>(int64_t{out.start.line} - rec.CaretLine);
    if (PosStepLineCount(e, toStart, step, true) != toStart) return false;
    out.startRef = step.line;
    out.startRow = static_cast<int32_t>(rec.CaretY + step.height.value);
    out.startPages = step.pages;
    CountStep across;
    const int32_t span = static_cast<int32_t>(out.end.line - out.start.line);
    if (PosStepLineCount(e, out.startRef, span, across, true) != span) return false;
    out.endRef = across.line;
    return true;
}

enum class RangeCheck { Delete, Refused, RefusedWithBeep };

// Whether the range may go, and the first protected line strictly inside it, which ends
// the deletion there.
RangeCheck CheckRange(Engine& e, const RangeLines& r, bool highlight, std::optional<uint32_t>& stopAt) {
    const EngineRecord& rec = e.rec;
    stopAt.reset();
    if (highlight) return RangeCheck::Delete;
    LineWalker walk(e, r.startRef);
    if (!walk) return RangeCheck::Refused;
    if (r.start.line == r.end.line) {
        if (ProtectedFor(rec, *walk)) return RangeCheck::Refused;
        if (HeadingRefuses(rec, *walk)) return RangeCheck::RefusedWithBeep;
        return RangeCheck::Delete;
    }
    if (ProtectedFor(rec, *walk)) return RangeCheck::Refused;
    for (uint32_t number = r.start.line + 1; number <= r.end.line; ++number) {
        if (!walk.Next()) return RangeCheck::Refused;
        if (!ProtectedFor(rec, *walk)) continue;
        if (number == r.end.line) return RangeCheck::Refused;
        stopAt = number;
        break;
    }
    return RangeCheck::Delete;
}

// The stretch a stopped deletion removes: from the start to the end of the line before
// the protected one, or, from column 0, up to the protected line itself.
bool StoppedEnd(Engine& e, const RangeLines& r, uint32_t stop, TextPos& end, LineRef& endRef) {
    CountStep step;
    const int32_t count = static_cast<int32_t>(stop - r.start.line);
    if (PosStepLineCount(e, r.startRef, count, step, true) != count) return false;
    if (r.start.column == 0) {
        end = {0, stop};
        endRef = step.line;
        return true;
    }
    LineWalker walk(e, step.line);
    if (!walk || !walk.Prev()) return false;
    end = {EndColumn(walk.Ref(), *walk), stop - 1};
    endRef = walk.Ref();
    return true;
}

// Removes columns [from, to) of one line with their runs.
bool RemoveColumns(Engine& e, LineRef ref, uint16_t from, uint16_t to) {
    auto line = LockLine(e, ref);
    if (!line) return false;
    const uint16_t end = EndColumn(ref, *line);
    from = std::min(from, end);
    to = std::min(to, end);
    if (to <= from) return true;
    const uint16_t count = static_cast<uint16_t>(to - from);
    if (!RemoveLineBytes(e, *line, from, count)) return false;
    return RunAdjustLengths(e, *line, from, static_cast<int16_t>(-count), true);
}

// Removes the lines strictly between `upper` and `lower`, counting the pages they end.
bool RemoveLinesBetween(Engine& e, LineRef upper, LineRef lower) {
    EngineRecord& rec = e.rec;
    for (;;) {
        LineRef previous;
        {
            auto line = LockLine(e, lower);
            if (!line) return false;
            previous = line->Prev();
        }
        if (previous == upper) return true;
        bool pageBreak = false;
        const int height = LineRemoveRecord(e.doc, e.store, lower, pageBreak);
        rec.DocHeight = WrappingAdd(rec.DocHeight, -height);
        if (pageBreak && rec.PageCount > 0) --rec.PageCount;
        if (rec.LineCount > 0) --rec.LineCount;
    }
}

// Whether the line that a deletion across lines leaves, the start's head joined to the
// end's tail, still fits in a line's text block. A stopped deletion from mid-line keeps the
// two lines apart.
bool JoinFits(Engine& e, const RangeLines& r, bool stopped) {
    if (r.start.line == r.end.line || (stopped && r.start.column > 0)) return true;
    auto end = LockLine(e, r.endRef);
    if (!end) return false;
    const uint32_t tail = end->usedLen > r.end.column ? end->usedLen - r.end.column : 0;
    return uint32_t{r.start.column} + tail < LineByteLimit;
}

// Typing of run type 2 carries the start's tab stops into the joined line, unless the
// start is a plain paragraph that opens a marked span. The rest of the joined line's
// paragraph follows it to the copy, so that the paragraph keeps one table.
void TakeStartTabs(Engine& e, LineRef endRef, const LineRecord& start, LineRecord& end) {
    if (start.outlineKind == 0 && start.usedLen > 0 && ByteAt(e, start, 0) == MARK_SPANOPEN) return;
    PageHandle old = NullPageHandle;
    if (HasFlag(end, LineFlag::Tabs)) old = end.tabTable;  // a packed field: read, not bound
    PageHandle copy = NullPageHandle;
    const bool made = HasFlag(start, LineFlag::Tabs) && TabTableDup(e.store, start.tabTable, copy);
    end.tabTable = copy;
    SetFlag(end, LineFlag::Tabs, made);
    if (endRef != LastLineRef && !EndsParagraph(end.flags)) {
        for (LineWalker walk(e, end.Next()); walk; walk.Next()) {
            if (walk->tabTable == old) {
                walk->tabTable = copy;
                SetFlag(*walk, LineFlag::Tabs, made);
            }
            if (EndsParagraph(walk->flags) || walk.IsLast()) break;
        }
    }
    if (old != NullPageHandle && !TabTableInUse(e.doc, e.store, old)) e.store.Free(old);
}

// The caret column after a deletion across lines: a field without width at the start of
// the joined line is stepped over, as a caret placed there would be.
uint16_t JoinedCaretColumn(Engine& e, const RangeLines& r, bool joined) {
    if (!joined || r.start.column != 0) return r.start.column;
    auto line = LockLine(e, e.rec.CaretLineRef);
    return line && FieldIsZeroWidth(e, *line) ? uint16_t{1} : uint16_t{0};
}

ParagraphLook LookOf(const LineRecord& line) {
    const auto flags = Flags<LineFlag>::FromWord(line.flags);
    return {static_cast<uint8_t>(flags.Field(LineFlag::AlignMask)),
            static_cast<uint8_t>(flags.Field(LineFlag::SpacingMask))};
}

// The format of the paragraph of line `number`, found by stepping from the caret line.
ParagraphLook LookOfLine(Engine& e, uint32_t number) {
    CountStep step;
    const int32_t count = static_cast<int32_t>(int64_t{number} - e.rec.CaretLine);
    if (PosStepLineCount(e, count, step, true) != count) return {};
    auto line = LockLine(e, step.line);
    return line ? LookOf(*line) : ParagraphLook{};
}

// Deletes one range that was found deletable; the caret goes to its start.
bool DeleteRange(Engine& e, const RangeLines& r, bool highlight, bool stopped) {
    EngineRecord& rec = e.rec;
    rec.CaretPage = static_cast<uint16_t>(std::max<int32_t>(0, int32_t{rec.CaretPage} + r.startPages));
    if (r.start.line == r.end.line) {
        if (!RemoveColumns(e, r.startRef, r.start.column, r.end.column)) return false;
        rec.CaretLineRef = r.startRef;
    } else if (stopped && r.start.column > 0) {
        // The start keeps its text before the range and ends its paragraph there.
        if (!RemoveColumns(e, r.startRef, r.start.column, 0xFFFF)) return false;
        if (!RemoveLinesBetween(e, r.startRef, r.endRef)) return false;
        {
            auto start = LockLine(e, r.startRef);
            auto end = LockLine(e, r.endRef);
            if (!start || !end) return false;
            SetFlag(*start, LineFlag::HardEnd, true);
            SetFlag(*start, LineFlag::LineBreak, false);
        }
        // The line that ended the stretch goes too; the protected line follows the start.
        LineRef after;
        {
            auto end = LockLine(e, r.endRef);
            if (!end) return false;
            after = end->Next();
        }
        bool pageBreak = false;
        if (r.endRef != r.startRef) {
            const int height = LineRemoveRecord(e.doc, e.store, after, pageBreak);
            rec.DocHeight = WrappingAdd(rec.DocHeight, -height);
            if (pageBreak && rec.PageCount > 0) --rec.PageCount;
            if (rec.LineCount > 0) --rec.LineCount;
        }
        rec.CaretLineRef = r.startRef;
    } else {
        if (!RemoveColumns(e, r.endRef, 0, r.end.column)) return false;
        if (!RemoveColumns(e, r.startRef, r.start.column, 0xFFFF)) return false;
        if (!RemoveLinesBetween(e, r.startRef, r.endRef)) return false;
        uint16_t kept = 0;
        {
            auto start = LockLine(e, r.startRef);
            auto end = LockLine(e, r.endRef);
            if (!start || !end) return false;
            kept = start->usedLen;
            if (!highlight && (end->outlineKind == 0 || end->outlineKind == 2)) {
                end->outlineKind = start->outlineKind;
                end->outlineLevel = start->outlineLevel;
                if (HasFlag(*start, LineFlag::ExtraData) && !HasFlag(*end, LineFlag::ExtraData)) {
                    end->extraData = start->extraData;
                    start->extraData = NullPageHandle;
                    SetFlag(*start, LineFlag::ExtraData, false);
                    SetFlag(*end, LineFlag::ExtraData, true);
                }
            }
            if (rec.CaretRunType == RUN_TEXT2) TakeStartTabs(e, r.endRef, *start, *end);
            SetFlag(*end, LineFlag::Displayed, true);
        }
        if (kept > 0 && !TextLineMoveHead(e, r.endRef, r.startRef, 0, 0, kept)) return false;
        bool pageBreak = false;
        const int height = LineRemoveRecord(e.doc, e.store, r.endRef, pageBreak);
        rec.DocHeight = WrappingAdd(rec.DocHeight, -height);
        if (pageBreak && rec.PageCount > 0) --rec.PageCount;
        if (rec.LineCount > 0) --rec.LineCount;
        auto end = LockLine(e, r.endRef);
        if (!end) return false;
        rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, *end));
        rec.CaretLineRef = r.endRef;
    }
    rec.CaretLine = r.start.line;
    rec.CaretColumn = JoinedCaretColumn(e, r, r.start.line != r.end.line && !(stopped && r.start.column > 0));
    if (r.start.line == 0) {
        rec.CaretY = 0;
        rec.ViewTopY = {};
        rec.CaretDocY = {};
    } else if (r.startRow < 0) {
        rec.ViewTopY = WrappingAdd(rec.ViewTopY, r.startRow);
        rec.CaretY = 0;
    } else {
        rec.CaretY = static_cast<int16_t>(std::min<int32_t>(r.startRow, INT16_MAX));
    }
    return true;
}

// The removed stretch, copied for the history while the selection still names it.
bool RecordDeletion(Engine& e, const RangeLines& r, const TextPos& end, bool highlight) {
    const TextPos start = r.start;
    SelectionRange& sel = e.sel;
    const TextPos first = sel.first, second = sel.second;
    const bool had = e.rec.States.Has(State::HasSelection);
    sel.first = start;
    sel.second = end;
    ClipBlocks blocks;
    ClipWanted wanted;
    wanted.endHighlight = false;
    const bool copied = ClipCopySelection(e, wanted, blocks);
    sel.first = first;
    sel.second = second;
    e.rec.States.Set(State::HasSelection, had);
    if (!copied) return false;
    ParagraphLook look;
    if (auto line = LockLine(e, r.startRef)) look = LookOf(*line);
    UndoAddDeleteSelection(e, {blocks.native, blocks.text, start, end, highlight, look}, false);
    return true;
}

}  // namespace

bool EditDeleteSelection(Engine& e, bool report, RecordUndo undo, bool& vetoed, bool* stopped) {
    EngineRecord& rec = e.rec;
    vetoed = false;
    if (stopped) *stopped = false;
    std::optional<WaitCursor> wait;
    if (!rec.States.Has(State::FormMode)) wait.emplace();
    const uint8_t style = rec.CaretStyle, color = rec.CaretColor;
    const int16_t font = rec.CaretFont;
    const bool highlight = rec.States.Has(State::HighlightFlag);
    const uint32_t serial = rec.DocumentSerial;
    if (highlight && NotifyParent(e.hwnd, rec, VXN_QUERYDELETESEL, 0, 0) == 1) {
        vetoed = true;
        return true;
    }
    if (rec.WindowGone || rec.DocumentSerial != serial) return true;
    const bool several = e.sel.more != nullptr;
    for (;;) {
        if (!MarkChanged(e)) return true;
        RangeLines r;
        if (!LocateRange(e, e.sel, r)) return false;
        std::optional<uint32_t> stop;
        const RangeCheck check = CheckRange(e, r, highlight, stop);
        if (check != RangeCheck::Delete) {
            if (check == RangeCheck::RefusedWithBeep) MessageBeep(0);
            vetoed = true;
            return true;
        }
        TextPos end = r.end;
        if (stop && !StoppedEnd(e, r, *stop, end, r.endRef)) return false;
        r.end = end;
        if (!JoinFits(e, r, stop.has_value())) {
            MessageBeep(0);
            vetoed = true;
            return true;
        }
        // Only what is removed is recorded; further ranges would shift each other's
        // positions, so a selection of several ranges empties the history instead.
        if (undo == RecordUndo::Yes && UndoWanted(e) && (several || !RecordDeletion(e, r, end, highlight)))
            UndoClear(e);
        if (!DeleteRange(e, r, highlight, stop.has_value())) return false;
        if (stop && stopped) *stopped = true;
        if (stop || !e.sel.more) break;
        // The next range moves up by this one's span, then takes its place.
        SelRangesShiftUp(e.sel);
        std::unique_ptr<SelectionRange> next = std::move(e.sel.more);
        e.sel.first = next->first;
        e.sel.second = next->second;
        e.sel.more = std::move(next->more);
    }
    SelClear(e, false);
    rec.CaretStyle = style;
    rec.CaretColor = color;
    rec.CaretFont = font;

    if (rec.Options.Has(Option::WordWrap)) {
        if (FmtReformatCaret(e, FmtCaretMode::Paragraph) == FmtFailed) return false;
    }
    rec.CaretStyle = style;
    rec.CaretColor = color;
    rec.CaretFont = font;
    LayoutMarkReflow(rec, rec.CaretLine, rec.CaretPage, rec.CaretLineRef);
    UpdateCaretX(e);
    KeepCaretRowInView(e);
    CaretClampX(rec);
    ViewCalcPageOrigin(e);
    if (rec.States.Has(State::Redraw)) {
        ViewRepaint(e, false);
        NotifyStateHook(e);
        ScrollSyncVert(e);
        ViewUpdateStatusLine(e);
        CaretUpdate(e);
    }
    if (report && highlight && !rec.WindowGone) NotifyParent(e.hwnd, rec, VXN_SELDELETED, 0, 0);
    return true;
}

bool EditCut(Engine& e, RecordUndo undo) {
    EngineRecord& rec = e.rec;
    if (rec.Modes.Has(Mode::DisplayOnly)) return true;
    const int16_t caretY = rec.CaretY;
    std::optional<WaitCursor> wait;
    if (!rec.States.Has(State::FormMode)) wait.emplace();
    const bool redraw = rec.States.Has(State::Redraw);
    rec.States.Clear(State::Redraw);
    // Painting comes back however the cut ends.
    struct RestoreRedraw {
        Engine& e;
        bool on;
        ~RestoreRedraw() {
            if (e.rec.WindowGone) return;
            e.rec.States.Set(State::Redraw, on);
            if (!on) return;
            ViewRepaint(e, false);
            NotifyStateHook(e);
            ScrollSyncVert(e);
            ViewUpdateStatusLine(e);
            CaretUpdate(e);
        }
    } restore{e, redraw};

    const bool picture = rec.CaretRunType == RUN_PICTURE && !rec.States.Has(State::HasSelection);
    ClipBlocks blocks;
    ClipWanted wanted;
    wanted.pictures = picture;
    wanted.endHighlight = false;
    const TextPos first = e.sel.first, second = e.sel.second;
    const bool highlight = rec.States.Has(State::HighlightFlag);
    const ParagraphLook startLook = LookOfLine(e, e.sel.Start().line);
    if (!ClipCopySelection(e, wanted, blocks)) return false;
    if (picture) {
        if (!ClipPutFormats(e, blocks)) {
            NotifyParent(e.hwnd, rec, VXN_FAILED);
            return true;
        }
        return EditDeleteObject(e, undo, false);
    }
    // Text that the clipboard would not take stays where it is.
    const bool clipboardFree = static_cast<bool>(OpenedClipboard(e.hwnd));
    if (!clipboardFree) {
        ClipFreeBlocks(blocks);
        NotifyParent(e.hwnd, rec, VXN_FAILED);
        return true;
    }
    bool vetoed = false, stopped = false;
    if (!EditDeleteSelection(e, true, RecordUndo::No, vetoed, &stopped)) {
        ClipPutFormats(e, blocks);
        return false;
    }
    if (vetoed) {
        ClipFreeBlocks(blocks);
        return true;
    }
    // A protected line that stopped the cut kept part of the selection, which the record
    // of the whole would insert a second time.
    if (undo == RecordUndo::Yes) {
        if (stopped)
            UndoClear(e);
        else
            UndoAddCut(e, {blocks.native, blocks.text, first, second, highlight, startLook}, caretY);
    }
    if (!ClipPutFormats(e, blocks)) NotifyParent(e.hwnd, rec, VXN_FAILED);
    return true;
}

}  // namespace kvrtc
