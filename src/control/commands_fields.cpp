// Command helpers for input fields. Names arrive without braces; the control knows
// fields by their bracketed upper-case names.
#include <kvrtc/engine_messages.h>
#include <kvrtc/field_records.h>

#include <algorithm>
#include <cstring>

#include "control/command_helpers.h"
#include "control/field_binding.h"

namespace kvrtc::control {

namespace {

constexpr WPARAM DeleteAndRepaint = 256;

// VXM_GETSPLITMODE: the pane that takes editing.
constexpr LRESULT SplitBody = 0;
constexpr LRESULT SplitHeader = 1;
constexpr LRESULT SplitFooter = 2;

// VXM_IFLOCATE: the low byte says backward (0) or forward (1) in the control's own
// searches; the high byte holds the search options.
constexpr WPARAM LocateForward = 0x100;
constexpr WPARAM LocateBackward = 0;

constexpr int LocateNext = 1;
constexpr int LocatePrevious = 2;
constexpr int LocateFirst = 3;
constexpr int LocateLast = 4;

// VXM_IFLOCATE reads a list of 16-bit words: the count, then the ids.

uint32_t KnownFieldId(ControlState& s, const char* name) {
    if (!name) return 0;
    char* bracketed = const_cast<char*>(BracketName(s, name));
    return bracketed ? RTC_FieldIdByName(s, bracketed, false) : 0;
}

// The stored name of the field at the caret; an empty name for a field the control
// does not know (one that arrived by paste, say).
const char* CaretFieldName(const ControlState& s, LRESULT runType) {
    if (!IsFieldRunType(runType)) return nullptr;
    const char* name = RTC_FieldGetName(s, static_cast<uint32_t>(runType));
    return name ? name : "";
}

}  // namespace

const char* BracketName(ControlState& s, const char* name) {
    if (!s.scratch || !name) return nullptr;
    const size_t length = std::strlen(name);
    if (length > static_cast<size_t>(MaxFieldNameLength)) return nullptr;
    s.scratch[0] = '{';
    std::memcpy(s.scratch + 1, name, length);
    s.scratch[length + 1] = '}';
    s.scratch[length + 2] = '\0';
    return s.scratch;
}

void FieldDisplayName(ControlState& s, LRESULT id, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    buffer[0] = '\0';
    const char* name = IsFieldRunType(id) ? RTC_FieldGetName(s, static_cast<uint32_t>(id)) : nullptr;
    if (!name || !*name) return;
    // Without its braces: "{NAME}" gives "name".
    size_t length = std::strlen(name);
    const char* start = name;
    if (*start == '{') ++start, --length;
    if (length && start[length - 1] == '}') --length;
    if (length >= static_cast<size_t>(size)) length = static_cast<size_t>(size - 1);
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
    CharLowerA(buffer);
}

char* NewFieldDisplayName(ControlState& s, LRESULT id) {
    char name[ScratchSize];
    FieldDisplayName(s, id, name, sizeof name);
    return StateStrDup(s, name);
}

void RepaintBand(HWND window, bool erase) {
    ControlState* s = RTC_GetState(window);
    if (!s) return;
    HWND target = nullptr;
    switch (ToEngine(*s, VXM_GETSPLITMODE)) {
        case SplitBody:
            target = s->engine;
            break;
        case SplitHeader:
            target = EnginePanes(*s).header;
            break;
        case SplitFooter:
            target = EnginePanes(*s).footer;
            break;
        default:
            break;
    }
    if (!target) return;
    InvalidateRect(target, nullptr, erase ? TRUE : FALSE);
    UpdateWindow(target);
}

int RTC_InsertField(HWND window, int flags, const char* name) {
    ControlState* s = RTC_GetState(window);
    if (!s || !name) return -1;
    char* bracketed = const_cast<char*>(BracketName(*s, name));
    if (!bracketed) return -1;
    const uint32_t id = RTC_FieldIdByName(*s, bracketed, true);
    if (!id) return -1;
    const FieldInsertRecord request{static_cast<uint16_t>(id), static_cast<uint16_t>(flags), bracketed};
    if (!ToEngine(*s, VXM_IFINSERTEX, 0, reinterpret_cast<LPARAM>(&request))) return -1;
    RepaintBand(window, true);
    return 1;
}

int RTC_DeleteCurrentField(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    return ToEngine(*s, VXM_IFDELETE, DeleteAndRepaint) ? 1 : -1;
}

int RTC_DeleteFieldByName(HWND window, char* name) {
    ControlState* s = RTC_GetState(window);
    if (!s || !name) return -1;
    CharUpperA(name);
    const uint32_t id = KnownFieldId(*s, name);
    if (!id) return -1;
    const uint16_t list[] = {1, static_cast<uint16_t>(id)};
    // Each search goes back from the document's end, where the caret stands on no field
    // (the search would pass over that one), and finds the last occurrence left.
    for (;;) {
        ToEngine(*s, VXM_CARETTODOCEND);
        if (!ToEngine(*s, VXM_IFLOCATE, LocateBackward, reinterpret_cast<LPARAM>(list))) break;
        if (!ToEngine(*s, VXM_IFDELETE, DeleteAndRepaint)) break;
    }
    return 1;
}

int RTC_CurrentFieldNameLength(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return 0;
    const char* name = CaretFieldName(*s, CaretRunType(*s));
    return name ? static_cast<int16_t>(std::strlen(name)) : 0;
}

int RTC_CurrentFieldName(HWND window, char* buffer, int size) {
    ControlState* s = RTC_GetState(window);
    if (buffer && size > 0) buffer[0] = '\0';
    if (!s) return 1;
    FieldDisplayName(*s, CaretRunType(*s), buffer, size);
    return 1;
}

namespace {

// Reads a field's data text into buffer (may be null to measure only).
int ReadFieldText(ControlState& s, const char* name, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    const uint32_t id = KnownFieldId(s, name);
    if (!id) return 0;
    const auto* text = reinterpret_cast<const char*>(ToEngine(s, VXM_IFLOCKSTRING, id, 0));
    int length = 0;
    if (text) {
        length = static_cast<int16_t>(std::strlen(text));
        if (buffer && size > 0) lstrcpynA(buffer, text, size);
    }
    ToEngine(s, VXM_IFUNLOCKSTRING, id);
    return length;
}

}  // namespace

int RTC_GetFieldTextLength(HWND window, const char* name) {
    ControlState* s = RTC_GetState(window);
    return s ? ReadFieldText(*s, name, nullptr, 0) : 0;
}

int RTC_GetFieldText(HWND window, const char* name, char* buffer, int size) {
    ControlState* s = RTC_GetState(window);
    if (!s) {
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return ReadFieldText(*s, name, buffer, size);
}

int RTC_SetFieldText(HWND window, const char* name, const char* text) {
    ControlState* s = RTC_GetState(window);
    if (!s || !text) return -1;
    const uint32_t id = KnownFieldId(*s, name);
    if (!id || std::strlen(text) >= static_cast<size_t>(FieldDataLimit)) return -1;
    if (!ToEngine(*s, VXM_IFSETDATA, id, reinterpret_cast<LPARAM>(text))) return -1;
    ToEngine(*s, WM_SETREDRAW, 1);
    return 1;
}

int RTC_LocateField(HWND window, int mode, const char* name) {
    ControlState* s = RTC_GetState(window);
    if (!s || mode < LocateNext || mode > LocateLast) return -1;
    const uint32_t count = name ? 1 : s->bindings.count;
    auto* list = static_cast<uint16_t*>(StateAlloc(*s, sizeof(uint16_t) * (count + 1)));
    if (!list) return -1;
    if (name) {
        const uint32_t id = KnownFieldId(*s, name);
        if (!id) {
            StateFree(*s, list);
            return -1;
        }
        list[1] = static_cast<uint16_t>(id);
    } else {
        for (uint32_t i = 0; i < count; ++i) list[1 + i] = static_cast<uint16_t>(s->bindings.entries[i].id);
    }
    list[0] = static_cast<uint16_t>(count);
    WPARAM options = LocateForward;
    if (mode == LocatePrevious) options = LocateBackward;
    bool atStart = false;
    if (mode == LocateFirst) {
        ToEngine(*s, VXM_CARETTODOCSTART);
        // The search passes over the field the caret stands on: one at the very start is the first.
        const LRESULT runType = CaretRunType(*s);
        atStart = IsFieldRunType(runType) &&
                  std::find(list + 1, list + 1 + count, static_cast<uint16_t>(runType)) != list + 1 + count;
    }
    if (mode == LocateLast) {
        ToEngine(*s, VXM_CARETTODOCEND);
        options = LocateBackward;
    }
    const LRESULT found = atStart || ToEngine(*s, VXM_IFLOCATE, options, reinterpret_cast<LPARAM>(list));
    StateFree(*s, list);
    return found ? 1 : 0;
}

}  // namespace kvrtc::control
