#include "engine/edit_lines.h"

#include <algorithm>
#include <cstring>

#include "engine/notify.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/caret_update.h"
#include "layout/form_window_fit.h"
#include "layout/line_fit.h"
#include "layout/line_height.h"
#include "layout/scroll.h"
#include "layout/scroll_bars.h"
#include "layout/scroll_view.h"
#include "state/caret_clamp.h"
#include "state/state_hooks.h"
#include "store/caret_attributes.h"
#include "store/char_format.h"
#include "store/doc_settings.h"
#include "store/line_access.h"
#include "store/line_level.h"
#include "store/line_pool.h"
#include "store/line_text.h"
#include "store/style_runs.h"

namespace kvrtc::edit {

void SetFlag(LineRecord& line, LineFlag flag, bool on) {
    line.flags = static_cast<uint16_t>(on ? line.flags | Bit(flag) : line.flags & ~Bit(flag));
}

bool ProtectedFor(const EngineRecord& rec, const LineRecord& line) {
    return HasFlag(line, LineFlag::Protected) && !rec.Modes.Has(Mode::ProtectedEditable);
}

// Headings take typed text only inside a span.
bool HeadingRefuses(const EngineRecord& rec, const LineRecord& line) {
    return (line.outlineKind == OUTLINE_HEADING || line.outlineKind == OUTLINE_HEADING6) &&
           rec.CaretRunType != RUN_TEXT2;
}

bool EndsParagraph(uint16_t flags) {
    return (flags & Bit(LineFlag::HardEnd)) != 0 && (flags & Bit(LineFlag::LineBreak)) == 0;
}

// Typed and inserted text is text, of the span kind where the caret stands in a span.
uint16_t TypedRunType(const EngineRecord& rec) {
    return rec.CaretRunType == RUN_TEXT2 ? RUN_TEXT2 : RUN_TEXT;
}

bool EndsPage(const LineRecord& line) {
    return HasFlag(line, LineFlag::PageBreak) || HasFlag(line, LineFlag::SoftPageBreak);
}

// The column after the last byte the caret may stand before: the end mark of the last
// line is never passed.
uint16_t EndColumn(LineRef ref, const LineRecord& line) {
    return ref == LastLineRef && line.usedLen > 0 ? static_cast<uint16_t>(line.usedLen - 1) : line.usedLen;
}

// Opens `count` bytes at `at` of the line's text, filled with `fill` or copied from
// `bytes`. Runs are the caller's. False when the block could not grow.
bool InsertLineBytes(Engine& e, LineRecord& line, uint16_t at, const uint8_t* bytes, uint16_t count,
                     uint8_t fill) {
    if (count == 0) return true;
    const uint32_t used = line.usedLen;
    if (used + count >= LineByteLimit) return false;
    const PageHandle text = TextBufAlloc(e, line.text, used + count);
    if (!text) return false;
    line.text = text;
    TextLock locked = LockText(e.store, text, used + count);
    if (!locked) return false;
    std::memmove(locked.data() + at + count, locked.data() + at, used - at);
    if (bytes)
        std::memcpy(locked.data() + at, bytes, count);
    else
        std::memset(locked.data() + at, fill, count);
    line.usedLen = static_cast<uint16_t>(used + count);
    return true;
}

// Takes `count` bytes out at `at`; the block shrinks with the text and an empty line
// gives its block up. Runs are the caller's.
bool RemoveLineBytes(Engine& e, LineRecord& line, uint16_t at, uint16_t count) {
    if (count == 0) return true;
    const uint16_t used = line.usedLen;
    const uint16_t left = static_cast<uint16_t>(used - count);
    {
        TextLock locked = LockLineText(e, line);
        if (!locked) return false;
        std::memmove(locked.data() + at, locked.data() + at + count, used - at - count);
    }
    line.usedLen = left;
    if (left == 0) {
        e.store.Free(line.text);
        line.text = NullPageHandle;
        return true;
    }
    if (TextBufCapacity(left) == TextBufCapacity(used)) return true;
    const PageHandle text = TextBufAlloc(e, line.text, left);
    if (!text) return false;
    line.text = text;
    return true;
}

uint8_t ByteAt(Engine& e, const LineRecord& line, uint16_t at) {
    const TextLock text = LockLineText(e, line);
    return text && at < text.size() ? text[at] : 0;
}

// The run type under a byte, which alone tells a marker from a text byte of that value.
uint16_t RunTypeAt(Engine& e, const LineRecord& line, uint16_t at) {
    RunPosition found;
    if (!RunFindAtOffset(e.doc, e.store, line, at, found)) return RUN_TEXT;
    const auto run = LockRun(e, found.run);
    return run ? run->type : uint16_t{RUN_TEXT};
}

bool MarkChanged(Engine& e) {
    const uint32_t serial = e.rec.DocumentSerial;
    DocMarkModified(e);
    return !e.rec.WindowGone && e.rec.DocumentSerial == serial;
}

void UpdateCaretX(Engine& e) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (line) e.rec.CaretX = LayoutColumnToX(e, e.rec.CaretLineRef, *line, e.rec.CaretColumn);
}

