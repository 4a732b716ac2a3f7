#include "store/style_runs.h"

#include <algorithm>
#include <cstring>

#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/run_objects.h"

namespace kvrtc {
namespace {

// A run and the bytes [start, end) it covers.
struct Located {
    RunRef run{};
    uint32_t start = 0;
    uint32_t end = 0;
};

// The run covering `offset`, or the last run when the offset lies beyond the text.
bool Locate(DocContext& doc, PageStore& store, const LineRecord& line, uint32_t offset, Located& found) {
    RunWalker run(doc, store, line);
    if (!run) return false;
    uint32_t end = run->length;
    while (end <= offset && run->HasNext()) {
        if (!run.Next()) return false;
        end += run->length;
    }
    found = {run.Ref(), end - run->length, end};
    return true;
}

bool SameTextAttributes(const StyleRun& a, const StyleRun& b) {
    return a.text.style == b.text.style && a.text.color == b.text.color && a.text.font == b.text.font;
}

void SetTextAttributes(StyleRun& run, const ObjectHead& attributes) {
    run.text.style = attributes.style;
    run.text.color = attributes.color;
    run.text.font = attributes.font;
}

// Makes an object or TAB run an empty text run with the attributes it showed.
void TurnIntoEmptyText(DocContext& doc, PageStore& store, StyleRun& run) {
    ObjectHead attributes{};
    const bool known = RunAttributes(store, run, attributes);
    RunReleaseObject(doc, store, run);
    run.type = RUN_TEXT;
    run.length = 0;
    run.object = NullPageHandle;
    if (known) SetTextAttributes(run, attributes);
}

bool GrowBy(StyleRun& run, int delta) {
    if (run.length + delta > UINT16_MAX) return false;
    run.length = static_cast<uint16_t>(run.length + delta);
    return true;
}

// Puts a text run of `length` bytes with the attributes `like` shows at the head of the
// line or after `previous`.
bool InsertTextRun(Engine& e, LineRecord& line, RunRef previous, bool atHead, const StyleRun& like,
                   uint16_t length) {
    ObjectHead attributes{};
    if (!RunAttributes(e.store, like, attributes)) return false;
    RunRef added;
    if (!RunInsertRecord(e, line, previous, previous, added, atHead)) return false;
    auto run = LockRun(e, added);
    if (!run) {
        // Empty and zeroed, the new run is a harmless text run; take it out again all the same.
        RunFreeRecord(e.doc, e.store, line, previous, atHead);
        return false;
    }
    run->type = RUN_TEXT;
    run->length = length;
    SetTextAttributes(*run, attributes);
    return true;
}

bool AdjustForInsertion(Engine& e, LineRecord& line, uint16_t offset, const Located& at, uint16_t count) {
    auto run = LockRun(e, at.run);
    if (!run) return false;
    // Only text runs grow; an object or TAB run keeps covering its one marker byte.
    if (!run->IsTextLike()) {
        const StyleRun like = *run;
        run.Release();
        return InsertTextRun(e, line, at.run, offset == 0, like, count);
    }
    if (offset == at.end && run->HasNext()) {
        auto next = LockRun(e, run->Next());
        if (!next) return false;
        if (next->IsTextLike()) return GrowBy(*next, count);
        const StyleRun like = *next;
        next.Release();
        run.Release();
        return InsertTextRun(e, line, at.run, false, like, count);
    }
    return GrowBy(*run, count);
}

// At the start of the line: leading runs left empty by the removal, and the object run
// whose marker byte was removed, go while another run follows; a last remaining run stays
// as an empty text run.
void TidyHead(DocContext& doc, PageStore& store, LineRecord& line, RunRef removedObject, bool objectRemoved) {
    for (size_t limit = doc.RunBlocks.size() * RunSlotsPerBlock; line.HasRuns() && limit > 0; --limit) {
        auto first = LockRun(doc, store, line.FirstRun());
        if (!first) return;
        const bool emptyText = first->IsTextLike() && first->length == 0;
        const bool removed = objectRemoved && first.Ref() == removedObject;
        if (!emptyText && !removed) return;
        if (!first->HasNext()) {
            if (removed)
                TurnIntoEmptyText(doc, store, *first);
            else
                first->type = RUN_TEXT;
            return;
        }
        first.Release();
        RunFreeRecord(doc, store, line, {}, true);
        if (removed) objectRemoved = false;
    }
}

void AdjustForRemoval(DocContext& doc, PageStore& store, LineRecord& line, uint16_t offset, const Located& at,
                      int count) {
    auto run = LockRun(doc, store, at.run);
    if (!run) return;
    int rest = count;
    bool objectRemoved = false;
    if (offset == 0 && !run->IsTextLike()) {
        objectRemoved = true;
        rest -= std::min<int>(rest, run->length);
    } else if (run->IsTextLike() && at.end > offset) {
        const int given = std::min<int>(static_cast<int>(at.end - offset), rest);
        run->length = static_cast<uint16_t>(run->length - given);
        rest -= given;
    }
    while (rest > 0 && run->HasNext()) {
        auto next = LockRun(doc, store, run->Next());
        if (!next) return;
        if (next->IsTextLike() && next->length > rest) {
            next->length = static_cast<uint16_t>(next->length - rest);
            rest = 0;
            break;
        }
        rest -= std::min<int>(rest, next->length);
        next.Release();
        RunFreeRecord(doc, store, line, at.run, false);
    }
    run.Release();
    RunMergeNext(doc, store, line, at.run);
    if (offset == 0) TidyHead(doc, store, line, at.run, objectRemoved);
}

}  // namespace

bool RunFindAtOffset(DocContext& doc, PageStore& store, const LineRecord& line, uint16_t offset,
                     RunPosition& found) {
    Located at;
    if (!Locate(doc, store, line, offset, at)) return false;
    const uint32_t start = at.end <= offset ? at.end : at.start;
    found = {at.run, static_cast<uint16_t>(std::min<uint32_t>(start, UINT16_MAX))};
    return true;
}

bool RunMergeNext(DocContext& doc, PageStore& store, LineRecord& line, RunRef ref) {
    auto run = LockRun(doc, store, ref);
    if (!run || !run->HasNext()) return false;
    auto next = LockRun(doc, store, run->Next());
    if (!next) return false;

    if (run->type == RUN_TEXT && run->length == 0 && next->type != RUN_TEXT) {
        // The empty run takes the successor's place; the successor, now a plain text run,
        // goes without releasing the object it handed over.
        run->type = next->type;
        run->length = next->length;
        run->object = next->object;
        next->type = RUN_TEXT;
        next->object = NullPageHandle;
    } else if (run->type == next->type && run->IsTextLike() && SameTextAttributes(*run, *next)) {
        if (!GrowBy(*run, next->length)) return false;
    } else if (!(next->IsTextLike() && next->length == 0)) {
        return false;
    }
    next.Release();
    run.Release();
    RunFreeRecord(doc, store, line, ref, false);
    return true;
}

bool RunSplit(Engine& e, LineRecord& line, RunRef ref, uint16_t count) {
    if (!IsRunSlot(e.doc, ref)) return false;
    RunRef added;
    if (!RunInsertRecord(e, line, ref, ref, added, false)) return false;
    auto run = LockRun(e, ref);
    auto tail = LockRun(e, added);
    if (!run || !tail) {
        tail.Release();
        RunFreeRecord(e.doc, e.store, line, ref, false);
        return false;
    }
    const uint16_t length = run->length;
    const uint16_t kept = std::min(count, length);
    tail->type = run->type;
    tail->object = run->object;  // the attribute bytes, or the object handle
    tail->length = static_cast<uint16_t>(run->length - kept);
    run->length = kept;
    // One record has one owner: the part that keeps the marker byte keeps the object, the
    // other becomes an empty text run showing its attributes.
    if (run->IsObject()) {
        StyleRun& emptyPart = kept > 0 ? *tail : *run;
        ObjectHead attributes{};
        const bool known = RunAttributes(e.store, emptyPart, attributes);
        emptyPart.type = RUN_TEXT;
        emptyPart.object = NullPageHandle;
        if (known) SetTextAttributes(emptyPart, attributes);
    }
    return true;
}

bool RunAdjustLengths(Engine& e, LineRecord& line, uint16_t offset, int16_t delta, bool updateHeight) {
    if (delta == 0) return true;
    Located at;
    if (!Locate(e.doc, e.store, line, offset > 0 ? offset - 1u : 0u, at)) return false;
    if (delta > 0) {
        if (!AdjustForInsertion(e, line, offset, at, static_cast<uint16_t>(delta))) return false;
    } else {
        AdjustForRemoval(e.doc, e.store, line, offset, at, -delta);
    }
    if (updateHeight) e.rec.DocHeight = WrappingAdd(e.rec.DocHeight, layout_pending::CalcLineHeight(e, line));
    return true;
}

}  // namespace kvrtc
