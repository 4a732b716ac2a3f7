/*
 * Puts a one-byte object marker into the caret line and covers it with a style run that holds the
 * object's record. An insertion takes three steps in order: ObjectPrepareInsert settles the
 * selection, ObjectInsertMarker changes text and runs together or puts both back, and
 * ObjectFinishInsert measures and re-breaks. The steps pass the place to each other only through
 * the caret fields of EngineRecord, so the caret must not move between them. ObjectAtCaret goes
 * the other way, from the caret to the run and its record.
 */
#include "objects/object_insert.h"

#include <algorithm>
#include <cstring>

#include "engine/edit_text.h"
#include "engine/view_refresh.h"
#include "layout/caret_position.h"
#include "layout/line_height.h"
#include "layout/reformat.h"
#include "layout/scroll_bars.h"
#include "store/caret_attributes.h"
#include "store/char_format.h"
#include "store/doc_settings.h"
#include "store/line_access.h"
#include "store/line_text.h"
#include "store/line_walk.h"
#include "store/printer_table.h"
#include "store/style_runs.h"

namespace kvrtc {
namespace {

constexpr uint8_t Blank = ' ';

// The run that holds byte `offset`: empty runs hold none.
bool RunHoldingByte(Engine& e, const LineRecord& line, uint16_t offset, RunRef& found) {
    // Ranges are half-open: with run lengths 3, 0 and 2, byte 3 passes over the empty run and
    // finds the third.
    uint32_t start = 0;
    for (RunWalker run(e, line); run; run.Next()) {
        if (offset >= start && offset < start + run->length) {
            found = run.Ref();
            return true;
        }
        start += run->length;
    }
    return false;
}

// The bytes of the line's text proper: the last line's end mark is not among them.
uint16_t TextEnd(const LineWalker& walk) {
    // A last line with usedLen 6 has 5 text bytes, so a marker goes in before the end mark. A
    // usedLen of 0 stays 0 instead of wrapping.
    return walk.IsLast() && walk->usedLen > 0 ? static_cast<uint16_t>(walk->usedLen - 1) : walk->usedLen;
}

}  // namespace

ObjectScale ObjectPrinterScale(const Engine& e) {
    PrinterSettings own;
    const PrinterSettings* s = e.printer;
    // The engine's own printer goes first, then the table's; with neither, the default scale is
    // returned. `own` is declared outside because `s` may point to it. A ratio of 0 leaves 1000 in
    // place, since UnitsToScreen divides by the ratio.
    if (!s && PrnTableGet(e.rec.PrinterSlot, own)) s = &own;
    ObjectScale scale;
    if (!s) return scale;
    if (s->RatioX) scale.ratioX = s->RatioX;
    if (s->RatioY) scale.ratioY = s->RatioY;
    scale.dpiX = s->DpiX;
    scale.dpiY = s->DpiY;
    return scale;
}

void ObjectPlaceCaret(Engine& e, LineRef target, uint32_t number, uint16_t column) {
    EngineRecord& rec = e.rec;
    rec.States.Clear(State::HasSelection);
    rec.Selection.more.reset();
    // The caret's row in the view moves by the heights of the lines passed.
    int64_t y = rec.CaretY;
    if (number != rec.CaretLine) {
        const bool down = number > rec.CaretLine;
        LineWalker walk(e, rec.CaretLineRef);
        for (uint32_t n = rec.CaretLine; walk && n != number; n += down ? 1 : -1) {
            if (down) {
                if (LineIsShown(rec, *walk)) y += walk->Height();
                walk.Next();
            } else {
                walk.Prev();
                if (walk && LineIsShown(rec, *walk)) y -= walk->Height();
            }
        }
    }
    rec.CaretLineRef = target;
    rec.CaretLine = number;
    rec.CaretColumn = column;
    int64_t height = 0;
    if (auto line = LockLine(e, target)) height = line->Height();
    const int64_t bottom = std::max<int64_t>(0, rec.TextRect.bottom - height);
    const int64_t shown = std::clamp<int64_t>(y, 0, bottom);
    rec.CaretDocY = WrappingAdd(rec.CaretDocY, y - shown);
    rec.CaretY = static_cast<int16_t>(std::clamp<int64_t>(shown, INT16_MIN, INT16_MAX));
    ObjectRefreshCaretLine(e);
    ViewRepaint(e, false);
}

std::optional<CaretObject> ObjectAtCaret(Engine& e, uint16_t lowest, uint16_t highest) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return std::nullopt;
    RunPosition at;
    if (!RunFindAtOffset(e.doc, e.store, *line, e.rec.CaretColumn, at)) return std::nullopt;
    auto run = LockRun(e, at.run);
    if (!run || run->type < lowest || run->type > highest || run->type < RUN_SEGMENT) return std::nullopt;
    // At or past the end of the line the last run answers; it is under the caret only
    // when the caret stands on its byte.
    if (e.rec.CaretColumn >= at.start + run->length) return std::nullopt;
    return CaretObject{at.run, run->type, run->object, at.start};
}

