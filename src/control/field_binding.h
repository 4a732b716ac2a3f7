// The control's table of the input fields it knows by name: bracketed upper-case
// names and the engine field ids that stand for them.
#pragma once

#include "control/control_state.h"

namespace kvrtc::control {

inline constexpr uint32_t FirstFieldId = 10;
inline constexpr uint32_t BindingGrowth = 32;

bool RTC_FieldBindingInit(ControlState& s);
// 0 done (also for an empty name), -1 when the id is not above every id entered so far.
int RTC_FieldBindingAdd(ControlState& s, char* name, uint32_t id);
// The id of the bracketed name; 0 when unknown, unless add gives it a new id.
uint32_t RTC_FieldIdByName(ControlState& s, char* name, bool add);
// Null for an id the table does not hold (a field that arrived by paste, say).
const char* RTC_FieldGetName(const ControlState& s, uint32_t id);
int RTC_FieldGetColumn(const ControlState& s, uint32_t id);
ComputeRecord* RTC_FieldGetRecord(const ControlState& s, uint32_t id);
int RTC_FieldSetRecord(ControlState& s, uint32_t id, ComputeRecord* record);
int RTC_RebuildFieldTable(HWND window, int reset);

}  // namespace kvrtc::control
