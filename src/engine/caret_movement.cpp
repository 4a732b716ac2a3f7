/*
 * Moves the caret by character, word, line and page, and to the ends of a line or the document.
 * The character, line, Home and End moves first commit open edits; with Shift the selection is
 * anchored before the caret leaves its place. A step to another line changes CaretLineRef,
 * CaretLine and CaretPage together, after which the column, x, attributes and view follow from
 * them. The snapshot taken before a move lets its last steps see how far the view scrolled
 * sideways. Parent notifications can destroy the window, so WindowGone is checked between the
 * final steps.
 */
#include "engine/caret_movement.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/caret_context.h"
#include "engine/caret_view.h"
#include "engine/edit_lines.h"
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/selection_commands.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/layout_printer.h"
#include "layout/scroll.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "objects/field_editor.h"
#include "state/caret_clamp.h"
#include "state/state_hooks.h"
#include "store/caret_attributes.h"
#include "store/field_at_line_start.h"
#include "store/line_access.h"
#include "store/line_level.h"
#include "store/line_walk.h"
#include "store/object_records.h"
#include "store/style_runs.h"
#include "store/tab_table.h"

namespace kvrtc {

namespace {

// Notifications wait while the caret moves; the next flush sends them.
class DeferNotifications {
public:
    // The flag is cleared on every way out of the move, early returns included. It is a plain flag
    // and no count, so guards must not be nested: the inner one would end the waiting for the
    // outer.
    explicit DeferNotifications(EngineRecord& rec) : rec_(rec) { rec_.States.Set(State::NotifyDeferred); }
    ~DeferNotifications() { rec_.States.Clear(State::NotifyDeferred); }
    DeferNotifications(const DeferNotifications&) = delete;
    DeferNotifications& operator=(const DeferNotifications&) = delete;

private:
    EngineRecord& rec_;
};

// Letters and digits follow the ANSI code page of the system, and the underscore joins words, so
// "row_id" is one word.
bool IsWordChar(uint8_t c) { return c == '_' || IsCharAlphaNumericA(static_cast<CHAR>(c)); }

bool IsObjectMarker(uint8_t b) { return b == MARK_PICTURE || b == MARK_SEGMENT || b == MARK_OBJECT; }
bool IsSpanMarker(uint8_t b) { return b == MARK_SPANOPEN || b == MARK_SPANCLOSE; }

// The caret line's text, copied: moves look at a byte or two, words at a line.
std::vector<uint8_t> CaretText(Engine& e, LineRef ref) {
    // An empty result stands for an empty line as well as for one whose text cannot be locked;
    // callers treat both as having no bytes.
    auto line = LockLine(e, ref);
    if (!line) return {};
    auto text = LockLineText(e, *line);
    if (!text) return {};
    return {text.data(), text.data() + text.size()};
}

// What a move sees at `column` of the caret line: a marker byte is one only under a run of
// its own kind, since plain text may hold any byte; past the text, a blank.
uint8_t MoveByteAt(Engine& e, const std::vector<uint8_t>& text, uint32_t column) {
    constexpr uint8_t Plain = ' ';
    if (column >= text.size()) return Plain;
    const uint8_t b = text[column];
    // The markers lie in one range of byte values from MARK_FIELD to MARK_OBJECT. A byte outside
    // it is returned without looking up the run.
    if (b < MARK_FIELD || b > MARK_OBJECT) return b;
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return Plain;
    const uint16_t type = edit::RunTypeAt(e, *line, static_cast<uint16_t>(column));
    switch (b) {
        case MARK_FIELD:
            // Input fields take the run types from RUN_FIELD upward, hence a range here and an
            // exact match for the other kinds.
            return type >= RUN_FIELD ? b : Plain;
        case MARK_PICTURE:
            return type == RUN_PICTURE ? b : Plain;
        case MARK_SEGMENT:
            return type == RUN_SEGMENT ? b : Plain;
        case MARK_OBJECT:
            return type == RUN_OBJECT ? b : Plain;
        default:  // span markers stand under tab runs
            return type == RUN_TAB ? b : Plain;
    }
}

// Whether the input field whose marker stands at `column` of the caret line stops the
// caret: an enabled field does, and every field while fields are caret stops.
bool FieldHoldsCaret(Engine& e, uint16_t column) {
    if (e.rec.Options.Has(Option::FieldsAllEnabled)) return true;
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return false;
    RunPosition found;
    // The way leads from the column to the run, and from the run to its object record. If a link
    // is missing the field does not stop the caret.
    if (!RunFindAtOffset(e.doc, e.store, *line, column, found)) return false;
    const auto run = LockRun(e, found.run);
    if (!run || run->type < RUN_FIELD || run->object == NullPageHandle) return false;
    const PageLock record = LockBlock(e.store, run->object);
    if (!record) return false;
    FieldHead head{};
    // The head is copied out of the record's raw bytes, so nothing depends on how the page aligns
    // them.
    std::memcpy(&head, record.Data(), sizeof head);
    return (head.flags & static_cast<uint16_t>(FieldFlag::Enabled)) != 0;
}

// Column 0 of a line that starts with a field taking no room is column 1.
uint16_t PastZeroWidthField(Engine& e, uint16_t column) {
    // Only column 0 is ever changed, so a caller may pass any column.
    if (column != 0) return column;
    auto line = LockLine(e, e.rec.CaretLineRef);
    return line && FieldIsZeroWidth(e, *line) ? uint16_t{1} : column;
}

int LineHeightOf(Engine& e, LineRef ref) {
    auto line = LockLine(e, ref);
    return line ? line->Height() : 0;
}

// Moves the caret line to the neighbouring caret stop. `row` becomes where its top would
// lie if the view stayed. False at the document's ends.
bool StepToStop(Engine& e, bool forward, int32_t& row) {
    EngineRecord& rec = e.rec;
    // The step works on local copies, which keeps the caret's line, number and page unchanged when
    // no stop is found.
    LineRef ref{};
    uint32_t number = rec.CaretLine;
    uint16_t page = rec.CaretPage;
    const int left = LineHeightOf(e, rec.CaretLineRef);
    if (!PosStepVisibleLine(e, rec.CaretLineRef, ref, number, page, forward)) return false;
    rec.CaretLineRef = ref;
    rec.CaretLine = number;
    rec.CaretPage = page;
    row = forward ? row + left : row - LineHeightOf(e, ref);
    return true;
}

// Down's step: to the next caret stop, or, when none lies below, to the document's last
// line. False when that is the next caret stop's place: no caret stop was found.
bool StepDownToStopOrEnd(Engine& e, int32_t& row) {
    EngineRecord& rec = e.rec;
    LineRef ref{};
    uint32_t number = rec.CaretLine;
    uint16_t page = rec.CaretPage;
    const int left = LineHeightOf(e, rec.CaretLineRef);
    const bool found = PosStepVisibleLine(e, rec.CaretLineRef, ref, number, page, true);
    // Without a stop below, the step can still have reached the last line, and the caret goes
    // there. The answer is false in both cases, so CaretLineDown compares line references to see
    // whether the caret moved.
    if (!found && ref != LastLineRef) return false;
    rec.CaretLineRef = ref;
    rec.CaretLine = number;
    rec.CaretPage = page;
    row += left;
    return found;
}

// Forward the end is known by the line reference, backward by line number 0.
bool LineEndsWordSearch(bool forward, Engine& e) {
    return forward ? e.rec.CaretLineRef == LastLineRef : e.rec.CaretLine == 0;
}

// The column the caret takes at a screen x on its line, and the x of that column.
void CaretColumnAtX(Engine& e, int32_t x, bool shift) {
    EngineRecord& rec = e.rec;
    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return;
    ColumnHit hit;
    uint16_t column = LayoutXToColumn(e, rec.CaretLineRef, *line, x, false, &hit);
    rec.CaretX = hit.screenX;
    const CaretLineSize size = LineLengthOf(rec.CaretLineRef, *line);
    // On most lines the caret may stand beyond the text. The last line ends at endColumn, and a
    // Shift move stays within the text. With a limit of 8, a hit at column 12 becomes 8, and x is
    // computed again to match.
    uint16_t limit = 0xFFFF;
    if (rec.CaretLineRef == LastLineRef) limit = size.endColumn;
    if (shift) limit = std::min(limit, size.length);
    if (column > limit) {
        column = limit;
        rec.CaretX = LayoutColumnToX(e, rec.CaretLineRef, *line, column);
    }
    rec.CaretColumn = column;
}

// The right indent of the caret's paragraph in view pixels.
int32_t RightIndentX(Engine& e) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return 0;
    const TabIndents indents = TabGetIndents(e, *line);
    // A right indent of 0 means that none is set, and the full text width takes its place.
    const int32_t right = indents.right != 0 ? indents.right : e.rec.TextWidthPx;
    const LayoutPrinter printer(e);
    // Subtracting the scroll offset puts the result in the same coordinates as CaretX, with which
    // CaretCharRight compares it.
    return ScreenFromPrinterX(right, printer.RatioX()) - e.rec.HScrollPos;
}

// The field editor may refuse its text or lose the window while finishing; in both cases the move
// must stop. Object editing ends only after that.
bool CommitEdits(Engine& e) {
    if (!FieldEditFinish(e, e.rec.Options.Has(Option::WordWrap)) || e.rec.WindowGone) return false;
    return EditEndFieldEdit(e);
}

// Ends a move that may have left the caret on an embedded object: the parent hears the
// pending notifications at once.
void SettleOnObject(Engine& e) {
    const EngineRecord& rec = e.rec;
    if (rec.CaretRunType != RUN_OBJECT || rec.Panes.Has(Pane::GoalXForScroll) ||
        rec.States.Has(State::HasSelection) || rec.Modes.Has(Mode::EditingObject) || WindowGone(e))
        return;
    // Pending painting is done before the notifications go out, so the parent hears them with the
    // window already up to date.
    UpdateWindow(e.hwnd);
    CaretLocateRunFlush(e);
    CaretLocateRun(e);
}

// The word moves: over lines until a word begins, ending where one does.
void WordLeft(Engine& e, int32_t& row, bool& crossed) {
    EngineRecord& rec = e.rec;
    // Signed, because at column 0 the scan starts from -1 and must find nothing on this line.
    int32_t c = rec.CaretColumn;
    for (;;) {
        const std::vector<uint8_t> text = CaretText(e, rec.CaretLineRef);
        const int32_t length = static_cast<int32_t>(text.size());
        bool seen = false;
        // Blanks are passed first, then the word, until the byte before it. In "one two" from
        // column 7 the scan stops at the blank at 3 and lands on 4; from 4 it reaches the line's
        // start and lands on 0.
        for (int32_t i = std::min(c - 1, length - 1); i >= 0; --i) {
            if (IsWordChar(text[i])) {
                seen = true;
            } else if (seen) {
                rec.CaretColumn = static_cast<uint16_t>(i + 1);
                return;
            }
        }
        if (seen) {
            rec.CaretColumn = 0;
            return;
        }
        if (LineEndsWordSearch(false, e) || !StepToStop(e, false, row)) {
            rec.CaretColumn = 0;
            return;
        }
        crossed = true;
        // The search on the line above starts from its end.
        c = CaretLineLength(e).length;
    }
}

void WordRight(Engine& e, int32_t& row, bool& crossed) {
    EngineRecord& rec = e.rec;
    const std::vector<uint8_t> text = CaretText(e, rec.CaretLineRef);
    const int32_t length = static_cast<int32_t>(text.size());
    // On the last line the final byte does not count, as the caret may not go past it.
    const int32_t end = rec.CaretLineRef == LastLineRef ? std::max(length - 1, 0) : length;
    int32_t c = rec.CaretColumn;
    if (c < end) {
        bool gap = false;
        // A word begins only after a gap, so the word under the caret is passed. In "one two" the
        // move from 0 lands on 4. From 4 no further word begins, and the caret stops at the line's
        // end before a later move enters the next line.
        for (int32_t i = c; i < end; ++i) {
            if (!IsWordChar(text[i])) {
                gap = true;
            } else if (gap) {
                rec.CaretColumn = static_cast<uint16_t>(i);
                return;
            }
        }
        rec.CaretColumn = static_cast<uint16_t>(end);
        return;
    }
    // From the line's end, the next line's first word.
    for (;;) {
        if (LineEndsWordSearch(true, e) || !StepToStop(e, true, row)) return;
        crossed = true;
        const std::vector<uint8_t> next = CaretText(e, rec.CaretLineRef);
        const size_t limit = rec.CaretLineRef == LastLineRef && !next.empty() ? next.size() - 1 : next.size();
        // Column 0 is where the caret stays when this line has no word and the search cannot go
        // on.
        rec.CaretColumn = 0;
        for (size_t i = 0; i < limit; ++i) {
            if (IsWordChar(next[i])) {
                rec.CaretColumn = static_cast<uint16_t>(i);
                return;
            }
        }
    }
}

// A plain move to the right that took the caret past the view's right side slides the
// view over, so that only the strip it uncovers is painted; the move's end then finds
// the offset where the caret needs it.
void SlideRightToCaret(Engine& e, CaretSnapshot& before) {
    EngineRecord& rec = e.rec;
    const int32_t width = rec.TextRect.right;
    // With a selection, or while drawing is off, the view is left to the ordinary finish of the
    // move.
    if (rec.CaretX <= width || rec.States.Has(State::HasSelection) || !rec.States.Has(State::Redraw)) return;
    const int32_t offset = rec.HScrollPos;
    ScrollByHorz(e, ScrollDirection::Right, rec.CaretX - width);
    if (WindowGone(e)) return;
    // CaretX is measured within the view, so it shrinks by what the view scrolled. With a width of
    // 400 and the caret at 430 a slide of 30 is asked for; if it is done in full, CaretX becomes
    // 400.
    rec.CaretX -= rec.HScrollPos - offset;
    // The snapshot takes over the new offset, otherwise the end of the move would count this
    // scroll a second time.
    before.hoffset = rec.HScrollPos;
    ScrollSyncHorz(e);
}

// The last steps of the character and word moves.
void FinishHorizontal(Engine& e, CaretSnapshot& before, bool shift, bool objects, bool crossed, int32_t row,
                      bool rightward = false) {
    // The order counts: the row is placed first, x follows from the new column, the slide needs
    // that x, and the attributes are read at the final place. CaretStep returns to 1 for the next
    // move.
    EngineRecord& rec = e.rec;
    ViewFollow scrolled;
    if (crossed) scrolled = CaretPlaceRow(e, row);
    if (crossed) rec.CaretStep = 1;
    CaretUpdateX(e);
    if (rightward && !crossed && !shift) {
        SlideRightToCaret(e, before);
        if (WindowGone(e)) return;
    }
    CaretReadAttributes(e, objects);
    CaretFinishMove(e, before, shift, scrolled);
    rec.CaretStep = 1;
    SettleOnObject(e);
}

// Refuses a Shift move out of or into an outline part that a selection may not cross.
bool OutlineStops(const EngineRecord& rec, const LineRecord& line) {
    // Without the level filter no outline part limits a selection.
    if (!rec.Views.Has(View::LevelFilter)) return false;
    return !OutlineWalkGoesOn(line.outlineKind);
}

}  // namespace

