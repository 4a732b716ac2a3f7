// The scroll tip: a small box at the view's right edge that shows, while the vertical
// thumb is dragged, how far into the document the thumb points. The view itself does not
// move until the thumb is released; the tip keeps the screen it covers and gives it back.
#pragma once

#include <cstdint>

#include "state/engine.h"

namespace kvrtc {

bool ScrollTipShown(const EngineRecord& rec);
// Places the tip beside a thumb at `position` (0-100) and shows `percent` in it.
void ScrollTipShow(Engine& e, uint16_t position, uint32_t percent);
// Shows another percentage in a shown tip.
void ScrollTipUpdate(Engine& e, uint32_t percent);
// Gives the covered screen back; nothing when no tip is shown.
void ScrollTipRemove(Engine& e);
// Ends a drag that left its tip shown: the screen, the caret and the notifications
// come back.
void ScrollTipEnd(Engine& e);

// The share of the document's lines up to and with `line`, in percent.
uint32_t ScrollTipPercent(const EngineRecord& rec, uint32_t line);

}  // namespace kvrtc
