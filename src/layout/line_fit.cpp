#include "layout/line_fit.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/selection_commands.h"
#include "engine/undo_history.h"
#include "layout/layout_printer.h"
#include "layout/line_height.h"
#include "layout/line_measure.h"
#include "layout/run_measure.h"
#include "layout/run_visits.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/line_text.h"
#include "store/line_walk.h"
#include "store/style_runs.h"

namespace kvrtc {
namespace {

constexpr uint8_t Blank = ' ';
constexpr uint8_t Hyphen = '-';
constexpr uint16_t MaxBytes = 0xFFFF;
// The part of a line record after its four links, which two records trade.
constexpr size_t RecordLinkBytes = 8;
static_assert(offsetof(LineRecord, usedLen) == RecordLinkBytes);

constexpr uint16_t Bit(LineFlag flag) { return static_cast<uint16_t>(flag); }
bool HasFlag(const LineRecord& line, LineFlag flag) { return (line.flags & Bit(flag)) != 0; }

// DocHeight sums the lines that are shown; a hidden line's change of height leaves it.
void AddShownHeight(Engine& e, const LineRecord& line, int change) {
    if (LineIsShown(e.rec, line)) e.rec.DocHeight = WrappingAdd(e.rec.DocHeight, change);
}
void SetFlag(LineRecord& line, LineFlag flag, bool on) {
    line.flags = static_cast<uint16_t>(on ? line.flags | Bit(flag) : line.flags & ~Bit(flag));
}
bool EndsPage(const LineRecord& line) {
    return HasFlag(line, LineFlag::PageBreak) || HasFlag(line, LineFlag::SoftPageBreak);
}

bool IsObjectMarker(uint8_t byte) {
    return byte == MARK_FIELD || byte == MARK_PICTURE || byte == MARK_SEGMENT || byte == MARK_OBJECT;
}

// Outline kinds whose lines may take text from the line above.
bool OutlineAllowsPullUp(uint8_t kind) { return kind == 0 || kind == 5 || kind == 7 || kind == 8; }

int32_t StartX(Engine& e, const BreakParam& bp, const LineRecord& line) {
    return bp.FirstX != bp.LeftX && LineStartsParagraph(e, line) ? bp.FirstX : bp.LeftX;
}

// A walk over a line's runs in one of the break searches.
struct FitWalk {
    int32_t x = 0;
    uint16_t position = 0;
    uint16_t offset = 0;  // last break opportunity, bytes kept
    bool found = false;
    bool endedOnObject = false;
    bool onLastRun = false;
    uint16_t lastType = RUN_TEXT;
    uint16_t reachedBytes = 0;  // bytes of the run that reached the limit
    bool allMeasured = false;
};

FitWalk WalkFit(Engine& e, const LineRecord& line, LineRef ref, std::span<const uint8_t> text, int32_t startX,
                int32_t limit, MeasureMode mode) {
    const LayoutPrinter printer(e);
    const MeasureLine m{e, printer.RatioX(), line, text};
    FitWalk w;
    w.x = startX;
    int32_t screen = ScreenFromPrinterX(startX, m.ratioX);
    bool complete = true;
    for (RunWalker run(e, line); run; run.Next()) {
        CountLayoutRunVisit();
        if (mode == MeasureMode::FitNext && w.x >= limit) {
            complete = false;
            break;
        }
        const RunMeasureResult r = RunMeasure(m, *run, {w.position, screen, w.x}, MaxBytes, limit, mode);
        w.x += r.printer;
        screen += r.screen;
        if (r.breakPos != 0) {
            const uint32_t at = uint32_t{w.position} + r.breakPos - 1;
            // The end mark of the last line is no place to break.
            if (!(ref == LastLineRef && at == line.usedLen)) {
                w.offset = static_cast<uint16_t>(std::min<uint32_t>(at, MaxBytes));
                w.found = true;
            }
        }
        if (r.object)
            w.endedOnObject = true;
        else if (run->type == RUN_TAB || (run->IsTextLike() && r.breakPos != 0))
            w.endedOnObject = false;
        w.lastType = run->type;
        w.onLastRun = run.IsLastRun();
        const bool whole = r.bytes >= run->length;
        if (mode == MeasureMode::FitNext && !whole) {
            w.reachedBytes = r.bytes;
            complete = false;
            break;
        }
        w.position = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{w.position} + r.bytes, MaxBytes));
        if (w.x >= limit) {
            complete = w.onLastRun && whole && mode == MeasureMode::Fit;
            break;
        }
    }
    w.allMeasured = complete && w.x < limit;
    return w;
}

