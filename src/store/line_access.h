// Reaching line and run records and line text. A record lives in a slot of a pool block
// in the page store; every pointer to it lives no longer than the guard that locked its
// block:
//
//     auto line = LockLine(e, ref);
//     if (!line) return false;
//     line->usedLen ...
//
// A cursor keeps one pool block locked and relocks only when the next record lies in
// another block, which keeps walks over a ring of lines or a chain of runs cheap:
//
//     for (LineWalker walk(e, first); walk; walk.Next()) walk->flags ...
//     for (RunWalker run(e, *line); run; run.Next()) total += run->length;
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "state/doc_context.h"
#include "state/engine.h"
#include "store/line_record.h"
#include "store/page_store.h"

namespace kvrtc {

// The block table of the pool that holds Record.
inline std::vector<BlockTableEntry>& PoolTable(DocContext& doc, const LineRecord*) { return doc.LineBlocks; }
inline std::vector<BlockTableEntry>& PoolTable(DocContext& doc, const StyleRun*) { return doc.RunBlocks; }
template <class Record>
std::vector<BlockTableEntry>& PoolTable(DocContext& doc) {
    return PoolTable(doc, static_cast<const Record*>(nullptr));
}

// Whether ref names a slot that the pool may hand out: a block of the table and an offset
// on a slot boundary inside it. Slot 0 of a run block never holds a run (offset 0 means
// "no run"), so it is no valid run address.
bool IsLineSlot(const DocContext& doc, LineRef ref);
bool IsRunSlot(const DocContext& doc, RunRef ref);

// One record and the lock of its block.
template <class Record>
class RecordLock {
public:
    RecordLock() = default;
    RecordLock(PageLock block, RecordRef ref)
        : block_(std::move(block)),
          record_(block_ ? reinterpret_cast<Record*>(block_.Data() + ref.offset) : nullptr),
          ref_(ref) {}

    explicit operator bool() const { return record_ != nullptr; }
    Record* operator->() const { return record_; }
    Record& operator*() const { return *record_; }
    Record* get() const { return record_; }
    RecordRef Ref() const { return ref_; }
    void Release() {
        block_.Release();
        record_ = nullptr;
    }

private:
    PageLock block_;
    Record* record_ = nullptr;
    RecordRef ref_{};
};
using LineLock = RecordLock<LineRecord>;
using RunLock = RecordLock<StyleRun>;

// Null guards when the address is not a slot of the pool or its block cannot be locked.
[[nodiscard]] LineLock LockLine(DocContext& doc, PageStore& store, LineRef ref);
[[nodiscard]] RunLock LockRun(DocContext& doc, PageStore& store, RunRef ref);
[[nodiscard]] inline LineLock LockLine(Engine& e, LineRef ref) { return LockLine(e.doc, e.store, ref); }
[[nodiscard]] inline RunLock LockRun(Engine& e, RunRef ref) { return LockRun(e.doc, e.store, ref); }

// The cached block lock of one pool. At() answers the record at an address, relocking only
// when the address lies in another block than the current one; a pointer it gave stays
// valid until a later At() moves to another block, or the cursor ends.
template <class Record>
class RecordCursor {
public:
    RecordCursor(DocContext& doc, PageStore& store) : doc_(&doc), store_(&store) {}
    explicit RecordCursor(Engine& e) : RecordCursor(e.doc, e.store) {}

    // Null when ref is no slot of the pool or its block cannot be locked.
    Record* At(RecordRef ref);
    // Whether ref lies in the block now locked; a pointer from At() for it stays valid.
    bool InCurrentBlock(RecordRef ref) const { return block_ && ref.block == current_; }
    void Release() { block_.Release(); }

private:
    DocContext* doc_ = nullptr;
    PageStore* store_ = nullptr;
    PageLock block_;
    uint16_t current_ = 0;
};
using LineCursor = RecordCursor<LineRecord>;
using RunCursor = RecordCursor<StyleRun>;

// Steps through the ring of lines. The walk is valid while its current line could be
// reached; stepping past the document's last line (Next) or first line (Prev) ends it.
class LineWalker {
public:
    LineWalker(DocContext& doc, PageStore& store, LineRef start) : cursor_(doc, store) { MoveTo(start); }
    LineWalker(Engine& e, LineRef start) : LineWalker(e.doc, e.store, start) {}

