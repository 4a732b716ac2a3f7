// The bounded history of edits that can be undone: records of the edits, newest first,
// each knowing how to take its edit back through the ordinary editing operations. There
// is no redo. The document owns a list only while undo is enabled.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ptr_list.h"
#include "engine/undo_history.h"
#include "state/engine.h"

namespace kvrtc {

// The caret as it stood when a record entered the history.
struct UndoSnapshot {
    TextPos pos;
    int16_t caretY = 0;
    uint16_t font = 0;
    uint8_t style = 0;
    uint8_t color = 0;
};

class UndoRecord : public ObjectBase {
public:
    virtual UndoType Type() const = 0;
    // Replays the inverse edit; false when it failed.
    virtual bool Undo(Engine& e) = 0;
    // Whether this record, the newest, absorbs the newcomer offered with the caret where
    // it is; only typing merges.
    virtual bool TryMerge(const Engine&, const UndoRecord&) { return false; }
    // Positions follow text that the line breaker moved.
    virtual void AdjustForWordWrap(uint32_t line, uint16_t column, bool inserted, uint16_t moved);
    virtual void AdjustForLineJoin(uint32_t line, uint16_t moved, uint16_t joinColumn, bool wholeLine);

    virtual void TakeSnapshot(const EngineRecord& rec);
    const UndoSnapshot& Snapshot() const { return snapshot_; }

protected:
    UndoSnapshot snapshot_;
};

class UndoList : public PtrList {
public:
    static constexpr int16_t DefaultLimit = 10;

    UndoList();
    ~UndoList() override;

    // Takes the record (or drops it while an undo runs), snapshots the caret, and drops
    // the oldest records beyond the limit.
    void Add(Engine& e, std::unique_ptr<UndoRecord> record);
    // Undoes the newest record and up to `further` more; the last result, false when
    // the list is empty or a record failed (which ends the run).
    bool Undo(Engine& e, uint16_t further);
    bool CanUndo() const { return Count() > 0; }
    UndoType TypeAt(int16_t index) const;
    UndoRecord* Newest() const;
    int16_t Limit() const { return limit_; }
    void SetLimit(int16_t limit);
    void Clear();
    void KeepNewest();
    bool Busy() const { return busy_; }

private:
    void DestroyTail();

    bool busy_ = false;
    int16_t limit_ = DefaultLimit;
};

}  // namespace kvrtc