// Whether the first byte of the line after `line` continues a word.
bool NextLineContinuesWord(Engine& e, const LineRecord& line) {
    const auto next = LockLine(e, line.Next());
    if (!next || next->usedLen == 0) return false;
    const TextLock text = LockLineText(e, *next);
    return text && text.size() > 0 && text[0] >= Blank && text[0] != Hyphen;
}

// The run that begins at byte `offset` of the line and the one before it.
struct RunSplitPoint {
    RunRef before{};  // null when the boundary is the line's start
    RunRef at{};      // null when no run begins there
};

// Splits the run that covers `offset` there, when it is a text run that does not end
// exactly at it. False when no run slot could be had.
bool SplitAt(Engine& e, LineRecord& line, uint16_t offset) {
    uint32_t start = 0;
    for (RunWalker run(e, line); run; run.Next()) {
        CountLayoutRunVisit();
        const uint32_t end = start + run->length;
        if (offset <= start) return true;
        if (offset < end) {
            if (!run->IsTextLike()) return true;
            const RunRef ref = run.Ref();
            const auto count = static_cast<uint16_t>(offset - start);
            run = RunWalker(e.doc, e.store, RunRef{});
            return RunSplit(e, line, ref, count);
        }
        start = end;
    }
    return true;
}

RunSplitPoint FindBoundary(Engine& e, const LineRecord& line, uint16_t offset) {
    RunSplitPoint point;
    uint32_t start = 0;
    for (RunWalker run(e, line); run; run.Next()) {
        CountLayoutRunVisit();
        if (start >= offset) {
            point.at = run.Ref();
            return point;
        }
        start += run->length;
        point.before = run.Ref();
    }
    return point;
}

RunRef LastRunFrom(Engine& e, RunRef first) {
    RunRef last = first;
    for (RunWalker run(e.doc, e.store, first); run; run.Next()) {
        CountLayoutRunVisit();
        last = run.Ref();
    }
    return last;
}

void SetRunNext(Engine& e, RunRef run, RunRef next) {
    if (auto locked = LockRun(e, run)) {
        locked->nextBlock = next.block;
        locked->nextOffset = next.offset;
    }
}
RunRef RunNextOf(Engine& e, RunRef run) {
    const auto locked = LockRun(e, run);
    return locked ? locked->Next() : RunRef{};
}

// An empty line: no runs, or the one empty text run that a new line starts with.
bool HoldsNoText(Engine& e, const LineRecord& line) {
    if (line.usedLen != 0) return false;
    if (!line.HasRuns()) return true;
    const auto run = LockRun(e, line.FirstRun());
    return run && run->type == RUN_TEXT && run->length == 0 && !run->HasNext();
}

enum class MoveHeights : bool { Keep, Measure };

