// Command helpers for character and paragraph formats, margins and the mouse pointer.
#include <kvrtc/char_format.h>
#include <kvrtc/dialogs.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/icon_bar.h>
#include <kvrtc/tab_bar.h>
#include <kvrtc/tab_records.h>

#include <cstring>

#include "base/global_block.h"
#include "control/command_helpers.h"

namespace kvrtc::control {

namespace {

constexpr WPARAM CaretFormat = 0xFFFF;
// The two Keep values let one message change either half alone. The six style bits add up to 63 at
// most, so 255 can't be mistaken for a real combination of styles.
constexpr WPARAM KeepStyle = 255;
constexpr LPARAM KeepColor = -1;

// Style bits of VXM_GETCHARSTYLE and VXM_SETCHARATTR.
constexpr int StyleBold = 1;
constexpr int StyleUnderline = 2;
constexpr int StyleItalic = 4;
constexpr int StyleStrikeout = 8;
constexpr int StyleSubscript = 16;
constexpr int StyleSuperscript = 32;

// Reduces the engine's style word to 0 or 1. With bold and italic set the word holds 1 + 4 = 5, so
// asking for bit 4 gives 1 and asking for bit 2 gives 0. A window without a control state also
// gives 0.
int StyleBit(HWND window, int bit) {
    ControlState* s = RTC_GetState(window);
    if (!s) return 0;
    return (ToEngine(*s, VXM_GETCHARSTYLE) & bit) ? 1 : 0;
}

// Paragraph settings as the script sees them, against the engine's tab-table kinds.
constexpr int SettingRightIndent = 1;
constexpr int SettingFirstLine = 2;
constexpr int SettingLeftIndent = 3;

// A private copy of the engine's table. The paragraph getter and setter work on the header and
// entries here, and the setter builds its own image from them to send back.
struct TabTable {
    UniqueGlobal block;
    TabTableHeader header{};
    // Entries copied out of the block, so nothing points into it.
    TabEntry entries[TAB_LIST_MAX_ENTRIES]{};
};

bool ReadTabTable(const ControlState& s, TabTable& table) {
    HGLOBAL block = nullptr;
    ToEngine(s, VXM_GETTABLIST, 0, reinterpret_cast<LPARAM>(&block));
    // The table takes the handle over before the size check, so the early return below needs no
    // release of its own. The lock is declared later and ends with this function, before the
    // caller's table goes.
    table.block.reset(block);
    GlobalBlockLock lock(block);
    if (!lock || lock.Size() < sizeof(TabTableHeader)) return false;
    std::memcpy(&table.header, lock.Data(), sizeof table.header);
    const size_t room = (lock.Size() - sizeof(TabTableHeader)) / sizeof(TabEntry);
    // The header's count is believed only as far as the block's size bears it out. If it says 10
    // and the block has room for 6 entries, 6 are copied and the count becomes 6, so later loops
    // stay within copied entries.
    if (table.header.count > room) table.header.count = static_cast<uint8_t>(room);
    std::memcpy(table.entries, lock.Data() + sizeof(TabTableHeader), table.header.count * sizeof(TabEntry));
    return true;
}

// Returns the index of the first entry of this kind at or after from, or -1. Callers must test for
// -1 before they index the entries.
int FindKind(const TabTable& table, uint8_t kind, int from = 0) {
    for (int i = from; i < table.header.count; ++i)
        if (table.entries[i].kind == kind) return i;
    return -1;
}

// The first-line marker's position: the one before the left indent, else the last after it.
int32_t FirstLinePosition(const TabTable& table, int leftIndex) {
    for (int i = 0; i < leftIndex; ++i)
        if (table.entries[i].kind == TAB_INDENT_LEFT) return table.entries[i].positionUnits;
    int32_t first = 0;
    for (int i = leftIndex + 1; i < table.header.count; ++i)
        if (table.entries[i].kind == TAB_INDENT_LEFT) first = table.entries[i].positionUnits;
    return first;
}

// Maps a script setting to the entry that carries it. Setting 2 goes by the TAB_INDENT_LEFT entry
// and setting 3 by TAB_INDENT_FIRST, the same reading FirstLinePosition relies on, so the two must
// change together. -1 means an unknown setting or a table without that entry.
int KindEntry(const TabTable& table, int setting) {
    switch (setting) {
        case SettingRightIndent:
            return FindKind(table, TAB_INDENT_RIGHT);
        case SettingFirstLine:
            return FindKind(table, TAB_INDENT_LEFT);
        case SettingLeftIndent:
            return FindKind(table, TAB_INDENT_FIRST);
        default:
            return -1;
    }
}

}  // namespace

int RTC_GetAlignment(HWND window) {
    ControlState* s = RTC_GetState(window);
    return s ? LOWORD(ToEngine(*s, VXM_GETALIGNMENT)) : 0;
}

// The result says only that a control was there. The engine's answer is not looked at, and the
// value goes to it without a range check; RTC_SetSpacing works the same way.
int RTC_SetAlignment(HWND window, int alignment) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    ToEngine(*s, VXM_SETALIGNMENT, static_cast<WPARAM>(alignment));
    return 1;
}