bool CaretCharLeft(Engine& e, CaretSnapshot& before) {
    EngineRecord& rec = e.rec;
    const bool shift = ShiftCounts(rec);
    const bool ctrl = KeyHeld(VK_CONTROL);
    DeferNotifications defer(rec);
    // Ending an object edit reads the caret attributes again and may change the run type. The move
    // is decided by the type it began with, so that is put back after the commit.
    const uint16_t runType = rec.CaretRunType;
    if (!CommitEdits(e)) return false;
    rec.CaretRunType = runType;
    if (shift) CaretAnchorSelection(e, before, CaretLineLength(e).length);

    int32_t row = rec.CaretY;
    bool crossed = false;
    bool objects = false;
    const uint16_t c = rec.CaretColumn;
    if (ctrl) {
        WordLeft(e, row, crossed);
    } else if (rec.CaretRunType >= RUN_SEGMENT) {
        // The first press only lets go of the object before the caret.
    } else if (c > 0) {
        // A move to the left is decided by the byte before the caret, one to the right by the byte
        // at it.
        const uint8_t b = MoveByteAt(e, CaretText(e, rec.CaretLineRef), c - 1u);
        if (b == MARK_FIELD) {
            rec.CaretColumn = PastZeroWidthField(e, static_cast<uint16_t>(c - 1));
            // The caret may not have moved at all: from column 1, behind a field of no width at
            // column 0, PastZeroWidthField gives 1 again, and the field is then not taken as
            // reached.
            objects = !shift && rec.CaretColumn != c;
        } else if (IsObjectMarker(b)) {
            rec.CaretColumn = static_cast<uint16_t>(c - 1);
            objects = !shift;
        } else if (IsSpanMarker(b) && rec.Views.Has(View::LevelFilter)) {
            // Span markers are barriers.
        } else if (b == MARK_TAB || IsSpanMarker(b)) {
            rec.CaretColumn = static_cast<uint16_t>(c - 1);
        } else {
            // The step is cut to the columns left of the caret, so a step of 2 from column 1 ends
            // at 0 instead of wrapping round.
            rec.CaretStep = static_cast<uint8_t>(std::min<uint16_t>(rec.CaretStep, c));
            rec.CaretColumn = PastZeroWidthField(e, static_cast<uint16_t>(c - rec.CaretStep));
        }
    } else if (rec.CaretLine > 0 && StepToStop(e, false, row)) {
        crossed = true;
        // Crossing upward lands at the end of the line reached.
        rec.CaretColumn = CaretLineLength(e).length;
    }
    FinishHorizontal(e, before, shift, objects, crossed, row);
    return true;
}