bool MoveText(Engine& e, LineRef destRef, LineRef srcRef, uint16_t destOffset, uint16_t srcOffset,
              uint16_t count, bool toHead, MoveHeights heights) {
    auto dest = LockLine(e, destRef);
    auto src = LockLine(e, srcRef);
    if (!dest || !src) return false;
    count = static_cast<uint16_t>(
        std::min<uint32_t>(count, src->usedLen > srcOffset ? src->usedLen - srcOffset : 0));
    destOffset = std::min(destOffset, dest->usedLen);
    const bool destEmpty = HoldsNoText(e, *dest);
    if (count > 0) {
        const PageHandle grown = TextBufAlloc(e, dest->text, uint32_t{dest->usedLen} + count);
        if (grown == NullPageHandle) return false;
        dest->text = grown;
        // Whole runs must cover the moved bytes; a failed split leaves the runs whole.
        if (!SplitAt(e, *src, toHead ? srcOffset : static_cast<uint16_t>(srcOffset + count))) return false;
        {
            const TextLock to = LockText(e.store, dest->text, uint32_t{dest->usedLen} + count);
            const TextLock from = LockLineText(e, *src);
            if (!to || !from) return false;
            std::memmove(to.data() + destOffset + count, to.data() + destOffset, dest->usedLen - destOffset);
            std::memcpy(to.data() + destOffset, from.data() + srcOffset, count);
            std::memmove(from.data() + srcOffset, from.data() + srcOffset + count,
                         src->usedLen - srcOffset - count);
        }
        dest->usedLen = static_cast<uint16_t>(dest->usedLen + count);
        src->usedLen = static_cast<uint16_t>(src->usedLen - count);

        // Relink the runs of the moved bytes.
        RunRef firstMoved{}, lastMoved{};
        if (toHead) {
            const RunSplitPoint point = FindBoundary(e, *src, srcOffset);
            firstMoved = point.at;
            if (firstMoved.offset != 0) {
                if (point.before.offset != 0)
                    SetRunNext(e, point.before, {});
                else
                    src->firstRunBlock = src->firstRunOffset = 0;
                // An empty line's run of caret attributes gives way, as merging with the
                // moved chain would remove it; the chain then ends as it did, unwalked.
                if (destEmpty && dest->HasRuns()) RunFreeRecord(e.doc, e.store, *dest, {}, true);
                if (dest->HasRuns()) {
                    lastMoved = LastRunFrom(e, firstMoved);
                    SetRunNext(e, lastMoved, dest->FirstRun());
                }
                dest->firstRunBlock = firstMoved.block;
                dest->firstRunOffset = firstMoved.offset;
                if (lastMoved.offset != 0) RunMergeNext(e.doc, e.store, *dest, lastMoved);
            }
        } else {
            const RunSplitPoint point = FindBoundary(e, *src, count);
            if (point.before.offset != 0) {
                firstMoved = src->FirstRun();
                lastMoved = point.before;
                const RunRef rest = point.at;
                src->firstRunBlock = rest.block;
                src->firstRunOffset = rest.offset;
                RunRef previous{};
                if (dest->HasRuns()) previous = LastRunFrom(e, dest->FirstRun());
                if (previous.offset != 0) {
                    SetRunNext(e, lastMoved, RunNextOf(e, previous));
                    SetRunNext(e, previous, firstMoved);
                } else {
                    SetRunNext(e, lastMoved, {});
                    dest->firstRunBlock = firstMoved.block;
                    dest->firstRunOffset = firstMoved.offset;
                }
                RunMergeNext(e.doc, e.store, *dest, lastMoved);
                // Runs that were one before a narrower layout split them become one again.
                if (previous.offset != 0) RunMergeNext(e.doc, e.store, *dest, previous);
            }
        }
        // A block that cannot shrink stays as it is.
        if (const PageHandle shrunk = TextBufAlloc(e, src->text, src->usedLen); shrunk != NullPageHandle)
            src->text = shrunk;
    }
    if (heights == MoveHeights::Measure) {
        AddShownHeight(e, *src, CalcLineHeight(e, *src));
        AddShownHeight(e, *dest, CalcLineHeight(e, *dest));
    }
    return true;
}

