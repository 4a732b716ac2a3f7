#include "store/line_messages.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/wait_cursor.h"
#include "engine/notify.h"
#include "store/doc_settings.h"
#include "kvrtc/engine_notifications.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_walk.h"
#include "layout/caret_update.h"
#include "layout/status_line.h"
#include "layout/scroll_view.h"
#include "layout/caret_position.h"
#include "layout/scroll_bars.h"
#include "engine/view_refresh.h"
#include "engine/engine_window.h"
#include "state/state_hooks.h"

namespace kvrtc {
namespace {

// The bytes of a line that text may be written over: on the last line all but the end mark.
uint32_t WritableLength(const LineRecord& line, LineRef ref) {
    const uint32_t endMark = ref == LastLineRef && line.usedLen > 0 ? 1 : 0;
    return line.usedLen - endMark;
}

LRESULT CopyLineText(Engine& e, WPARAM size, LPARAM buffer, uint32_t column) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out) return 0;
    const auto line = LockLine(e, e.rec.CaretLineRef);
    const TextLock text = line ? LockLineText(e, *line) : TextLock{};
    if (!line || !text || column >= text.size() || size == 0) {
        if (size >= 1) out[0] = '\0';
        return 0;
    }
    const size_t available = text.size() - column;
    const size_t copied = std::min<size_t>(size - 1, available);
    std::memcpy(out, text.data() + column, copied);
    out[copied] = '\0';
    return static_cast<LRESULT>(std::min<size_t>(size, available + 1));
}

// A numbered line to start a walk from.
struct Anchor {
    uint32_t number;
    LineRef line;
};

// The known line nearest to `target`: the caret line, the first line, or the line the
// last query reached while no line was inserted or removed since.
Anchor NearestAnchor(Engine& e, uint32_t target) {
    Anchor best{e.rec.CaretLine, e.rec.CaretLineRef};
    const auto distance = [&](uint32_t number) {
        return number > target ? number - target : target - number;
    };
    const auto consider = [&](Anchor anchor) {
        if (distance(anchor.number) < distance(best.number)) best = anchor;
    };
    if (const auto last = LockLine(e, LastLineRef)) consider({0, last->Next()});
    const DocContext::NumberedLine& cached = e.doc.LastLengthQuery;
    if (cached.valid && cached.edits == e.doc.LineEdits) consider({cached.number, cached.line});
    return best;
}

}  // namespace

LRESULT LineOverwrite(Engine& e, WPARAM length, LPARAM text) {
    const auto* source = reinterpret_cast<const char*>(text);
    if (!source) return 0;
    const LineRef ref = e.rec.CaretLineRef;
    {
        const auto line = LockLine(e, ref);
        if (!line) return 0;
        const uint32_t writable = WritableLength(*line, ref);
        const uint32_t column = e.rec.CaretColumn;
        // Compared without adding, so that no length wraps round into a fit.
        if (column > writable || length > writable - column) return 0;
        const TextLock bytes = LockLineText(e, *line);
        if (!bytes) return 0;
        std::memcpy(bytes.data() + column, source, length);
    }
    ScrollViewLine(e, ref, false);
    DocMarkModified(e);
    return 1;
}

LRESULT LineGetText(Engine& e, WPARAM size, LPARAM buffer) { return CopyLineText(e, size, buffer, 0); }

LRESULT LineGetTextAtCaret(Engine& e, WPARAM size, LPARAM buffer) {
    return CopyLineText(e, size, buffer, e.rec.CaretColumn);
}

LRESULT LineGetFlag(Engine& e, WPARAM, LPARAM) {
    const auto line = LockLine(e, e.rec.CaretLineRef);
    return line && Flags<LineFlag>::FromWord(line->flags).Has(LineFlag::PageBreak) ? 1 : 0;
}