int RTC_GetSpacing(HWND window) {
    ControlState* s = RTC_GetState(window);
    return s ? static_cast<int>(ToEngine(*s, VXM_GETLINESPACING)) : 0;
}

int RTC_SetSpacing(HWND window, int spacing) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    ToEngine(*s, VXM_SETLINESPACING, static_cast<WPARAM>(spacing));
    return 1;
}

// Turns a stored position into the value the script expects. A missing control, table or entry
// reads as 0, the same as a true setting of 0.
LONG RTC_GetParagraphSetting(HWND window, int kind) {
    ControlState* s = RTC_GetState(window);
    if (!s) return 0;
    TabTable table;
    if (!ReadTabTable(*s, table)) return 0;
    const int at = KindEntry(table, kind);
    if (at < 0) return 0;
    const int32_t position = table.entries[at].positionUnits;
    const int32_t width = LOWORD(ToEngine(*s, VXM_GETTEXTSIZE));
    switch (kind) {
        case SettingRightIndent:
            // The right indent is stored as a distance from the left edge but reported from the
            // right one: with a text width of 9000 and a position of 8400 the script gets 600.
            return width - position;
        case SettingFirstLine:
            return position;
        default:
            // The left indent is reported relative to the first line. With the first-line marker
            // at 200 and the left indent at 500 the result is 300; with no marker at all it is the
            // plain position.
            return position - FirstLinePosition(table, at);
    }
}

// Reads the whole table, changes one entry and writes everything back, so the other tabs and
// indents survive. Each case is the inverse of the one in RTC_GetParagraphSetting.
int RTC_SetParagraphSetting(HWND window, int kind, LONG value) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    TabTable table;
    if (!ReadTabTable(*s, table)) return -1;
    // Another kind changes no entry; the table is still written back.
    if (const int at = KindEntry(table, kind); at >= 0) {
        const int32_t width = LOWORD(ToEngine(*s, VXM_GETTEXTSIZE));
        TabEntry& entry = table.entries[at];
        switch (kind) {
            case SettingRightIndent:
                entry.positionUnits = width - value;
                break;
            case SettingFirstLine:
                // Only this marker moves. The left indent keeps its stored position, so its
                // relative value shifts: with markers at 200 and 500, setting the first line to
                // 300 makes the left indent read 200 instead of 300. A caller setting both should
                // set the first line before the left indent.
                entry.positionUnits = value;
                break;
            default:
                entry.positionUnits = FirstLinePosition(table, at) + value;
                break;
        }
    }
    // Reading gave a global handle, but writing passes a plain pointer to the header with its
    // entries directly behind it. The image has room for the full entry array; only the first
    // count entries are filled in.
    unsigned char image[sizeof(TabTableHeader) + sizeof table.entries];
    std::memcpy(image, &table.header, sizeof table.header);
    std::memcpy(image + sizeof table.header, table.entries, table.header.count * sizeof(TabEntry));
    return ToEngine(*s, VXM_SETTABLIST, 0, reinterpret_cast<LPARAM>(image)) ? 1 : -1;
}