bool ObjectPrepareInsert(Engine& e) {
    EngineRecord& rec = e.rec;
    if (rec.States.Has(State::HasSelection)) {
        if (rec.Panes.Has(Pane::TypingReplaces)) {
            bool vetoed = false;
            const bool replaced = rec.Modes.Has(Mode::CutOnReplace)
                                      ? EditCut(e, RecordUndo::Yes)
                                      : EditDeleteSelection(e, true, RecordUndo::Yes, vetoed);
            // A refused replacement, or a window that went away during it, ends the insertion
            // before the document is marked modified.
            if (!replaced || rec.WindowGone) return false;
        } else {
            rec.States.Clear(State::HasSelection);
            rec.Selection.more.reset();
            ViewRepaint(e, false);
        }
    }
    DocMarkModified(e);
    return true;
}

bool ObjectInsertMarker(Engine& e, uint8_t marker, uint16_t runType, PageHandle record) {
    EngineRecord& rec = e.rec;
    LineWalker line(e, rec.CaretLineRef);
    if (!line) return false;
    const uint16_t used = line->usedLen;
    const uint16_t textEnd = TextEnd(line);
    const uint16_t column = rec.CaretColumn;
    // With 5 text bytes and the caret at column 8, `at` is 5 and `pad` 3, so the marker lands on
    // byte 8 and the line grows by 4.
    const uint16_t at = std::min(column, textEnd);
    const uint16_t pad = static_cast<uint16_t>(column - at);
    // Summed in 32 bits so that it cannot wrap; the limit also keeps the lengths within int16_t,
    // which RunAdjustLengths takes.
    if (uint32_t{used} + pad + 1 > 0x7FFF) return false;
    const auto grown = static_cast<uint16_t>(used + pad + 1);

    const PageHandle text = TextBufAlloc(e, line->text, grown);
    if (!text) return false;
    // The line keeps this buffer even when a later step fails; only usedLen and the bytes go back.
    line->text = text;
    // Opens or closes a gap of pad + 1 bytes at `at`. The tail, which on the last line holds the
    // end mark, overlaps its new place, hence memmove.
    const auto shift = [&](bool in) {
        TextLock bytes = LockText(e.store, text, grown);
        if (!bytes) return false;
        if (in) {
            std::memmove(bytes.data() + at + pad + 1, bytes.data() + at, used - at);
            std::memset(bytes.data() + at, Blank, pad);
            bytes[at + pad] = marker;
        } else {
            std::memmove(bytes.data() + at, bytes.data() + at + pad + 1, used - at);
        }
        return true;
    };
    if (!shift(true)) return false;
    line->usedLen = grown;

    const uint16_t savedType = rec.CaretRunType;
    // RunInsertAttr gets only the line and a count, so the run's type and place reach it through
    // the caret fields. Both are saved for the way back.
    rec.CaretRunType = runType;
    rec.CaretColumn = static_cast<uint16_t>(at + pad);
    const bool padded = pad == 0 || RunAdjustLengths(e, *line, at, static_cast<int16_t>(pad), false);
    const bool inserted = padded && RunInsertAttr(e, *line, 1);
    RunRef placed;
    if (inserted && RunHoldingByte(e, *line, rec.CaretColumn, placed)) {
        if (auto run = LockRun(e, placed); run && run->type == runType) {
            run->object = record;
            return true;
        }
    }
    // Out of memory: the line goes back to what it was.
    rec.CaretRunType = savedType;
    rec.CaretColumn = column;
    // Only what the runs really gained is taken off again: 4 with 3 blanks and the marker, 0 when
    // the padding itself failed.
    const int removed = (padded ? pad : 0) + (inserted ? 1 : 0);
    if (removed > 0) RunAdjustLengths(e, *line, at, static_cast<int16_t>(-removed), false);
    shift(false);
    line->usedLen = used;
    return false;
}

bool ObjectFinishInsert(Engine& e, bool moveCaret) {
    EngineRecord& rec = e.rec;
    if (moveCaret) ++rec.CaretColumn;
    ObjectRefreshCaretLine(e);
    bool reflow = true;
    if (rec.Options.Has(Option::WordWrap)) {
        // A result of 0 means that no line was re-broken here, so the reflow mark and repaint
        // below are still needed, as they are without word wrap.
        const uint16_t changed = FmtReformatCaret(e, FmtCaretMode::Around);
        if (changed == FmtFailed) return false;
        reflow = changed == 0;
    }
    if (reflow) {
        LayoutMarkReflow(rec, rec.CaretLine, rec.CaretPage, rec.CaretLineRef);
        ViewRepaint(e, false);
    }
    if (rec.States.Has(State::Redraw)) {
        ScrollSyncVert(e);
        ScrollSyncHorz(e);
    }
    return true;
}

void ObjectRefreshCaretLine(Engine& e) {
    EngineRecord& rec = e.rec;
    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return;
    // CalcLineHeight answers with the change in height, not the height, so adding it keeps
    // DocHeight in step.
    rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, *line));
    rec.CaretX = LayoutColumnToX(e, rec.CaretLineRef, *line, rec.CaretColumn);
    RunGetCaretAttributes(e, *line, rec.CaretLineRef, true, false);
}

}  // namespace kvrtc
