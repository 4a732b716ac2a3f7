/*
 * Edits the tab stops and indent markers of paragraphs. An edit reads the caret paragraph's table
 * into a TabList, changes that copy, writes it as a new block and hands the block to the
 * paragraph's lines; the old block is freed once no line names it. The message handlers near the
 * end fill a TabOp and pass it to TabForEachSelected, which runs the operation for each selected
 * paragraph by moving CaretLineRef and CaretLine there. The operations therefore take their target
 * from the caret in the engine record, not from a parameter.
 */
#include "store/tab_operations.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "base/try_alloc.h"
#include "base/units.h"
#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "state/caret_clamp.h"
#include "store/char_format.h"
#include "store/doc_settings.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_messages.h"
#include "store/line_pool.h"
#include "store/line_text.h"
#include "store/printer_setup.h"
#include "layout/caret_position.h"
#include "layout/scroll_view.h"
#include "engine/view_refresh.h"

namespace kvrtc {

namespace {

// A hard end that is also marked LineBreak only breaks the line: the paragraph, and with it the
// tab table, goes on in the next line.
bool EndsParagraph(const LineRecord& line) {
    const auto flags = Flags<LineFlag>::FromWord(line.flags);
    return flags.Has(LineFlag::HardEnd) && !flags.Has(LineFlag::LineBreak);
}

PrinterSettings SettingsOf(const Engine& e) {
    PrinterSettings s;
    PrnSettingsOf(e, s);
    return s;
}

// The pixels of a tab stop are counted at the printer settings' DpiX. Units come in as 64 bits and
// the result is saturated, so a far position ends at the limit of int32_t.
int32_t ToPixels(const Engine& e, const PrinterSettings& s, int64_t units) {
    return Saturate<int32_t>(UnitsToPixels(units, s.DpiX, e.rec.UnitsPerInch));
}

int32_t ToUnits(const Engine& e, const PrinterSettings& s, int64_t pixels) {
    return Saturate<int32_t>(PixelsToUnits(pixels, e.rec.UnitsPerInch, s.DpiX));
}

// The table of the caret paragraph; false when the caret line cannot be reached.
bool CaretTable(Engine& e, PageHandle& table) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return false;
    table = LineTabTable(*line);
    return true;
}

// A paragraph without a table is a success: `table` is null and `list` stays as it was passed in.
// Callers must test `table` themselves where they need an existing one.
bool ReadCaretTable(Engine& e, PageHandle& table, TabList& list) {
    if (!CaretTable(e, table)) return false;
    return !table || TabTableRead(e.store, table, list);
}

// Tables replaced while a run over several paragraphs goes on: freed at its end, after
// one walk over the document finds which of them no line names any more.
class TableRelease {
public:
    // Guards nest: each remembers the one before it and puts it back on destruction, so they have
    // to be destroyed in the reverse order of their creation, as locals are.
    explicit TableRelease(Engine& e) : e_(e), outer_(current_) { current_ = this; }
    ~TableRelease() {
        current_ = outer_;
        FreeUnused();
    }
    TableRelease(const TableRelease&) = delete;
    TableRelease& operator=(const TableRelease&) = delete;

    // Frees the table now when no run is collecting for this document.
    static void Release(Engine& e, PageHandle table) {
        // To be called after the lines have been given their new table; before that, the
        // paragraph's own lines would still count as users of the old one. When the handle cannot
        // be added to the collection for lack of memory, the table is checked and freed at once
        // instead.
        if (!table) return;
        if (current_ && &current_->e_.store == &e.store && &current_->e_.doc == &e.doc &&
            TryAlloc([&] { current_->candidates_.push_back(table); }))
            return;
        if (!TabTableInUse(e.doc, e.store, table)) PageStoreFree(e.store, table);
    }

private:
    void FreeUnused() {
        if (candidates_.empty()) return;
        // Several paragraphs can share one table and each releases it, so duplicates go first or
        // the block would be freed twice. The order also serves the binary search below. With
        // candidates 7, 3, 7 the list becomes 3, 7; a line that names 3 strikes it out, and only 7
        // is freed.
        std::sort(candidates_.begin(), candidates_.end());
        candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
        // The walk begins at the last line, steps on from there to the others and ends when it is
        // back at the last line. The limit, the number of line slots in the document, ends it even
        // if the links never lead back.
        LineWalker walk(e_, LastLineRef);
        size_t limit = e_.doc.LineBlocks.size() * LineSlotsPerBlock;
        for (; walk && limit > 0 && !candidates_.empty(); --limit) {
            const PageHandle table = walk->tabTable;
            const auto used = std::lower_bound(candidates_.begin(), candidates_.end(), table);
            // Erasing keeps the rest sorted, so the next search still works; once no candidate is
            // left the walk stops early.
            if (used != candidates_.end() && *used == table) candidates_.erase(used);
            if (!walk.StepNext() || walk.IsLast()) break;
        }
        for (PageHandle table : candidates_) PageStoreFree(e_.store, table);
    }