bool CaretCharRight(Engine& e, CaretSnapshot& before) {
    EngineRecord& rec = e.rec;
    const bool shift = ShiftCounts(rec);
    const bool ctrl = KeyHeld(VK_CONTROL);
    DeferNotifications defer(rec);
    const uint16_t runType = rec.CaretRunType;
    if (!CommitEdits(e)) return false;
    rec.CaretRunType = runType;
    CaretLineSize size = CaretLineLength(e);
    if (shift) CaretAnchorSelection(e, before, size.endColumn);

    int32_t row = rec.CaretY;
    bool crossed = false;
    bool objects = false;
    const bool lastLine = rec.CaretLineRef == LastLineRef;
    const uint16_t c = rec.CaretColumn;
    if (ctrl) {
        WordRight(e, row, crossed);
    } else if (lastLine && c >= size.endColumn) {
        rec.CaretStep = 1;
    } else {
        // Wider than the stored column, so adding the step cannot wrap before the limits below are
        // applied.
        uint32_t column = c;
        if (rec.CaretRunType >= RUN_SEGMENT) {
            // A caret that already holds an object moves past it; the press before had only taken
            // hold of it.
            column = c + 1u;
        } else if (c < size.length) {
            const uint8_t b = MoveByteAt(e, CaretText(e, rec.CaretLineRef), c);
            if (b == MARK_FIELD) {
                // A field that stops the caret is entered without moving: the column stays, and
                // reading the attributes with objects set picks the field up. With Shift, or when
                // the field does not stop the caret, it is stepped over like a character.
                if (shift || !FieldHoldsCaret(e, c))
                    column = c + 1u;
                else
                    objects = true;
            } else if (IsSpanMarker(b) && rec.Views.Has(View::LevelFilter)) {
                // Span markers are barriers.
            } else if (IsObjectMarker(b)) {
                if (shift)
                    column = c + 1u;
                else
                    objects = true;
            } else {
                column = c + (b == MARK_TAB ? 1u : rec.CaretStep);
            }
        } else {
            // Beyond the text the caret goes on through empty space, as far as the tests below let
            // it.
            column = c + rec.CaretStep;
        }
        if (lastLine) column = std::min<uint32_t>(column, size.endColumn);
        if (column > size.length) {
            const bool wrap = rec.Options.Has(Option::WordWrap);
            // Past the text the caret changes lines only with Shift, or with word wrap once it
            // reaches the right indent. On a line of length 10, a step of 1 from column 10 gives
            // 11: with Shift that becomes column 0 of the next line, without wrap and Shift the
            // caret stays on the line at 11.
            const bool toNext = shift || (wrap && rec.CaretX >= RightIndentX(e));
            if (toNext && !lastLine && StepToStop(e, true, row)) {
                crossed = true;
                column = 0;
            }
        }
        if (!crossed) rec.CaretColumn = static_cast<uint16_t>(std::min<uint32_t>(column, CaretColumnLimit));
        if (crossed) rec.CaretColumn = 0;
    }
    // The last argument marks a move to the right, the one kind that may slide the view.
    FinishHorizontal(e, before, shift, objects, crossed, row, true);
    return true;
}

