// The tab and indent marker bar: shows the current paragraph's tab stops and indent
// markers and lets the user drag them, drop new stops and drag stops off the bar. Every
// change goes to the owner as WM_COMMAND with wParam = MAKELONG(bar id, TabBarCode(code,
// kind)) and lParam = the bar; the owner feeds the paragraph's data back with TABBM_SETTABS.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

inline constexpr char TAB_BAR_CLASS[] = "DU70ToolsTab";

// Hide an indent marker until it is set again.
inline constexpr UINT TABBM_HIDELEFTINDENT = 1025;
inline constexpr UINT TABBM_HIDEFIRSTINDENT = 1026;
inline constexpr UINT TABBM_HIDERIGHTINDENT = 1027;
inline constexpr UINT TABBM_GETMARKER0 = 1028;      // -> const TabBarMarker* of the left indent
inline constexpr UINT TABBM_GETMARKER1 = 1029;      // -> const TabBarMarker* of the right indent
inline constexpr UINT TABBM_GETCURMARKER = 1030;    // -> const TabBarMarker* of the current marker
inline constexpr UINT TABBM_SETLEFTINDENT = 1033;   // lParam hot-spot position in bar pixels
inline constexpr UINT TABBM_SETFIRSTINDENT = 1034;  // lParam hot-spot position in bar pixels
inline constexpr UINT TABBM_SETRIGHTINDENT = 1035;  // lParam hot-spot position in bar pixels
inline constexpr UINT TABBM_SETMARKER = 1036;       // wParam clear the stops first, lParam hot spot
inline constexpr UINT TABBM_SETTABS = 1037;         // wParam clear first, lParam const TabListHeader*
inline constexpr UINT TABBM_SETORIGIN = 1038;       // wParam nonzero repaint, lParam origin
inline constexpr UINT TABBM_SETMARKERVALUE = 1039;  // lParam const TabBarMarkerValues*
inline constexpr UINT TABBM_SCROLL = 1040;          // wParam pixel delta (signed)
inline constexpr UINT TABBM_GETSCROLL = 1041;       // -> the scroll offset in pixels
inline constexpr UINT TABBM_SETUNIT = 1042;         // wParam document units per inch; 0 is ignored
inline constexpr UINT TABBM_GETMARKERX = 1043;      // -> client x of the tracked hot spot
inline constexpr UINT TABBM_GETKIND = 1044;         // -> the current marker's kind, TAB_KIND_NONE
inline constexpr UINT TABBM_SETKIND = 1045;         // wParam kind: current kind and kind for new stops
inline constexpr UINT TABBM_GETDEFTAB = 1046;       // -> the default tab distance, document units
inline constexpr UINT TABBM_SETDEFTAB = 1047;       // wParam default tab distance, document units
inline constexpr UINT TABBM_GETMARKER4 = 1048;      // -> const TabBarMarker* of the first-line indent
inline constexpr UINT TABBM_NOOP = 1074;            // answered with 0

// Notification codes: the high byte of the code word.
inline constexpr BYTE TABBN_ADDED = 1;       // a stop was dropped on the bar
inline constexpr BYTE TABBN_MOVED = 2;       // a marker was dragged to a new place
inline constexpr BYTE TABBN_REMOVED = 3;     // a stop was dragged off the bar
inline constexpr BYTE TABBN_TRACK = 4;       // the mouse moved: TABBM_GETMARKERX tells where
inline constexpr BYTE TABBN_SCROLLED = 7;    // a drag scrolled the bar (TABBM_GETSCROLL)
inline constexpr BYTE TABBN_NOCHANGE = 255;  // a drag or TABBM_SETMARKER changed nothing

// Marker kinds: the low byte of the code word, and the kind of each tab list entry.
inline constexpr BYTE TAB_LEFT = 0;
inline constexpr BYTE TAB_RIGHT = 1;
inline constexpr BYTE TAB_DECIMAL = 2;
inline constexpr BYTE TAB_CENTER = 3;
inline constexpr BYTE TAB_BOUND_LEFT = 4;   // tab stops must lie to its right
inline constexpr BYTE TAB_BOUND_RIGHT = 5;  // tab stops must lie to its left
inline constexpr BYTE TAB_INDENT_LEFT = 6;
inline constexpr BYTE TAB_INDENT_RIGHT = 7;
inline constexpr BYTE TAB_COLUMN = 8;  // a column stop reached by counting tabs
inline constexpr BYTE TAB_INDENT_FIRST = 9;
inline constexpr BYTE TAB_KIND_NONE = 255;  // TABBM_GETKIND when nothing is dragged

inline constexpr WORD TabBarCode(BYTE code, BYTE kind) { return static_cast<WORD>(code << 8 | kind); }
inline constexpr BYTE TabBarNotifyCode(WORD codeWord) { return static_cast<BYTE>(codeWord >> 8); }
inline constexpr BYTE TabBarNotifyKind(WORD codeWord) { return static_cast<BYTE>(codeWord & 0xFF); }

inline constexpr int TAB_LIST_MAX_ENTRIES = 255;

#pragma pack(push, 1)
// The answer of TABBM_GETMARKER*: the marker's position in document units (INT32_MIN for a
// hidden indent) and its value. The pointer stays valid until the next message to the bar.
struct TabBarMarker {
    int32_t position;
    uint32_t value;
};

// TABBM_SETMARKERVALUE: the current marker's value; `value2` goes to the right bound when
// the current marker is the left bound, and to the first-line indent when it is the left
// indent.
struct TabBarMarkerValues {
    uint32_t value;
    uint32_t value2;
};

// A tab list (TABBM_SETTABS): this header, then `count` entries.
struct TabListHeader {
    uint8_t count;
    uint8_t unused;
};

struct TabListEntry {
    uint32_t value;    // the caller's value, handed back in TabBarMarker
    int32_t position;  // hot-spot position in document units
    uint8_t kind;      // TAB_*
    uint8_t unused;
};
#pragma pack(pop)

static_assert(sizeof(TabBarMarker) == 8);
static_assert(sizeof(TabBarMarkerValues) == 8);
static_assert(sizeof(TabListHeader) == 2);
static_assert(sizeof(TabListEntry) == 10);
static_assert(offsetof(TabListEntry, position) == 4);
static_assert(offsetof(TabListEntry, kind) == 8);

inline const TabListEntry* TabListEntries(const TabListHeader* list) {
    return reinterpret_cast<const TabListEntry*>(reinterpret_cast<const unsigned char*>(list) +
                                                 sizeof(TabListHeader));
}
