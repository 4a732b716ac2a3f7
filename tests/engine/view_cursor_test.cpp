/*
 * Checks which cursor a shown view leaves in its window class when WM_SETCURSOR reaches it. Each
 * probe moves the real mouse pointer, sends the message synchronously and reads GCLP_HCURSOR back,
 * so the answer is class state that lasts from one probe to the next. The test switches modes and
 * view flags directly in the engine record and clears them again before the next case.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include "kvrtc/engine_messages.h"
#include "state/engine_record.h"
#include "support/painted_view.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

HCURSOR ClassCursor(HWND window) { return reinterpret_cast<HCURSOR>(GetClassLongPtrA(window, GCLP_HCURSOR)); }

// Asks the window for its cursor with the mouse over a point of its client area.
HCURSOR CursorAt(HWND window, int x, int y) {
    // SetCursorPos takes screen coordinates, so the client point is converted first.
    POINT point{x, y};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
    SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ClassCursor(window);
}

}  // namespace

TEST_CASE("the class cursor follows the user cursor, display-only mode and the object frame") {
    PaintedView view{200, 100};
    view.Line("text", {Text(4)});
    view.Show();
    HWND window = view.Handle();
    const HCURSOR original = ClassCursor(window);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);

    CHECK(CursorAt(window, 20, 20) == arrow);
    // The reply is the cursor being replaced, here still the default arrow.
    CHECK(reinterpret_cast<HCURSOR>(view.Send(VXM_SETMOUSECURSOR, reinterpret_cast<WPARAM>(cross))) == arrow);
    CHECK(CursorAt(window, 20, 20) == cross);

    EngineRecord& rec = view.Rec();
    rec.Modes.Set(Mode::DisplayOnly);
    CHECK(CursorAt(window, 20, 20) == arrow);
    rec.Modes.Clear(Mode::DisplayOnly);

    // Over a frame's corner handle the cursor shows the way it drags.
    rec.Views.Set(View::ObjectFrame);
    rec.FrameZone = 8;
    // The test asks only for a cursor unlike the other two, not for a particular shape.
    const HCURSOR handle = CursorAt(window, 20, 20);
    CHECK(handle != cross);
    CHECK(handle != arrow);
    rec.FrameZone = 0;
    rec.Views.Clear(View::ObjectFrame);
    CHECK(CursorAt(window, 20, 20) == cross);

    // Another hit-test code leaves the class cursor alone.
    SetClassLongPtrA(window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(original));
    SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTBORDER, WM_MOUSEMOVE));
    CHECK(ClassCursor(window) == original);
}
