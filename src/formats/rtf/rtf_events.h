// The engine's side of the converter's notifications: the WM_COMMAND that a converter
// child sends its engine window, and VXM_RTFEVENT, by which an owner hands a notification
// on to a pane.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// Answers one notification of the conversion in progress; the answer goes back to the
// converter. 0 when the window has no conversion.
LRESULT RtfReaderEvent(Engine& e, WORD code);

// VXM_RTFEVENT: wParam the notification code.
LRESULT RtfEventMessage(Engine& e, WPARAM wParam, LPARAM lParam);

}  // namespace kvrtc