bool CaretLineDown(Engine& e, CaretSnapshot& before) {
    EngineRecord& rec = e.rec;
    if (rec.CaretLine + 1 >= rec.LineCount) return false;
    const bool shift = ShiftCounts(rec);
    DeferNotifications defer(rec);
    if (!CommitEdits(e)) return false;
    // Line moves aim for GoalX and not for the x last reached, so passing over a short line does
    // not pull the caret to the left for good.
    rec.CaretX = rec.GoalX;
    if (shift) {
        // The line below is tested before the selection is anchored, so a refused move starts no
        // selection.
        LineWalker next(e, rec.CaretLineRef);
        if (!next || !next.Next()) return false;
        if (OutlineStops(rec, *next)) return false;
        if (rec.CaretRunType == RUN_TEXT2 && rec.Views.Has(View::LevelFilter)) {
            CaretColumnAtX(e, 0, false);
            return false;
        }
        CaretAnchorSelection(e, before, CaretLineLength(e).length);
    }
    int32_t row = rec.CaretY;
    const LineRef left = rec.CaretLineRef;
    const bool toStop = StepDownToStopOrEnd(e, row);
    // An unchanged line reference is the sign that the caret stayed, since toStop is also false
    // after a move to the last line.
    if (rec.CaretLineRef == left) return false;
    CaretColumnAtX(e, rec.GoalX, shift);
    // The old run type belonged to the line just left and must not influence how the attributes
    // are read on the new one.
    rec.CaretRunType = RUN_TEXT;
    CaretReadAttributes(e, !rec.States.Has(State::HasSelection));
    const ViewFollow scrolled = CaretPlaceRow(e, row);
    CaretFinishMove(e, before, shift, scrolled);
    SettleOnObject(e);
    // True only when a caret stop was reached, the view did not follow, and the caret is not on
    // the last line. False can therefore also come after a successful move.
    return toStop && !scrolled && rec.CaretLineRef != LastLineRef;
}