void ReadAttributes(Engine& e) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (line) RunGetCaretAttributes(e, *line, e.rec.CaretLineRef, true, false);
}

int CaretLineHeightNow(Engine& e) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    return line ? line->Height() : 0;
}

// Keeps the caret line's bottom inside the view; true when its top moved.
bool KeepCaretRowInView(Engine& e) {
    EngineRecord& rec = e.rec;
    const int height = CaretLineHeightNow(e);
    const int bottom = rec.TextRect.bottom;
    if (rec.CaretY + height <= bottom || bottom <= 0) return false;
    const int row = std::max(0, bottom - height);
    const int moved = rec.CaretY - row;
    rec.CaretY = static_cast<int16_t>(row);
    rec.ViewTopY = WrappingAdd(rec.ViewTopY, moved);
    rec.CaretDocY = WrappingAdd(rec.CaretDocY, moved);
    return true;
}

void ReportOffset(Engine& e, int32_t before) {
    EngineRecord& rec = e.rec;
    if (rec.HScrollPos == before) return;
    NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, before - rec.HScrollPos);
    if (!rec.WindowGone) ScrollSyncHorz(e);
}

namespace {

// The caret left the view sideways on its own line: the view slides over by a third of
// its width, or as far as the caret needs, and only the strip it uncovers is painted.
void SlideToCaret(Engine& e) {
    EngineRecord& rec = e.rec;
    const int32_t width = rec.TextRect.right;
    const int32_t offset = rec.HScrollPos;
    const bool right = rec.CaretX > width;
    ScrollByHorz(e, right ? ScrollDirection::Right : ScrollDirection::Left,
                 right ? rec.CaretX - width : -rec.CaretX);
    if (rec.WindowGone) return;
    rec.CaretX -= rec.HScrollPos - offset;
    ScrollSyncHorz(e);
}

}  // namespace

// Brings layout and screen up to date after an edit at the caret: the paragraph re-broken
// with word wrap on, the caret kept in view, and as little repainted as the change needs.
// False when re-breaking ran out of memory.
bool Redisplay(Engine& e, const Before& before, Redraw redraw, FmtCaretMode mode) {
    EngineRecord& rec = e.rec;
    uint16_t rebroken = 0;
    if (rec.Options.Has(Option::WordWrap)) {
        rebroken = FmtReformatCaret(e, mode);
        if (rebroken == FmtFailed) return false;
    }
    if (rebroken == 0) {
        LayoutMarkReflow(rec, rec.CaretLine, rec.CaretPage, rec.CaretLineRef);
        UpdateCaretX(e);
        // A form window that follows its widest line grows instead of scrolling.
        if (FormFitsWidth(rec)) {
            if (rec.States.Has(State::Redraw)) ScrollViewLine(e, rec.CaretLineRef, false);
            FieldEditAutoWidth(e);
            return true;
        }
    }
    const int height = CaretLineHeightNow(e);
    if (height != rec.CaretLineHeight) {
        rec.CaretLineHeight = static_cast<uint16_t>(height);
        rec.States.Set(State::CaretWanted);
    }
    const bool moved = KeepCaretRowInView(e);
    const int32_t caretX = rec.CaretX, offset = rec.HScrollPos;
    const bool clamped = !CaretClampX(rec);
    if (!rec.States.Has(State::Redraw)) return true;
    const bool sameShape = rebroken == 0 && !moved && height == before.height;
    // Only the caret line changed, and the caret went past a side of the view: the view
    // slides sideways after the line is drawn where it stands.
    const bool slide = clamped && sameShape && redraw == Redraw::Line && offset == before.offset;
    if (slide) {
        rec.CaretX = caretX;
        rec.HScrollPos = offset;
        ScrollViewLine(e, rec.CaretLineRef, false);
        SlideToCaret(e);
    } else if (!sameShape || clamped || redraw == Redraw::Whole) {
        ViewRepaint(e, false);
        NotifyStateHook(e);
    } else if (redraw == Redraw::Split || redraw == Redraw::SplitScrolled) {
        ScrollViewSplit(e, redraw == Redraw::SplitScrolled);
    } else {
        ScrollViewLine(e, rec.CaretLineRef, redraw == Redraw::ToEnd);
    }
    if (!slide) ReportOffset(e, before.offset);
    if (rec.WindowGone) return true;
    if (rec.CaretLine != before.line || rec.LineCount != before.lines) {
        NotifyStateHook(e);
        ScrollSyncVert(e);
    }
    CaretUpdate(e);
    return true;
}

