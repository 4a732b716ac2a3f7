// What every caret move shares: reaching another line with the caret's line, page and
// row numbers kept right, keeping the caret's line in view, reading the attributes at
// the caret, and ending the move with the selection, the highlight, the horizontal
// offset and the scroll bars brought up to date.
#pragma once

#include <cstdint>

#include "engine/caret_snapshot.h"
#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// The furthest column past a line's text that the caret may take: typing there pads the
// line with blanks, which must stay below the line length limit.
inline constexpr uint16_t CaretColumnLimit = 16367;

// The caret line's text length, and its end column: the length, or one less on the
// document's last line, whose end mark the caret never passes.
struct CaretLineSize {
    uint16_t length = 0;
    uint16_t endColumn = 0;
};
CaretLineSize CaretLineLength(Engine& e);
// The same for a locked line at `ref`.
CaretLineSize LineLengthOf(LineRef ref, const LineRecord& line);

// Recomputes CaretX for CaretColumn.
void CaretUpdateX(Engine& e);
// Reads the caret attributes from the run at the caret; with `objects`, an object after
// the caret becomes the caret's run.
void CaretReadAttributes(Engine& e, bool objects);

// Moves the caret line to line `target` (clamped to the document), counting pages on the
// way. The answer is the distance in pixels that the caret line's top moved within the
// document: the heights of the shown lines passed, negative upward.
int32_t CaretTravelTo(Engine& e, uint32_t target);

// How the view followed the caret.
struct ViewFollow {
    // The pixels the view's contents move down; negative: up.
    int32_t shift = 0;
    // The view went where its contents cannot be shifted to: it is painted whole.
    bool whole = false;
    explicit operator bool() const { return shift != 0 || whole; }
};

// The caret line has changed and `row` is where its top would be if the view stayed.
// When that lies above the view, or the line reaches below it, the view follows the
// caret instead (the page view's top line with it). The answer says how far it moved,
// for the caller to show.
ViewFollow CaretPlaceRow(Engine& e, int32_t row);

// With Shift: a caret column beyond `limit` is pulled back to it (and the snapshot with
// it), and a selection anchored at the caret begins when none exists.
void CaretAnchorSelection(Engine& e, CaretSnapshot& before, uint16_t limit);

// Ends a move. Extending, the selection's moving end follows the caret and only the
// stretch between the old and new caret is inverted; otherwise a selection is cleared.
// A view that followed the caret has its contents shifted (reported with VXN_VSCROLLED)
// and only what that uncovers painted; it is repainted whole when the selection went,
// the horizontal offset changed or the shift reaches past the view. The caret is kept
// inside the view's width (reported with VXN_HSCROLLED); the scroll bars follow.
void CaretFinishMove(Engine& e, const CaretSnapshot& before, bool extend, ViewFollow followed);

// Shift as the movement keys see it: never held in display-only mode without a caret.
bool ShiftCounts(const EngineRecord& rec);
inline bool KeyHeld(int key) { return GetKeyState(key) < 0; }

}  // namespace kvrtc
