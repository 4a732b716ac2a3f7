/*
 * Turns block-and-offset references into pointers to line and run records, checking each reference
 * against the document's block tables before any block is locked. A reference that fails yields an
 * empty lock or null. Single lookups lock a block per call, while cursors keep their block locked
 * between calls, and the walkers add the current position to a cursor.
 */
#include "store/line_access.h"

#include <type_traits>
#include <utility>

namespace kvrtc {
namespace {

// The offset must fall on a record boundary: if records took 32 bytes, offset 64 would be slot 2
// and offset 70 would be refused.
template <class Record>
bool IsSlot(const std::vector<BlockTableEntry>& table, RecordRef ref, uint16_t firstSlot) {
    if (ref.block >= table.size() || ref.offset % sizeof(Record) != 0) return false;
    const size_t slot = ref.offset / sizeof(Record);
    return slot >= firstSlot && slot < table[ref.block].slots;
}

// Slot 0 of a run block is kept back so that offset 0 can mean "no run".
constexpr uint16_t FirstRunSlot = 1;

template <class Record>
bool IsPoolSlot(const DocContext& doc, RecordRef ref) {
    if constexpr (std::is_same_v<Record, LineRecord>)
        return IsSlot<LineRecord>(doc.LineBlocks, ref, 0);
    else
        return IsSlot<StyleRun>(doc.RunBlocks, ref, FirstRunSlot);
}

// Run lookups are not counted. Callers count before checking the reference, so refused line
// references are included.
template <class Record>
void CountLookup(DocContext& doc) {
    if constexpr (std::is_same_v<Record, LineRecord>) ++doc.LineLookups;
}

template <class Record>
RecordLock<Record> LockRecord(DocContext& doc, PageStore& store, RecordRef ref) {
    CountLookup<Record>(doc);
    if (!IsPoolSlot<Record>(doc, ref)) return {};
    return RecordLock<Record>(LockBlock(store, PoolTable<Record>(doc)[ref.block].block), ref);
}

}  // namespace

bool IsLineSlot(const DocContext& doc, LineRef ref) { return IsPoolSlot<LineRecord>(doc, ref); }
bool IsRunSlot(const DocContext& doc, RunRef ref) { return IsPoolSlot<StyleRun>(doc, ref); }

LineLock LockLine(DocContext& doc, PageStore& store, LineRef ref) {
    return LockRecord<LineRecord>(doc, store, ref);
}
RunLock LockRun(DocContext& doc, PageStore& store, RunRef ref) {
    return LockRecord<StyleRun>(doc, store, ref);
}

// A reference into the block already held costs no new lock. Moving to another block gives up the
// old one, so pointers returned earlier must not be used after that.
template <class Record>
Record* RecordCursor<Record>::At(RecordRef ref) {
    CountLookup<Record>(*doc_);
    if (!IsPoolSlot<Record>(*doc_, ref)) return nullptr;
    if (!InCurrentBlock(ref)) {
        // Unlock first: the store may then swap the old block out to bring the new one in.
        block_.Release();
        block_ = LockBlock(*store_, PoolTable<Record>(*doc_)[ref.block].block);
        if (!block_) return nullptr;
        current_ = ref.block;
    }
    return reinterpret_cast<Record*>(block_.Data() + ref.offset);
}

// The body of At is defined here, so other source files link against these two instantiations.
template class RecordCursor<LineRecord>;
template class RecordCursor<StyleRun>;

bool LineWalker::MoveTo(LineRef ref) {
    line_ = cursor_.At(ref);
    // The reference is recorded even when the lookup fails, leaving a null line beside the
    // reference that was asked for.
    ref_ = ref;
    return line_ != nullptr;
}

bool RunWalker::MoveTo(RunRef ref) {
    run_ = cursor_.At(ref);
    ref_ = ref;
    return run_ != nullptr;
}

TextLock LockText(PageStore& store, PageHandle text, size_t length) {
    // Empty text needs no block, so a null handle with length 0 succeeds; with any other length it
    // gives a failed lock.
    if (text == NullPageHandle) return length == 0 ? TextLock::Empty() : TextLock{};
    PageLock block = LockBlock(store, text);
    // A length beyond the block would reach into its neighbours: no text is handed out.
    if (block && length > block.Size()) return {};
    return TextLock(std::move(block), length);
}

}  // namespace kvrtc