// Gives `count` bytes just put in at the caret column the caret attributes, TAB bytes
// runs of their own.
bool GiveCaretAttributes(Engine& e, LineRecord& line, const uint8_t* bytes, uint16_t count) {
    EngineRecord& rec = e.rec;
    const uint16_t textType = TypedRunType(rec);
    const uint16_t column = rec.CaretColumn;
    uint16_t done = 0;
    while (done < count) {
        uint16_t stretch = 1;
        const bool tab = bytes[done] == MARK_TAB;
        if (!tab)
            while (done + stretch < count && bytes[done + stretch] != MARK_TAB) ++stretch;
        rec.CaretRunType = tab ? uint16_t{RUN_TAB} : textType;
        rec.CaretColumn = static_cast<uint16_t>(column + done);
        if (!RunInsertAttr(e, line, stretch)) {
            rec.CaretColumn = column;
            rec.CaretRunType = textType;
            return false;
        }
        done = static_cast<uint16_t>(done + stretch);
    }
    rec.CaretColumn = column;
    rec.CaretRunType = textType;
    return true;
}

// Pads a caret line that the caret stands beyond with blanks up to the caret; the blanks
// added.
namespace {

// Inserts `pad` blanks at `end` of the line's text, the runs following. A line without runs
// is empty: the blanks take the caret's attributes as its first run.
bool PadLine(Engine& e, LineRecord& line, uint16_t end, uint16_t pad) {
    if (!InsertLineBytes(e, line, end, nullptr, pad)) return false;
    if (line.HasRuns()) return RunAdjustLengths(e, line, end, static_cast<int16_t>(pad), false);
    const uint16_t caret = e.rec.CaretColumn;
    e.rec.CaretColumn = end;
    const bool given = RunInsertAttr(e, line, pad);
    e.rec.CaretColumn = caret;
    return given;
}

}  // namespace

std::optional<uint16_t> PadToCaret(Engine& e, LineRecord& line) {
    const uint16_t end = EndColumn(e.rec.CaretLineRef, line);
    if (e.rec.CaretColumn <= end) return uint16_t{0};
    const uint16_t pad = static_cast<uint16_t>(e.rec.CaretColumn - end);
    if (!PadLine(e, line, end, pad)) return std::nullopt;
    return pad;
}

// Joins `upper` into `lower`, its successor: the upper text (with `pad` blanks appended)
// goes in front of the lower text with its runs, and the upper record goes. The lower
// line is measured, and DocHeight and LineCount follow.
bool JoinInto(Engine& e, LineRef upperRef, LineRef lowerRef, uint16_t pad) {
    uint16_t upperLength = 0;
    {
        auto upper = LockLine(e, upperRef);
        if (!upper) return false;
        if (pad > 0 && !PadLine(e, *upper, upper->usedLen, pad)) return false;
        upperLength = upper->usedLen;
    }
    if (upperLength > 0 && !TextLineMoveHead(e, lowerRef, upperRef, 0, 0, upperLength)) return false;
    bool pageBreak = false;
    const int removed = LineRemoveRecord(e.doc, e.store, lowerRef, pageBreak);
    EngineRecord& rec = e.rec;
    rec.DocHeight = WrappingAdd(rec.DocHeight, -removed);
    if (rec.LineCount > 0) --rec.LineCount;
    auto lower = LockLine(e, lowerRef);
    if (!lower) return false;
    rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, *lower));
    return true;
}