    Engine& e_;
    TableRelease* outer_;
    std::vector<PageHandle> candidates_;
    static inline TableRelease* current_ = nullptr;
};

// Writes the list into a new block and gives it to the caret paragraph. False when no
// block could be had; the paragraph then keeps its table.
bool Replace(Engine& e, const TabList& list, bool redraw, LRESULT* attachResult = nullptr,
             PageHandle ownTable = NullPageHandle) {
    bool failed = false;
    // Failure is told by `failed` and not by the handle: a null table without failure goes on to
    // the paragraph, whose lines then lose their Tabs flag.
    const PageHandle table = TabTableWrite(e.store, list, failed);
    if (failed) return false;
    // True only says that the new table was written and passed on. The attach result is handed out
    // separately, because it can be 0 when re-breaking fails although the lines already name the
    // new table.
    const LRESULT attached = TabReplaceTable(e, table, redraw, ownTable);
    if (attachResult) *attachResult = attached;
    return true;
}

// A span of the line that tab stops stay out of: a left bound followed by a right bound.
bool HasSpanBounds(const TabList& list) {
    const TabEntry* left = nullptr;
    // The latest left bound counts, and the right bound must lie strictly beyond it: left at 100
    // and right at 300 make a span, while both at 100 do not.
    for (const TabEntry& t : list.entries) {
        if (t.kind == TAB_BOUND_LEFT) left = &t;
        if (t.kind == TAB_BOUND_RIGHT && left && t.position > left->position) return true;
    }
    return false;
}

// The first stop at a position; indent markers are moved and deleted by their own messages.
std::optional<size_t> StopAt(const TabList& list, int32_t position) {
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (list.entries[i].position == position && !IsIndentKind(list.entries[i].kind)) return i;
    return std::nullopt;
}

// Every paragraph a run over the selection visits, named by one of its lines, in the
// order of the walk from the caret to the selection's other end.
std::vector<std::pair<LineRef, uint32_t>> SelectedParagraphs(Engine& e) {
    std::vector<std::pair<LineRef, uint32_t>> lines;
    // The caret stands at one end of the selection; whichever end is not on the caret's line is
    // where the walk has to go.
    const uint32_t other = e.rec.CaretLine == e.sel.first.line ? e.sel.second.line : e.sel.first.line;
    LineWalker walk(e, e.rec.CaretLineRef);
    uint32_t number = e.rec.CaretLine;
    const bool ok = TryAlloc([&] {
        if (other > number) {
            for (; walk && number < other; ++number) {
                if (EndsParagraph(*walk)) lines.emplace_back(walk.Ref(), number);
                if (!walk.Next()) break;
            }
        } else {
            while (walk && number > other) {
                const LineRef here = walk.Ref();
                if (!walk.Prev()) break;
                --number;
                if (EndsParagraph(*walk)) lines.emplace_back(here, number + 1);
            }
        }
        if (walk) lines.emplace_back(walk.Ref(), number);
    });
    // Without memory for the whole list nothing is visited, rather than only some of the selected
    // paragraphs.
    if (!ok) lines.clear();
    return lines;
}

// A table with span bounds puts the span's marker bytes, each under a TAB run of its own,
// at the start of the caret line, and the caret before them. A line whose span is open
// already keeps its markers.
bool OpenSpan(Engine& e, bool redraw) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return false;
    {
        // The lock is confined to this block so that it is gone before TextBufAlloc, which may
        // answer with a different buffer.
        TextLock text = LockLineText(e, *line);
        if (text && text.size() > 0 && text[0] == MARK_SPANOPEN) return true;
    }
    const uint16_t used = line->usedLen;
    const PageHandle grown = TextBufAlloc(e, line->text, uint32_t{used} + 2);
    if (!grown) return false;
    line->text = grown;
    {
        TextLock text = LockText(e.store, grown, size_t{used} + 2);
        if (!text) return false;
        std::memmove(text.data() + 2, text.data(), used);
        text[0] = MARK_SPANOPEN;
        text[1] = MARK_SPANCLOSE;
    }
    line->usedLen = static_cast<uint16_t>(used + 2);
    // RunInsertAttr is passed neither a run type nor a column, so both are set in the engine
    // record first: RUN_TAB, then column 0 and column 1 for the two markers. The caret's own run
    // type is put back whether or not the runs could be had.
    const uint16_t runType = e.rec.CaretRunType;
    e.rec.CaretRunType = RUN_TAB;
    bool ok = true;
    for (uint16_t column = 0; column < 2 && ok; ++column) {
        e.rec.CaretColumn = column;
        ok = RunInsertAttr(e, *line, 1);
    }
    e.rec.CaretRunType = runType;
    e.rec.CaretColumn = 0;
    e.rec.CaretX = LayoutColumnToX(e, e.rec.CaretLineRef, *line, 0);
    if (redraw) ScrollViewLine(e, e.rec.CaretLineRef, true);
    return ok;
}

