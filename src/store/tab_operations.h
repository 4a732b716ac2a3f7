// The tab operations of a paragraph, run for the caret paragraph or for every paragraph
// of a selection spanning lines, and the engine messages that drive them.
//
// Positions given in document units are converted to printer pixels; deleting and the
// old position of a move name the printer pixels the ruler data reported. The answer
// TAB_NOTADDED (0x8000000) is what the tab bar expects when nothing was added.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kvrtc/tab_records.h"
#include "state/engine.h"
#include "store/tab_table.h"

namespace kvrtc {

// What a per-paragraph operation is given. TabForEachSelected hands each run a fresh copy.
struct TabOp {
    // Add: units (or TAB_ATCARET, or pixels without `units`); delete: pixels; move and
    // indents: the new position in units.
    int32_t position = 0;
    int32_t oldPosition = 0;  // move: the stop's printer pixels
    uint8_t kind = TAB_LEFT;
    const TabTableHeader* table = nullptr;  // set table: the new table, null for none
    TabMoveRequest* move = nullptr;         // receives the outcome of a move
    IndentRequest* indent = nullptr;        // receives the outcome of setting an indent
    bool units = false;                     // positions are document units, converted to printer pixels
    bool redraw = false;                    // bring the view up to date after the change
    bool check = false;                     // a stop the user places: span and column rules apply fully
    // A table that the caller knows no line outside the caret paragraph holds: replaced, it
    // is freed at once, without searching the document for other holders.
    PageHandle ownTable = NullPageHandle;
};

using TabOperation = LRESULT (*)(Engine& e, TabOp& op);

// Runs the operation for the caret paragraph or, with a selection spanning lines, once for
// every paragraph from the caret line to the selection's other end. The result is that of
// the last run.
LRESULT TabForEachSelected(Engine& e, const TabOp& op, TabOperation operation);

LRESULT TabSetTableOp(Engine& e, TabOp& op);  // 1, or 0 when no block could be had
LRESULT TabAddOp(Engine& e, TabOp& op);       // the stop's printer pixels, or TAB_NOTADDED
LRESULT TabDeleteOp(Engine& e, TabOp& op);    // 1, or 0 when no stop stands there
LRESULT TabMoveOp(Engine& e, TabOp& op);      // 1, or 0
LRESULT TabSetIndentsOp(Engine& e, TabOp& op);

// Sets one indent marker of the caret paragraph to `units`; missing markers are added at
// the paragraph's current indents, and no stop keeps a marker out. `request` (may be null)
// receives the old and new positions; `ownTable` as in TabOp. 1, or 0 when no block could be had.
LRESULT TabApplyIndents(Engine& e, uint8_t kind, int32_t units, IndentRequest* request,
                        PageHandle ownTable = NullPageHandle);

// Gives every line of the caret paragraph that has a table, or none, the new table (null:
// none), and frees the old one when no line uses it any more: at once when it is
// `ownTable`, which no other paragraph holds. 1, or 0 when the view could not be brought up
// to date.
LRESULT TabReplaceTable(Engine& e, PageHandle table, bool redraw, PageHandle ownTable = NullPageHandle);
// TabAttachTable: the same without freeing anything.
LRESULT TabAttachTable(Engine& e, PageHandle table, bool redraw);

// Sends the ruler data of the caret paragraph to the parent.
void TabReportRuler(Engine& e);

// The default tab distance (0: 1500 units).
void DocSetDefTabWidth(Engine& e, uint16_t distance);

// Message handlers.
LRESULT TabSetTable(Engine& e, WPARAM wParam, LPARAM lParam);    // VXM_SETTABLIST
LRESULT TabAdd(Engine& e, WPARAM wParam, LPARAM lParam);         // VXM_ADDTAB
LRESULT TabDelete(Engine& e, WPARAM wParam, LPARAM lParam);      // VXM_DELETETAB
LRESULT TabMove(Engine& e, WPARAM wParam, LPARAM lParam);        // VXM_MOVETAB
LRESULT TabSetIndents(Engine& e, WPARAM wParam, LPARAM lParam);  // VXM_SETINDENTS
LRESULT TabGetTable(Engine& e, WPARAM wParam, LPARAM lParam);    // VXM_GETTABLIST
LRESULT DocSetDefTab(Engine& e, WPARAM wParam, LPARAM lParam);   // VXM_SETDEFTABWIDTH

}  // namespace kvrtc
