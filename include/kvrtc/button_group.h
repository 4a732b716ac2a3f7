// The three-state button group: one child window that runs a row or grid of bitmap and
// text buttons as radio, toggle or push buttons. It tells its parent of each completed
// press with WM_COMMAND, wParam = MAKELONG(group id, BTN3N_PRESSED), lParam = the group.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

inline constexpr char BUTTON3_CLASS[] = "VO70ZorivOravez";

inline constexpr UINT BTN3M_SETTEXT = 1025;     // wParam button or -1 for all, lParam text
inline constexpr UINT BTN3M_SETBITMAP = 1026;   // wParam button or -1 for all, lParam HBITMAP
inline constexpr UINT BTN3M_GETPRESSED = 1027;  // -> the current pressed button, -1 none
inline constexpr UINT BTN3M_ISPRESSED = 1028;   // wParam button -> 1 pressed, else 0
inline constexpr UINT BTN3M_SETPRESSED = 1029;  // wParam button, lParam state; no notification
inline constexpr UINT BTN3M_SETTABLE = 1030;    // lParam const ButtonGroupTable*
inline constexpr UINT BTN3M_SETFONT = 1032;     // wParam HFONT, owned by the group from then on
inline constexpr UINT BTN3M_ENABLE = 1033;      // wParam nonzero enable, lParam button

inline constexpr WORD BTN3N_PRESSED = 1;

// Window style: create an empty group even when lpCreateParams holds a table.
inline constexpr DWORD BTN3WS_EMPTY = 0x010;

// Group style bits.
inline constexpr uint16_t BTN3S_ARRANGEBYBUTTON = 0x001;  // arrange by button size
inline constexpr uint16_t BTN3S_ARRANGEBYWINDOW = 0x002;  // arrange by window size; wins
inline constexpr uint16_t BTN3S_RADIO = 0x004;            // exactly one pressed
inline constexpr uint16_t BTN3S_TOGGLE = 0x008;           // each button toggles by itself
inline constexpr uint16_t BTN3S_RADIORELEASE = 0x010;     // at most one pressed
inline constexpr uint16_t BTN3S_PUSH = 0x020;             // pressed only while held
inline constexpr uint16_t BTN3S_INNERSHADE = 0x040;       // second shading line in the frames
inline constexpr uint16_t BTN3S_KEEPARRANGEMENT = 0x080;  // not rearranged on resize
inline constexpr uint16_t BTN3S_FOCUSFRAME = 0x100;       // black frame around the focus button
inline constexpr uint16_t BTN3S_NOFOCUSRECT = 0x200;      // no dotted focus rectangle

// Button flags.
inline constexpr uint16_t BTN3F_PRESSED = 0x1;
inline constexpr uint16_t BTN3F_ENABLED = 0x2;

// Alignment of a button's image and text. Without horizontal bits an image sits left and
// a text right; without vertical bits an image sits at the top and a text at the bottom.
inline constexpr uint16_t BTN3A_LEFT = 0x01;
inline constexpr uint16_t BTN3A_RIGHT = 0x02;
inline constexpr uint16_t BTN3A_TOP = 0x04;
inline constexpr uint16_t BTN3A_BOTTOM = 0x08;
inline constexpr uint16_t BTN3A_HCENTER = 0x10;
inline constexpr uint16_t BTN3A_VCENTER = 0x20;
inline constexpr uint16_t BTN3A_SINGLELINE = 0x40;  // text only: no word wrap

inline constexpr int BUTTON3_MAX_BUTTONS = 255;
inline constexpr int BUTTON3_TEXT_SIZE = 30;

#pragma pack(push, 1)
// One button of a table. The images are 32-bit handle values on both widths
// (HandleToLong on the way in); the group draws them but does not own them.
struct ButtonTableEntry {
    uint16_t flags;                // BTN3F_*
    char text[BUTTON3_TEXT_SIZE];  // zero-terminated; '&' marks the mnemonic; empty = no text
    uint32_t image;                // drawn while the button is enabled
    uint32_t disabledImage;        // drawn while it is disabled; 0 = none
    uint16_t imageAlign;           // BTN3A_*
    uint16_t textAlign;
};

// The creation record (lpCreateParams or BTN3M_SETTABLE): `count` entries follow it.
struct ButtonGroupTable {
    uint8_t count;
    uint8_t unused;
    uint16_t style;  // BTN3S_*
    uint16_t buttonWidth;
    uint16_t buttonHeight;
};
#pragma pack(pop)

static_assert(sizeof(ButtonTableEntry) == 44);
static_assert(offsetof(ButtonTableEntry, text) == 2);
static_assert(offsetof(ButtonTableEntry, image) == 32);
static_assert(offsetof(ButtonTableEntry, disabledImage) == 36);
static_assert(offsetof(ButtonTableEntry, imageAlign) == 40);
static_assert(offsetof(ButtonTableEntry, textAlign) == 42);
static_assert(sizeof(ButtonGroupTable) == 8);

// The entries of a table, which follow its header.
inline const ButtonTableEntry* ButtonGroupEntries(const ButtonGroupTable* table) {
    return reinterpret_cast<const ButtonTableEntry*>(reinterpret_cast<const unsigned char*>(table) +
                                                     sizeof(ButtonGroupTable));
}
inline ButtonTableEntry* ButtonGroupEntries(ButtonGroupTable* table) {
    return reinterpret_cast<ButtonTableEntry*>(reinterpret_cast<unsigned char*>(table) +
                                               sizeof(ButtonGroupTable));
}
inline constexpr size_t ButtonGroupTableSize(int count) {
    return sizeof(ButtonGroupTable) + sizeof(ButtonTableEntry) * static_cast<size_t>(count);
}