bool SelectionSpansLines(const Engine& e) {
    return e.rec.States.Has(State::HasSelection) && e.sel.first.line != e.sel.second.line;
}

}  // namespace

// Gives the table to every line of the caret paragraph, since each line carries the handle itself.
// It does not free the table that was there; TabReplaceTable does that.
LRESULT TabAttachTable(Engine& e, PageHandle table, bool redraw) {
    // A line without LINE_TABS may keep a handle of another kind there; it is left alone.
    auto give = [table](LineRecord& line) {
        auto flags = Flags<LineFlag>::FromWord(line.flags);
        if (!flags.Has(LineFlag::Tabs) && line.tabTable != NullPageHandle) return;
        line.tabTable = table;
        flags.Set(LineFlag::Tabs, table != NullPageHandle);
        line.flags = flags.Value();
    };
    for (LineWalker walk(e, e.rec.CaretLineRef); walk; walk.Next()) {
        give(*walk);
        if (EndsParagraph(*walk)) break;
    }
    LineWalker back(e, e.rec.CaretLineRef);
    while (back.Prev() && !EndsParagraph(*back)) give(*back);
    if (!redraw) return 1;
    if (e.rec.Options.Has(Option::WordWrap)) {
        // The lines have the new table by now, so 0 reports only that the display could not be
        // brought up to date. Unchanged falls through to the path used without word wrap: the text
        // after a TAB may have shifted even though no break moved, so the line is reflowed and
        // CaretX taken anew.
        const auto rebroken = layout_pending::FmtReformatCaret(e, true);
        if (rebroken == layout_pending::Rebreak::Failed) return 0;
        if (rebroken == layout_pending::Rebreak::Changed) return 1;
    }
    layout_pending::LayoutMarkReflow(e, e.rec.CaretLineRef);
    if (auto line = LockLine(e, e.rec.CaretLineRef))
        e.rec.CaretX = LayoutColumnToX(e, e.rec.CaretLineRef, *line, e.rec.CaretColumn);
    ScrollViewLine(e, e.rec.CaretLineRef, true);
    return 1;
}

