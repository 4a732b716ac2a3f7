#include "engine/undo_list.h"

namespace kvrtc {

// TODO: the records and their replays are being filled in; until then nothing is kept.
void UndoRecord::AdjustForWordWrap(uint32_t, uint16_t, bool, uint16_t) {}
void UndoRecord::AdjustForLineJoin(uint32_t, uint16_t, uint16_t, bool) {}
void UndoRecord::TakeSnapshot(const EngineRecord&) {}

UndoList::UndoList() : PtrList(10) {}
UndoList::~UndoList() { Clear(); }
void UndoList::Add(Engine&, std::unique_ptr<UndoRecord>) {}
bool UndoList::Undo(Engine&, uint16_t) { return false; }
UndoType UndoList::TypeAt(int16_t) const { return UndoType::None; }
UndoRecord* UndoList::Newest() const { return nullptr; }
void UndoList::SetLimit(int16_t limit) { limit_ = limit < 1 ? 1 : limit; }
void UndoList::Clear() {}
void UndoList::KeepNewest() {}
void UndoList::DestroyTail() {}

bool UndoWanted(const Engine&) { return false; }
void UndoAddTyping(Engine&, uint16_t) {}
void UndoAddTab(Engine&, uint16_t) {}
void UndoAddSplit(Engine&) {}
void UndoAddNumberedSplit(Engine&) {}
void UndoAddDeleteChar(Engine&, uint8_t) {}
void UndoAddBackspace(Engine&, uint8_t) {}
void UndoAddJoin(Engine&, bool, const JoinedEnd&) {}
void UndoAddDeleteSelection(Engine&, const DeletedRange&, bool) {}
void UndoAddCut(Engine&, const DeletedRange&) {}
void UndoAddInsertText(Engine&, TextPos) {}
void UndoClear(Engine&) {}
void UndoAdjustForWordWrap(Engine&, uint32_t, uint16_t, bool, uint16_t) {}
void UndoAdjustForLineJoin(Engine&, uint32_t, uint16_t, uint16_t, bool) {}
LRESULT UndoMessage(Engine&, WPARAM, LPARAM) { return 0; }
LRESULT CanUndoMessage(Engine&, WPARAM, LPARAM) { return 0; }
LRESULT GetUndoTypeMessage(Engine&, WPARAM, LPARAM) { return -1; }
LRESULT GetUndoLimitMessage(Engine&, WPARAM, LPARAM) { return 0; }
LRESULT SetUndoLimitMessage(Engine&, WPARAM, LPARAM) { return 0; }
LRESULT ClearUndoMessage(Engine&, WPARAM, LPARAM) { return 0; }
LRESULT UndoNewestOrBeep(Engine&) {
    MessageBeep(0);
    return 0;
}

}  // namespace kvrtc