bool CaretLineUp(Engine& e, CaretSnapshot& before) {
    EngineRecord& rec = e.rec;
    if (rec.CaretLine == 0) return false;
    const bool shift = ShiftCounts(rec);
    DeferNotifications defer(rec);
    if (!CommitEdits(e)) return false;
    rec.CaretX = rec.GoalX;
    if (shift) {
        // Going up, the caret's own line is tested; going down, the line below it. In both
        // directions that is the lower line of the pair being crossed.
        if (auto line = LockLine(e, rec.CaretLineRef); line && OutlineStops(rec, *line)) return false;
        if (rec.CaretRunType == RUN_TEXT2 && rec.Views.Has(View::LevelFilter)) {
            CaretColumnAtX(e, 0, false);
            return false;
        }
        CaretAnchorSelection(e, before, CaretLineLength(e).length);
    }
    int32_t row = rec.CaretY;
    if (!StepToStop(e, false, row)) return false;
    CaretColumnAtX(e, rec.GoalX, shift);
    rec.CaretRunType = RUN_TEXT;
    CaretReadAttributes(e, !rec.States.Has(State::HasSelection));
    const ViewFollow scrolled = CaretPlaceRow(e, row);
    CaretFinishMove(e, before, shift, scrolled);
    SettleOnObject(e);
    // Unlike CaretLineDown, which also answers false on the last line, this depends only on
    // whether the view followed.
    return !scrolled;
}