LRESULT TabReplaceTable(Engine& e, PageHandle table, bool redraw, PageHandle ownTable) {
    PageHandle old = NullPageHandle;
    // The old handle has to be read before attaching, which overwrites it. If the caret line
    // cannot be reached, `old` stays null and nothing is freed.
    CaretTable(e, old);
    const LRESULT result = TabAttachTable(e, table, redraw);
    // Giving a paragraph the table it already has must not free it, as its lines go on using that
    // block.
    if (old == table) return result;
    // A table the caller names as its own is freed at once, without searching the document for
    // other users. The caller must therefore be sure that no other paragraph shares it.
    if (old && old == ownTable)
        PageStoreFree(e.store, old);
    else
        TableRelease::Release(e, old);
    return result;
}

void TabReportRuler(Engine& e) {
    if (auto line = LockLine(e, e.rec.CaretLineRef)) NotifyRulerData(e, *line);
}

LRESULT TabSetTableOp(Engine& e, TabOp& op) {
    const PrinterSettings s = SettingsOf(e);
    TabList list;
    // A null table leaves the list empty, and that empty list replaces whatever the paragraph had.
    if (op.table) {
        list.reserved = op.table->reserved;
        const auto* source = reinterpret_cast<const std::byte*>(op.table) + sizeof(TabTableHeader);
        for (size_t i = 0; i < op.table->count; ++i) {
            TabEntry t{};
            // The entries are copied out bytewise from right behind the header, so the caller's
            // block needs no particular alignment.
            std::memcpy(&t, source + i * sizeof t, sizeof t);
            // With `units` set the caller's pixel position is ignored and worked out from
            // positionUnits; otherwise both values are taken as they are, as TabAddOp needs for
            // the entry it has already converted.
            if (op.units) t.position = ToPixels(e, s, t.positionUnits);
            // The caller's entries may come in any order. A failure here leaves the paragraph
            // untouched, because nothing has been written yet.
            if (!list.InsertSorted(t)) return 0;
        }
    }
    if (!Replace(e, list, op.redraw, nullptr, op.ownTable)) return 0;
    if (HasSpanBounds(list) && !OpenSpan(e, op.redraw)) return 0;
    if (op.redraw || !op.table) TabReportRuler(e);
    DocMarkModified(e);
    return 1;
}

LRESULT TabAddOp(Engine& e, TabOp& op) {
    const PrinterSettings s = SettingsOf(e);
    int32_t pixels = 0;
    int32_t units = 0;
    if (op.position == TAB_ATCARET) {
        // CaretX is scaled by RatioX to the resolution the stops use, with a 64-bit product so
        // that it cannot overflow. Where RatioX equals ResolutionRatioScale, a caret at 200 gives
        // a stop at 201, one pixel past the caret.
        pixels = Saturate<int32_t>(int64_t{e.rec.CaretX} * s.RatioX / ResolutionRatioScale + 1);
        units = ToUnits(e, s, pixels);
    } else if (op.units) {
        units = op.position;
        pixels = ToPixels(e, s, units);
    } else {
        pixels = op.position;
        units = ToUnits(e, s, pixels);
    }
    const TabEntry added{pixels, units, op.kind, 0};

    PageHandle table = NullPageHandle;
    TabList list;
    if (!ReadCaretTable(e, table, list)) return TAB_NOTADDED;
    if (!table) {
        // The first stop of a paragraph goes through TabSetTableOp as a table of one entry, which
        // also opens a span if needed. TabSetTableOp finds entries by stepping over the header,
        // hence the assertion that there is no padding. The local block may end with this scope
        // because its entry is copied into a list.
        struct {
            TabTableHeader header;
            TabEntry entry;
        } single{{1, 0}, added};
        static_assert(sizeof single == sizeof(TabTableHeader) + sizeof(TabEntry));
        TabOp set = op;
        set.table = &single.header;
        set.units = false;
        return TabSetTableOp(e, set) ? pixels : TAB_NOTADDED;
    }
    const auto at = TabFindInsertPosition(list, pixels, op.kind, op.check);
    if (!at) {
        // The tab bar shows the stop it placed until it hears the table again.
        TabReportRuler(e);
        return TAB_NOTADDED;
    }
    if (!TryAlloc([&] { list.entries.insert(list.entries.begin() + static_cast<ptrdiff_t>(*at), added); }))
        return TAB_NOTADDED;
    LRESULT attached = 0;
    if (!Replace(e, list, op.redraw, &attached, op.ownTable)) return TAB_NOTADDED;
    // The document counts as modified even when `attached` is 0, since the paragraph has its new
    // table by then; only the answer turns to TAB_NOTADDED.
    DocMarkModified(e);
    return attached ? pixels : TAB_NOTADDED;
}

