#include "formats/line_splice.h"

#include <cstring>

#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/line_text.h"
#include "store/style_runs.h"
#include "store/tab_table.h"

namespace kvrtc {
namespace {

constexpr uint16_t EndBitsMask = static_cast<uint16_t>(LineFlag::HardEnd) |
                                 static_cast<uint16_t>(LineFlag::LineBreak) |
                                 static_cast<uint16_t>(LineFlag::PageBreak);

// The last run of a line's chain, or none.
bool LastRun(Engine& e, const LineRecord& line, RunRef& last) {
    bool found = false;
    for (RunWalker run(e, line); run; run.Next()) {
        last = run.Ref();
        found = true;
    }
    return found;
}

void AdjustHeight(Engine& e, LineRef ref) {
    auto line = LockLine(e, ref);
    if (!line) return;
    const int change = layout_pending::CalcLineHeight(e, *line);
    if (Flags<LineFlag>::FromWord(line->flags).Has(LineFlag::Displayed)) e.rec.DocHeight.value += change;
}

// A column past the text: the line grows by blanks up to it. They join the text run at
// the old end, or a new one with its attributes when the line ends with an object.
bool PadTo(Engine& e, LineRef ref, uint16_t column) {
    auto line = LockLine(e, ref);
    if (!line) return false;
    if (column <= line->usedLen) return true;
    RunRef last{};
    if (!LastRun(e, *line, last)) return false;
    const auto pad = static_cast<uint16_t>(column - line->usedLen);
    RunRef blanks = last;
    {
        const auto run = LockRun(e, last);
        if (!run) return false;
        if (run->IsObject()) {
            const StyleRun attributes = *run;
            if (!RunInsertRecord(e, *line, last, last, blanks, false)) return false;
            auto fresh = LockRun(e, blanks);
            if (!fresh) return false;
            fresh->type = RUN_TEXT;
            fresh->text = attributes.text;
        }
    }
    const PageHandle text = TextBufAlloc(e, line->text, column);
    if (!text) return false;
    line->text = text;
    {
        const PageLock bytes(e.store, text);
        if (!bytes) return false;
        std::memset(bytes.Data() + line->usedLen, ' ', pad);
    }
    auto run = LockRun(e, blanks);
    if (!run) return false;
    run->length = static_cast<uint16_t>(run->length + pad);
    line->usedLen = column;
    return true;
}

}  // namespace

uint16_t LineEndBits(uint16_t flags) { return flags & EndBitsMask; }

bool LineJoinWithNext(Engine& e, LineRef nextRef, JoinFlags mode) {
    LineRef firstRef;
    {
        const auto next = LockLine(e, nextRef);
        if (!next) return false;
        firstRef = next->Prev();
    }
    if (firstRef == nextRef || firstRef == LastLineRef) return false;
    auto first = LockLine(e, firstRef);
    auto next = LockLine(e, nextRef);
    if (!first || !next) return false;
    const uint32_t total = uint32_t{first->usedLen} + next->usedLen;
    if (total > 0xFFFF) return false;

    // The joined text goes into the first line's block, which then moves to the second line.
    PageHandle text = first->text;
    if (next->usedLen > 0) {
        text = TextBufAlloc(e, first->text, total);
        if (!text) return false;
        first->text = text;
        const PageLock target(e.store, text);
        const TextLock tail = LockLineText(e, *next);
        if (!target || !tail) return false;
        std::memcpy(target.Data() + first->usedLen, tail.data(), next->usedLen);
    }
    RunRef seam{};
    const bool firstHasRuns = LastRun(e, *first, seam);
    if (firstHasRuns) {
        auto last = LockRun(e, seam);
        if (!last) return false;
        last->nextBlock = next->firstRunBlock;
        last->nextOffset = next->firstRunOffset;
        next->firstRunBlock = first->firstRunBlock;
        next->firstRunOffset = first->firstRunOffset;
    }
    const int oldHeight =
        Flags<LineFlag>::FromWord(first->flags).Has(LineFlag::Displayed) ? first->Height() : 0;
    const uint16_t flags =
        mode == JoinFlags::First
            ? first->flags
            : static_cast<uint16_t>((first->flags & ~EndBitsMask) | LineEndBits(next->flags));
    if (next->text && next->text != text) e.store.Free(next->text);
    next->text = text;
    next->usedLen = static_cast<uint16_t>(total);
    // The joined line keeps the first line's paragraph format, tab table included.
    const PageHandle oldTabs = next->tabTable;
    next->tabTable = first->tabTable;
    next->flags = flags;
    const PageHandle extra = next->extraData;
    next->extraData = first->extraData;
    first->extraData = extra;
    next->outlineKind = first->outlineKind;
    next->outlineLevel = first->outlineLevel;
    first->text = NullPageHandle;
    first->usedLen = 0;
    first->firstRunBlock = first->firstRunOffset = 0;
    first->tabTable = NullPageHandle;
    first.Release();
    if (firstHasRuns) RunMergeNext(e.doc, e.store, *next, seam);
    next.Release();
    bool pageBreak = false;
    LineRemoveRecord(e.doc, e.store, nextRef, pageBreak);
    if (oldTabs && !TabTableInUse(e.doc, e.store, oldTabs)) e.store.Free(oldTabs);
    e.rec.DocHeight.value -= oldHeight;
    if (e.rec.LineCount > 0) --e.rec.LineCount;
    if (e.rec.CaretLine > 0) --e.rec.CaretLine;
    AdjustHeight(e, nextRef);
    return true;
}

bool LineSplitAt(Engine& e, LineRef ref, uint16_t column) {
    if (!PadTo(e, ref, column)) return false;
    LineRef before;
    {
        const auto line = LockLine(e, ref);
        if (!line || column == 0 || column > line->usedLen) return false;
        RunPosition at;
        if (!RunFindAtOffset(e.doc, e.store, *line, column, at)) return false;
        if (at.start < column) {
            auto whole = LockLine(e, ref);
            if (!RunSplit(e, *whole, at.run, static_cast<uint16_t>(column - at.start))) return false;
        }
        before = line->Prev();
    }
    LineRef added;
    if (!LineInsertRecord(e, before, ref, added)) return false;
    const PageHandle head = TextBufAlloc(e, NullPageHandle, column);
    auto line = LockLine(e, ref);
    auto fresh = LockLine(e, added);
    if (!head || !line || !fresh) {
        if (head) e.store.Free(head);
        bool pageBreak = false;
        LineRemoveRecord(e.doc, e.store, ref, pageBreak);
        return false;
    }
    {
        const PageLock target(e.store, head);
        TextLock text = LockLineText(e, *line);
        if (!target || !text) return false;
        std::memcpy(target.Data(), text.data(), column);
        std::memmove(text.data(), text.data() + column, line->usedLen - column);
    }
    // The runs over the first `column` bytes move to the new line.
    uint32_t covered = 0;
    RunRef lastMoved{};
    for (RunWalker run(e, *line); run && covered < column; run.Next()) {
        covered += run->length;
        lastMoved = run.Ref();
    }
    {
        auto last = LockRun(e, lastMoved);
        if (!last) return false;
        fresh->firstRunBlock = line->firstRunBlock;
        fresh->firstRunOffset = line->firstRunOffset;
        line->firstRunBlock = last->nextBlock;
        line->firstRunOffset = last->nextOffset;
        last->nextBlock = last->nextOffset = 0;
    }
    fresh->text = head;
    fresh->usedLen = column;
    fresh->flags =
        static_cast<uint16_t>((line->flags & ~EndBitsMask) | static_cast<uint16_t>(LineFlag::HardEnd));
    fresh->outlineKind = line->outlineKind;
    fresh->outlineLevel = line->outlineLevel;
    if (Flags<LineFlag>::FromWord(line->flags).Has(LineFlag::Tabs)) fresh->tabTable = line->tabTable;
    line->usedLen = static_cast<uint16_t>(line->usedLen - column);
    if (!line->HasRuns()) {
        // The rest of the line is empty: give it a run with the attributes before the cut.
        RunRef run;
        if (RunInsertRecord(e, *line, lastMoved, {}, run, true)) {
            auto copy = LockRun(e, run);
            const auto from = LockRun(e, lastMoved);
            if (copy && from && !from->IsObject()) copy->text = from->text;
        }
    }
    fresh.Release();
    line.Release();
    ++e.rec.LineCount;
    ++e.rec.CaretLine;
    AdjustHeight(e, added);
    AdjustHeight(e, ref);
    return true;
}

}  // namespace kvrtc
