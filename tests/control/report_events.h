// What the stand-in report engine recorded of the control's events.
#pragma once

#include <windows.h>

#include <vector>

#include "kvrpe70/kvrpe70.h"

namespace kvrtc::test {

// Every event recorded from index `first` on, oldest first.
std::vector<RpEvent> RpEventsSince(int first);

// The first event of that id, or one with id 0.
RpEvent FindRpEvent(const std::vector<RpEvent>& events, int id);

// The row of the latest row-focus event, or -100 when none was raised.
LONG LastRowFocusEvent();

}  // namespace kvrtc::test