namespace {

// A page move: the caret travels `lines` lines with the page breaks on the way, the view
// by the same distance, and lands at the goal x.
void FinishPageMove(Engine& e, CaretSnapshot& before, bool shift, int32_t travelled) {
    EngineRecord& rec = e.rec;
    rec.ViewTopY = WrappingAdd(rec.ViewTopY, travelled);
    // The view cannot start above the document, so a negative top becomes 0.
    if (rec.ViewTopY.value < 0) rec.ViewTopY = Pos64{};
    // The caret's row is passed unchanged: caret and view have travelled the same distance, and
    // the caret keeps its height in the window.
    CaretPlaceRow(e, rec.CaretY);
    CaretColumnAtX(e, rec.GoalX, shift);
    // Landing by x can give column 0 before a field of no width; the column is corrected and its x
    // computed again before the attributes are read.
    if (const uint16_t past = PastZeroWidthField(e, rec.CaretColumn); past != rec.CaretColumn) {
        rec.CaretColumn = past;
        CaretUpdateX(e);
    }
    CaretReadAttributes(e, false);
    // The second point of the selection is its moving end. PageFrame has anchored the other with
    // Shift or dropped the selection without it.
    if (rec.States.Has(State::HasSelection)) e.sel.second = TextPos{rec.CaretColumn, rec.CaretLine};
    CaretClampX(rec);
    ViewRepaint(e, false);
    NotifyStateHook(e);
    if (WindowGone(e)) return;
    ScrollSyncVert(e);
    if (rec.HScrollPos != before.hoffset) {
        NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, before.hoffset - rec.HScrollPos);
        if (!WindowGone(e)) ScrollSyncHorz(e);
    }
}

void PageFrame(Engine& e, CaretSnapshot& before, bool shift) {
    EngineRecord& rec = e.rec;
    // The goal x is set before the selection is anchored or cleared, as the line moves do after
    // their commit.
    rec.CaretX = rec.GoalX;
    if (shift) {
        CaretAnchorSelection(e, before, CaretLineLength(e).length);
    } else if (rec.States.Has(State::HasSelection)) {
        SelClear(e, false);
    }
}

}  // namespace

void CaretPageDown(Engine& e) {
    EngineRecord& rec = e.rec;
    if (rec.CaretLineRef == LastLineRef) return;
    const bool shift = ShiftCounts(rec);
    DeferNotifications defer(rec);
    CaretSnapshot before = TakeCaretSnapshot(rec);
    PageFrame(e, before, shift);
    const int32_t visible = rec.TextRect.bottom - rec.TextRect.top;
    const bool pageView = rec.Modes.Has(Mode::PageView);
    int32_t distance = visible;
    if (pageView) {
        // The page view pages from its own top line, wherever its scrolling left it, and
        // the caret keeps its row below that line.
        CountStep top;
        const int32_t moved =
            PosStepLineCount(e, static_cast<int32_t>(int64_t{rec.PageViewLine} - rec.CaretLine), top, true);
        rec.CaretLineRef = top.line;
        rec.CaretLine = static_cast<uint32_t>(int64_t{rec.CaretLine} + moved);
        rec.CaretPage = static_cast<uint16_t>(rec.CaretPage + top.pages);
        // The caret starts from the page's top line here, so its former row is added to the view's
        // height. A caret above the view counts as row 0.
        distance = std::max<int32_t>(0, rec.CaretY) + visible;
    }
    LineStep step;
    PosStepLines(e, rec.CaretLineRef, distance, step, shift);
    int32_t travelled = 0;
    if (step.lines > 0) {
        // The heights passed: the caret line and every line up to the one reached.
        travelled = visible + step.remainder - LineHeightOf(e, step.line);
        rec.CaretLineRef = step.line;
        rec.CaretLine += static_cast<uint32_t>(step.lines);
        rec.CaretPage = static_cast<uint16_t>(rec.CaretPage + step.pages);
    }
    const bool oneFurther = pageView ? step.lines > 0 && step.remainder == 0
                                     : step.remainder > 0 && LineHeightOf(e, rec.CaretLineRef) > visible;
    // When the walk passed no line, as with a line taller than the view, one more step to the next
    // stop keeps the key from having no effect.
    if (step.lines == 0 || (oneFurther && rec.CaretLineRef != LastLineRef)) {
        int32_t row = 0;
        // Taken before the step, because the distance grows by the line that is left.
        const int height = LineHeightOf(e, rec.CaretLineRef);
        if (StepToStop(e, true, row)) travelled += height;
    }
    FinishPageMove(e, before, shift, travelled);
    // The parent hears this on arriving at the last line. A press made while already there
    // returned at the top and sends nothing.
    if (!WindowGone(e) && rec.CaretLineRef == LastLineRef) NotifyParent(e.hwnd, rec, VXN_PAGEDOWN);
}