// The caret's line moves one line down, unless that takes it below the view.
void CaretDownOneLine(Engine& e, BreakParam& bp, int lineHeight, int nextHeight) {
    EngineRecord& rec = e.rec;
    const bool autoHeight = rec.States.Has(State::FormMode) && rec.Modes.Has(Mode::AutoGrow);
    if (rec.CaretY + lineHeight + nextHeight > rec.TextRect.bottom && !autoHeight) {
        bp.Flags.Set(BreakFlag::OutOfView);
    } else {
        rec.CaretY = static_cast<int16_t>(rec.CaretY + lineHeight);
        rec.CaretDocY = WrappingAdd(rec.CaretDocY, -lineHeight);
        bp.Flags.Clear(BreakFlag::OutOfView);
    }
}

void CaretUpOneLine(EngineRecord& rec, int height) {
    if (rec.CaretY >= height) {
        rec.CaretY = static_cast<int16_t>(rec.CaretY - height);
        rec.CaretDocY = WrappingAdd(rec.CaretDocY, height);
    }
    if (rec.CaretLine > 0) --rec.CaretLine;
}

void SwapContents(LineRecord& a, LineRecord& b) {
    std::byte* pa = reinterpret_cast<std::byte*>(&a) + RecordLinkBytes;
    std::byte* pb = reinterpret_cast<std::byte*>(&b) + RecordLinkBytes;
    std::swap_ranges(pa, pa + (sizeof(LineRecord) - RecordLinkBytes), pb);
}

}  // namespace

bool TextLineFit(Engine& e, BreakParam& bp, LineRef ref, const LineRecord& line) {
    const TextLock text = LockLineText(e, line);
    if (!text) return false;
    const FitWalk w = WalkFit(e, line, ref, text.Bytes(), StartX(e, bp, line), bp.Limit, MeasureMode::Fit);
    bp.Offset = w.found ? w.offset : 0;

    // A blank or the end mark may stand in the margin at a line's end, as may a tab.
    if (w.onLastRun && w.x >= bp.Limit && line.usedLen > 0) {
        const bool lastByteOnly = uint32_t{w.position} + 1 >= line.usedLen &&
                                  (ref == LastLineRef || text[line.usedLen - 1] == Blank);
        if (w.lastType == RUN_TAB || (w.lastType == RUN_TEXT && lastByteOnly)) {
            bp.Offset = 0;
            bp.Free = 0;
            bp.Flags.Clear(BreakFlag::Object);
            return true;
        }
    }
    bp.Flags.Set(BreakFlag::Object, w.endedOnObject);
    const bool hardEnd = HasFlag(line, LineFlag::HardEnd);

    if (w.x < bp.Limit) {
        // A piece after the last break that continues in the next line moves down to
        // join the rest of its word.
        const bool rejoin = bp.Offset > 0 && bp.Offset < w.position && !w.endedOnObject && !hardEnd &&
                            NextLineContinuesWord(e, line);
        if (!rejoin) {
            bp.Flags.Set(BreakFlag::Forced, !hardEnd && !HasFlag(line, LineFlag::LineBreak));
            bp.Free = bp.Limit - w.x;
            return true;
        }
    }
    if (bp.Offset != 0) {
        bp.Flags.Clear(BreakFlag::Forced);
        bp.Offset = std::min(bp.Offset, line.usedLen);
        // A break after the last byte moves nothing: the line stays as it is.
        if (bp.Offset < line.usedLen) return false;
        bp.Free = 0;
        return true;
    }
    bp.Flags.Set(BreakFlag::Forced);
    bp.Offset = w.position;
    if (bp.Offset == 0 || bp.Offset >= line.usedLen) {
        bp.Free = 0;
        return true;
    }
    return false;
}