namespace {

// A run boundary at `offset`, splitting the run that covers it.
bool SplitRunsAt(Engine& e, LineRecord& line, uint16_t offset) {
    if (offset == 0 || offset >= line.usedLen) return true;
    RunPosition found;
    if (!RunFindAtOffset(e.doc, e.store, line, offset, found)) return false;
    if (found.start == offset) return true;
    return RunSplit(e, line, found.run, static_cast<uint16_t>(offset - found.start));
}

// The runs around a stretch of a line whose ends are run boundaries: the run before it
// in the chain (none at the start), its first and last run, and the run after it.
struct RunStretch {
    RunRef before{};
    RunRef first{};
    RunRef last{};
    RunRef after{};
};

bool FindStretch(Engine& e, const LineRecord& line, uint16_t from, uint16_t to, RunStretch& out) {
    uint32_t start = 0;
    RunRef previous{};
    for (RunWalker run(e, line); run; run.Next()) {
        const uint32_t end = start + run->length;
        if (out.first.offset == 0 && start == from) {
            out.before = previous;
            out.first = run.Ref();
        }
        if (out.first.offset != 0 && end == to && run->length > 0) {
            out.last = run.Ref();
            out.after = run->Next();
            return true;
        }
        previous = run.Ref();
        start = end;
    }
    return false;
}

// Where bytes put in at `at` go between the runs: after the last run ending at or before it.
RunStretch FindPlace(Engine& e, const LineRecord& line, uint16_t at) {
    RunStretch place;
    place.after = line.FirstRun();
    if (at == 0) return place;
    uint32_t end = 0;
    for (RunWalker run(e, line); run; run.Next()) {
        end += run->length;
        if (end > at) break;
        place.before = run.Ref();
        place.after = run->Next();
    }
    return place;
}

void SetNext(Engine& e, LineRecord& line, RunRef run, RunRef next) {
    if (run.offset == 0) {
        line.firstRunBlock = next.block;
        line.firstRunOffset = next.offset;
    } else if (auto locked = LockRun(e, run)) {
        locked->nextBlock = next.block;
        locked->nextOffset = next.offset;
    }
}

}  // namespace

bool MoveLineBytes(Engine& e, LineRef fromRef, uint16_t from, uint16_t count, LineRef toRef, uint16_t at) {
    if (count == 0) return true;
    auto src = LockLine(e, fromRef);
    auto dest = LockLine(e, toRef);
    if (!src || !dest || uint32_t{from} + count > src->usedLen || at > dest->usedLen) return false;
    if (uint32_t{dest->usedLen} + count >= LineByteLimit) return false;
    const PageHandle grown = TextBufAlloc(e, dest->text, uint32_t{dest->usedLen} + count);
    if (!grown) return false;
    dest->text = grown;
    // Split runs cover the same bytes as the whole ones did, so a failure here is harmless.
    const uint16_t to = static_cast<uint16_t>(from + count);
    if (!SplitRunsAt(e, *src, from) || !SplitRunsAt(e, *src, to) || !SplitRunsAt(e, *dest, at)) return false;
    RunStretch moved;
    if (!FindStretch(e, *src, from, to, moved)) return false;
    const RunStretch place = FindPlace(e, *dest, at);
    {
        const TextLock into = LockText(e.store, dest->text, uint32_t{dest->usedLen} + count);
        const TextLock out = LockLineText(e, *src);
        if (!into || !out) return false;
        std::memmove(into.data() + at + count, into.data() + at, dest->usedLen - at);
        std::memcpy(into.data() + at, out.data() + from, count);
        std::memmove(out.data() + from, out.data() + to, src->usedLen - to);
    }
    dest->usedLen = static_cast<uint16_t>(dest->usedLen + count);
    src->usedLen = static_cast<uint16_t>(src->usedLen - count);
    SetNext(e, *src, moved.before, moved.after);
    SetNext(e, *dest, moved.last, place.after);
    SetNext(e, *dest, place.before, moved.first);
    RunMergeNext(e.doc, e.store, *dest, moved.last);
    if (place.before.offset != 0) RunMergeNext(e.doc, e.store, *dest, place.before);
    if (moved.before.offset != 0) RunMergeNext(e.doc, e.store, *src, moved.before);
    if (const PageHandle shrunk = TextBufAlloc(e, src->text, src->usedLen)) src->text = shrunk;
    EngineRecord& rec = e.rec;
    rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, *src));
    rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, *dest));
    return true;
}

}  // namespace kvrtc::edit
