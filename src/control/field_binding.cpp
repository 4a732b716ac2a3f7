#include "control/field_binding.h"

#include <kvrtc/engine_messages.h>

#include <algorithm>
#include <cstring>

#include "control/command_helpers.h"
#include "kvrpe70/kvrpe70.h"
#include "kvvm70/kvvm70.h"

namespace kvrtc::control {

namespace {

constexpr LPARAM LockName = 1;
constexpr WPARAM SplitBody = 0;
constexpr WPARAM SplitHeader = 1;
constexpr WPARAM SplitFooter = 2;

FieldBinding* Find(const ControlState& s, uint32_t id) {
    for (uint32_t i = 0; i < s.bindings.count; ++i)
        if (s.bindings.entries[i].id == id) return &s.bindings.entries[i];
    return nullptr;
}

FieldBinding* FindName(const ControlState& s, const char* name) {
    for (uint32_t i = 0; i < s.bindings.count; ++i) {
        FieldBinding& entry = s.bindings.entries[i];
        if (entry.name && lstrcmpA(entry.name, name) == 0) return &entry;
    }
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

// Appends an entry for an upper-cased name; the table is unchanged when it fails.
bool Append(ControlState& s, const char* name, uint32_t id) {
    if (s.bindings.count == s.bindings.capacity && !Grow(s)) return false;
    char* copy = StateStrDup(s, name);
    if (!copy) return false;
    s.bindings.lastId = std::max(s.bindings.lastId, id);
    s.bindings.entries[s.bindings.count++] = {id, copy, 0, 0, nullptr, 0, false};
    return true;
}

void FreeRecord(ControlState& s, FieldBinding& entry) {
    if (!entry.compute) return;
    if (entry.ownsComputeTexts) {
        StateFree(s, entry.compute->name);
        StateFree(s, entry.compute->expression);
        if (InPainterMode(s)) StateFree(s, reinterpret_cast<void*>(entry.compute->format));
    }
    StateFree(s, entry.compute);
    entry.compute = nullptr;
}

void ResetTable(ControlState& s) {
    for (uint32_t i = 0; i < s.bindings.count; ++i) {
        FreeRecord(s, s.bindings.entries[i]);
        StateFree(s, s.bindings.entries[i].name);
    }
    s.bindings.count = 0;
    s.bindings.lastId = FirstFieldId - 1;
}

// The engine's id wins: an entry that holds it under another name moves to a fresh id,
// keeping its column and compute, so that a later build names a field for it again.
void Displace(ControlState& s, uint32_t id) {
    if (FieldBinding* holder = Find(s, id)) holder->id = ++s.bindings.lastId;
}

// The name of an engine field, upper-cased into buffer; false when the engine gives none.
bool EngineFieldName(const ControlState& s, uint32_t id, char* buffer, size_t size) {
    const auto* name = reinterpret_cast<const char*>(ToEngine(s, VXM_IFLOCKSTRING, id, LockName));
    const bool usable = name && *name && std::strlen(name) < size;
    if (usable) {
        std::memcpy(buffer, name, std::strlen(name) + 1);
        CharUpperA(buffer);
    }
    ToEngine(s, VXM_IFUNLOCKSTRING, id);
    return usable;
}

void ApplyAttributes(const ControlState& s, uint32_t id, uint16_t attributes, uint16_t width) {
    FieldIdList list{1, static_cast<uint16_t>(id)};
    ToEngine(s, VXM_IFASSIGNFLAGS, attributes, IdListParam(list));
    if (attributes & FieldAttrFixedWidth) ToEngine(s, VXM_IFSETSIZELIST, width, IdListParam(list));
}

// Every pane that shows fields of this document gets the attributes.
void ApplyInPanes(const ControlState& s, uint32_t id, uint16_t attributes, uint16_t width) {
    if (s.headerFooter) {
        for (WPARAM pane : {SplitHeader, SplitFooter}) {
            ToEngine(s, VXM_SETSPLITMODE, pane);
            ApplyAttributes(s, id, attributes, width);
        }
    }
    ToEngine(s, VXM_SETSPLITMODE, SplitBody);
    ApplyAttributes(s, id, attributes, width);
}

// The id of the bracketed report name, entered when missing; 0 for a name that does not
// fit the name buffer or cannot be entered.
uint32_t ReportFieldId(ControlState& s, const char* name) {
    char* bracketed = name ? const_cast<char*>(BracketName(s, name)) : nullptr;
    return bracketed ? RTC_FieldIdByName(s, bracketed, true) : 0;
}

}  // namespace

bool FitsNameBuffer(const char* name) {
    return name && *name && std::strlen(name) <= static_cast<size_t>(MaxFieldNameLength);
}

bool RTC_FieldBindingInit(ControlState& s) {
    s.bindings = {};
    s.bindings.lastId = FirstFieldId - 1;
    return Grow(s);
}

uint32_t RTC_FieldIdByName(ControlState& s, char* name, bool add) {
    if (!name || !*name) return 0;
    CharUpperA(name);
    if (const FieldBinding* entry = FindName(s, name)) return entry->id;
    if (!add) return 0;
    const uint32_t id = s.bindings.lastId + 1;
    return Append(s, name, id) ? id : 0;
}

const char* RTC_FieldGetName(const ControlState& s, uint32_t id) {
    const FieldBinding* entry = Find(s, id);
    return entry ? entry->name : nullptr;
}

int RTC_FieldGetColumn(const ControlState& s, uint32_t id) {
    const FieldBinding* entry = Find(s, id);
    return entry ? entry->column : -1;
}

int RTC_FieldSetColumn(ControlState& s, uint32_t id, int column, uintptr_t columnObject) {
    FieldBinding* entry = Find(s, id);
    if (!entry) return -1;
    entry->column = static_cast<int16_t>(column);
    entry->columnObject = columnObject;
    return 0;
}

uintptr_t RTC_FieldGetFormat(const ControlState& s, uint32_t id) {
    const FieldBinding* entry = Find(s, id);
    return entry ? entry->format : 0;
}

int RTC_FieldSetFormat(ControlState& s, uint32_t id, uintptr_t format) {
    FieldBinding* entry = Find(s, id);
    if (!entry) return -1;
    entry->format = format;
    return 0;
}

ComputeRecord* RTC_FieldGetRecord(const ControlState& s, uint32_t id) {
    const FieldBinding* entry = Find(s, id);
    return entry ? entry->compute : nullptr;
}

int RTC_FieldSetRecord(ControlState& s, uint32_t id, ComputeRecord* record, ComputeTexts texts) {
    FieldBinding* entry = Find(s, id);
    if (!entry) return -1;
    if (entry->compute != record) FreeRecord(s, *entry);
    entry->compute = record;
    entry->ownsComputeTexts = record && texts == ComputeTexts::Control;
    return 0;
}

int RTC_RebuildFieldTable(HWND window, int reset) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    if (reset) ResetTable(*s);
    const LRESULT last = ToEngine(*s, VXM_IFGETMAXINDEX);
    if (last < 1) return 1;
    // Fresh ids for displaced entries must stay clear of every engine id still to come.
    for (LRESULT i = 1; i <= last; ++i)
        s->bindings.lastId = std::max<uint32_t>(s->bindings.lastId, LOWORD(ToEngine(*s, VXM_IFGETID, i)));
    int answer = 1;
    char name[ScratchSize];
    for (LRESULT i = 1; i <= last; ++i) {
        const uint32_t id = LOWORD(ToEngine(*s, VXM_IFGETID, i));
        if (id < FirstFieldId || !EngineFieldName(*s, id, name, sizeof name)) {
            answer = -1;
            continue;
        }
        FieldBinding* named = FindName(*s, name);
        if (named && named->id == id) continue;
        Displace(*s, id);
        if (named)
            named->id = id;
        else if (!Append(*s, name, id))
            answer = -1;
    }
    return answer;
}

void RTC_SyncFieldsWithReport(HWND window, ControlState& s) {
    const LRESULT pane = ToEngine(s, VXM_GETSPLITMODE);
    bool entered = true;
    for (void* column = s.columnList; column && entered; column = HostRpNextColumn(column)) {
        HostColumnInfo info{};
        if (!HostRpGetColumnInfo(window, column, &info) || !FitsNameBuffer(info.name)) continue;
        const uint32_t id = ReportFieldId(s, info.name);
        entered = id != 0;
        if (!entered) break;
        ApplyInPanes(s, id, info.attributes, info.width);
        RTC_FieldSetFormat(s, id, info.format);
    }
    for (void* compute = s.computeList; compute && entered; compute = HostRpNextCompute(compute)) {
        ComputeRecord record{};
        if (!HostRpGetComputeInfo(window, compute, &record) || !FitsNameBuffer(record.name)) continue;
        const uint32_t id = ReportFieldId(s, record.name);
        if (!id) break;
        ApplyInPanes(s, id, record.attributes, record.width);
        RTC_FieldSetFormat(s, id, record.format);
    }
    ToEngine(s, VXM_SETSPLITMODE, static_cast<WPARAM>(pane));
}

int RTC_HasQualifyingColumn(HWND, ControlState& s) {
    for (void* column = s.columnList; column; column = HostRpNextColumn(column))
        if (HostRpColumnTest(column)) return 1;
    return 0;
}

}  // namespace kvrtc::control