bool TextLineFitNext(Engine& e, BreakParam& bp, const LineRecord& line, LineRef nextRef,
                     const LineRecord& next) {
    const int32_t start = StartX(e, bp, line);
    bp.Offset = 0;
    bp.Limit = start + bp.Free;
    if (bp.Free <= 0) return false;
    if (next.usedLen == 0) {
        bp.Flags.Clear(BreakFlag::NoBoundary);
        bp.Flags.Clear(BreakFlag::Object);
        return true;
    }
    FitWalk w;
    if (OutlineAllowsPullUp(next.outlineKind)) {
        const TextLock text = LockLineText(e, next);
        if (!text) return false;
        w = WalkFit(e, next, nextRef, text.Bytes(), start, bp.Limit, MeasureMode::FitNext);
    }
    uint32_t offset = w.found ? w.offset : 0;
    bool endedOnObject = w.endedOnObject;
    const bool forced = bp.Flags.Has(BreakFlag::Forced);
    if (forced) {
        if (endedOnObject && offset == 1 && !w.onLastRun)
            offset = 0;
        else if (bp.Flags.Has(BreakFlag::Object) && offset == 0 && !endedOnObject)
            endedOnObject = true;
    }
    bp.Flags.Clear(BreakFlag::NoBoundary);
    bp.Flags.Set(BreakFlag::Object, endedOnObject);
    if (offset == 0 && forced && !endedOnObject && !w.allMeasured) {
        // A word cut inside goes on character by character.
        if (w.reachedBytes >= 1) {
            offset = uint32_t{w.position} + w.reachedBytes;
            bp.Flags.Set(BreakFlag::NoBoundary);
        }
    } else if (w.allMeasured) {
        const bool boundary =
            w.found ||
            (w.onLastRun && (HasFlag(next, LineFlag::HardEnd) || HasFlag(next, LineFlag::LineBreak)));
        offset = next.usedLen;
        bp.Flags.Set(BreakFlag::NoBoundary, !boundary);
    }
    bp.Offset = static_cast<uint16_t>(std::min<uint32_t>(offset, next.usedLen));
    return bp.Offset > 0;
}

bool TextLineMoveTail(Engine& e, LineRef dest, LineRef src, uint16_t destOffset, uint16_t srcOffset,
                      uint16_t count) {
    return MoveText(e, dest, src, destOffset, srcOffset, count, false, MoveHeights::Measure);
}

bool TextLineMoveHead(Engine& e, LineRef dest, LineRef src, uint16_t destOffset, uint16_t srcOffset,
                      uint16_t count) {
    return MoveText(e, dest, src, destOffset, srcOffset, count, true, MoveHeights::Measure);
}

bool TextLineNew(Engine& e, BreakParam&, LineRef lineRef, LineRef& nextRef, bool& swapped) {
    uint16_t flags = 0;
    uint8_t level = 0, kind = 0, lineKind = 0;
    PageHandle tabs = NullPageHandle;
    LineRef anchor = nextRef;
    {
        auto line = LockLine(e, lineRef);
        if (!line) return false;
        constexpr uint16_t Inherited = Bit(LineFlag::AlignMask) | Bit(LineFlag::SpacingMask) |
                                       Bit(LineFlag::HardEnd) | Bit(LineFlag::LineBreak) |
                                       Bit(LineFlag::Tabs) | Bit(LineFlag::Protected) |
                                       Bit(LineFlag::Hidden) | Bit(LineFlag::Collapsed);
        flags = line->flags & Inherited;
        tabs = line->tabTable;
        level = line->outlineLevel;
        lineKind = line->outlineKind;
        if (lineKind == 5) {
            lineKind = 7;
            kind = 8;
        } else if (lineKind == 8) {
            lineKind = 0;
            kind = 8;
        }
        anchor = line->Next();
        swapped = lineRef == LastLineRef;
        if (swapped) anchor = lineRef;
        if (const auto after = LockLine(e, line->Next())) {
            if (HasFlag(*after, LineFlag::Displayed) &&
                (!HasFlag(*after, LineFlag::Collapsed) || e.rec.Options.Has(Option::ShowCollapsed)))
                flags |= Bit(LineFlag::Displayed);
        }
    }
    LineRef added = anchor;
    if (!LineInsertNew(e, added, tabs, flags, false)) return false;
    if (auto line = LockLine(e, lineRef)) line->outlineKind = lineKind;
    if (auto fresh = LockLine(e, added)) {
        fresh->outlineLevel = level;
        fresh->outlineKind = kind;
    }
    nextRef = added;
    return true;
}