LRESULT TabDeleteOp(Engine& e, TabOp& op) {
    PageHandle table = NullPageHandle;
    TabList list;
    if (!ReadCaretTable(e, table, list) || !table) return 0;
    // The position is compared with the stop's pixel position and must match exactly, unlike
    // adding, where the message gives units.
    const auto at = StopAt(list, op.position);
    if (!at) return 0;
    list.entries.erase(list.entries.begin() + static_cast<ptrdiff_t>(*at));
    if (!Replace(e, list, op.redraw)) return 0;
    DocMarkModified(e);
    return 1;
}

LRESULT TabMoveOp(Engine& e, TabOp& op) {
    // Overwrites the caller's request with the new pixel position, or with zeros on failure. Over
    // several paragraphs the request and the result tell about the last one visited.
    auto answer = [&](LRESULT result, int32_t newPixels) {
        if (op.move) *op.move = {newPixels, 0};
        return result;
    };
    const PrinterSettings s = SettingsOf(e);
    const int32_t newPixels = ToPixels(e, s, op.position);
    PageHandle table = NullPageHandle;
    TabList list;
    if (!ReadCaretTable(e, table, list) || !table) return answer(0, 0);
    // The old position is in pixels and the new one in units, so only the new one is converted.
    const auto at = StopAt(list, op.oldPosition);
    if (!at || !TabTableMoveEntry(list, *at, newPixels, op.position)) return answer(0, 0);
    if (!Replace(e, list, op.redraw)) return answer(0, 0);
    DocMarkModified(e);
    return answer(1, newPixels);
}

LRESULT TabSetIndentsOp(Engine& e, TabOp& op) {
    if (!IsIndentKind(op.kind)) return 0;
    PageHandle table = NullPageHandle;
    TabList list;
    if (!ReadCaretTable(e, table, list)) return 0;
    const TabIndents current = TabListIndents(list, e.rec, false);
    // The indent's present pixel position, be it a marker or a default. It stays in the request
    // when TabApplyIndents has to create the marker; moving an existing marker replaces it with
    // the new position.
    if (op.indent) {
        op.indent->oldPosition = op.kind == TAB_INDENT_LEFT    ? current.left
                                 : op.kind == TAB_INDENT_RIGHT ? current.right
                                                               : current.first;
    }
    return TabApplyIndents(e, op.kind, op.position, op.indent);
}

