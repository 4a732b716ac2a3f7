#include "store/tab_insert.h"

#include <algorithm>
#include <cstring>

#include "engine/undo_history.h"
#include "engine/view_refresh.h"
#include "layout/caret_position.h"
#include "state/caret_clamp.h"
#include "state/state_hooks.h"
#include "store/caret_attributes.h"
#include "store/char_format.h"
#include "store/doc_settings.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_level.h"
#include "store/line_text.h"
#include "store/style_runs.h"
#include "layout/scroll_view.h"

namespace kvrtc {

namespace {

struct Before {
    uint32_t line;
    uint32_t lines;
};

// The lines around the caret re-broken with word wrap on; a line that was not is marked
// for reflow and repainted, with the view following a caret that reached its right
// edge. False when re-breaking ran out of memory.
bool Redisplay(Engine& e, const Before& before) {
    EngineRecord& rec = e.rec;
    auto rebroken = layout_pending::Rebreak::Unchanged;
    if (rec.Options.Has(Option::WordWrap)) {
        rebroken = layout_pending::FmtReformatCaret(e, false);
        if (rebroken == layout_pending::Rebreak::Failed) return false;
    }
    if (rebroken == layout_pending::Rebreak::Unchanged) {
        layout_pending::LayoutMarkReflow(e, rec.CaretLineRef);
        const int32_t offset = rec.HScrollPos;
        if (CaretClampX(rec)) {
            ScrollViewLine(e, rec.CaretLineRef, true);
        } else if (rec.States.Has(State::Redraw)) {
            ViewRepaint(e, false);
            layout_pending::ReportHorzOffset(e, offset);
        }
    }
    if (rec.WindowGone) return true;
    if (rec.CaretLine != before.line || rec.LineCount != before.lines) {
        NotifyStateHook(e);
        layout_pending::SyncVertBar(e);
    }
    return true;
}

}  // namespace

LRESULT TabInsertChar(Engine& e, bool check, bool undo) {
    EngineRecord& rec = e.rec;
    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return 0;
    if (check && (line->outlineKind == OUTLINE_HEADING || line->outlineKind == OUTLINE_HEADING6) &&
        rec.CaretRunType != RUN_TEXT2) {
        MessageBeep(0);
        return 1;
    }
    const Before before{rec.CaretLine, rec.LineCount};
    const uint16_t used = line->usedLen;
    const uint16_t column = rec.CaretColumn;
    const uint16_t pad = column > used ? static_cast<uint16_t>(column - used) : 0;
    if (uint32_t{used} + pad + 1 > 0xFFFF) return 0;

    // The room comes first, so that running short of it changes nothing. The history takes
    // the TAB before its bytes go in, for the caret it keeps; should no run be had after all,
    // the bytes go again and the history, which would name a TAB that is not there, is emptied.
    const PageHandle text = TextBufAlloc(e, line->text, uint32_t{used} + pad + 1);
    if (!text) return 0;
    line->text = text;
    TextLock bytes = LockText(e.store, text, size_t{used} + pad + 1);
    if (!bytes) return 0;
    if (undo) UndoAddTab(e, pad);
    if (column < used) std::memmove(bytes.data() + column + 1, bytes.data() + column, used - column);
    std::memset(bytes.data() + std::min(used, column), ' ', pad);
    bytes[column] = MARK_TAB;
    line->usedLen = static_cast<uint16_t>(used + pad + 1);

    const uint16_t caretRunType = rec.CaretRunType;
    rec.CaretRunType = RUN_TAB;
    const bool padded = pad == 0 || RunAdjustLengths(e, *line, used, static_cast<int16_t>(pad), false);
    if (!padded || !RunInsertAttr(e, *line, 1)) {
        // No run record could be had: the bytes go again, so that the runs cover the text.
        if (padded && pad) RunAdjustLengths(e, *line, used, static_cast<int16_t>(-pad), false);
        if (column < used) std::memmove(bytes.data() + column, bytes.data() + column + 1, used - column);
        line->usedLen = used;
        rec.CaretRunType = caretRunType;
        if (undo) UndoClear(e);
        return 0;
    }
    bytes.Release();
    ++rec.CaretColumn;
    rec.CaretX = LayoutColumnToX(e, rec.CaretLineRef, *line, rec.CaretColumn);
    RunGetCaretAttributes(e, *line, rec.CaretLineRef, true, false);
    line.Release();
    if (!Redisplay(e, before)) return 0;
    DocMarkModified(e);
    return 1;
}

LRESULT TabInsert(Engine& e, WPARAM, LPARAM) {
    ViewDropSelection(e);
    return TabInsertChar(e, false, true);
}

}  // namespace kvrtc
