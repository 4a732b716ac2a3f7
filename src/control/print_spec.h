// The control's own print specification: its defaults, and a print request taken into it.
#pragma once

#include "control/control_state.h"

namespace kvrtc::control {

// Defaults of a new job: one copy, collated, all pages, the default printer.
void RTC_InitPrintBlock(ControlState& s);
// A caller's request (RTCM_PRINT): its page ranges are copied, never kept.
void TakePrintRequest(ControlState& s, const ControlPrintSpec& request);
// Frees the strings the specification owns.
void FreePrintSpec(ControlState& s);

}  // namespace kvrtc::control
