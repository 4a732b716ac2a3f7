// Inserting a plain text of many lines at the caret.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "base/wait_cursor.h"
#include "engine/edit_lines.h"
#include "engine/edit_text.h"
#include "engine/engine_window.h"
#include "engine/undo_history.h"
#include "engine/view_refresh.h"
#include "layout/caret_position.h"
#include "layout/caret_update.h"
#include "layout/line_height.h"
#include "layout/line_measure.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "state/caret_clamp.h"
#include "state/state_hooks.h"
#include "store/doc_settings.h"
#include "store/font_table.h"
#include "store/line_access.h"

namespace kvrtc {

using namespace edit;

namespace {

constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t LineFeed = 0x0A;

// The next segment of an insertion: up to a carriage return, or as much as the line has
// room for. `room` is what the line can still take; `cr` is the first carriage return at
// or after `at`, or the text's length.
struct Segment {
    uint32_t length = 0;
    bool paragraphEnd = false;  // a carriage return follows
    uint32_t next = 0;          // where the following segment starts
};

uint32_t FindCarriageReturn(const uint8_t* text, uint32_t at, uint32_t length) {
    const void* found = std::memchr(text + at, CarriageReturn, length - at);
    return found ? static_cast<uint32_t>(static_cast<const uint8_t*>(found) - text) : length;
}

Segment NextSegment(const uint8_t* text, uint32_t at, uint32_t length, uint32_t cr, uint32_t room) {
    Segment s;
    const uint32_t limit = std::max<uint32_t>(room, 1);
    if (cr - at > limit) {
        s.length = limit;
        s.next = at + limit;
        return s;
    }
    s.length = cr - at;
    s.paragraphEnd = cr < length;
    s.next = cr;
    if (s.paragraphEnd) {
        ++s.next;
        if (s.next < length && text[s.next] == LineFeed) ++s.next;
    }
    return s;
}

constexpr uint8_t Space = 0x20;
constexpr uint8_t Hyphen = 0x2D;

// Fitting a segment to a width by the caret font's screen widths, without measuring lines.
struct FitWidth {
    const FontRecord* font = nullptr;
    int32_t startX = 0;  // where the segment's first byte stands
    int32_t limit = 0;   // the x a line may not reach
    bool firstLine = false;
};

// Shortens a segment that reaches the limit: it ends after the last space or hyphen
// before the limit; without one the caret's line keeps the first byte, and a new line
// everything that fits. Every cut keeps at least one byte.
Segment FitSegment(const uint8_t* text, uint32_t at, Segment s, const FitWidth& fit) {
    int32_t x = fit.startX;
    uint32_t lastBreak = 0;  // bytes up to and with the last space or hyphen
    for (uint32_t i = 0; i < s.length; ++i) {
        const uint8_t byte = text[at + i];
        x += fit.font->screen.widths[byte];
        if (x >= fit.limit) {
            uint32_t keep = lastBreak > 0 ? lastBreak : (fit.firstLine ? 1 : i);
            keep = std::max<uint32_t>(keep, 1);
            if (keep >= s.length) return s;
            return Segment{keep, false, at + keep};
        }
        if (byte == Space || byte == Hyphen) lastBreak = i + 1;
    }
    return s;
}

// Bytes a line holding `used` bytes may still take.
uint32_t RoomFor(uint32_t used) {
    return used + LineByteReserve >= LineByteLimit ? 0 : MaxSegmentBytes - std::min(used, MaxSegmentBytes);
}

uint32_t CaretLineUse(Engine& e) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    return line ? std::max<uint32_t>(line->usedLen, e.rec.CaretColumn) : LineByteLimit;
}

void SetTabs(LineRecord& line, PageHandle table) {
    line.tabTable = table;
    SetFlag(line, LineFlag::Tabs, table != NullPageHandle);
}

// Splits the caret line at the caret for an insertion, so that the caret line keeps its
// tab table and the text after the caret. The upper part ends at a carriage return, or,
// `soft`, continues its paragraph in the caret line. `crAhead` tells whether a carriage
// return follows in the rest of the text: the caret line's paragraph is then not the
// upper part's, and a paragraph the insertion opens and closes needs a table of its own.
// The first split makes the caret line's head the upper part, with the split's own rules;
// later ones make new lines, of outline level and kind 0.
bool SplitForInsertion(Engine& e, bool first, bool soft, bool crAhead) {
    SplitOptions options;
    options.keepTabs = first && crAhead;
    const uint32_t document = e.rec.DocumentSerial;
    if (!EditSplitParagraph(e, options)) return false;
    // A window or document that went during the split has no line to go on in.
    if (WindowOrDocumentGone(e, document)) return false;
    auto lower = LockLine(e, e.rec.CaretLineRef);
    if (!lower) return false;
    LineWalker upper(e, lower->Prev());
    if (!upper) return false;
    if (soft) {
        SetFlag(*upper, LineFlag::HardEnd, false);
        SetFlag(*upper, LineFlag::LineBreak, true);
    }
    if (!options.keepTabs) SetTabs(*lower, upper->tabTable);
    if (first) return true;
    upper->outlineLevel = 0;
    upper->outlineKind = 0;
    LineWalker above(e, upper->Prev());
    if (!upper.IsFirst() && above && !EndsParagraph(above->flags)) {
        SetTabs(*upper, above->tabTable);
    } else if (crAhead && upper->tabTable) {
        PageHandle copy = NullPageHandle;
        TabTableDup(e.store, upper->tabTable, copy);
        SetTabs(*upper, copy);
    }
    return true;
}

// Where the caret stood in the view before a split.
struct CaretRow {
    explicit CaretRow(const EngineRecord& rec)
        : line(rec.CaretLine), row(rec.CaretY), top(rec.ViewTopY), docY(rec.CaretDocY) {}
    uint32_t line;
    int16_t row;
    Pos64 top;
    Pos64 docY;
};

// When the caret line's own text leaves no room, the split at column 0 makes an empty line
// above it, which continues into it: the insertion goes on there, in the caret line's
// paragraph and with its table.
bool MoveIntoLineAbove(Engine& e, const CaretRow& before) {
    EngineRecord& rec = e.rec;
    auto lower = LockLine(e, rec.CaretLineRef);
    if (!lower) return false;
    const LineRef upperRef = lower->Prev();
    LineWalker upper(e, upperRef);
    if (!upper) return false;
    const PageHandle old = upper->tabTable;
    if (old != lower->tabTable) {
        LineWalker above(e, upperRef);
        const bool shared = above.Prev() && !EndsParagraph(above->flags) && above->tabTable == old;
        if (!shared && old) e.store.Free(old);
        SetTabs(*upper, lower->tabTable);
    }
    rec.CaretLineRef = upperRef;
    rec.CaretColumn = 0;
    rec.CaretLine = before.line;
    rec.CaretY = before.row;
    rec.ViewTopY = before.top;
    rec.CaretDocY = before.docY;
    return true;
}

// Puts `count` bytes into the caret line at the caret with the caret attributes; the
// caret ends behind them.
bool InsertAtCaret(Engine& e, const uint8_t* bytes, uint16_t count) {
    EngineRecord& rec = e.rec;
    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return false;
    if (!PadToCaret(e, *line)) return false;
    if (count == 0) return true;
    if (!InsertLineBytes(e, *line, rec.CaretColumn, bytes, count)) return false;
    if (!GiveCaretAttributes(e, *line, bytes, count)) return false;
    rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, *line));
    rec.CaretColumn = static_cast<uint16_t>(rec.CaretColumn + count);
    return true;
}

}  // namespace

