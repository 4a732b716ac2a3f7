#include "engine/window_text.h"

#include <optional>
#include <vector>

#include "base/try_alloc.h"
#include "base/wait_cursor.h"
#include "engine/clipboard.h"
#include "engine/edit_text.h"
#include "engine/notify.h"
#include "engine/selection_commands.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "store/line_access.h"

namespace kvrtc {

namespace {

// The most plain text one line gives: its bytes, field texts among them, and its line end.
constexpr size_t LineTextRoom = 0x10000;

// The bytes of a line that its plain text covers: all of them but the end mark.
uint16_t CoveredBytes(const LineWalker& walk) {
    const uint16_t used = walk->usedLen;
    return walk.IsLast() && used > 0 ? static_cast<uint16_t>(used - 1) : used;
}

// Calls `take` with the plain text of each line in document order.
template <class Take>
void ForEachLineText(Engine& e, Take take) {
    LineRef first;
    {
        const auto last = LockLine(e, LastLineRef);
        if (!last) return;
        first = last->Next();
    }
    for (LineWalker walk(e, first); walk; walk.Next())
        if (!take(*walk, CoveredBytes(walk))) return;
}

}  // namespace

size_t VXGetTextLength(Engine& e) {
    std::vector<char> scratch;
    if (!TryAlloc([&] { scratch.resize(LineTextRoom); })) return 0;
    size_t total = 0;
    ForEachLineText(e, [&](const LineRecord& line, uint16_t count) {
        total += LineGetPlainText(e, line, count, scratch.data(), scratch.size());
        return true;
    });
    return total + 1;
}

size_t VXGetText(Engine& e, size_t size, char* buffer) {
    if (size == 0 || !buffer) return 0;
    std::optional<WaitCursor> wait;
    if (!e.rec.States.Has(State::FormMode)) wait.emplace();
    size_t written = 0;
    buffer[0] = '\0';
    ForEachLineText(e, [&](const LineRecord& line, uint16_t count) {
        written += LineGetPlainText(e, line, count, buffer + written, size - written);
        return size - written > 1;
    });
    return written + 1;
}

bool VXSetText(Engine& e, const char* text) {
    EngineRecord& rec = e.rec;
    const uint8_t style = rec.CaretStyle, color = rec.CaretColor, spacing = rec.CaretSpacing,
                  align = rec.CaretAlign;
    const int16_t font = rec.CaretFont;
    const bool redraw = rec.States.Has(State::Redraw);
    const bool deferred = rec.States.Has(State::NotifyDeferred);
    rec.States.Clear(State::Redraw);
    rec.States.Set(State::NotifyDeferred);

    bool ok = true;
    if (SelSelectAll(e)) {
        bool vetoed = false;
        ok = EditDeleteSelection(e, true, RecordUndo::Yes, vetoed);
    }
    if (rec.WindowGone) return true;
    if (ok) {
        rec.CaretStyle = style;
        rec.CaretColor = color;
        rec.CaretSpacing = spacing;
        rec.CaretAlign = align;
        rec.CaretFont = font;
        InsertOptions options;
        options.widthLimit = EditPageTextWidth(e);
        options.undo = RecordUndo::Yes;
        ok = EditInsertText(e, text, TextNulTerminated, options);
        if (rec.WindowGone) return true;
    }
    // The old text's format notifications mean nothing for the new text.
    for (View pending : {View::PendingStyle, View::PendingFont, View::PendingFontSize, View::PendingAlign,
                         View::PendingSpacing})
        rec.Views.Clear(pending);
    rec.States.Set(State::Redraw, redraw);
    rec.States.Set(State::NotifyDeferred, deferred);
    ViewRepaint(e, false);
    return ok;
}

LRESULT OnWindowText(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    EngineRecord& rec = e.rec;
    switch (msg) {
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(VXGetTextLength(e));
        case WM_GETTEXT:
            return static_cast<LRESULT>(
                VXGetText(e, static_cast<size_t>(wParam), reinterpret_cast<char*>(lParam)));
        default:
            break;
    }
    // WM_SETTEXT answers 0 whatever happens; a failure is reported to the parent.
    if (!rec.States.Has(State::DocUsable) || rec.States.Has(State::FieldEditorOpen) ||
        rec.Modes.Has(Mode::DisplayOnly) || rec.Modes.Has(Mode::EditingObject))
        return 0;
    if (!VXSetText(e, reinterpret_cast<const char*>(lParam)) && !rec.WindowGone)
        NotifyParent(e.hwnd, rec, VXN_FAILED);
    return 0;
}

}  // namespace kvrtc