void CaretPageUp(Engine& e) {
    EngineRecord& rec = e.rec;
    if (rec.CaretLine == 0) return;
    const bool shift = ShiftCounts(rec);
    DeferNotifications defer(rec);
    CaretSnapshot before = TakeCaretSnapshot(rec);
    PageFrame(e, before, shift);
    const int32_t visible = rec.TextRect.bottom - rec.TextRect.top;
    int32_t travelled = 0;
    int32_t row = 0;
    int height = LineHeightOf(e, rec.CaretLineRef);
    // A line as tall as the view fills the page alone, so the move first goes to the stop above it
    // and measures from there.
    if (height >= visible && StepToStop(e, false, row)) {
        height = LineHeightOf(e, rec.CaretLineRef);
        travelled -= height;
    }
    if (height < visible) {
        LineStep step;
        // The caret line itself takes part of the view, so the walk covers only the rest. With a
        // view of 100 and a line of 20 it goes back 80; a remainder of 10 makes the distance
        // travelled -90.
        PosStepLines(e, rec.CaretLineRef, -(visible - height), step, shift);
        if (step.lines < 0) {
            // Backward the walk adds the heights of the lines it reached.
            travelled -= visible - height + step.remainder;
            rec.CaretLineRef = step.line;
            rec.CaretLine -= static_cast<uint32_t>(-step.lines);
            rec.CaretPage = static_cast<uint16_t>(rec.CaretPage + step.pages);
        }
    } else if (rec.CaretLine > 0 && StepToStop(e, false, row)) {
        travelled -= LineHeightOf(e, rec.CaretLineRef);
    }
    // Less than a view above: the caret goes to the first line, the view to the top.
    LineStep top;
    // A probe only: it asks how many lines lie between the caret and the top of the view, and its
    // result is not stored in the caret.
    PosStepLines(e, rec.CaretLineRef, -int32_t{rec.CaretY}, top, false);
    if (rec.CaretLine == 0 || int64_t{rec.CaretLine} + top.lines <= 0) {
        CaretToDocStart(e, false);
        // CaretToDocStart has already placed the caret and the view, so FinishPageMove must not
        // shift the view again.
        travelled = 0;
    }
    FinishPageMove(e, before, shift, travelled);
}

void CaretHome(Engine& e, CaretSnapshot& before) {
    EngineRecord& rec = e.rec;
    // Both this and CaretEnd stop here when an edit is refused, with the caret and the selection
    // unchanged.
    if (!CommitEdits(e)) return;
    const bool shift = ShiftCounts(rec);
    if (shift) CaretAnchorSelection(e, before, CaretLineLength(e).length);
    // The line's lock lasts just for this statement and is gone before CaretUpdateX works on the
    // line.
    if (auto line = LockLine(e, rec.CaretLineRef))
        rec.CaretColumn = LineStartColumn(e, *line, rec.CaretRunType, rec.CaretColumn);
    CaretUpdateX(e);
    CaretReadAttributes(e, true);
    CaretFinishMove(e, before, shift, ViewFollow{});
}

void CaretEnd(Engine& e, CaretSnapshot& before) {
    EngineRecord& rec = e.rec;
    if (!CommitEdits(e)) return;
    const bool shift = ShiftCounts(rec);
    const CaretLineSize size = CaretLineLength(e);
    if (shift) CaretAnchorSelection(e, before, size.length);
    // An empty line has nothing to the right to show, so the view returns to its left side.
    if (size.length == 0) rec.HScrollPos = 0;
    // The caret goes to endColumn, while the anchoring above is given the length; on the last line
    // the two can differ.
    rec.CaretColumn = size.endColumn;
    CaretUpdateX(e);
    CaretReadAttributes(e, true);
    CaretFinishMove(e, before, shift, ViewFollow{});
}

