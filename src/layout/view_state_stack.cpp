/*
 * Copies the view's fields out of the engine record into a ViewState, keeps these on a stack and
 * writes the latest one back. Plain values return as they were saved, but positions in the text
 * are looked up again by line number, because lines may have been added, removed or freed in
 * between. FindLine does that lookup and the clamping helpers build on it. The message handlers
 * work on the stack of the engine's document, which the first push creates. Restoring changes
 * records only and repaints nothing itself.
 */
#include "layout/view_state_stack.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/try_alloc.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc {

namespace {

// How each saved bit maps onto the flag words.
template <class E>
struct SavedBit {
    SavedState saved;
    E bit;
};
constexpr SavedBit<State> SavedStateBits[] = {
    {SavedState::HasSelection, State::HasSelection},   {SavedState::Modified, State::Modified},
    {SavedState::RulerPending, State::RulerPending},   {SavedState::NotifyDeferred, State::NotifyDeferred},
    {SavedState::HighlightFlag, State::HighlightFlag},
};
constexpr SavedBit<View> SavedViewBits[] = {
    {SavedState::ObjectFrame, View::ObjectFrame},         {SavedState::VScrolled, View::VScrolled},
    {SavedState::PendingStyle, View::PendingStyle},       {SavedState::PendingFont, View::PendingFont},
    {SavedState::PendingFontSize, View::PendingFontSize}, {SavedState::PendingAlign, View::PendingAlign},
    {SavedState::PendingSpacing, View::PendingSpacing},
};
constexpr SavedBit<Mode> SavedModeBits[] = {{SavedState::StatusPosSent, Mode::StatusPosSent}};

// Sets or clears every listed bit from the flag word, so whatever the target held for those bits
// before does not matter.
template <class E, size_t N>
void SaveBits(Flags<SavedState>& saved, const Flags<E>& word, const SavedBit<E> (&bits)[N]) {
    for (const auto& b : bits) saved.Set(b.saved, word.Has(b.bit));
}
// Touches just the bits in the table; the rest of the flag word stays as it is.
template <class E, size_t N>
void RestoreBits(const Flags<SavedState>& saved, Flags<E>& word, const SavedBit<E> (&bits)[N]) {
    for (const auto& b : bits) word.Set(b.bit, saved.Has(b.saved));
}

// A line of the document as it is now, found by its number.
struct NumberedLine {
    LineRef ref{};
    uint32_t number = 0;     // the number asked for, or the last line's when beyond it
    uint16_t maxColumn = 0;  // the last column the caret may take in it
    uint16_t pagesBefore = 0;
};

// A line with 12 used bytes gives 12, or 11 when it is the last line; an empty last line gives 0.
uint16_t MaxColumn(const LineRecord& line, bool last) {
    // The last line's final byte is the end mark, which the caret never passes.
    if (last) return line.usedLen > 0 ? static_cast<uint16_t>(line.usedLen - 1) : 0;
    return line.usedLen;
}

bool FindLine(Engine& e, uint32_t number, NumberedLine& found) {
    LineRef first{};
    {
        auto last = LockLine(e, LastLineRef);
        if (!last) return false;
        // The lines form a ring, so the one after the last is the first. The lock is dropped at
        // the end of this scope, before the walk takes its own.
        first = last->Next();
    }
    LineWalker walk(e, first);
    uint32_t at = 0;
    uint16_t pages = 0;
    while (walk && at < number && !walk.IsLast()) {
        // Tested before stepping on, so only page ends in lines above the found one count; a page
        // end on the found line itself does not.
        if (LineEndsPage(*walk)) pages = static_cast<uint16_t>(pages + 1);
        walk.Next();
        ++at;
    }
    if (!walk) return false;
    found = {walk.Ref(), at, MaxColumn(*walk, walk.IsLast()), pages};
    return true;
}

// The column clamped to the line as it is now.
uint16_t ClampColumn(Engine& e, LineRef ref, uint16_t column) {
    auto line = LockLine(e, ref);
    if (!line) return 0;
    return std::min(column, MaxColumn(*line, ref == LastLineRef));
}

// Takes an end beyond the document to the last line, keeping its column as far as that line
// allows. When no line can be found the end becomes the start of the document.
void ClampSelectionEnd(Engine& e, TextPos& end) {
    NumberedLine line;
    if (!FindLine(e, end.line, line)) {
        end = {};
        return;
    }
    end.line = line.number;
    end.column = std::min(end.column, line.maxColumn);
}

// The last match, like the selection, clamped to the lines as they are now.
void ClampMatch(Engine& e, FindContext& find) {
    TextPos at{find.matchColumn, find.matchLine};
    ClampSelectionEnd(e, at);
    find.matchLine = at.line;
    find.matchColumn = at.column;
}

}  // namespace

