#include "control/field_binding.h"

#include <cstring>

#include "kvvm70/kvvm70.h"

namespace kvrtc::control {

namespace {

FieldBinding* Find(const ControlState& s, uint32_t id) {
    for (uint32_t i = 0; i < s.bindings.count; ++i)
        if (s.bindings.entries[i].id == id) return &s.bindings.entries[i];
    return nullptr;
}

bool Grow(ControlState& s) {
    const uint32_t capacity = s.bindings.capacity + BindingGrowth;
    auto* entries = static_cast<FieldBinding*>(
        HostRealloc(s.heap, s.bindings.entries, capacity * sizeof(FieldBinding), s.owner));
    if (!entries) return false;
    s.bindings.entries = entries;
    s.bindings.capacity = capacity;
    return true;
}

}  // namespace

bool RTC_FieldBindingInit(ControlState& s) {
    s.bindings = {};
    s.bindings.lastId = FirstFieldId - 1;
    return Grow(s);
}

int RTC_FieldBindingAdd(ControlState& s, char* name, uint32_t id) {
    if (!name || !*name) return 0;
    CharUpperA(name);
    if (s.bindings.count == s.bindings.capacity && !Grow(s)) return 0;
    if (id <= s.bindings.lastId) return -1;
    char* copy = StateStrDup(s, name);
    if (!copy) return -1;
    s.bindings.lastId = id;
    s.bindings.entries[s.bindings.count++] = {id, copy, 0, 0, nullptr, 0};
    return 0;
}

uint32_t RTC_FieldIdByName(ControlState& s, char* name, bool add) {
    if (!name) return 0;
    CharUpperA(name);
    for (uint32_t i = 0; i < s.bindings.count; ++i) {
        const FieldBinding& entry = s.bindings.entries[i];
        if (entry.name && lstrcmpA(entry.name, name) == 0) return entry.id;
    }
    if (!add) return 0;
    const uint32_t id = s.bindings.lastId + 1;
    return RTC_FieldBindingAdd(s, name, id) == 0 && Find(s, id) ? id : 0;
}

const char* RTC_FieldGetName(const ControlState& s, uint32_t id) {
    const FieldBinding* entry = Find(s, id);
    return entry ? entry->name : nullptr;
}

int RTC_FieldGetColumn(const ControlState& s, uint32_t id) {
    const FieldBinding* entry = Find(s, id);
    return entry ? entry->column : -1;
}

ComputeRecord* RTC_FieldGetRecord(const ControlState& s, uint32_t id) {
    const FieldBinding* entry = Find(s, id);
    return entry ? entry->compute : nullptr;
}

int RTC_FieldSetRecord(ControlState& s, uint32_t id, ComputeRecord* record) {
    FieldBinding* entry = Find(s, id);
    if (!entry) return -1;
    if (entry->compute) {
        // In painter mode the control made the texts itself.
        if (InPainterMode(s)) {
            StateFree(s, entry->compute->name);
            StateFree(s, entry->compute->expression);
        }
        StateFree(s, entry->compute);
    }
    entry->compute = record;
    return 0;
}

int RTC_RebuildFieldTable(HWND, int) {
    // TODO: rebuild the bindings from the engine's field table once data binding exists.
    return 1;
}

}  // namespace kvrtc::control