bool EditInsertText(Engine& e, const char* text, uint32_t length, const InsertOptions& options) {
    EngineRecord& rec = e.rec;
    std::optional<WaitCursor> wait;
    if (!rec.States.Has(State::FormMode)) wait.emplace();
    if (rec.CaretRunType >= RUN_SEGMENT) rec.CaretRunType = RUN_TEXT;
    {
        // A protected line takes no text, and then loses no selection either.
        auto line = LockLine(e, rec.CaretLineRef);
        if (!line) return false;
        if (text && ProtectedFor(rec, *line)) {
            MessageBeep(0);
            return true;
        }
    }
    if (!MarkChanged(e)) return true;
    if (rec.States.Has(State::HasSelection)) {
        const bool redraw = rec.States.Has(State::Redraw);
        if (text) rec.States.Clear(State::Redraw);
        bool vetoed = false;
        const bool ok = EditDeleteSelection(e, true, options.undo, vetoed);
        if (!rec.WindowGone) rec.States.Set(State::Redraw, redraw);
        if (!ok) return false;
        if (rec.WindowGone) return true;
    }
    if (!text) return true;
    if (length == TextNulTerminated) length = static_cast<uint32_t>(std::strlen(text));
    if (length == 0) return true;
    {
        auto line = LockLine(e, rec.CaretLineRef);
        if (!line) return false;
        if (ProtectedFor(rec, *line)) {
            MessageBeep(0);
            return true;
        }
    }
    if (rec.CaretColumn > MaxSegmentBytes) rec.CaretColumn = static_cast<uint16_t>(MaxSegmentBytes);
    const TextPos start{rec.CaretColumn, rec.CaretLine};
    const Before before(rec);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);

    // Indent blanks for the lines after the first; each line keeps room for a byte of text.
    uint16_t indent = 0;
    if (options.indent) {
        const Widths blank = LayoutBlankWidths(e, static_cast<uint16_t>(rec.CaretFont));
        if (blank.screen > 0)
            indent =
                static_cast<uint16_t>(std::clamp<int32_t>(rec.CaretX / blank.screen, 0, MaxSegmentBytes - 1));
    }
    // New lines are fitted to the width as they are made, by the caret font's widths.
    // A page that follows the window has no width of its own to fit to: its paragraph is
    // re-broken afterwards.
    const bool fitting = (rec.Options.Has(Option::WordWrap) || options.alwaysFit) && options.widthLimit > 0;
    const FontRecord* fitFont = fitting ? FontTableGet(e, static_cast<uint16_t>(rec.CaretFont)) : nullptr;
    const int32_t indentWidth = indent * LayoutBlankWidths(e, static_cast<uint16_t>(rec.CaretFont)).screen;
    const uint8_t style = rec.CaretStyle, color = rec.CaretColor;
    const int16_t font = rec.CaretFont;
    const uint16_t runType = TypedRunType(rec);

    // Splits read attributes of their own; the inserted text keeps those it began with.
    const auto keepAttributes = [&] {
        rec.CaretStyle = style;
        rec.CaretColor = color;
        rec.CaretFont = font;
        rec.CaretRunType = runType;
    };
    bool split = false;
    uint32_t cr = FindCarriageReturn(bytes, 0, length);
    for (uint32_t at = 0, lineNo = 0; at < length; ++lineNo) {
        if (cr < at) cr = FindCarriageReturn(bytes, at, length);
        const uint16_t blanks = lineNo > 0 ? indent : 0;
        if (RoomFor(CaretLineUse(e) + blanks) == 0) {
            // A full line continues its paragraph on a new one before anything goes in.
            const CaretRow row(rec);
            const bool atStart = rec.CaretColumn == 0;
            if (!SplitForInsertion(e, !split, true, cr < length)) return false;
            split = true;
            if (atStart && !MoveIntoLineAbove(e, row)) return false;
            keepAttributes();
            continue;
        }
        if (blanks > 0) {
            std::vector<uint8_t> spaces(blanks, Blank);
            if (!InsertAtCaret(e, spaces.data(), blanks)) return false;
        }
        Segment s = NextSegment(bytes, at, length, cr, RoomFor(CaretLineUse(e)));
        if (fitFont) {
            FitWidth fit{fitFont, indentWidth, options.widthLimit + indentWidth, lineNo == 0};
            if (lineNo == 0) {
                auto line = LockLine(e, rec.CaretLineRef);
                if (!line) return false;
                fit.startX = LayoutLineWidth(e, *line, rec.CaretColumn).screen;
                fit.limit = options.widthLimit;
            }
            s = FitSegment(bytes, at, s, fit);
        }
        if (!InsertAtCaret(e, bytes + at, static_cast<uint16_t>(s.length))) return false;
        at = s.next;
        const bool cut = !s.paragraphEnd && at < length;
        if (!s.paragraphEnd && !cut) break;
        if (!SplitForInsertion(e, !split, cut, cr < length)) return false;
        split = true;
        keepAttributes();
    }

    // The record comes first, so that re-breaking carries its range along.
    if (options.undo == RecordUndo::Yes) UndoAddInsertText(e, start);
    ReadAttributes(e);
    if (rec.Options.Has(Option::WordWrap)) {
        if (FmtReformatCaret(e, FmtCaretMode::Paragraph) == FmtFailed) return false;
    }
    LayoutMarkReflow(rec, rec.CaretLine, rec.CaretPage, rec.CaretLineRef);
    KeepCaretRowInView(e);
    if (options.caretX) {
        UpdateCaretX(e);
        CaretClampX(rec);
    }
    if (rec.States.Has(State::Redraw)) {
        ViewRepaint(e, false);
        NotifyStateHook(e);
        ScrollSyncVert(e);
        ViewUpdateStatusLine(e);
        ReportOffset(e, before.offset);
        if (!rec.WindowGone) CaretUpdate(e);
    }
    return true;
}

}  // namespace kvrtc
