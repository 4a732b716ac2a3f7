// The per-control record and the few operations every part of the control shares:
// finding the record of a window, its heap, and talking to its engine.
#pragma once

#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/host_records.h>
#include <kvrtc/painter.h>

#include <cstdint>

namespace kvrtc::control {

struct FieldBinding {
    uint32_t id;
    char* name;  // bracketed, upper case, on the control's heap
    int16_t column;
    uintptr_t format;
    ComputeRecord* compute;
    uintptr_t columnObject;
    bool ownsComputeTexts;  // the record's name and expression are the control's copies
};

struct FieldBindingTable {
    uint32_t count = 0;
    uint32_t capacity = 0;
    uint32_t lastId = 0;
    FieldBinding* entries = nullptr;
};

inline constexpr int ScratchSize = 260;
inline constexpr int EventSlotCount = 6;

// Lives on the control's own host heap from WM_CREATE to WM_DESTROY. The header and
// footer panes are not kept: the engine recreates them with every document, so they
// are asked for at each use (EnginePanes).
struct ControlState {
    HWND self = nullptr;
    HWND engine = nullptr;
    HWND ruler = nullptr;
    HWND iconBar = nullptr;
    HWND tabBar = nullptr;
    HWND dataSource = nullptr;
    HINSTANCE hostInstance = nullptr;
    HINSTANCE moduleInstance = nullptr;
    FieldBindingTable bindings;
    HBRUSH backBrush = nullptr;
    HMENU popup = nullptr;
    HMENU menu = nullptr;
    void* computeList = nullptr;
    void* columnList = nullptr;
    HostHeap* heap = nullptr;
    HostOwner owner = 0;
    int currentRow = 0;
    COLORREF backColor = 0;
    int absolutePage = 0;
    int totalPages = 0;
    uint32_t searchFlags = 0;
    int currentColumn = 0;
    int columnCount = 0;
    int retrieveStatus = 0;
    bool bound = false;
    bool popMenu = false;
    bool hScrollBar = false;
    bool vScrollBar = false;
    bool headerFooter = false;
    bool dataShared = false;
    bool printing = false;
    bool embedded = false;
    bool displayOnly = false;
    bool fixedTextWidth = false;
    bool savedTabBar = false;
    bool savedIconBar = false;
    bool savedRuler = false;
    bool pageDownSeen = false;
    char* scratch = nullptr;
    void* painterObject = nullptr;
    char* pointerName = nullptr;
    INT_PTR eventArgs[EventSlotCount] = {};
    ControlPrintSpec printSpec{};
    char* lastSearch = nullptr;
    HMODULE painterModule = nullptr;
    HMODULE systemModule = nullptr;
    FARPROC painterEntries[static_cast<int>(PainterFn::Count)] = {};
    void* searchRecord = nullptr;
    LONG* previewMargins = nullptr;      // left, right, top, bottom while the preview is shown
    ClickRecord* clickRecord = nullptr;  // the painter click record this control made
    int keepers = 0;                     // messages and script calls now running on this record
    bool destroyed = false;              // torn down; the last keeper frees it
};

// Keeps a record alive while a message or script call that found it runs. The host
// may destroy the control inside any event, while the frames below still hold the
// record: it is then torn down at once, reaches no window, module or host object any
// more, and is freed when the outermost keeper lets go.
class StateKeeper {
public:
    StateKeeper() = default;
    explicit StateKeeper(ControlState* s) { Keep(s); }
    ~StateKeeper() { Keep(nullptr); }
    StateKeeper(const StateKeeper&) = delete;
    StateKeeper& operator=(const StateKeeper&) = delete;
    // Lets go of the record kept so far, if any, and keeps s.
    void Keep(ControlState* s);

private:
    ControlState* state_ = nullptr;
};

// Frees a torn-down record now, or leaves that to its last keeper.
void ReleaseState(ControlState* s);

// The record of a control window; null for any other window and once WM_DESTROY has
// begun. Callers that may have run host code look it up again before going on.
ControlState* RTC_GetState(HWND window);
// Publishes a pointer under "RTC" (kind 1) or "RTC_CLICK" (any other kind).
bool RTC_SetStateProp(HWND window, void* pointer, int kind);
void RTC_RemoveStateProp(HWND window);
// The pointer kept under a property by RTC_SetStateProp, or null.
void* StatePropPointer(HWND window, const char* property);
void RemoveStatePropBlock(HWND window, const char* property);

// Blocks on the control's heap; they all go when the control is destroyed.
void* StateAlloc(ControlState& s, size_t size);
char* StateStrDup(ControlState& s, const char* text);
void StateFree(ControlState& s, void* block);
// Replaces a kept string with a copy of text (null keeps null).
void StateReplaceString(ControlState& s, char*& slot, const char* text);

inline LRESULT ToEngine(const ControlState& s, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return s.engine ? SendMessageA(s.engine, message, wParam, lParam) : 0;
}

struct Panes {
    HWND header = nullptr;
    HWND footer = nullptr;
};
Panes EnginePanes(const ControlState& s);

// The engine's run type at the caret: an input field's engine id from FieldRunTypeFirst.
inline constexpr LRESULT FieldRunTypeFirst = 10;
inline constexpr LRESULT PictureRunType = 6;
LRESULT CaretRunType(const ControlState& s);
inline bool IsFieldRunType(LRESULT runType) { return runType >= FieldRunTypeFirst; }

struct CaretPos {
    int column = 0;
    int line = 0;
    bool known = false;
};
CaretPos EngineCaretPos(const ControlState& s);
CaretPos EngineSelAnchor(const ControlState& s);

// Painter entry points; a missing one is skipped and answers 0.
bool InPainterMode(const ControlState& s);
PainterHandle PainterHandleOf(const ControlState& s);
int CallPainter(const ControlState& s, PainterFn fn);
int CallPainterWithName(const ControlState& s, PainterFn fn, const char* name);

// Loads a string of the module's string table into buffer (size bytes, at most 256 used).
int LoadModuleString(const ControlState& s, UINT id, char* buffer, int size);

}  // namespace kvrtc::control