bool ViewStateStack::Push(const ViewState& state) {
    // push_back may throw when memory runs out; TryAlloc turns that into the false answer.
    return TryAlloc([&] { states_.push_back(state); });
}

bool ViewStateStack::Pop(ViewState& state) {
    if (states_.empty()) return false;
    state = states_.back();
    states_.pop_back();
    return true;
}

ViewState ViewStateTake(const Engine& e) {
    const EngineRecord& rec = e.rec;
    ViewState s;
    // Without a search context the snapshot keeps a default one, and restore writes it back only
    // if the window has a context by then.
    if (rec.Find) s.find = *rec.Find;
    s.selectionFirst = e.sel.first;
    s.selectionSecond = e.sel.second;
    s.caretLineRef = rec.CaretLineRef;
    s.hScrollPos = rec.HScrollPos;
    s.frozenHScrollPos = rec.FrozenHScrollPos;
    s.viewTopY = rec.ViewTopY;
    s.pageViewLine = rec.PageViewLine;
    s.caretDocY = rec.CaretDocY;
    s.pageViewTopOffset = rec.PageViewTopOffset;
    s.caretPage = rec.CaretPage;
    s.caretColumn = rec.CaretColumn;
    s.caretX = rec.CaretX;
    s.caretLine = rec.CaretLine;
    s.caretY = rec.CaretY;
    s.caretRunType = rec.CaretRunType;
    s.caretStyle = rec.CaretStyle;
    s.caretColor = rec.CaretColor;
    s.caretSpacing = rec.CaretSpacing;
    s.caretAlign = rec.CaretAlign;
    s.caretFont = rec.CaretFont;
    s.caretLineHeight = rec.CaretLineHeight;
    s.caretWidth = rec.CaretWidth;
    SaveBits(s.state, rec.States, SavedStateBits);
    SaveBits(s.state, rec.Views, SavedViewBits);
    SaveBits(s.state, rec.Modes, SavedModeBits);
    s.frameZone = rec.FrameZone;
    s.frameGrab = rec.FrameGrab;
    s.frameRect = rec.FrameRect;
    s.frameHandleMode = rec.FrameHandleMode;
    s.dropMark = rec.DropMark;
    return s;
}

