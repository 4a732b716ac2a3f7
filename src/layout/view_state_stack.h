// Snapshots of the view (caret, scroll position, selection, search state, object frame)
// that the host can put aside and take back later. Each document keeps its own stack; it
// is created by the first push and freed with the document.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/flags.h"
#include "base/pos64.h"
#include "engine/find_context.h"
#include "kvrtc/drop_mark.h"
#include "state/engine.h"
#include "state/selection_range.h"
#include "store/line_record.h"

namespace kvrtc {

// Bits of the flag words that a snapshot carries, packed into one word.
enum class SavedState : uint16_t {
    HasSelection = 1 << 0,
    Modified = 1 << 1,
    RulerPending = 1 << 2,
    NotifyDeferred = 1 << 3,
    HighlightFlag = 1 << 4,
    ObjectFrame = 1 << 5,
    VScrolled = 1 << 6,
    PendingStyle = 1 << 7,
    PendingFont = 1 << 8,
    PendingFontSize = 1 << 9,
    PendingAlign = 1 << 10,
    PendingSpacing = 1 << 11,
    StatusPosSent = 1 << 12,
};

struct ViewState {
    FindContext find;
    TextPos selectionFirst;
    TextPos selectionSecond;
    LineRef caretLineRef{};
    int32_t hScrollPos = 0;
    int32_t frozenHScrollPos = 0;
    Pos64 viewTopY{};
    uint32_t pageViewLine = 0;
    Pos64 caretDocY{};
    int16_t pageViewTopOffset = 0;
    uint16_t caretPage = 0;
    uint16_t caretColumn = 0;
    int32_t caretX = 0;
    uint32_t caretLine = 0;
    int16_t caretY = 0;
    uint16_t caretRunType = 0;
    uint8_t caretStyle = 0;
    uint8_t caretColor = 0;
    uint8_t caretSpacing = 0;
    uint8_t caretAlign = 0;
    int16_t caretFont = 0;
    uint16_t caretLineHeight = 0;
    uint16_t caretWidth = 0;
    Flags<SavedState> state;
    // The object frame: the handle under the pointer, the grab offset, the rectangle and
    // its handle mode.
    uint16_t frameZone = 0;
    POINT frameGrab{};
    RECT frameRect{};
    uint8_t frameHandleMode = 0;
    DropMarkBlock dropMark{};  // the drop marker last drawn
};

class ViewStateStack {
public:
    bool Empty() const { return states_.empty(); }
    size_t Size() const { return states_.size(); }

    // False when there was no memory for the snapshot; nothing changes then.
    bool Push(const ViewState& state);
    // The most recent snapshot, removed; false when the stack is empty.
    bool Pop(ViewState& state);

private:
    std::vector<ViewState> states_;
};

// The index at which ViewStatePush stored nothing, for want of memory.
inline constexpr uint16_t ViewStateNotPushed = 0xFFFF;

// Pushes a snapshot of the window's view; answers the index it was stored at.
uint16_t ViewStatePush(ViewStateStack& stack, const Engine& e);
// Restores the most recent snapshot and drops it; false when the stack is empty.
bool ViewStatePop(ViewStateStack& stack, Engine& e);

ViewState ViewStateTake(const Engine& e);
// Writes a snapshot back into the window's records. Lines may have changed since it was
// taken, so the caret and page-view lines are found again by their numbers, and lines,
// columns and the selection are kept inside the document as it is now.
void ViewStateRestore(Engine& e, const ViewState& state);

LRESULT ViewStatePushMessage(Engine& e, WPARAM, LPARAM);  // VXM_PUSHVIEWSTATE
LRESULT ViewStatePopMessage(Engine& e, WPARAM, LPARAM);   // VXM_POPVIEWSTATE

}  // namespace kvrtc
