// The control's own print settings: their defaults, and a print request taken into them.
#pragma once

#include "control/control_state.h"

namespace kvrtc::control {

// Defaults of a new job: one copy, collated, all pages, the default printer.
void RTC_InitPrintBlock(ControlState& s);
// A caller's request (RTCM_PRINT): its page ranges are copied, never kept.
void TakePrintRequest(ControlState& s, const ControlPrintSpec& request);

}  // namespace kvrtc::control
