#include "store/line_pool.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "base/check.h"
#include "base/try_alloc.h"
#include "store/line_access.h"
#include "store/memory_reserve.h"
#include "store/page_store.h"
#include "store/run_objects.h"

namespace kvrtc {
namespace {

// Both records keep their next offset at the same place; in a free slot it holds FreeSlotMark.
constexpr size_t NextOffsetField = offsetof(LineRecord, nextOffset);
static_assert(offsetof(StyleRun, nextOffset) == NextOffsetField);

// What the slot search needs to know of one pool.
struct Pool {
    std::vector<BlockTableEntry>& table;
    BlockRoomSet& room;
    uint16_t recordSize;
    uint16_t slots;
    uint16_t firstSlot;
    uint32_t blockBytes;
};

Pool LinePool(DocContext& doc) {
    return {doc.LineBlocks, doc.LineBlocksWithRoom, sizeof(LineRecord), LineSlotsPerBlock, 0, LineBlockBytes};
}
Pool RunPool(DocContext& doc) {
    return {doc.RunBlocks, doc.RunBlocksWithRoom, sizeof(StyleRun), RunSlotsPerBlock, 1, RunBlockBytes};
}

std::byte* SlotAt(std::byte* block, const Pool& pool, uint16_t slot) {
    return block + size_t{slot} * pool.recordSize;
}

bool IsFreeSlot(std::byte* slot) {
    uint16_t next;
    std::memcpy(&next, slot + NextOffsetField, sizeof next);
    return next == FreeSlotMark;
}

void MarkFree(std::byte* slot, const Pool& pool) {
    std::memset(slot, 0, pool.recordSize);
    std::memcpy(slot + NextOffsetField, &FreeSlotMark, sizeof FreeSlotMark);
}

void CountTaken(const Pool& pool, uint16_t block) {
    BlockTableEntry& entry = pool.table[block];
    KVRTC_ASSERT(entry.freeSlots > 0);
    --entry.freeSlots;
    pool.room.Set(block, entry.freeSlots > 0);
}

void CountFreed(const Pool& pool, uint16_t block) {
    BlockTableEntry& entry = pool.table[block];
    KVRTC_ASSERT(entry.freeSlots < entry.slots);
    ++entry.freeSlots;
    pool.room.Set(block, true);
}

// Gives a slot that is locked at `record` back to its pool.
void ReleaseSlot(const Pool& pool, RecordRef ref, std::byte* record) {
    MarkFree(record, pool);
    CountFreed(pool, ref.block);
    pool.room.LowerSearchStart(ref.block, static_cast<uint16_t>(ref.offset / pool.recordSize));
}

// Appends a block of free slots to the pool. Every allocation comes before the table
// changes, so a failure leaves the pool as it was.
bool AddBlock(PageStore& store, const Pool& pool) {
    if (pool.table.size() >= MaxPoolBlocks) return false;
    if (!pool.room.Reserve(pool.table.size() + 1)) return false;
    if (pool.table.size() == pool.table.capacity() &&
        !TryAlloc([&] { pool.table.reserve(std::max<size_t>(8, pool.table.size() * 2)); }))
        return false;
    const PageHandle handle = store.Alloc(pool.blockBytes);
    if (handle == NullPageHandle) return false;
    {
        const PageLock lock = LockBlock(store, handle);
        if (!lock) {
            store.Free(handle);
            return false;
        }
        std::memset(lock.Data(), 0, pool.blockBytes);
        for (uint16_t slot = pool.firstSlot; slot < pool.slots; ++slot)
            MarkFree(SlotAt(lock.Data(), pool, slot), pool);
    }
    const auto block = static_cast<uint16_t>(pool.table.size());
    pool.table.push_back({handle, pool.slots, static_cast<uint16_t>(pool.slots - pool.firstSlot)});
    pool.room.Set(block, true);
    pool.room.SetSearchStart(block, pool.firstSlot);
    return true;
}

// The preferred slot when it is free, else the lowest free one. The search for that starts
// at `start`, below which every slot is taken, and moves it up to the slot found.
std::optional<uint16_t> FreeSlotIn(std::byte* block, const Pool& pool, std::optional<uint16_t> preferred,
                                   uint16_t& start) {
    if (preferred && *preferred >= pool.firstSlot && *preferred < pool.slots &&
        IsFreeSlot(SlotAt(block, pool, *preferred)))
        return preferred;
    for (uint16_t slot = std::max(start, pool.firstSlot); slot < pool.slots; ++slot) {
        if (IsFreeSlot(SlotAt(block, pool, slot))) {
            start = slot;
            return slot;
        }
    }
    return std::nullopt;
}

bool AllocSlot(Engine& e, const Pool& pool, RecordRef hint, RecordRef& taken) {
    const size_t blocks = pool.table.size();
    const bool hintInPool = hint.block < blocks;
    std::optional<uint16_t> block;
    bool inHintBlock = false;
    if (hintInPool && pool.table[hint.block].freeSlots > 0) {
        block = hint.block;
        inHintBlock = true;
    } else if (blocks > 0) {
        block = pool.room.FindFrom(hintInPool ? static_cast<uint16_t>((hint.block + 1) % blocks) : 0);
    }
    if (!block) {
        if (blocks >= MaxPoolBlocks) return false;
        if (!WithReserveRetry(e, [&] { return AddBlock(e.store, pool); })) return false;
        block = static_cast<uint16_t>(blocks);
    }

    const PageLock lock = LockBlock(e.store, pool.table[*block].block);
    if (!lock) return false;
    std::optional<uint16_t> preferred;
    if (inHintBlock && hint.offset % pool.recordSize == 0)
        preferred = static_cast<uint16_t>(hint.offset / pool.recordSize + 1);
    uint16_t start = pool.room.SearchStart(*block);
    const std::optional<uint16_t> slot = FreeSlotIn(lock.Data(), pool, preferred, start);
    KVRTC_ASSERT(slot.has_value());  // the free count said there was one
    if (!slot) return false;

    std::memset(SlotAt(lock.Data(), pool, *slot), 0, pool.recordSize);
    CountTaken(pool, *block);
    pool.room.SetSearchStart(*block, static_cast<uint16_t>(*slot == start ? start + 1 : start));
    taken = {*block, static_cast<uint16_t>(*slot * pool.recordSize)};
    return true;
}

void GiveBackSlot(PageStore& store, const Pool& pool, RecordRef ref) {
    const PageLock lock = LockBlock(store, pool.table[ref.block].block);
    if (lock) ReleaseSlot(pool, ref, lock.Data() + ref.offset);
}

void ForgetLineNumbers(DocContext& doc) { ++doc.LineEdits; }

// Frees the run chain of a line that is leaving the document, with the runs' objects.
void FreeRunChain(DocContext& doc, PageStore& store, const LineRecord& line) {
    const Pool pool = RunPool(doc);
    RunCursor runs(doc, store);
    // A chain cannot be longer than the pool; a longer one is broken, and is cut there.
    size_t limit = pool.table.size() * pool.slots;
    for (RunRef ref = line.FirstRun(); line.HasRuns() && limit > 0; --limit) {
        StyleRun* run = runs.At(ref);
        if (!run) break;
        const bool more = run->HasNext();
        const RunRef next = run->Next();
        RunReleaseObject(doc, store, *run);
        ReleaseSlot(pool, ref, reinterpret_cast<std::byte*>(run));
        if (!more) break;
        ref = next;
    }
}

void FreeIfSet(PageStore& store, PageHandle handle) {
    if (handle != NullPageHandle) store.Free(handle);
}

}  // namespace

bool LineAllocSlot(Engine& e, LineRef hint, LineRef& slot) {
    return AllocSlot(e, LinePool(e.doc), hint, slot);
}
bool RunAllocSlot(Engine& e, RunRef hint, RunRef& slot) { return AllocSlot(e, RunPool(e.doc), hint, slot); }

bool LinePoolsCreate(Engine& e, uint8_t endMark) {
    DocContext& doc = e.doc;
    if (!doc.LineBlocks.empty() || !doc.RunBlocks.empty()) return false;
    const Pool lines = LinePool(doc);
    if (!AddBlock(e.store, lines) || !AddBlock(e.store, RunPool(doc))) {
        LinePoolsFree(doc, e.store);
        return false;
    }
    const PageHandle text = e.store.Alloc(TextBlockGranule);
    PageLock bytes = LockBlock(e.store, text);
    auto last = LockLine(e, LastLineRef);
    if (!bytes || !last) {
        bytes.Release();
        FreeIfSet(e.store, text);
        last.Release();
        LinePoolsFree(doc, e.store);
        return false;
    }
    std::memset(bytes.Data(), 0, TextBlockGranule);
    bytes.Data()[0] = std::byte{endMark};
    *last = LineRecord{};
    last->usedLen = 1;
    last->flags = NewLastLineFlags;
    last->text = text;
    CountTaken(lines, LastLineRef.block);
    ForgetLineNumbers(doc);
    return true;
}

void LinePoolsFree(DocContext& doc, PageStore& store) {
    std::vector<PageHandle> tabTables;
    bool tabsListed = true;
    const Pool lines = LinePool(doc);
    for (const BlockTableEntry& entry : lines.table) {
        const PageLock lock = LockBlock(store, entry.block);
        if (!lock) continue;
        for (uint16_t slot = 0; slot < entry.slots; ++slot) {
            std::byte* record = SlotAt(lock.Data(), lines, slot);
            if (IsFreeSlot(record)) continue;
            const auto* line = reinterpret_cast<const LineRecord*>(record);
            FreeIfSet(store, line->text);
            FreeIfSet(store, line->extraData);
            // Copied out: a packed field cannot be bound to a reference.
            const PageHandle table = line->tabTable;
            if (table != NullPageHandle)
                tabsListed = tabsListed && TryAlloc([&] { tabTables.push_back(table); });
        }
    }
    // Lines share tab tables; each is freed once. Without the list (no memory) the tables
    // stay in the store, which frees them when it closes.
    if (tabsListed) {
        std::sort(tabTables.begin(), tabTables.end());
        tabTables.erase(std::unique(tabTables.begin(), tabTables.end()), tabTables.end());
        for (PageHandle table : tabTables) store.Free(table);
    }

    const Pool runs = RunPool(doc);
    for (const BlockTableEntry& entry : runs.table) {
        const PageLock lock = LockBlock(store, entry.block);
        if (!lock) continue;
        for (uint16_t slot = runs.firstSlot; slot < entry.slots; ++slot) {
            std::byte* record = SlotAt(lock.Data(), runs, slot);
            if (!IsFreeSlot(record)) RunReleaseObject(doc, store, *reinterpret_cast<StyleRun*>(record));
        }
    }

    for (const BlockTableEntry& entry : lines.table) store.Free(entry.block);
    for (const BlockTableEntry& entry : runs.table) store.Free(entry.block);
    std::vector<BlockTableEntry>().swap(doc.LineBlocks);
    std::vector<BlockTableEntry>().swap(doc.RunBlocks);
    doc.LineBlocksWithRoom.Clear();
    doc.RunBlocksWithRoom.Clear();
    ForgetLineNumbers(doc);
}

bool LineInsertRecord(Engine& e, LineRef hint, LineRef anchor, LineRef& added) {
    if (!IsLineSlot(e.doc, anchor)) return false;
    if (!LineAllocSlot(e, hint, added)) return false;
    auto fresh = LockLine(e, added);
    auto next = LockLine(e, anchor);
    LineLock previous;
    if (next) previous = LockLine(e, next->Prev());
    if (!fresh || !next || !previous) {
        fresh.Release();
        GiveBackSlot(e.store, LinePool(e.doc), added);
        return false;
    }
    const LineRef before = previous.Ref();
    fresh->nextBlock = anchor.block;
    fresh->nextOffset = anchor.offset;
    fresh->prevBlock = before.block;
    fresh->prevOffset = before.offset;
    previous->nextBlock = added.block;
    previous->nextOffset = added.offset;
    next->prevBlock = added.block;
    next->prevOffset = added.offset;
    ForgetLineNumbers(e.doc);
    return true;
}

int LineRemoveRecord(DocContext& doc, PageStore& store, LineRef successor, bool& pageBreak) {
    pageBreak = false;
    auto next = LockLine(doc, store, successor);
    if (!next || next->Prev() == LastLineRef) return 0;
    const LineRef removedRef = next->Prev();
    auto removed = LockLine(doc, store, removedRef);
    if (!removed) return 0;
    const LineRef beforeRef = removed->Prev();
    auto before = LockLine(doc, store, beforeRef);
    if (!before) return 0;

    const int height = removed->Height();
    const auto flags = Flags<LineFlag>::FromWord(removed->flags);
    pageBreak = flags.Has(LineFlag::PageBreak) || flags.Has(LineFlag::SoftPageBreak);
    const PageHandle tabTable = removed->tabTable;

    FreeIfSet(store, removed->text);
    FreeIfSet(store, removed->extraData);
    FreeRunChain(doc, store, *removed);
    ReleaseSlot(LinePool(doc), removedRef, reinterpret_cast<std::byte*>(removed.get()));
    removed.Release();

    before->nextBlock = successor.block;
    before->nextOffset = successor.offset;
    next->prevBlock = beforeRef.block;
    next->prevOffset = beforeRef.offset;
    ForgetLineNumbers(doc);

    // Paragraphs may share a table: the neighbours are the usual sharers, the rest of the
    // document is asked only when they do not.
    if (tabTable != NullPageHandle && before->tabTable != tabTable && next->tabTable != tabTable) {
        before.Release();
        next.Release();
        if (!TabTableInUse(doc, store, tabTable)) store.Free(tabTable);
    }
    return height;
}

bool RunInsertRecord(Engine& e, LineRecord& line, RunRef hint, RunRef previous, RunRef& added, bool atHead) {
    if (!atHead && !IsRunSlot(e.doc, previous)) return false;
    if (!RunAllocSlot(e, hint, added)) return false;
    auto fresh = LockRun(e, added);
    RunLock before;
    if (!atHead) before = LockRun(e, previous);
    if (!fresh || (!atHead && !before)) {
        fresh.Release();
        GiveBackSlot(e.store, RunPool(e.doc), added);
        return false;
    }
    if (atHead) {
        if (line.HasRuns()) {
            fresh->nextBlock = line.firstRunBlock;
            fresh->nextOffset = line.firstRunOffset;
        }
        line.firstRunBlock = added.block;
        line.firstRunOffset = added.offset;
    } else {
        fresh->nextBlock = before->nextBlock;
        fresh->nextOffset = before->nextOffset;
        before->nextBlock = added.block;
        before->nextOffset = added.offset;
    }
    return true;
}

bool RunFreeRecord(DocContext& doc, PageStore& store, LineRecord& line, RunRef previous, bool atHead) {
    RunLock before;
    RunRef victimRef;
    if (atHead) {
        if (!line.HasRuns()) return false;
        victimRef = line.FirstRun();
    } else {
        before = LockRun(doc, store, previous);
        if (!before || !before->HasNext()) return false;
        victimRef = before->Next();
    }
    auto victim = LockRun(doc, store, victimRef);
    if (!victim) return false;
    if (atHead) {
        line.firstRunBlock = victim->nextBlock;
        line.firstRunOffset = victim->nextOffset;
    } else {
        before->nextBlock = victim->nextBlock;
        before->nextOffset = victim->nextOffset;
    }
    RunReleaseObject(doc, store, *victim);
    ReleaseSlot(RunPool(doc), victimRef, reinterpret_cast<std::byte*>(victim.get()));
    return true;
}

namespace {
uint64_t g_tabTableSearchVisits = 0;
}  // namespace

uint64_t TabTableSearchVisits() { return g_tabTableSearchVisits; }

bool TabTableInUse(DocContext& doc, PageStore& store, PageHandle table) {
    if (table == NullPageHandle) return false;
    size_t limit = doc.LineBlocks.size() * LineSlotsPerBlock;
    LineWalker walk(doc, store, LastLineRef);
    for (; walk && limit > 0; --limit) {
        ++g_tabTableSearchVisits;
        if (walk->tabTable == table) return true;
        if (!walk.StepNext() || walk.IsLast()) break;
    }
    return false;
}

}  // namespace kvrtc
