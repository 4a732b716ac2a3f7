/*
 * Resizes a form-mode window by comparing the extent of its text with its present size in the
 * parent's coordinates. Width and height follow the same path: check the mode, read the placement,
 * then either move the window or, when the parent has no more room, send the parent a scroll
 * message and leave the size alone.
 */
#include "layout/form_window_fit.h"

#include <windows.h>

#include <algorithm>

#include "kvrtc/engine_messages.h"
#include "layout/caret_position.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc {

namespace {

// Room right of the widest line, for the caret after its last character.
constexpr int CaretRoom = 5;

struct Placement {
    HWND parent = nullptr;
    RECT window{};  // in the parent's client coordinates
    RECT client{};  // the window's own client area
    RECT parentClient{};
};

// False for a window without a parent, which is then left as it is.
bool PlacementOf(HWND hwnd, Placement& p) {
    p.parent = GetParent(hwnd);
    if (!p.parent || !GetWindowRect(hwnd, &p.window) || !GetClientRect(hwnd, &p.client) ||
        !GetClientRect(p.parent, &p.parentClient))
        return false;
    // GetWindowRect answers in screen coordinates; the rectangle is mapped as its two corner
    // points.
    MapWindowPoints(nullptr, p.parent, reinterpret_cast<POINT*>(&p.window), 2);
    return true;
}

int32_t TextHeight(Engine& e) {
    LineRef first;
    if (auto last = LockLine(e, LastLineRef)) first = last->Next();
    int32_t height = 0;
    for (LineWalker walk(e, first); walk; walk.Next())
        if (LineIsShown(e.rec, *walk)) height += walk->Height();
    return height;
}

}  // namespace

bool FormFitsWidth(const EngineRecord& rec) {
    return rec.States.Has(State::FormMode) && rec.Views.Has(View::AutoWidth);
}

bool FormFitsHeight(const EngineRecord& rec) {
    return rec.States.Has(State::FormMode) && rec.Modes.Has(Mode::AutoGrow);
}

void FieldEditAutoWidth(Engine& e) {
    if (!FormFitsWidth(e.rec)) return;
    Placement p;
    if (!PlacementOf(e.hwnd, p)) return;
    if (p.window.right >= p.parentClient.right) {
        SendMessageA(p.parent, WM_HSCROLL, SB_LINERIGHT, 0);
        return;
    }
    // Everything around the text area stays: borders and the viewport's origin.
    const int around = (p.window.right - p.window.left) - e.rec.TextRect.right;
    // A window 120 wide with a text area ending at 110 has 10 around it, so a widest line of 200
    // asks for 215, cut to what the parent has right of the window's left edge.
    const int width =
        std::min<int>(around + LayoutWidestLine(e) + CaretRoom, p.parentClient.right - p.window.left);
    if (width == p.window.right - p.window.left) return;
    MoveWindow(e.hwnd, p.window.left, p.window.top, width, p.window.bottom - p.window.top, TRUE);
    UpdateWindow(p.parent);
}

void FieldEditAutoHeight(Engine& e) {
    if (!FormFitsHeight(e.rec)) return;
    Placement p;
    if (!PlacementOf(e.hwnd, p)) return;
    const int around = (p.window.bottom - p.window.top) - e.rec.TextRect.bottom;
    const int height = around + TextHeight(e);
    if (height == p.window.bottom - p.window.top) return;
    // With top 250, height 80 and a parent ending at 300, 30 do not fit, and the parent is sent
    // -30.
    const int overflow = p.window.top + height - p.parentClient.bottom;
    if (overflow > 0) {
        // The parent moves its contents up by what no longer fits.
        SendMessageA(p.parent, VXM_SCROLLLINES, static_cast<WPARAM>(-overflow), 0);
        return;
    }
    MoveWindow(e.hwnd, p.window.left, p.window.top, p.window.right - p.window.left, height, TRUE);
}

}  // namespace kvrtc