COLORREF RTC_GetTextColor(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return 0;
    // Zeroed first, so the result is 0 if the engine fills nothing in.
    CharFormat format{};
    ToEngine(*s, VXM_GETSCREENCHARFORMAT, CaretFormat, reinterpret_cast<LPARAM>(&format));
    return format.color;
}

int RTC_SetTextColor(HWND window, COLORREF color) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    ToEngine(*s, VXM_SETCHARATTR, KeepStyle, static_cast<LPARAM>(color));
    return 1;
}

int RTC_IsBold(HWND window) { return StyleBit(window, StyleBold); }
int RTC_IsUnderline(HWND window) { return StyleBit(window, StyleUnderline); }
int RTC_IsItalic(HWND window) { return StyleBit(window, StyleItalic); }
int RTC_IsStrikeout(HWND window) { return StyleBit(window, StyleStrikeout); }
int RTC_IsSubscript(HWND window) { return StyleBit(window, StyleSubscript); }
int RTC_IsSuperscript(HWND window) { return StyleBit(window, StyleSuperscript); }

// Sends the six styles as one complete set. A zero argument leaves its bit out of the set, so a
// caller who wants to change one style has to pass the current state of the other five. The
// argument order differs from the bit order: subscript and superscript come before italic and
// strikeout.
int RTC_SetTextStyle(HWND window, int bold, int underline, int subscript, int superscript, int italic,
                     int strikeout) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    WPARAM bits = 0;
    if (bold) bits |= StyleBold;
    if (underline) bits |= StyleUnderline;
    if (italic) bits |= StyleItalic;
    if (strikeout) bits |= StyleStrikeout;
    if (subscript) bits |= StyleSubscript;
    if (superscript) bits |= StyleSuperscript;
    ToEngine(*s, VXM_SETCHARATTR, bits, KeepColor);
    return 1;
}

// The array runs left, right, top, bottom, while the engine pairs left with top and right with
// bottom, hence the crossed indexes. Without a control state the array is left as it was, so
// callers should fill it beforehand.
void RTC_GetMargins(HWND window, LONG margins[4]) {
    ControlState* s = RTC_GetState(window);
    if (!s) return;
    const LRESULT leftTop = ToEngine(*s, VXM_GETLTMARGINS);
    const LRESULT rightBottom = ToEngine(*s, VXM_GETRBMARGINS);
    margins[0] = LOWORD(leftTop);
    margins[1] = LOWORD(rightBottom);
    margins[2] = HIWORD(leftTop);
    margins[3] = HIWORD(rightBottom);
}

void RTC_SetMargins(HWND window, const LONG margins[4]) {
    ControlState* s = RTC_GetState(window);
    if (!s) return;
    const LRESULT minimum = ToEngine(*s, VXM_GETPRINTOFFSET);
    // The cast to 16 bits keeps the sign of the offset; LOWORD alone would turn -1 into 65535 and
    // push the margin far out.
    const LONG minLeft = static_cast<int16_t>(LOWORD(minimum));
    const LONG minTop = static_cast<int16_t>(HIWORD(minimum));
    // Left and top are raised to the print offset when they are smaller: an offset of 300 turns a
    // left margin of 200 into 300 and leaves 400 alone. Right and bottom go through unchanged.
    const LONG left = margins[0] < minLeft ? minLeft : margins[0];
    const LONG top = margins[2] < minTop ? minTop : margins[2];
    ToEngine(*s, VXM_SETLTMARGINS, 0, MAKELONG(left, top));
    ToEngine(*s, VXM_SETRBMARGINS, 0, MAKELONG(margins[1], margins[3]));
}

