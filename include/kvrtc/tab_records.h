// Records of the engine's tab messages: a paragraph's tab stops and indent markers as
// VXM_SETTABLIST takes them and VXM_GETTABLIST and VXN_RULERDATA hand them out, and the
// arguments of VXM_MOVETAB and VXM_SETINDENTS. The entry kinds are the TAB_* values of the
// tab bar. Entries reach files and the clipboard, so their layout is fixed on both widths.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "kvrtc/tab_bar.h"

#pragma pack(push, 1)
struct TabEntry {
    int32_t position;       // printer pixels from the left edge of the text area
    int32_t positionUnits;  // the same in document units
    uint8_t kind;           // TAB_*
    uint8_t reserved;       // carried along unchanged
};

// VXM_SETTABLIST: this header, then `count` entries sorted by position.
struct TabTableHeader {
    uint8_t count;
    uint8_t reserved;  // carried along unchanged
};

// Ruler data (VXM_GETTABLIST, VXN_RULERDATA): this header, then `count` entries.
struct RulerDataHeader {
    uint16_t count;
};
#pragma pack(pop)

static_assert(sizeof(TabEntry) == 10);
static_assert(offsetof(TabEntry, positionUnits) == 4);
static_assert(offsetof(TabEntry, kind) == 8);
static_assert(sizeof(TabTableHeader) == 2);
static_assert(sizeof(RulerDataHeader) == 2);

// VXM_MOVETAB: in, the new position in units and the old one in printer pixels; out,
// {new position in printer pixels, 0}, or {0, 0} when nothing moved.
struct TabMoveRequest {
    int32_t newPosition;
    int32_t oldPosition;
};

// VXM_SETINDENTS: sets one indent marker (TAB_INDENT_LEFT, _RIGHT or _FIRST).
struct IndentRequest {
    int32_t newPosition;        // in: document units
    int32_t oldPosition;        // out: printer pixels, before and then after the change
    int32_t firstLinePosition;  // out: the first-line marker's new pixels when the left one moved
    uint8_t kind;
    uint8_t reserved[3];
};

static_assert(sizeof(TabMoveRequest) == 8);
static_assert(sizeof(IndentRequest) == 16);

// VXM_ADDTAB: lParam for the place just right of the caret, and the answer when nothing
// was added.
inline constexpr LPARAM TAB_ATCARET = 0x8000000;
inline constexpr LRESULT TAB_NOTADDED = 0x8000000;

// A table holds at most this many entries: its count is one byte.
inline constexpr size_t TAB_TABLE_MAX_ENTRIES = 255;