LRESULT LineTogglePageBreak(Engine& e, WPARAM, LPARAM) {
    EngineRecord& rec = e.rec;
    const LineRef ref = rec.CaretLineRef;
    bool pageBreak = false;
    {
        auto line = LockLine(e, ref);
        if (!line) return 0;
        DocMarkModified(e);
        auto flags = Flags<LineFlag>::FromWord(line->flags);
        if (flags.Has(LineFlag::PageBreak)) {
            flags.Clear(LineFlag::PageBreak);
            flags.Clear(LineFlag::SoftPageBreak);
            if (rec.PageCount > 1) --rec.PageCount;
        } else {
            flags.Set(LineFlag::PageBreak);
            pageBreak = true;
            // A break that pagination put here becomes a hard one: the pages stay as they are.
            if (flags.Has(LineFlag::SoftPageBreak))
                flags.Clear(LineFlag::SoftPageBreak);
            else if (rec.PageCount < UINT16_MAX)
                ++rec.PageCount;
        }
        line->flags = flags.Value();
        rec.DocHeight = WrappingAdd(rec.DocHeight, layout_pending::CalcLineHeight(e, *line));
        rec.CaretLineHeight = static_cast<uint16_t>(line->Height());
    }
    rec.States.Set(State::CaretWanted);
    layout_pending::LayoutMarkReflow(e, ref);
    ScrollViewLine(e, ref, true);
    CaretUpdate(e);
    ViewUpdateStatusLine(e);
    return pageBreak ? 1 : 0;
}

LRESULT DocSetAllLineEnds(Engine& e, WPARAM paragraphEnds, LPARAM) {
    DocMarkModified(e);
    LineRef first{};
    if (const auto last = LockLine(e, LastLineRef)) first = last->Next();
    for (LineWalker walk(e, first); walk && !walk.IsLast(); walk.Next()) {
        auto flags = Flags<LineFlag>::FromWord(walk->flags);
        flags.Set(LineFlag::HardEnd, paragraphEnds != 0);
        flags.Set(LineFlag::LineBreak, paragraphEnds == 0);
        walk->flags = flags.Value();
    }
    return 0;
}

bool DocReformatAll(Engine& e) {
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::DocUsable) || rec.Modes.Has(Mode::EditingObject) ||
        rec.States.Has(State::FieldEditorOpen))
        return false;
    const WaitCursor wait;
    const int32_t oldHScroll = rec.HScrollPos;
    const bool wordWrap = rec.Options.Has(Option::WordWrap);
    rec.Options.Set(Option::WordWrap);
    CaretToDocStart(e, false);
    const bool broken = layout_pending::FmtReformatAll(e);
    if (!broken) {
        rec.States.Clear(State::DocUsable);
        NotifyParent(e.hwnd, rec, VXN_FAILED);
    }
    rec.Options.Set(Option::WordWrap, wordWrap);
    if (WindowGone(e)) return false;
    CaretToDocStart(e, false);
    if (rec.States.Has(State::Redraw)) {
        ViewRepaint(e, true);
        if (rec.HScrollPos != oldHScroll)
            NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, oldHScroll - rec.HScrollPos);
        if (WindowGone(e)) return false;
        NotifyStateHook(e);
        ScrollSyncHorz(e);
        ScrollSyncVert(e);
        ViewUpdateStatusLine(e);
    }
    return broken;
}

LRESULT DocReformat(Engine& e, WPARAM, LPARAM) {
    DocReformatAll(e);
    return 0;
}

LRESULT LineGetLength(Engine& e, WPARAM, LPARAM lineNumber) {
    const auto target = static_cast<uint32_t>(lineNumber);
    const Anchor anchor = NearestAnchor(e, target);
    Anchor reached = anchor;
    if (target != anchor.number) {
        const int64_t wanted = int64_t{target} - int64_t{anchor.number};
        const auto count = static_cast<int32_t>(std::clamp<int64_t>(
            wanted, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        CountStep step;
        const int32_t moved = PosStepLineCount(e, anchor.line, count, step, true);
        reached = {static_cast<uint32_t>(int64_t{anchor.number} + moved), step.line};
    }
    e.doc.LastLengthQuery = {e.doc.LineEdits, reached.number, reached.line, true};
    const auto line = LockLine(e, reached.line);
    if (!line) return 0;
    return static_cast<LRESULT>(WritableLength(*line, reached.line));
}

}  // namespace kvrtc