    explicit operator bool() const { return line_ != nullptr; }
    LineRecord* operator->() const { return line_; }
    LineRecord& operator*() const { return *line_; }
    LineRecord* get() const { return line_; }
    LineRef Ref() const { return ref_; }
    bool IsLast() const { return ref_ == LastLineRef; }
    bool IsFirst() const { return line_ && line_->Prev() == LastLineRef; }

    // Each answers whether a line is current afterwards. Next() from the last line and
    // Prev() from the first line end the walk; Step*() follow the ring without ending.
    bool MoveTo(LineRef ref);
    bool Next() { return line_ && !IsLast() ? MoveTo(line_->Next()) : End(); }
    bool Prev() { return line_ && !IsFirst() ? MoveTo(line_->Prev()) : End(); }
    bool StepNext() { return line_ ? MoveTo(line_->Next()) : false; }
    bool StepPrev() { return line_ ? MoveTo(line_->Prev()) : false; }

private:
    bool End() {
        line_ = nullptr;
        return false;
    }

    LineCursor cursor_;
    LineRecord* line_ = nullptr;
    LineRef ref_{};
};

// Steps through the run chain of one line, from its first run.
class RunWalker {
public:
    RunWalker(DocContext& doc, PageStore& store, const LineRecord& line) : cursor_(doc, store) {
        if (line.HasRuns()) MoveTo(line.FirstRun());
    }
    RunWalker(Engine& e, const LineRecord& line) : RunWalker(e.doc, e.store, line) {}
    // From a given run onwards.
    RunWalker(DocContext& doc, PageStore& store, RunRef start) : cursor_(doc, store) { MoveTo(start); }

    explicit operator bool() const { return run_ != nullptr; }
    StyleRun* operator->() const { return run_; }
    StyleRun& operator*() const { return *run_; }
    StyleRun* get() const { return run_; }
    RunRef Ref() const { return ref_; }
    bool IsLastRun() const { return run_ && !run_->HasNext(); }

    bool MoveTo(RunRef ref);
    // False, ending the walk, after the line's last run.
    bool Next() { return run_ && run_->HasNext() ? MoveTo(run_->Next()) : End(); }

private:
    bool End() {
        run_ = nullptr;
        return false;
    }

    RunCursor cursor_;
    StyleRun* run_ = nullptr;
    RunRef ref_{};
};

// The bytes of a text block, locked. A line without a text block (handle 0) and no used
// bytes has a valid, empty text.
class TextLock {
public:
    TextLock() = default;
    TextLock(PageLock block, size_t length) : block_(std::move(block)), valid_(static_cast<bool>(block_)) {
        if (valid_) bytes_ = {reinterpret_cast<uint8_t*>(block_.Data()), length};
    }
    static TextLock Empty() {
        TextLock text;
        text.valid_ = true;
        return text;
    }

    explicit operator bool() const { return valid_; }
    std::span<uint8_t> Bytes() const { return bytes_; }
    uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    uint8_t& operator[](size_t i) const { return bytes_[i]; }
    void Release() {
        block_.Release();
        bytes_ = {};
        valid_ = false;
    }

private:
    PageLock block_;
    std::span<uint8_t> bytes_;
    bool valid_ = false;
};

// The first `length` bytes of a text block; none when the block holds fewer.
[[nodiscard]] TextLock LockText(PageStore& store, PageHandle text, size_t length);
// The line's used text: usedLen bytes.
[[nodiscard]] inline TextLock LockLineText(PageStore& store, const LineRecord& line) {
    return LockText(store, line.text, line.usedLen);
}
[[nodiscard]] inline TextLock LockLineText(Engine& e, const LineRecord& line) {
    return LockLineText(e.store, line);
}

}  // namespace kvrtc
