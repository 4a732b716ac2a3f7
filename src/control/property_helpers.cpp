/*
 * Reads and changes the properties of a live control, each through one function with a set flag: 0
 * fills the caller's value, anything else applies it. Each property function looks up the control
 * state from the window and answers NoControl without it, except the undo depth, which answers 0.
 * Depending on the property, the value lives in the engine window, in the control state, or in
 * whether a child tool window exists. PropHelperById maps property numbers to many of the same
 * functions, so both ways of access behave alike.
 */
#include "control/property_helpers.h"

#include <kvrtc/engine_messages.h>
#include <kvrtc/engine_styles.h>
#include <kvrtc/icon_bar.h>
#include <kvrtc/ruler.h>
#include <kvrtc/tab_bar.h>

#include <cstddef>
#include <cstring>
#include <iterator>

#include "base/global_block.h"
#include "control/command_helpers.h"
#include "control/control_window.h"
#include "kvrpe70/kvrpe70.h"

namespace kvrtc::control {

namespace {

constexpr int NoControl = -1;

// Properties that live in the engine: a getter and a setter message.
template <UINT Get, UINT Set>
int EngineProp(HWND window, LONG* value, int set) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    // The engine is the store for these values: the setter takes the value in wParam, and the
    // getter's answer is the value itself.
    if (set)
        ToEngine(*s, Set, static_cast<WPARAM>(*value));
    else
        *value = static_cast<LONG>(ToEngine(*s, Get));
    return 0;
}

// Text of at most PropTextSize - 1 characters into a get buffer.
void CopyOut(char* buffer, const char* text) { lstrcpynA(buffer, text ? text : "", PropTextSize); }

}  // namespace

// Turns a host colour into a COLORREF. The flag bits are tested in this order, so bit 30 wins over
// the others. Bit 27 takes a system colour index from the low 4 bits: 0x08000005 gives
// GetSysColor(5). Without a flag the low 24 bits are the colour and the top byte is dropped.
COLORREF RTC_TranslateColor(LONG hostColor) {
    const auto bits = static_cast<uint32_t>(hostColor);
    if (bits & (1u << 30)) return GetSysColor(COLOR_WINDOW);
    if (bits & (1u << 25)) return GetSysColor(COLOR_WINDOWTEXT);
    if (bits & (1u << 28)) return GetSysColor(COLOR_APPWORKSPACE);
    if (bits & (1u << 26)) return GetSysColor(COLOR_BTNFACE);
    if (bits & (1u << 27)) return GetSysColor(static_cast<int>(bits & 15));
    return bits & 0xFFFFFF;
}

int RTC_PropBackColor(HWND window, LONG* value, int set) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    if (!set) {
        *value = static_cast<LONG>(s->backColor);
        return 0;
    }
    if (s->backBrush) DeleteObject(s->backBrush);
    s->backColor = static_cast<COLORREF>(*value);
    s->backBrush = CreateSolidBrush(s->backColor);
    InvalidateRect(s->engine, nullptr, TRUE);
    // Header and footer are windows of their own, so invalidating the engine does not repaint
    // them.
    if (ToEngine(*s, VXM_ISSPLITACTIVE)) {
        const Panes panes = EnginePanes(*s);
        if (panes.header) InvalidateRect(panes.header, nullptr, TRUE);
        if (panes.footer) InvalidateRect(panes.footer, nullptr, TRUE);
    }
    UpdateWindow(s->engine);
    return 0;
}

int RTC_PropHeaderFooter(HWND window, LONG* value, int set) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    // Whether a control has header and footer is fixed when it is created.
    if (!set) *value = EnginePanes(*s).header ? 1 : 0;
    return 0;
}

