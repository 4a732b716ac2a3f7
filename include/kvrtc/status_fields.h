// The field layout of a status window attached to an engine window with
// VXM_SETSTATUSWINDOW. The engine keeps the pointer; the sender owns the record and keeps
// it alive while it stays attached.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace kvrtc {

struct StatusField {
    RECT rect;        // text rectangle, in the status window's client coordinates
    uint32_t hidden;  // non-zero: the field is not drawn
    HFONT font;       // selected for the text
};

enum StatusFieldIndex : size_t {
    StatusProgressField = 0,
    StatusColumnField = 1,
    StatusLineField = 2,
    StatusPageField = 3,
    StatusFieldCount = 4,
};

struct StatusFieldLayout {
    StatusField fields[StatusFieldCount];
};

#if !defined(_WIN64)
static_assert(sizeof(StatusField) == 24, "a status field is 24 bytes in the 32-bit build");
static_assert(offsetof(StatusField, font) == 20);
#endif

}  // namespace kvrtc