namespace {

// Ctrl+Shift+Home and End select only up to an outline part's boundary.
bool OutlineAllowsSelecting(Engine& e, bool backward) {
    EngineRecord& rec = e.rec;
    if (!rec.Views.Has(View::LevelFilter)) return true;
    LineWalker walk(e, rec.CaretLineRef);
    // The walk starts with the caret's own line when going back and with the line below when going
    // forward. The first line at which the outline walk does not go on decides: OUTLINE_KIND3
    // allows the selection backward, OUTLINE_HEADING forward. Reaching the document's edge without
    // such a line allows it too.
    if (backward) {
        for (; walk && !walk.IsFirst(); walk.Prev()) {
            const uint8_t kind = walk->outlineKind;
            if (OutlineWalkGoesOn(kind)) continue;
            return kind == OUTLINE_KIND3;
        }
        return true;
    }
    if (rec.CaretRunType == RUN_TEXT2 && rec.CaretLineRef != LastLineRef) return false;
    while (walk && walk.Next()) {
        const uint8_t kind = walk->outlineKind;
        if (OutlineWalkGoesOn(kind)) continue;
        return kind == OUTLINE_HEADING;
    }
    return true;
}

// The caret at the start of the document, or of its first line shown when the first is
// hidden or collapsed; the page view's top follows it there.
void CaretToFirstShownLine(Engine& e) {
    EngineRecord& rec = e.rec;
    CaretToDocStart(e, true);
    auto first = LockLine(e, rec.CaretLineRef);
    if (!first || LineIsShown(rec, *first)) return;
    // Released before StepToStop, which locks lines itself and moves the caret off this one.
    first.Release();
    int32_t row = 0;
    // When no shown line follows, the caret stays at the document's start.
    if (!StepToStop(e, true, row)) return;
    rec.PageViewLineRef = rec.CaretLineRef;
    rec.PageViewLine = rec.CaretLine;
    CaretUpdateX(e);
    CaretReadAttributes(e, true);
}

void FinishDocumentMove(Engine& e, const CaretSnapshot& before, bool shift) {
    EngineRecord& rec = e.rec;
    // With Shift the moving end of the selection follows the caret; without it the selection goes.
    if (shift) {
        e.sel.second = TextPos{rec.CaretColumn, rec.CaretLine};
    } else {
        SelClear(e, false);
    }
    CaretClampX(rec);
    // While drawing is off nothing is painted or notified, and only the vertical scroll bar is
    // brought up to date.
    if (rec.States.Has(State::Redraw)) {
        ViewRepaint(e, false);
        if (WindowGone(e)) return;
        if (rec.HScrollPos != before.hoffset)
            NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, before.hoffset - rec.HScrollPos);
        if (WindowGone(e)) return;
        NotifyStateHook(e);
        ScrollSyncHorz(e);
    }
    ScrollSyncVert(e);
}

}  // namespace

void CaretDocHome(Engine& e, CaretSnapshot& before) {
    EngineRecord& rec = e.rec;
    const bool shift = ShiftCounts(rec);
    if (shift) {
        CaretAnchorSelection(e, before, CaretLineLength(e).length);
        // A refused selection sounds a beep and leaves the caret where it is.
        if (!OutlineAllowsSelecting(e, true)) {
            MessageBeep(0);
            return;
        }
    }
    CaretToFirstShownLine(e);
    FinishDocumentMove(e, before, shift);
}

void CaretDocEnd(Engine& e, CaretSnapshot& before) {
    EngineRecord& rec = e.rec;
    const bool shift = ShiftCounts(rec);
    if (shift) {
        CaretAnchorSelection(e, before, CaretLineLength(e).length);
        if (!OutlineAllowsSelecting(e, false)) {
            MessageBeep(0);
            return;
        }
    }
    // Unlike the way to the start, no test for a shown line follows here.
    CaretToDocEnd(e);
    FinishDocumentMove(e, before, shift);
}

void CaretToDocEdge(Engine& e, DocEdge edge) {
    EngineRecord& rec = e.rec;
    ViewDropSelection(e);
    if (WindowGone(e)) return;
    // An editor that is still open after the selection was dropped owns the caret, so the move is
    // given up.
    if (rec.States.Has(State::FieldEditorOpen) || rec.Modes.Has(Mode::EditingObject)) return;
    const int32_t oldOffset = rec.HScrollPos;
    if (edge == DocEdge::Start)
        CaretToFirstShownLine(e);
    else
        CaretToDocEnd(e);
    CaretClampX(rec);
    ViewRepaint(e, false);
    // The caret has moved by now; with drawing off the status line, the notifications and the
    // scroll bars are left out.
    if (WindowGone(e) || !rec.States.Has(State::Redraw)) return;
    if (rec.HScrollPos != oldOffset) {
        NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, oldOffset - rec.HScrollPos);
        if (WindowGone(e)) return;
    }
    ViewUpdateStatusLine(e);
    if (WindowGone(e)) return;
    // The window is checked after each call that can reach the parent, because its handler may
    // have closed it.
    NotifyStateHook(e);
    if (WindowGone(e)) return;
    ScrollSyncHorz(e);
    ScrollSyncVert(e);
}

LRESULT CaretToDocEndMessage(Engine& e, WPARAM, LPARAM) {
    CaretToDocEdge(e, DocEdge::End);
    return 0;
}

LRESULT CaretToDocStartMessage(Engine& e, WPARAM, LPARAM) {
    CaretToDocEdge(e, DocEdge::Start);
    return 0;
}

}  // namespace kvrtc
