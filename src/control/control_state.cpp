#include "control/control_state.h"

#include <kvrtc/engine_messages.h>

#include <cstring>

#include "kvvm70/kvvm70.h"

namespace kvrtc::control {

namespace {

constexpr int StatePropKind = 1;

}  // namespace

void* StatePropPointer(HWND window, const char* property) {
    auto block = static_cast<HGLOBAL>(GetPropA(window, property));
    if (!block) return nullptr;
    auto* slot = static_cast<void**>(GlobalLock(block));
    void* pointer = slot ? *slot : nullptr;
    if (slot) GlobalUnlock(block);
    return pointer;
}

void RemoveStatePropBlock(HWND window, const char* property) {
    if (HGLOBAL block = static_cast<HGLOBAL>(RemovePropA(window, property))) GlobalFree(block);
}

ControlState* RTC_GetState(HWND window) {
    return window ? static_cast<ControlState*>(StatePropPointer(window, RTC_STATE_PROP)) : nullptr;
}

bool RTC_SetStateProp(HWND window, void* pointer, int kind) {
    // The block holds a full pointer, so the property serves both widths.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(void*));
    if (!block) return false;
    if (auto* slot = static_cast<void**>(GlobalLock(block))) {
        *slot = pointer;
        GlobalUnlock(block);
    }
    const char* property = kind == StatePropKind ? RTC_STATE_PROP : RTC_CLICK_PROP;
    RemoveStatePropBlock(window, property);
    if (!SetPropA(window, property, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

void RTC_RemoveStateProp(HWND window) { RemoveStatePropBlock(window, RTC_STATE_PROP); }

void StateKeeper::Keep(ControlState* s) {
    if (s) ++s->keepers;
    ControlState* previous = state_;
    state_ = s;
    if (previous && --previous->keepers == 0 && previous->destroyed) ReleaseState(previous);
}

void ReleaseState(ControlState* s) {
    if (!s || s->keepers > 0) return;
    HostHeap* heap = s->heap;
    const HostOwner owner = s->owner;
    s->~ControlState();
    HostFreeOwner(heap, owner);
    HostHeapDestroy(heap);
}

void* StateAlloc(ControlState& s, size_t size) {
    return HostAlloc(s.heap, static_cast<DWORD>(size), s.owner);
}

char* StateStrDup(ControlState& s, const char* text) { return HostStrDup(s.heap, text ? text : "", s.owner); }

void StateFree(ControlState& s, void* block) {
    if (block) HostFree(s.heap, block);
}

void StateReplaceString(ControlState& s, char*& slot, const char* text) {
    // The copy is made first: text may be the kept string itself.
    char* copy = text ? StateStrDup(s, text) : nullptr;
    StateFree(s, slot);
    slot = copy;
}

Panes EnginePanes(const ControlState& s) {
    HWND panes[2] = {};
    if (s.headerFooter) ToEngine(s, VXM_GETPANES, 0, reinterpret_cast<LPARAM>(panes));
    return {IsWindow(panes[0]) ? panes[0] : nullptr, IsWindow(panes[1]) ? panes[1] : nullptr};
}

LRESULT CaretRunType(const ControlState& s) { return ToEngine(s, VXM_GETCARETRUNTYPE); }

namespace {

CaretPos ReadPos(LRESULT reply) {
    CaretPos pos;
    if (!reply) return pos;
    uint32_t words[2];
    std::memcpy(words, reinterpret_cast<const void*>(reply), sizeof words);
    pos.column = static_cast<int>(words[0]);
    pos.line = static_cast<int>(words[1]);
    pos.known = true;
    return pos;
}

}  // namespace

CaretPos EngineCaretPos(const ControlState& s) { return ReadPos(ToEngine(s, VXM_GETCARETPOS)); }
CaretPos EngineSelAnchor(const ControlState& s) { return ReadPos(ToEngine(s, VXM_GETSELANCHOR)); }

bool InPainterMode(const ControlState& s) { return s.painterObject != nullptr; }

PainterHandle PainterHandleOf(const ControlState& s) {
    PainterHandle handle = 0;
    if (s.painterObject) std::memcpy(&handle, s.painterObject, sizeof handle);
    return handle;
}

int CallPainter(const ControlState& s, PainterFn fn) {
    FARPROC entry = s.painterEntries[static_cast<int>(fn)];
    if (!entry) return 0;
    return reinterpret_cast<PainterNotifyEntry>(reinterpret_cast<void*>(entry))(PainterHandleOf(s));
}

int CallPainterWithName(const ControlState& s, PainterFn fn, const char* name) {
    FARPROC entry = s.painterEntries[static_cast<int>(fn)];
    if (!entry) return 0;
    return reinterpret_cast<PainterNameEntry>(reinterpret_cast<void*>(entry))(PainterHandleOf(s), name);
}

int LoadModuleString(const ControlState& s, UINT id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    return LoadStringA(s.moduleInstance, id, buffer, size < 256 ? size : 256);
}

}  // namespace kvrtc::control