namespace {

constexpr char HyperlinkPointer[] = "HYPERLINK!";
constexpr WORD HyperlinkCursorId = 16;

// System cursors by their resource numbers (IDC_*).
struct PointerEntry {
    const char* name;
    WORD cursor;
};

constexpr WORD CursorArrow = 32512;
constexpr PointerEntry Pointers[] = {
    {"BEAM!", 32513},    {"IBEAM!", 32513},    {"HOURGLASS!", 32514}, {"CROSS!", 32515},
    {"UPARROW!", 32516}, {"SIZENWSE!", 32642}, {"SIZENESW!", 32643},  {"SIZEWE!", 32644},
    {"SIZENS!", 32645},  {"SIZE!", 32646},     {"NO!", 32648},        {"APPSTARTING!", 32650},
    {"HELP!", 32651},
};

}  // namespace

// Upper-cases the name in the caller's own buffer, so that buffer must be writable. This is also
// why the default name is a local array and not a string literal. Names are matched with their
// closing exclamation mark.
int RTC_SetPointer(HWND window, char* name) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    char fallback[] = "ARROW!";  // the default pointer
    if (!name) name = fallback;
    CharUpperA(name);
    HCURSOR cursor = nullptr;
    if (lstrcmpA(name, HyperlinkPointer) == 0) {
        // This pointer comes from the module's own resources; the others are system cursors, which
        // load with a null instance. Both kinds are shared, so nothing here destroys them.
        cursor = LoadCursorA(s->moduleInstance, MAKEINTRESOURCEA(HyperlinkCursorId));
    } else {
        WORD id = CursorArrow;  // also "ARROW!", "ICON!" and every unknown name
        for (const PointerEntry& entry : Pointers)
            if (lstrcmpA(name, entry.name) == 0) id = entry.cursor;
        cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
    }
    // The name is remembered so that RTC_InsertPicture can set the same pointer again after the
    // engine has inserted a picture.
    StateReplaceString(*s, s->pointerName, name);
    ToEngine(*s, VXM_SETMOUSECURSOR, reinterpret_cast<WPARAM>(cursor));
    return 1;
}

namespace {

constexpr int DialogOk = 1;
// VXM_SETCHARFORMAT masks after the font dialog: size, face and style, with the
// height in screen or printer pixels.
constexpr WPARAM ScreenFaceFormatMask = 0xF0;
constexpr WPARAM PrinterFaceFormatMask = 0xF1;

}  // namespace

void RTC_FontDialog(ControlState& s) {
    FontDialogParams params{};
    // This answer is used twice: it picks the message that fetches the format and, after the
    // dialog, the mask that applies it. Both must agree, or a height in printer pixels would be
    // applied as screen pixels.
    params.screenFace = static_cast<uint32_t>(ToEngine(s, VXM_ISFONTASREQUESTED, CaretFormat));
    ToEngine(s, params.screenFace ? VXM_GETSCREENCHARFORMAT : VXM_GETCHARFORMAT, CaretFormat,
             reinterpret_cast<LPARAM>(&params.format));
    params.screenFonts = static_cast<uint32_t>(ToEngine(s, VXM_GETSCREENFONTS));
    // The handle is copied out before the dialog because s may no longer be valid when it returns.
    // From there on only the state looked up again may be used.
    const HWND self = s.self;
    if (FontDialogBox(GetActiveWindow(), &params) != DialogOk) return;
    // The host may have destroyed the control while the dialog ran.
    ControlState* live = RTC_GetState(self);
    if (!live) return;
    ToEngine(*live, VXM_SETSCREENFONTS, params.screenFonts);
    // The icon bar is told too, so that it follows the same screen-font choice as the engine.
    if (live->iconBar) SendMessageA(live->iconBar, ICBM_SETSCREENFONTS, params.screenFonts, 0);
    ToEngine(*live, VXM_SETCHARFORMAT, params.screenFace ? ScreenFaceFormatMask : PrinterFaceFormatMask,
             reinterpret_cast<LPARAM>(&params.format));
}

// The dialog gets the engine window itself and no result is read back, so the control state is not
// touched again once it returns.
void RTC_ParagraphDialog(ControlState& s) {
    ParagraphDialogParams params{};
    params.engine = s.engine;
    ParagraphDialogBox(GetActiveWindow(), &params);
}

}  // namespace kvrtc::control