LRESULT TabApplyIndents(Engine& e, uint8_t kind, int32_t units, IndentRequest* request, PageHandle ownTable) {
    if (!IsIndentKind(kind)) return 0;
    const PrinterSettings s = SettingsOf(e);
    const int32_t pixels = ToPixels(e, s, units);
    PageHandle table = NullPageHandle;
    TabList list;
    if (!ReadCaretTable(e, table, list)) return 0;

    // Valid only for a kind that is in the list. The index is looked up afresh for each move, as
    // an earlier move may have put the entries in another order.
    auto indexOf = [&list](uint8_t k) { return static_cast<size_t>(list.Find(k) - list.entries.data()); };
    if (const TabEntry* marker = list.Find(kind)) {
        // The first line keeps its distance to the left indent.
        if (kind == TAB_INDENT_LEFT && list.Has(TAB_INDENT_FIRST)) {
            // The first-line marker moves before the left one, because the shift is measured from
            // the left marker's old position. With left at 1000, first at 1500 and a new left of
            // 1200, the first line goes to 1500 + 200 = 1700.
            const int32_t firstUnits =
                list.Find(TAB_INDENT_FIRST)->positionUnits + (units - marker->positionUnits);
            const int32_t firstPixels = ToPixels(e, s, firstUnits);
            TabTableMoveEntry(list, indexOf(TAB_INDENT_FIRST), firstPixels, firstUnits, false);
            if (request) request->firstLinePosition = firstPixels;
        }
        TabTableMoveEntry(list, indexOf(kind), pixels, units, false);
        if (!Replace(e, list, false, nullptr, ownTable)) return 0;
        DocMarkModified(e);
        TabReportRuler(e);
        if (request) request->oldPosition = pixels;
        return 1;
    }

    // The marker is missing: it comes at the new place, and the paragraph's other indents
    // become markers where they stand now. Markers already there stay as they are.
    const TabIndents px = TabListIndents(list, e.rec, false);
    const TabIndents un = TabListIndents(list, e.rec, true);
    const TabEntry set{pixels, units, kind, 0};
    const TabEntry currentLeft{px.left, un.left, TAB_INDENT_LEFT, 0};
    const TabEntry currentRight{px.right, un.right, TAB_INDENT_RIGHT, 0};
    TabEntry others[2];
    // A new left indent takes a missing first-line marker along to the same place. A new right
    // indent puts a missing first-line marker at the current left indent, so the first line starts
    // level with the others.
    switch (kind) {
        case TAB_INDENT_LEFT:
            others[0] = {pixels, units, TAB_INDENT_FIRST, 0};
            others[1] = currentRight;
            break;
        case TAB_INDENT_RIGHT:
            others[0] = currentLeft;
            others[1] = {px.left, un.left, TAB_INDENT_FIRST, 0};
            break;
        default:
            others[0] = currentLeft;
            others[1] = currentRight;
            break;
    }
    // The requested marker is known to be missing and goes in; the other two are skipped where
    // their kind exists. Running out of room returns before Replace, so the paragraph keeps its
    // old table.
    for (const TabEntry& marker : {set, others[0], others[1]})
        if (!list.Has(marker.kind) && !list.InsertSorted(marker)) return 0;
    if (!Replace(e, list, false, nullptr, ownTable)) return 0;
    DocMarkModified(e);
    return 1;
}

LRESULT TabForEachSelected(Engine& e, const TabOp& op, TabOperation operation) {
    // Declared first, so it is destroyed last: the replaced tables are freed only after all
    // paragraphs, the reformat and the ruler handle below are done.
    TableRelease release(e);
    LRESULT result = 0;
    if (!SelectionSpansLines(e)) {
        TabOp run = op;
        result = operation(e, run);
    } else {
        const LineRef caretRef = e.rec.CaretLineRef;
        const uint32_t caretLine = e.rec.CaretLine;
        const int32_t offset = e.rec.HScrollPos;
        const bool wordWrap = e.rec.Options.Has(Option::WordWrap);
        const bool redraw = e.rec.States.Has(State::Redraw);
        // Both are off during the loop so that the operations do not re-break or repaint once per
        // paragraph. Re-breaking in between could also invalidate the line references and numbers
        // collected beforehand.
        e.rec.Options.Clear(Option::WordWrap);
        e.rec.States.Clear(State::Redraw);
        for (const auto& [line, number] : SelectedParagraphs(e)) {
            e.rec.CaretLineRef = line;
            e.rec.CaretLine = number;
            // Each paragraph starts from a fresh copy of the operation, but pointers in it, such
            // as `move` and `indent`, still lead to the one request of the caller. `result` ends
            // as that of the last paragraph.
            TabOp run = op;
            result = operation(e, run);
        }
        // The caret line and the WordWrap option are back before the reformat, which depends on
        // them. One pass then covers what the loop left undone; if it fails the result is 0,
        // although the tables have been replaced.
        e.rec.CaretLineRef = caretRef;
        e.rec.CaretLine = caretLine;
        e.rec.Options.Set(Option::WordWrap, wordWrap);
        if (wordWrap) {
            e.rec.States.Set(State::NotifyDeferred);
            if (layout_pending::FmtReformatRange(e) == layout_pending::Rebreak::Failed) result = 0;
            e.rec.States.Clear(State::RulerPending);
            NotifyFlushPending(e);
        } else if (auto line = LockLine(e, e.rec.CaretLineRef)) {
            e.rec.CaretX = LayoutColumnToX(e, e.rec.CaretLineRef, *line, e.rec.CaretColumn);
        }
        CaretClampX(e.rec);
        // Redraw comes back only after the caret is settled, and before the single repaint for the
        // whole run. The scroll offset saved at the start goes along so that a change since then
        // can be reported.
        e.rec.States.Set(State::Redraw, redraw);
        if (redraw) {
            ViewRepaint(e, false);
            layout_pending::ReportHorzOffset(e, offset);
        }
    }
    // The caret paragraph may have a new table, so the remembered handle is renewed here, before
    // the old block can be freed.
    PageHandle table = NullPageHandle;
    if (CaretTable(e, table)) e.rec.LastRulerTable = table;
    return result;
}