void ViewStateRestore(Engine& e, const ViewState& s) {
    EngineRecord& rec = e.rec;
    // The match position copied here may lie outside the text; ClampMatch corrects it at the end.
    if (rec.Find) *rec.Find = s.find;
    rec.HScrollPos = s.hScrollPos;
    rec.FrozenHScrollPos = s.frozenHScrollPos;
    rec.ViewTopY = s.viewTopY;
    rec.CaretDocY = s.caretDocY;
    rec.CaretX = s.caretX;
    rec.CaretY = s.caretY;
    rec.CaretRunType = s.caretRunType;
    rec.CaretStyle = s.caretStyle;
    rec.CaretColor = s.caretColor;
    rec.CaretSpacing = s.caretSpacing;
    rec.CaretAlign = s.caretAlign;
    rec.CaretFont = s.caretFont;
    rec.CaretLineHeight = s.caretLineHeight;
    rec.CaretWidth = s.caretWidth;
    RestoreBits(s.state, rec.States, SavedStateBits);
    RestoreBits(s.state, rec.Views, SavedViewBits);
    RestoreBits(s.state, rec.Modes, SavedModeBits);
    rec.FrameZone = s.frameZone;
    rec.FrameGrab = s.frameGrab;
    rec.FrameRect = s.frameRect;
    rec.FrameHandleMode = s.frameHandleMode;
    rec.DropMark = s.dropMark;

    // The saved references may name lines that were freed since; the numbers still say
    // where the caret and the page view stood.
    NumberedLine caret;
    // The number decides, not the saved reference. The page is counted anew from the lines above,
    // since page ends may have moved as well.
    if (FindLine(e, s.caretLine, caret)) {
        rec.CaretLineRef = caret.ref;
        rec.CaretLine = caret.number;
        rec.CaretPage = caret.pagesBefore;
        rec.CaretColumn = std::min(s.caretColumn, caret.maxColumn);
    } else {
        // Reached when no line could be locked in the walk; the saved values are then the only
        // ones left, with the column still clamped if the line itself can be locked.
        rec.CaretLineRef = s.caretLineRef;
        rec.CaretLine = s.caretLine;
        rec.CaretPage = s.caretPage;
        rec.CaretColumn = ClampColumn(e, s.caretLineRef, s.caretColumn);
    }
    NumberedLine top;
    if (FindLine(e, s.pageViewLine, top)) {
        // The offset belongs to one particular line. If the document became too short and the last
        // line took its place, the view starts at that line's top instead.
        const bool sameLine = top.number == s.pageViewLine;
        rec.PageViewLineRef = top.ref;
        rec.PageViewLine = top.number;
        rec.PageViewTopOffset = sameLine ? s.pageViewTopOffset : int16_t{0};
    }

    // A snapshot holds just the first and second ends, so further ranges selected since the push
    // are dropped.
    e.sel.more.reset();
    e.sel.first = s.selectionFirst;
    e.sel.second = s.selectionSecond;
    const bool hadExtent = !e.sel.Empty();
    ClampSelectionEnd(e, e.sel.first);
    ClampSelectionEnd(e, e.sel.second);
    // Lines removed since the push can leave nothing of the selection.
    if (hadExtent && e.sel.Empty()) rec.States.Clear(State::HasSelection);
    if (rec.Find) ClampMatch(e, *rec.Find);
}

uint16_t ViewStatePush(ViewStateStack& stack, const Engine& e) {
    // The size check keeps the index from reaching 0xFFFF, which would read as a failure; the
    // highest index given out is 65534.
    if (stack.Size() >= ViewStateNotPushed || !stack.Push(ViewStateTake(e))) return ViewStateNotPushed;
    return static_cast<uint16_t>(stack.Size() - 1);
}

bool ViewStatePop(ViewStateStack& stack, Engine& e) {
    ViewState state;
    // The snapshot leaves the stack before it is applied, so each one can be restored once.
    if (!stack.Pop(state)) return false;
    ViewStateRestore(e, state);
    return true;
}

LRESULT ViewStatePushMessage(Engine& e, WPARAM, LPARAM) {
    auto& stack = e.doc.ViewStates;
    // A failed allocation leaves the pointer null, and the next push tries again. The sender gets
    // 0 whether or not a snapshot was stored.
    if (!stack) stack.reset(new (std::nothrow) ViewStateStack);
    if (stack) ViewStatePush(*stack, e);
    return 0;
}

LRESULT ViewStatePopMessage(Engine& e, WPARAM, LPARAM) {
    if (e.doc.ViewStates) ViewStatePop(*e.doc.ViewStates, e);
    return 0;
}

}  // namespace kvrtc
