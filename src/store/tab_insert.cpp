#include "store/tab_insert.h"

#include <algorithm>
#include <cstring>

#include "engine/undo_history.h"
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

LRESULT TabInsertChar(Engine& e, bool check, bool undo) {
    EngineRecord& rec = e.rec;
    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return 0;
    if (check && (line->outlineKind == OUTLINE_HEADING || line->outlineKind == OUTLINE_HEADING6) &&
        rec.CaretRunType != RUN_TEXT2) {
        MessageBeep(0);
        return 1;
    }
    const uint16_t used = line->usedLen;
    const uint16_t column = rec.CaretColumn;
    const uint16_t pad = column > used ? static_cast<uint16_t>(column - used) : 0;
    if (uint32_t{used} + pad + 1 > 0xFFFF) return 0;
    if (undo) UndoAddTab(e, pad);

    const PageHandle text = TextBufAlloc(e, line->text, uint32_t{used} + pad + 1);
    if (!text) return 0;
    line->text = text;
    {
        TextLock bytes = LockText(e.store, text, size_t{used} + pad + 1);
        if (!bytes) return 0;
        if (column < used) std::memmove(bytes.data() + column + 1, bytes.data() + column, used - column);
        std::memset(bytes.data() + std::min(used, column), ' ', pad);
        bytes[column] = MARK_TAB;
    }
    line->usedLen = static_cast<uint16_t>(used + pad + 1);

    rec.CaretRunType = RUN_TAB;
    if (pad && !RunAdjustLengths(e, *line, used, static_cast<int16_t>(pad), false)) return 0;
    if (!RunInsertAttr(e, *line, 1)) return 0;
    ++rec.CaretColumn;
    // TODO: compute the caret x again (LayoutColumnToX).
    RunGetCaretAttributes(e, *line, rec.CaretLineRef, true, false);
    if (rec.Options.Has(Option::WordWrap)) {
        // TODO: re-break the caret paragraph (FmtReformatCaret); 0 when that fails, and the
        // rest only when nothing was re-broken.
    }
    layout_pending::LayoutMarkReflow(e, rec.CaretLineRef);
    ScrollViewLine(e, rec.CaretLineRef, true);
    // TODO: scroll horizontally when the caret reaches the right edge of the view, and
    // tell the state hook and the vertical scroll bar of a changed caret line (scrolling).
    line.Release();
    DocMarkModified(e);
    return 1;
}

LRESULT TabInsert(Engine& e, WPARAM, LPARAM) {
    // TODO: clear the selection and repaint first, once selection commands exist.
    return TabInsertChar(e, false, true);
}

}  // namespace kvrtc