bool TextWordDown(Engine& e, BreakParam& bp, LineRef nextRef, LineRef lineRef, bool swapped) {
    EngineRecord& rec = e.rec;
    uint16_t used = 0;
    bool nextToObject = false;
    {
        const auto line = LockLine(e, lineRef);
        if (!line) return false;
        used = line->usedLen;
        bp.Offset = std::min(bp.Offset, used);
        const uint16_t moving = static_cast<uint16_t>(used - bp.Offset);
        if (moving > 0 && !bp.Flags.Has(BreakFlag::Forced) && bp.Offset > 0) {
            const TextLock text = LockLineText(e, *line);
            if (text) {
                const uint8_t before = text[bp.Offset - 1];
                nextToObject = IsObjectMarker(before) || (before != Blank && text[bp.Offset] == MARK_FIELD);
            }
        }
    }
    const uint16_t moveLen = static_cast<uint16_t>(used - bp.Offset);
    bp.Flags.Set(BreakFlag::MostMoved, moveLen > used - moveLen);
    // A tail moved alone into a new line takes its height from one walk of the line it
    // came from, so that breaking a long line again and again stays linear.
    bool tailAlone = false;
    if (const auto next = LockLine(e, nextRef)) tailAlone = moveLen > 0 && HoldsNoText(e, *next);
    if (!tailAlone) {
        bp.Tail.Forget();
    } else if (!bp.Tail.Knows(lineRef)) {
        const auto line = LockLine(e, lineRef);
        if (!line || !bp.Tail.Measure(e, lineRef, *line)) bp.Tail.Forget();
    }
    if (!MoveText(e, nextRef, lineRef, 0, bp.Offset, moveLen, true, MoveHeights::Keep)) return false;

    int lineHeight = 0, nextHeight = 0;
    bool headEndsPage = false;
    bool tailDisplayed = true;
    {
        auto line = LockLine(e, lineRef);
        auto next = LockLine(e, nextRef);
        if (!line || !next) return false;
        if (HasFlag(*line, LineFlag::HardEnd)) {
            // The paragraph end went to the new line, and a page break after it goes along.
            SetFlag(*line, LineFlag::HardEnd, false);
            if (HasFlag(*line, LineFlag::PageBreak)) {
                SetFlag(*line, LineFlag::PageBreak, false);
                SetFlag(*next, LineFlag::PageBreak, true);
            }
        }
        SetFlag(*line, LineFlag::LineBreak, !bp.Flags.Has(BreakFlag::Forced) && !nextToObject);
        AddShownHeight(e, *line, CalcLineHeight(e, *line));
        if (bp.Tail.Knows(lineRef))
            AddShownHeight(e, *next, bp.Tail.SetMovedOn(e, bp.Offset, swapped ? lineRef : nextRef, *next));
        else
            AddShownHeight(e, *next, CalcLineHeight(e, *next));
        if (swapped) SwapContents(*line, *next);
        // The head stays on the upper record: the new one when the last line was split.
        const LineRecord& head = swapped ? *next : *line;
        const LineRecord& tail = swapped ? *line : *next;
        lineHeight = head.Height();
        nextHeight = tail.Height();
        headEndsPage = EndsPage(head);
        tailDisplayed = HasFlag(tail, LineFlag::Displayed);
    }
    const LineRef headRef = swapped ? nextRef : lineRef;
    const LineRef tailRef = swapped ? LineRef{LastLineRef} : nextRef;
    const bool newLine = bp.Flags.Has(BreakFlag::NewLine);

    // Positions are judged as they stood before the move.
    const uint32_t caretLine = rec.CaretLine;
    const uint16_t caretColumn = rec.CaretColumn;
    if (newLine && bp.LineNo < caretLine) {
        CaretDownOneLine(e, bp, lineHeight, nextHeight);
        ++rec.CaretLine;
    }
    bool caretOnHiddenLine = false;
    if (caretLine == bp.LineNo && caretColumn > bp.Offset) {
        CaretDownOneLine(e, bp, lineHeight, nextHeight);
        if (headEndsPage) ++rec.CaretPage;
        ++rec.CaretLine;
        rec.CaretColumn = static_cast<uint16_t>(caretColumn - bp.Offset);
        rec.CaretLineRef = tailRef;
        caretOnHiddenLine = !tailDisplayed;
    } else if (caretLine == bp.LineNo && swapped) {
        rec.CaretLineRef = headRef;
    } else if (caretLine == bp.LineNo + 1 && !newLine) {
        rec.CaretColumn = static_cast<uint16_t>(std::min<uint32_t>(caretColumn + moveLen, MaxBytes));
    }
    for (TextPos* end : {&e.sel.first, &e.sel.second}) {
        const TextPos was = *end;
        if (newLine && was.line > bp.LineNo) ++end->line;
        if (was.line == bp.LineNo && was.column > bp.Offset) {
            ++end->line;
            end->column = static_cast<uint16_t>(was.column - bp.Offset);
        } else if (was.line == bp.LineNo + 1 && !newLine) {
            end->column = static_cast<uint16_t>(std::min<uint32_t>(was.column + moveLen, MaxBytes));
        }
    }
    UndoAdjustForWordWrap(e, bp.LineNo, bp.Offset, newLine, moveLen);
    // The caret went down onto a line that is not shown: it is placed there again as a
    // caret move does, which reads its x and attributes anew and drops a selection.
    if (caretOnHiddenLine) SelSetRange(e, rec.CaretColumn, rec.CaretLine);
    return true;
}

