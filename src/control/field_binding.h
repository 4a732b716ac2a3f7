// The control's table of the input fields it knows by name: bracketed upper-case
// names and the engine field ids that stand for them, with the report column or the
// computed value that feeds each field.
#pragma once

#include "control/control_state.h"

namespace kvrtc::control {

inline constexpr uint32_t FirstFieldId = 10;
inline constexpr uint32_t BindingGrowth = 32;
// Bit of a column's or compute's attributes that says its width applies to the field.
inline constexpr uint16_t FieldAttrFixedWidth = 0x80;

// Whose texts a compute record carries: records the control builds itself (painter
// mode) own their name and expression; records filled by the report do not.
enum class ComputeTexts { Control, Report };

bool RTC_FieldBindingInit(ControlState& s);
// The id of the bracketed name; 0 when unknown, unless add gives it a new id.
uint32_t RTC_FieldIdByName(ControlState& s, char* name, bool add);
// Null for an id the table does not hold (a field that arrived by paste, say).
const char* RTC_FieldGetName(const ControlState& s, uint32_t id);
int RTC_FieldGetColumn(const ControlState& s, uint32_t id);
int RTC_FieldSetColumn(ControlState& s, uint32_t id, int column, uintptr_t columnObject);
uintptr_t RTC_FieldGetFormat(const ControlState& s, uint32_t id);
int RTC_FieldSetFormat(ControlState& s, uint32_t id, uintptr_t format);
ComputeRecord* RTC_FieldGetRecord(const ControlState& s, uint32_t id);
// The table takes the record; the one it replaces is freed.
int RTC_FieldSetRecord(ControlState& s, uint32_t id, ComputeRecord* record,
                       ComputeTexts texts = ComputeTexts::Control);
// Enters every field of the engine's table. 1 done, -1 when a name could not be read
// or entered; a clash leaves the engine's id on its name, and the entry it displaces
// keeps its bindings under a fresh id.
int RTC_RebuildFieldTable(HWND window, int reset);
// Pushes the report's column and compute attributes onto their fields.
void RTC_SyncFieldsWithReport(HWND window, ControlState& s);
int RTC_HasQualifyingColumn(HWND window, ControlState& s);

// An engine id list of one field, as the field messages take it.
struct FieldIdList {
    uint16_t count = 1;
    uint16_t id = 0;
};
// Report names that fit the control's name buffer once bracketed; others are skipped.
bool FitsNameBuffer(const char* name);
inline LPARAM IdListParam(FieldIdList& list) { return reinterpret_cast<LPARAM>(&list); }

}  // namespace kvrtc::control
