#include "layout/line_fit.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "base/block_memory.h"
#include "engine/selection_commands.h"
#include "engine/undo_history.h"
#include "layout/layout_printer.h"
#include "layout/line_height.h"
#include "layout/line_measure.h"
#include "layout/run_measure.h"
#include "layout/layout_counters.h"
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
// Moving bytes into an existing line must leave its text within one store block.
constexpr uint32_t TextBlockLimit = 16384;
constexpr uint32_t TextBlockSlack = 16;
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

// Where a walk over runs begins: a run, and the bytes of it that lie before the walk.
struct FitStart {
    RunRef run{};  // none for a line without runs
    uint16_t skip = 0;
};
FitStart LineFitStart(const LineRecord& line) { return {line.HasRuns() ? line.FirstRun() : RunRef{}, 0}; }

// What a fit measures: a line, or the tail of a line as it would stand on a line of its
// own, with that line's length and flags; the record's links name its neighbours.
struct FitSubject {
    const LineRecord& line;
    LineRef ref;
    std::span<const uint8_t> text;
    FitStart start;
    int32_t startX;
};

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

FitWalk WalkFit(Engine& e, const LineRecord& line, LineRef ref, std::span<const uint8_t> text, FitStart start,
                int32_t startX, int32_t limit, MeasureMode mode) {
    const LayoutPrinter printer(e);
    const MeasureLine m{e, printer.RatioX(), line, text};
    FitWalk w;
    w.x = startX;
    int32_t screen = ScreenFromPrinterX(startX, m.ratioX);
    bool complete = true;
    if (start.run.offset == 0) {
        w.allMeasured = w.x < limit;
        return w;
    }
    for (RunWalker walker(e.doc, e.store, start.run); walker; walker.Next()) {
        CountLayoutRunVisit();
        StyleRun run = *walker;
        // A walk that begins inside a run measures the rest of it.
        run.length = static_cast<uint16_t>(run.length - std::min(run.length, start.skip));
        start.skip = 0;
        if (mode == MeasureMode::FitNext && w.x >= limit) {
            complete = false;
            break;
        }
        const RunMeasureResult r = RunMeasure(m, run, {w.position, screen, w.x}, MaxBytes, limit, mode);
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
        else if (run.type == RUN_TAB || (run.IsTextLike() && r.breakPos != 0))
            w.endedOnObject = false;
        w.lastType = run.type;
        w.onLastRun = walker.IsLastRun();
        const bool whole = r.bytes >= run.length;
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
            const size_t destRest = dest->usedLen - destOffset;
            const size_t srcRest = src->usedLen - srcOffset - count;
            std::memmove(to.data() + destOffset + count, to.data() + destOffset, destRest);
            std::memcpy(to.data() + destOffset, from.data() + srcOffset, count);
            std::memmove(from.data() + srcOffset, from.data() + srcOffset + count, srcRest);
            CountLayoutBytesMoved(destRest + count + srcRest);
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
    static_assert(sizeof(LineRecord) - RecordLinkBytes <= UINT16_MAX);
    MemSwap(reinterpret_cast<std::byte*>(&a) + RecordLinkBytes,
            reinterpret_cast<std::byte*>(&b) + RecordLinkBytes,
            static_cast<uint16_t>(sizeof(LineRecord) - RecordLinkBytes));
}

bool FitLine(Engine& e, BreakParam& bp, const FitSubject& s) {
    const LineRecord& line = s.line;
    const std::span<const uint8_t> text = s.text;
    const FitWalk w = WalkFit(e, line, s.ref, text, s.start, s.startX, bp.Limit, MeasureMode::Fit);
    bp.Offset = w.found ? w.offset : 0;

    // A blank or the end mark may stand in the margin at a line's end, as may a tab.
    if (w.onLastRun && w.x >= bp.Limit && line.usedLen > 0) {
        const bool lastByteOnly = uint32_t{w.position} + 1 >= line.usedLen &&
                                  (s.ref == LastLineRef || text[line.usedLen - 1] == Blank);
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

}  // namespace

bool TextLineFit(Engine& e, BreakParam& bp, LineRef ref, const LineRecord& line) {
    const TextLock text = LockLineText(e, line);
    if (!text) return false;
    return FitLine(e, bp, {line, ref, text.Bytes(), LineFitStart(line), StartX(e, bp, line)});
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
        w = WalkFit(e, next, nextRef, text.Bytes(), LineFitStart(next), start, bp.Limit,
                    MeasureMode::FitNext);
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

namespace {

constexpr uint16_t InheritedFlags = Bit(LineFlag::AlignMask) | Bit(LineFlag::SpacingMask) |
                                    Bit(LineFlag::HardEnd) | Bit(LineFlag::LineBreak) | Bit(LineFlag::Tabs) |
                                    Bit(LineFlag::Protected) | Bit(LineFlag::Hidden) |
                                    Bit(LineFlag::Collapsed);

// The flags of a line made to take the bytes of a break of `line`: its paragraph's
// format and end, and shown when the line after `line` is.
uint16_t NewLineFlags(Engine& e, const LineRecord& line) {
    uint16_t flags = line.flags & InheritedFlags;
    if (const auto after = LockLine(e, line.Next())) {
        if (HasFlag(*after, LineFlag::Displayed) &&
            (!HasFlag(*after, LineFlag::Collapsed) || e.rec.Options.Has(Option::ShowCollapsed)))
            flags |= Bit(LineFlag::Displayed);
    }
    return flags;
}

// A line broken after a paragraph end hands the end down to the line below it, and a
// hard page break after it goes along; these are the flags that go.
uint16_t HandedDownFlags(uint16_t flags) {
    if (!(flags & Bit(LineFlag::HardEnd))) return 0;
    return static_cast<uint16_t>(flags & (Bit(LineFlag::HardEnd) | Bit(LineFlag::PageBreak)));
}
// The flags of a broken line: what it hands down goes, and it ends at a word or not.
uint16_t BrokenLineFlags(uint16_t flags, bool lineBreak) {
    flags = static_cast<uint16_t>(flags & ~HandedDownFlags(flags));
    return static_cast<uint16_t>(lineBreak ? flags | Bit(LineFlag::LineBreak)
                                           : flags & ~Bit(LineFlag::LineBreak));
}
bool FlagsEndPage(uint16_t flags) {
    return (flags & (Bit(LineFlag::PageBreak) | Bit(LineFlag::SoftPageBreak))) != 0;
}

// The outline kinds of a broken line and of the line made for its tail.
struct SplitKinds {
    uint8_t head;
    uint8_t tail;
};
SplitKinds SplitOutlineKinds(uint8_t kind) {
    if (kind == 5) return {7, 8};
    if (kind == 8) return {0, 8};
    return {kind, 0};
}

// Whether a break after `offset` bytes lies next to an object marker.
bool BreakNextToObject(std::span<const uint8_t> text, uint16_t offset) {
    const uint8_t before = text[offset - 1];
    return IsObjectMarker(before) || (before != Blank && text[offset] == MARK_FIELD);
}

// One step of moving a line's tail down, as the caret, the selection and the undo
// history follow it.
struct WordDownMove {
    uint16_t offset = 0;  // bytes that stayed on the broken line
    uint16_t moved = 0;
    bool newLine = false;
    bool swapped = false;
    int headHeight = 0;
    int tailHeight = 0;
    bool headEndsPage = false;
    bool tailDisplayed = true;
    LineRef headRef{};
    LineRef tailRef{};
};

// Positions are judged as they stood before the move. True when the caret went down onto
// a line that is not shown.
bool FollowWordDown(Engine& e, BreakParam& bp, const WordDownMove& m) {
    EngineRecord& rec = e.rec;
    const uint32_t caretLine = rec.CaretLine;
    const uint16_t caretColumn = rec.CaretColumn;
    if (m.newLine && bp.LineNo < caretLine) {
        CaretDownOneLine(e, bp, m.headHeight, m.tailHeight);
        ++rec.CaretLine;
    }
    bool caretOnHiddenLine = false;
    if (caretLine == bp.LineNo && caretColumn > m.offset) {
        CaretDownOneLine(e, bp, m.headHeight, m.tailHeight);
        if (m.headEndsPage) ++rec.CaretPage;
        ++rec.CaretLine;
        rec.CaretColumn = static_cast<uint16_t>(caretColumn - m.offset);
        rec.CaretLineRef = m.tailRef;
        caretOnHiddenLine = !m.tailDisplayed;
    } else if (caretLine == bp.LineNo && m.swapped) {
        rec.CaretLineRef = m.headRef;
    } else if (caretLine == bp.LineNo + 1 && !m.newLine) {
        rec.CaretColumn = static_cast<uint16_t>(std::min<uint32_t>(caretColumn + m.moved, MaxBytes));
    }
    for (TextPos* end : {&e.sel.first, &e.sel.second}) {
        const TextPos was = *end;
        if (m.newLine && was.line > bp.LineNo) ++end->line;
        if (was.line == bp.LineNo && was.column > m.offset) {
            ++end->line;
            end->column = static_cast<uint16_t>(was.column - m.offset);
        } else if (was.line == bp.LineNo + 1 && !m.newLine) {
            end->column = static_cast<uint16_t>(std::min<uint32_t>(was.column + m.moved, MaxBytes));
        }
    }
    UndoListAdjustNewest(e, bp.LineNo, m.offset, m.newLine, m.moved);
    return caretOnHiddenLine;
}

// One break of a wrap run: where the piece after it begins in the broken line, and
// whether the line before it then ends at a word.
struct WrapCut {
    uint16_t at = 0;
    bool lineBreak = false;
};

// Finds the breaks after the first by fitting each tail as the line of its own that the
// pass would fit next, for as long as its break would again make a new line.
void PlanWrapRun(Engine& e, BreakParam& bp, const LineRecord& line, LineRef lineRef,
                 std::span<const uint8_t> text, uint16_t tailFlags, std::vector<WrapCut>& cuts) {
    const uint16_t used = line.usedLen;
    LineRecord tail = line;
    tail.flags = tailFlags;
    RunRef run = line.HasRuns() ? line.FirstRun() : RunRef{};
    uint32_t runStart = 0;
    uint16_t from = 0;
    for (;;) {
        const uint16_t at = cuts.back().at;
        // The run that holds the tail's first byte; the cursor only moves forward.
        while (run.offset != 0) {
            const auto locked = LockRun(e, run);
            if (!locked) return;
            if (runStart + locked->length > at) break;
            CountLayoutRunVisit();
            runStart += locked->length;
            run = locked->HasNext() ? locked->Next() : RunRef{};
        }
        if (run.offset == 0) return;
        const auto moved = static_cast<uint16_t>(used - at);
        const bool mostMoved = moved > (used - from) - moved;
        tail.usedLen = moved;
        bp.Limit = bp.RightX;
        const FitStart start{run, static_cast<uint16_t>(at - runStart)};
        if (FitLine(e, bp, {tail, lineRef, text.subspan(at), start, bp.LeftX})) return;
        const auto movedNext = static_cast<uint16_t>(moved - bp.Offset);
        if (!TextBreakNeedsNewLine(e, tail, mostMoved, movedNext)) return;
        const auto next = static_cast<uint16_t>(at + bp.Offset);
        cuts.push_back({next, !bp.Flags.Has(BreakFlag::Forced) && !BreakNextToObject(text, next)});
        from = at;
    }
}

// Splits the runs of the line at every cut, so that whole runs cover each piece, and
// finds the run each piece after the first begins with and the run that ends the piece
// before it. False when no run slot could be had.
bool SplitRunsAtCuts(Engine& e, LineRef lineRef, std::span<const WrapCut> cuts, std::vector<RunRef>& firsts,
                     std::vector<RunRef>& lasts) {
    auto line = LockLine(e, lineRef);
    if (!line) return false;
    firsts.assign(cuts.size(), {});
    lasts.assign(cuts.size(), {});
    size_t k = 0;
    uint32_t start = 0;
    RunRef previous{};
    RunRef ref = line->HasRuns() ? line->FirstRun() : RunRef{};
    while (ref.offset != 0 && k < cuts.size()) {
        CountLayoutRunVisit();
        StyleRun run{};
        if (const auto locked = LockRun(e, ref))
            run = *locked;
        else
            return false;
        const uint32_t cut = cuts[k].at;
        if (cut <= start) {
            firsts[k] = ref;
            lasts[k] = previous;
            ++k;
            continue;
        }
        if (cut < start + run.length) {
            if (!run.IsTextLike() || !RunSplit(e, *line, ref, static_cast<uint16_t>(cut - start)))
                return false;
            if (const auto locked = LockRun(e, ref))
                run = *locked;
            else
                return false;
        }
        previous = ref;
        start += run.length;
        ref = run.HasNext() ? run.Next() : RunRef{};
    }
    return k == cuts.size();
}

// The lines and text blocks of the pieces after the first, made before any line changes.
class WrapLines {
public:
    WrapLines(Engine& e, LineRef anchor) : e_(e), anchor_(anchor) {}
    WrapLines(const WrapLines&) = delete;
    WrapLines& operator=(const WrapLines&) = delete;
    // Unless committed, whatever was made goes again.
    ~WrapLines() {
        if (committed_) return;
        for (const PageHandle block : blocks_) PageStoreFree(e_.store, block);
        for (size_t i = 0; i < lines_.size(); ++i) {
            bool pageBreak = false;
            LineRemoveRecord(e_.doc, e_.store, anchor_, pageBreak);
        }
    }
    // A zeroed line before the anchor, after those made before it, with a block of `size` bytes.
    bool Add(uint16_t size) {
        LineRef added;
        if (!LineInsertRecord(e_, anchor_, anchor_, added)) return false;
        lines_.push_back(added);
        const PageHandle block = TextBufAlloc(e_, NullPageHandle, size);
        if (block == NullPageHandle) return false;
        blocks_.push_back(block);
        return true;
    }
    LineRef Line(size_t i) const { return lines_[i]; }
    PageHandle Block(size_t i) const { return blocks_[i]; }
    void Commit() { committed_ = true; }

private:
    Engine& e_;
    LineRef anchor_;
    std::vector<LineRef> lines_;
    std::vector<PageHandle> blocks_;
    bool committed_ = false;
};

// Writes everything of `content` after its links into the line at `ref`.
bool WriteContent(Engine& e, LineRef ref, const LineRecord& content) {
    auto line = LockLine(e, ref);
    if (!line) return false;
    std::memcpy(reinterpret_cast<std::byte*>(&*line) + RecordLinkBytes,
                reinterpret_cast<const std::byte*>(&content) + RecordLinkBytes,
                sizeof(LineRecord) - RecordLinkBytes);
    return true;
}

// What each piece's line holds: the first keeps the broken line's record, its text block
// shrunk to the piece; the others are lines of the paragraph's format with the text
// blocks made for them. The flags and outline kinds are those that breaking one line at
// a time would leave.
std::vector<LineRecord> PieceContents(Engine& e, const LineRecord& line, std::span<const WrapCut> cuts,
                                      uint16_t tailFlags, std::span<const RunRef> firsts,
                                      const WrapLines& made) {
    const size_t breaks = cuts.size();
    const SplitKinds kinds = SplitOutlineKinds(line.outlineKind);
    std::vector<LineRecord> pieces(breaks + 1);
    pieces[0] = line;
    pieces[0].usedLen = cuts[0].at;
    pieces[0].flags = BrokenLineFlags(line.flags, cuts[0].lineBreak);
    pieces[0].outlineKind = kinds.head;
    // A block that cannot shrink stays as it is.
    if (const PageHandle shrunk = TextBufAlloc(e, line.text, cuts[0].at); shrunk != NullPageHandle)
        pieces[0].text = shrunk;
    for (size_t piece = 1; piece <= breaks; ++piece) {
        LineRecord& p = pieces[piece];
        const bool broken = piece < breaks;
        const uint16_t end = broken ? cuts[piece].at : line.usedLen;
        p.usedLen = static_cast<uint16_t>(end - cuts[piece - 1].at);
        p.flags = broken ? BrokenLineFlags(tailFlags, cuts[piece].lineBreak) : tailFlags;
        p.outlineLevel = line.outlineLevel;
        p.outlineKind = broken ? SplitOutlineKinds(kinds.tail).head : kinds.tail;
        p.firstRunBlock = firsts[piece - 1].block;
        p.firstRunOffset = firsts[piece - 1].offset;
        p.tabTable = line.tabTable;
        p.text = made.Block(piece - 1);
    }
    return pieces;
}

// Writes each piece into its line and measures it; answers the lines' heights.
std::vector<int> PlacePieces(Engine& e, std::span<const LineRecord> pieces, std::span<const LineRef> refs) {
    std::vector<int> heights(pieces.size());
    for (size_t piece = 0; piece < pieces.size(); ++piece) {
        WriteContent(e, refs[piece], pieces[piece]);
        auto line = LockLine(e, refs[piece]);
        if (!line) continue;
        AddShownHeight(e, *line, SetLineScreenHeight(e, *line, LineScreenExtent(e, *line)));
        heights[piece] = line->Height();
    }
    return heights;
}

// The height that each piece after the first had as the tail its break left: one line of
// that piece and those after it, with the flags that the tail carries down.
std::vector<int> TailHeightsOf(Engine& e, std::span<const LineRef> refs, uint16_t tailFlags) {
    std::vector<int> heights(refs.size());
    ScreenExtent joined;
    for (size_t piece = refs.size() - 1; piece >= 1; --piece) {
        if (const auto line = LockLine(e, refs[piece])) {
            const ScreenExtent extent = LineScreenExtent(e, *line);
            joined.ascent = std::max(joined.ascent, extent.ascent);
            joined.descent = std::max(joined.descent, extent.descent);
        }
        heights[piece] = ScreenLineHeight(e, tailFlags, joined);
    }
    return heights;
}

}  // namespace

bool TextBreakNeedsNewLine(Engine& e, const LineRecord& line, bool mostMoved, uint16_t moveLen) {
    if (HasFlag(line, LineFlag::HardEnd) || mostMoved) return true;
    const auto following = LockLine(e, line.Next());
    return !following || uint32_t{following->usedLen} + moveLen + TextBlockSlack >= TextBlockLimit;
}

bool TextLineNew(Engine& e, BreakParam&, LineRef lineRef, LineRef& nextRef, bool& swapped) {
    uint16_t flags = 0;
    uint8_t level = 0;
    SplitKinds kinds{};
    PageHandle tabs = NullPageHandle;
    LineRef anchor{};
    {
        auto line = LockLine(e, lineRef);
        if (!line) return false;
        flags = NewLineFlags(e, *line);
        tabs = line->tabTable;
        level = line->outlineLevel;
        kinds = SplitOutlineKinds(line->outlineKind);
        swapped = lineRef == LastLineRef;
        anchor = swapped ? lineRef : line->Next();
    }
    LineRef added = anchor;
    if (!LineInsertNew(e, added, tabs, flags, false)) return false;
    if (auto line = LockLine(e, lineRef)) line->outlineKind = kinds.head;
    if (auto fresh = LockLine(e, added)) {
        fresh->outlineLevel = level;
        fresh->outlineKind = kinds.tail;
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
        if (bp.Offset < used && !bp.Flags.Has(BreakFlag::Forced) && bp.Offset > 0) {
            const TextLock text = LockLineText(e, *line);
            if (text) nextToObject = BreakNextToObject(text.Bytes(), bp.Offset);
        }
    }
    const uint16_t moveLen = static_cast<uint16_t>(used - bp.Offset);
    bp.Flags.Set(BreakFlag::MostMoved, moveLen > used - moveLen);
    if (!MoveText(e, nextRef, lineRef, 0, bp.Offset, moveLen, true, MoveHeights::Keep)) return false;

    WordDownMove move;
    move.offset = bp.Offset;
    move.moved = moveLen;
    move.newLine = bp.Flags.Has(BreakFlag::NewLine);
    move.swapped = swapped;
    {
        auto line = LockLine(e, lineRef);
        auto next = LockLine(e, nextRef);
        if (!line || !next) return false;
        next->flags |= HandedDownFlags(line->flags);
        line->flags = BrokenLineFlags(line->flags, !bp.Flags.Has(BreakFlag::Forced) && !nextToObject);
        AddShownHeight(e, *line, CalcLineHeight(e, *line));
        AddShownHeight(e, *next, CalcLineHeight(e, *next));
        if (swapped) SwapContents(*line, *next);
        // The head stays on the upper record: the new one when the last line was split.
        const LineRecord& head = swapped ? *next : *line;
        const LineRecord& tail = swapped ? *line : *next;
        move.headHeight = head.Height();
        move.tailHeight = tail.Height();
        move.headEndsPage = EndsPage(head);
        move.tailDisplayed = HasFlag(tail, LineFlag::Displayed);
    }
    move.headRef = swapped ? nextRef : lineRef;
    move.tailRef = swapped ? LineRef{LastLineRef} : nextRef;
    // The caret went down onto a line that is not shown: it is placed there again as a
    // caret move does, which reads its x and attributes anew and drops a selection.
    if (FollowWordDown(e, bp, move)) SelSetRange(e, rec.CaretColumn, rec.CaretLine);
    return true;
}

WrapRunResult TextLineWrapRun(Engine& e, BreakParam& bp, LineRef lineRef, WrapRun& run) {
    LineRecord line{};
    if (const auto locked = LockLine(e, lineRef))
        line = *locked;
    else
        return WrapRunResult::Failed;
    const uint16_t used = line.usedLen;
    const uint16_t tailFlags = NewLineFlags(e, line) | HandedDownFlags(line.flags);
    // The caret placed on a line that is not shown is placed again at each step.
    if (!(tailFlags & Bit(LineFlag::Displayed)) || bp.Offset == 0 || bp.Offset >= used)
        return WrapRunResult::Declined;

    std::vector<WrapCut> cuts;
    {
        const TextLock text = LockLineText(e, line);
        if (!text) return WrapRunResult::Failed;
        cuts.push_back(
            {bp.Offset, !bp.Flags.Has(BreakFlag::Forced) && !BreakNextToObject(text.Bytes(), bp.Offset)});
        PlanWrapRun(e, bp, line, lineRef, text.Bytes(), tailFlags, cuts);
    }
    const size_t breaks = cuts.size();
    const auto pieceEnd = [&](size_t piece) { return piece < breaks ? cuts[piece].at : used; };
    const auto pieceStart = [&](size_t piece) { return piece == 0 ? uint16_t{0} : cuts[piece - 1].at; };

    std::vector<RunRef> firsts, lasts;
    if (!SplitRunsAtCuts(e, lineRef, cuts, firsts, lasts)) return WrapRunResult::Failed;
    const bool swapped = lineRef == LastLineRef;
    WrapLines made(e, swapped ? lineRef : line.Next());
    for (size_t piece = 1; piece <= breaks; ++piece)
        if (!made.Add(static_cast<uint16_t>(pieceEnd(piece) - pieceStart(piece))))
            return WrapRunResult::Failed;
    {
        const TextLock from = LockLineText(e, line);
        if (!from) return WrapRunResult::Failed;
        for (size_t piece = 1; piece <= breaks; ++piece) {
            const size_t size = pieceEnd(piece) - pieceStart(piece);
            const TextLock to = LockText(e.store, made.Block(piece - 1), size);
            if (!to) return WrapRunResult::Failed;
            std::memcpy(to.data(), from.data() + pieceStart(piece), size);
            CountLayoutBytesMoved(size);
        }
    }

    // Nothing can fail from here on.
    made.Commit();
    for (size_t k = 0; k < breaks; ++k) SetRunNext(e, lasts[k], {});
    const std::vector<LineRecord> pieces = PieceContents(e, line, cuts, tailFlags, firsts, made);
    // The last line keeps the end mark: the records before it take the pieces before it.
    std::vector<LineRef> refs(breaks + 1);
    for (size_t piece = 0; piece <= breaks; ++piece)
        refs[piece] = swapped ? (piece < breaks ? made.Line(piece) : LineRef{LastLineRef})
                              : (piece == 0 ? lineRef : made.Line(piece - 1));
    e.rec.LineCount += static_cast<uint32_t>(breaks);

    const std::vector<int> heights = PlacePieces(e, pieces, refs);
    const std::vector<int> tailHeights = TailHeightsOf(e, refs, tailFlags);
    const uint32_t firstLineNo = bp.LineNo;
    for (size_t step = 1; step <= breaks; ++step) {
        bp.LineNo = firstLineNo + static_cast<uint32_t>(step - 1);
        const uint16_t start = pieceStart(step - 1);
        WordDownMove move;
        move.offset = static_cast<uint16_t>(cuts[step - 1].at - start);
        move.moved = static_cast<uint16_t>(used - cuts[step - 1].at);
        move.newLine = true;
        move.swapped = swapped;
        move.headHeight = heights[step - 1];
        move.tailHeight = tailHeights[step];
        move.headEndsPage = FlagsEndPage(pieces[step - 1].flags);
        move.headRef = refs[step - 1];
        move.tailRef = swapped ? LineRef{LastLineRef} : refs[step];
        bp.Flags.Set(BreakFlag::MostMoved, move.moved > (used - start) - move.moved);
        FollowWordDown(e, bp, move);
    }
    bp.LineNo = firstLineNo + static_cast<uint32_t>(breaks);
    bp.Flags.Set(BreakFlag::NewLine);
    run.last = refs[breaks];
    run.breaks = static_cast<uint16_t>(breaks);
    run.headEndsPage = FlagsEndPage(pieces[0].flags);
    return WrapRunResult::Done;
}

bool TextLineJoin(Engine& e, BreakParam& bp, LineRef lineRef, LineRef& nextRef) {
    EngineRecord& rec = e.rec;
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
        UndoListAdjustNewestJoin(e, nextNo, pulled, oldLength, false);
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
    UndoListAdjustNewestJoin(e, nextNo, pulled, oldLength, true);
    bp.Flags.Set(BreakFlag::Changed);
    return true;
}

}  // namespace kvrtc