namespace {

// Rebuilds the complete style from the state's flags instead of changing single bits, so a bit
// that is not listed here is lost. SWP_FRAMECHANGED is needed because Windows keeps the old frame
// until then; the other flags leave size, position, order and activation alone.
void RestyleEngine(const ControlState& s) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | VXS_UNDO | VXS_INPUTEVENTS;
    if (s.hScrollBar) style |= WS_HSCROLL;
    if (s.vScrollBar) style |= WS_VSCROLL;
    if (s.headerFooter) style |= VXS_PANEOWNER;
    SetWindowLongPtrA(s.engine, GWL_STYLE, static_cast<LONG_PTR>(style));
    SetWindowPos(s.engine, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// One body for both bars, with the member pointer picking the flag. The flag is stored first
// because RestyleEngine reads it from the state.
int ScrollBarProp(HWND window, LONG* value, int set, bool ControlState::*flag) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    if (!set) {
        *value = (s->*flag) ? 1 : 0;
        return 0;
    }
    s->*flag = *value != 0;
    RestyleEngine(*s);
    return 0;
}

}  // namespace

int RTC_PropHScrollBar(HWND window, LONG* value, int set) {
    return ScrollBarProp(window, value, set, &ControlState::hScrollBar);
}

int RTC_PropVScrollBar(HWND window, LONG* value, int set) {
    return ScrollBarProp(window, value, set, &ControlState::vScrollBar);
}

int RTC_PropInputFieldBackColor(HWND window, LONG* value, int set) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    if (!set) {
        *value = static_cast<LONG>(ToEngine(*s, VXM_GETIFBACKCOLOR));
        return 0;
    }
    // The colour travels in lParam, unlike the values EngineProp sends. Setting it also turns the
    // display of input fields on.
    ToEngine(*s, VXM_SETIFBACKCOLOR, 0, *value);
    ToEngine(*s, VXM_SETSHOWFIELDS, 1);
    return 0;
}

int RTC_PropInputFieldsVisible(HWND window, LONG* value, int set) {
    return EngineProp<VXM_GETSHOWFIELDS, VXM_SETSHOWFIELDS>(window, value, set);
}

int RTC_PropInputFieldNamesVisible(HWND window, LONG* value, int set) {
    return EngineProp<VXM_GETSHOWFIELDNAMES, VXM_SETSHOWFIELDNAMES>(window, value, set);
}

int RTC_PropModified(HWND window, LONG* value, int set) {
    return EngineProp<VXM_GETMODIFY, VXM_SETMODIFY>(window, value, set);
}

int RTC_PropPictureFrame(HWND window, LONG* value, int set) {
    return EngineProp<VXM_GETPICTFRAME, VXM_SETPICTFRAME>(window, value, set);
}

int RTC_PropReturnsVisible(HWND window, LONG* value, int set) {
    return EngineProp<VXM_GETSHOWRETURNS, VXM_SETSHOWRETURNS>(window, value, set);
}

int RTC_PropSpacesVisible(HWND window, LONG* value, int set) {
    return EngineProp<VXM_GETSHOWSPACES, VXM_SETSHOWSPACES>(window, value, set);
}

int RTC_PropTabsVisible(HWND window, LONG* value, int set) {
    return EngineProp<VXM_GETSHOWTABS, VXM_SETSHOWTABS>(window, value, set);
}

int RTC_PropWordWrap(HWND window, LONG* value, int set) {
    return EngineProp<VXM_GETWORDWRAP, VXM_SETWORDWRAP>(window, value, set);
}

int RTC_PropPopMenu(HWND window, LONG* value, int set) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    if (set)
        s->popMenu = *value != 0;
    else
        *value = s->popMenu ? 1 : 0;
    return 0;
}

int RTC_PropDisplayOnly(HWND window, LONG* value, int set) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    if (!set) {
        *value = s->displayOnly ? 1 : 0;
        return 0;
    }
    ToEngine(*s, VXM_SETDISPLAYONLY, static_cast<WPARAM>(*value));
    // The state is fetched again because the control may have gone while the engine handled the
    // message.
    if ((s = RTC_GetState(window)) != nullptr) s->displayOnly = *value != 0;
    return 0;
}

int RTC_PropUndoDepth(HWND window, LONG* value, int set) {
    ControlState* s = RTC_GetState(window);
    if (!s) return 0;
    return EngineProp<VXM_GETUNDOLIMIT, VXM_SETUNDOLIMIT>(window, value, set);
}