bool TextLineJoin(Engine& e, BreakParam& bp, LineRef lineRef, LineRef& nextRef) {
    EngineRecord& rec = e.rec;
    bp.Tail.Forget();
    uint16_t oldLength = 0;
    bool nextToObject = false;
    {
        const auto line = LockLine(e, lineRef);
        const auto next = LockLine(e, nextRef);
        if (!line || !next) return false;
        oldLength = line->usedLen;
        bp.Offset = std::min(bp.Offset, next->usedLen);
        if (next->usedLen > 0 && bp.Offset > 0) {
            const TextLock text = LockLineText(e, *next);
            if (text) {
                const uint8_t at = text[bp.Offset == next->usedLen ? bp.Offset - 1 : bp.Offset];
                nextToObject = IsObjectMarker(at) || (at != Blank && IsObjectMarker(text[bp.Offset - 1]));
            }
        }
    }
    const uint16_t pulled = bp.Offset;
    if (!TextLineMoveTail(e, lineRef, nextRef, oldLength, 0, pulled)) return false;

    auto line = LockLine(e, lineRef);
    auto next = LockLine(e, nextRef);
    if (!line || !next) return false;
    SetFlag(*line, LineFlag::LineBreak, !bp.Flags.Has(BreakFlag::NoBoundary) && !nextToObject);
    const uint32_t nextNo = bp.LineNo;

    const auto pullUp = [&](TextPos& at, LineRef* ref) {
        if (at.column >= pulled) {
            at.column = static_cast<uint16_t>(at.column - pulled);
        } else {
            if (ref) *ref = lineRef;
            at.column = static_cast<uint16_t>(at.column + oldLength);
            if (at.line > 0) --at.line;
        }
    };
    if (next->usedLen > 0) {
        if (rec.CaretLine == nextNo) {
            if (rec.CaretColumn >= pulled) {
                rec.CaretColumn = static_cast<uint16_t>(rec.CaretColumn - pulled);
            } else {
                CaretUpOneLine(rec, next->Height());
                rec.CaretColumn = static_cast<uint16_t>(rec.CaretColumn + oldLength);
                rec.CaretLineRef = lineRef;
            }
        }
        for (TextPos* end : {&e.sel.first, &e.sel.second})
            if (end->line == nextNo) pullUp(*end, nullptr);
        UndoAdjustForLineJoin(e, nextNo, pulled, oldLength, false);
        bp.Flags.Set(BreakFlag::Changed);
        return true;
    }

    // The following line is empty and goes.
    const bool lineEndedPage = EndsPage(*line);
    const bool nextEndedPage = EndsPage(*next);
    const int removedHeight = next->Height();
    const uint8_t goneKind = next->outlineKind;
    const uint16_t goneFlags = next->flags;
    const bool goneShown = LineIsShown(rec, *next);
    LineRef survivor = lineRef;
    LineRef removed = nextRef;
    if (nextRef != LastLineRef) {
        if (rec.CaretLineRef == nextRef) rec.CaretLineRef = lineRef;
        if (goneFlags & Bit(LineFlag::HardEnd)) {
            SetFlag(*line, LineFlag::HardEnd, true);
            SetFlag(*line, LineFlag::LineBreak, (goneFlags & Bit(LineFlag::LineBreak)) != 0);
        }
    } else {
        SwapContents(*line, *next);
        std::swap(line, next);  // `line` is now the record at (0, 0), holding the joined text
        SetFlag(*line, LineFlag::HardEnd, true);
        SetFlag(*line, LineFlag::LineBreak, false);
        survivor = LastLineRef;
        removed = lineRef;
        if (rec.CaretLineRef == lineRef) rec.CaretLineRef = LastLineRef;
    }
    // The page end after the removed line stays after the joined one.
    if (goneFlags & Bit(LineFlag::PageBreak)) SetFlag(*line, LineFlag::PageBreak, true);
    if (goneFlags & Bit(LineFlag::SoftPageBreak)) SetFlag(*line, LineFlag::SoftPageBreak, true);
    if (goneKind == 8) line->outlineKind = line->outlineKind == 7 ? 5 : 8;
    AddShownHeight(e, *line, CalcLineHeight(e, *line));
    const bool pageLost = lineEndedPage && nextEndedPage;
    if (pageLost && rec.PageCount > 0) --rec.PageCount;

    if (rec.CaretLine == nextNo) rec.CaretColumn = static_cast<uint16_t>(rec.CaretColumn + oldLength);
    for (TextPos* end : {&e.sel.first, &e.sel.second})
        if (end->line == nextNo) end->column = static_cast<uint16_t>(end->column + oldLength);
    --bp.LineNo;
    if (bp.LineNo < rec.CaretLine) {
        CaretUpOneLine(rec, removedHeight);
        if (pageLost && rec.CaretPage > 0) --rec.CaretPage;
    }
    for (TextPos* end : {&e.sel.first, &e.sel.second})
        if (end->line > bp.LineNo) --end->line;
    // References to the freed record follow the line that took its text.
    const auto redirect = [&](LineRef& ref, uint32_t& number) {
        if (ref == removed) {
            ref = survivor;
            number = bp.LineNo;
        } else if (number > bp.LineNo) {
            --number;
        }
    };
    redirect(rec.PgnMarkRef, rec.PgnMarkLine);
    redirect(rec.PageViewLineRef, rec.PageViewLine);

    const LineRef successor = removed == lineRef ? LineRef{LastLineRef} : next->Next();
    line.Release();
    next.Release();
    bool pageBreak = false;
    const int height = LineRemoveRecord(e.doc, e.store, successor, pageBreak);
    if (goneShown) rec.DocHeight = WrappingAdd(rec.DocHeight, -height);
    if (rec.LineCount > 0) --rec.LineCount;
    nextRef = survivor;
    UndoAdjustForLineJoin(e, nextNo, pulled, oldLength, true);
    bp.Flags.Set(BreakFlag::Changed);
    return true;
}

}  // namespace kvrtc