// A distance of 0 selects 1500 units. The pixel width is held between 1 and the uint16_t limit, so
// a distance too small for one pixel still gives 1.
void DocSetDefTabWidth(Engine& e, uint16_t distance) {
    constexpr uint16_t DefaultDistance = 1500;
    const uint16_t units = distance ? distance : DefaultDistance;
    const PrinterSettings s = SettingsOf(e);
    e.rec.DefTabPx =
        std::max<uint16_t>(1, Saturate<uint16_t>(UnitsToPixels(units, s.DpiX, e.rec.UnitsPerInch)));
    e.rec.DefTab = units;
    NotifyParent(e.hwnd, e.rec, VXN_LAYOUTCHANGED);
    if (e.rec.Options.Has(Option::WordWrap)) DocReformatAll(e);
}

// Positions in the caller's table are read in units; a null lParam removes the stops.
LRESULT TabSetTable(Engine& e, WPARAM, LPARAM lParam) {
    TabOp op;
    op.table = reinterpret_cast<const TabTableHeader*>(lParam);
    op.units = true;
    op.redraw = true;
    return TabForEachSelected(e, op, TabSetTableOp);
}

LRESULT TabAdd(Engine& e, WPARAM wParam, LPARAM lParam) {
    TabOp op;
    op.kind = LOBYTE(wParam);
    op.position = static_cast<int32_t>(lParam);
    op.units = true;
    op.redraw = true;
    op.check = true;
    return TabForEachSelected(e, op, TabAddOp);
}

LRESULT TabDelete(Engine& e, WPARAM, LPARAM lParam) {
    TabOp op;
    op.position = static_cast<int32_t>(lParam);
    op.redraw = true;
    return TabForEachSelected(e, op, TabDeleteOp);
}

LRESULT TabMove(Engine& e, WPARAM, LPARAM lParam) {
    auto* request = reinterpret_cast<TabMoveRequest*>(lParam);
    if (!request) return 0;
    TabOp op;
    // The request is copied into the operation because TabMoveOp writes its answer over it; the
    // paragraphs that follow still need the original positions.
    op.position = request->newPosition;
    op.oldPosition = request->oldPosition;
    op.move = request;
    op.redraw = true;
    return TabForEachSelected(e, op, TabMoveOp);
}

LRESULT TabSetIndents(Engine& e, WPARAM, LPARAM lParam) {
    auto* request = reinterpret_cast<IndentRequest*>(lParam);
    if (!request) return 0;
    TabOp op;
    op.position = request->newPosition;
    op.kind = request->kind;
    op.indent = request;
    return TabForEachSelected(e, op, TabSetIndentsOp);
}

LRESULT TabGetTable(Engine& e, WPARAM, LPARAM lParam) {
    auto* out = reinterpret_cast<HGLOBAL*>(lParam);
    if (!out) return 0;
    // When the caret line cannot be reached, the caller's handle is set to null and the answer is
    // 0, so it never keeps a stale value.
    auto line = LockLine(e, e.rec.CaretLineRef);
    *out = line ? TabGetRulerData(e, *line) : nullptr;
    return *out ? 1 : 0;
}

LRESULT DocSetDefTab(Engine& e, WPARAM wParam, LPARAM) {
    DocSetDefTabWidth(e, LOWORD(wParam));
    return 0;
}

}  // namespace kvrtc