int RTC_PropUnit(HWND window, LONG* value, int set) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    if (!set) {
        *value = static_cast<LONG>(ToEngine(*s, VXM_GETUNIT));
        return 0;
    }
    // The engine keeps the unit and answers the reads; the tab bar, the ruler and an embedding
    // report are told as well. A bar created later asks the engine for the unit, in ToolStyle or
    // ShowCaretTabs.
    ToEngine(*s, VXM_SETUNIT, static_cast<WPARAM>(*value));
    if (s->tabBar) SendMessageA(s->tabBar, TABBM_SETUNIT, static_cast<WPARAM>(*value), 0);
    if (s->ruler) SendMessageA(s->ruler, RULM_SETUNIT, static_cast<WPARAM>(*value), 0);
    if (s->embedded) HostRpSetUnit(window, static_cast<int>(*value));
    return 0;
}

namespace {

struct ToolBarKind {
    HWND ControlState::*slot;
    const char* className;
    int id;
};

DWORD ToolStyle(const ControlState& s, const ToolBarKind& kind) {
    if (kind.id == RTC_ID_RULER)
        // The ruler counts centimetres above its inch style bit.
        return RulerStyle(static_cast<int>(ToEngine(s, VXM_GETUNIT)));
    if (kind.id == RTC_ID_ICONBAR) return WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    return WS_CHILD | WS_VISIBLE;
}

void ShowCaretTabs(const ControlState& s) {
    SendMessageA(s.tabBar, TABBM_SETUNIT, static_cast<WPARAM>(ToEngine(s, VXM_GETUNIT)), 0);
    HGLOBAL block = nullptr;
    ToEngine(s, VXM_GETTABLIST, 0, reinterpret_cast<LPARAM>(&block));
    // table holds the block the engine hands out. lock is declared after it and so is destroyed
    // first, which ends the lock before the block is let go.
    UniqueGlobal table(block);
    GlobalBlockLock lock(table.get());
    if (lock) SendMessageA(s.tabBar, TABBM_SETTABS, 1, reinterpret_cast<LPARAM>(lock.Data()));
}

// A bar counts as shown when its window exists, so there is no separate flag. Setting 1 with the
// bar present, or 0 without it, changes nothing.
int ToolBarProp(HWND window, LONG* value, int set, const ToolBarKind& kind) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    HWND& tool = s->*kind.slot;
    if (!set) {
        *value = tool ? 1 : 0;
        return 0;
    }
    if (*value == 0 && tool) {
        // The slot is cleared before DestroyWindow, whose messages may reach code that looks at
        // it; that code then sees no bar.
        HWND gone = tool;
        tool = nullptr;
        DestroyWindow(gone);
        RTC_Layout(window, *s);
    } else if (*value != 0 && !tool) {
        // Created with no size, as RTC_Layout places it. If creation fails the slot stays null and
        // the next get reads 0, though this call still answers 0.
        tool =
            CreateWindowExA(0, kind.className, "", ToolStyle(*s, kind), 0, 0, 0, 0, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kind.id)), s->hostInstance, nullptr);
        if (tool && kind.id == RTC_ID_TABBAR) ShowCaretTabs(*s);
        if (tool && kind.id == RTC_ID_ICONBAR) ShowCaretFormat(*s);
        RTC_Layout(window, *s);
    }
    return 0;
}

constexpr ToolBarKind RulerKind{&ControlState::ruler, RULER_CLASS, RTC_ID_RULER};
constexpr ToolBarKind TabBarKind{&ControlState::tabBar, TAB_BAR_CLASS, RTC_ID_TABBAR};
constexpr ToolBarKind IconBarKind{&ControlState::iconBar, ICON_BAR_CLASS, RTC_ID_ICONBAR};

}  // namespace

