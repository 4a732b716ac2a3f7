// Keeping the selection's inversion on the screen in step with a moving caret. The
// selection's anchor stays, so what it gains or loses when the caret end moves is the
// stretch between the old and the new caret position; inverting that stretch once turns
// the old highlight into the new one, without drawing any text.
#pragma once

#include "engine/caret_snapshot.h"
#include "state/engine.h"
#include "state/selection_range.h"

namespace kvrtc {

// Inverts the stretch between a position and the caret, line by line as the line painter
// inverts a selection, so that the two agree wherever either draws; rows follow from the
// caret's. Only the part inside the view is touched; nothing while redrawing is off.
void SelInvertToCaret(Engine& e, TextPos other);

// After the caret moved within the view with the selection being extended.
void SelHighlightUpdate(Engine& e, const CaretSnapshot& before);

}  // namespace kvrtc