int RTC_PropRulerBar(HWND window, LONG* value, int set) { return ToolBarProp(window, value, set, RulerKind); }
int RTC_PropTabBar(HWND window, LONG* value, int set) { return ToolBarProp(window, value, set, TabBarKind); }
int RTC_PropToolBar(HWND window, LONG* value, int set) {
    return ToolBarProp(window, value, set, IconBarKind);
}

int RTC_PropDocumentName(HWND window, char* value, int set) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    // RTC_PrintShortcut prints a control that is not embedded under this name; with none set, the
    // job takes its title from the module's strings.
    if (set)
        StateReplaceString(*s, s->printSpec.documentName, value);
    else
        CopyOut(value, s->printSpec.documentName);
    return 0;
}

int RTC_PropPointer(HWND window, char* value, int set) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    if (!set) {
        CopyOut(value, s->pointerName);
        return 0;
    }
    StateReplaceString(*s, s->pointerName, value);
    RTC_SetPointer(window, s->pointerName);
    return 0;
}

namespace {

// Where each side's margin lives in the print specification, by side number.
constexpr size_t NoSide = 0;
// Entry 0 only fills the place, since sides count from 1. Its 0 would be a real offset, the start
// of the block, so RTC_PropMargin must reject side 0 before indexing.
constexpr size_t MarginOffsets[] = {
    NoSide, offsetof(ControlPrintSpec, marginRight), offsetof(ControlPrintSpec, marginLeft),
    offsetof(ControlPrintSpec, marginTop), offsetof(ControlPrintSpec, marginBottom)};

// Holds helpers with a LONG value alone: text properties differ in signature, and margins need a
// side as well.
struct PropertyById {
    UINT id;
    PropHelper helper;
};
constexpr PropertyById PropertiesById[] = {
    {RTCP_WORDWRAP, RTC_PropWordWrap},
    {RTCP_RETURNSVISIBLE, RTC_PropReturnsVisible},
    {RTCP_SPACESVISIBLE, RTC_PropSpacesVisible},
    {RTCP_TABSVISIBLE, RTC_PropTabsVisible},
    {RTCP_HEADERFOOTER, RTC_PropHeaderFooter},
    {RTCP_INPUTFIELDSVISIBLE, RTC_PropInputFieldsVisible},
    {RTCP_PICTUREFRAME, RTC_PropPictureFrame},
    {RTCP_INPUTFIELDNAMESVISIBLE, RTC_PropInputFieldNamesVisible},
    {RTCP_POPMENU, RTC_PropPopMenu},
    {RTCP_UNIT, RTC_PropUnit},
    {RTCP_BACKCOLOR, RTC_PropBackColor},
    {RTCP_INPUTFIELDBACKCOLOR, RTC_PropInputFieldBackColor},
    {RTCP_TABBAR, RTC_PropTabBar},
    {RTCP_RULERBAR, RTC_PropRulerBar},
    {RTCP_TOOLBAR, RTC_PropToolBar},
    {RTCP_DISPLAYONLY, RTC_PropDisplayOnly},
};

}  // namespace

// Stores or reads the setting without telling the engine; a print job passes margins on through
// RTC_SetMargins. A side outside 1 to 4 answers 0 and leaves value alone.
int RTC_PropMargin(HWND window, LONG* value, int16_t side, int set) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    if (side < 1 || side >= static_cast<int16_t>(std::size(MarginOffsets))) return 0;
    // The print specification is packed: its fields are copied, never pointed at.
    auto* field = reinterpret_cast<unsigned char*>(&s->printSpec) + MarginOffsets[side];
    int32_t margin = 0;
    if (set) {
        margin = *value;
        std::memcpy(field, &margin, sizeof margin);
    } else {
        std::memcpy(&margin, field, sizeof margin);
        *value = margin;
    }
    return 0;
}

// An id without an entry gives null, which the caller must test before calling. The scroll bars,
// the modified flag and the undo depth have no entry.
PropHelper PropHelperById(UINT id) {
    for (const PropertyById& property : PropertiesById)
        if (property.id == id) return property.helper;
    return nullptr;
}

}  // namespace kvrtc::control
