/*
 * Checks both ways in which the engine can tell the caret's position: a notification to the parent
 * when no status window is set, and numbers drawn into the fields of one that is. The fixture
 * makes a real window, whose handle and field layout reach the engine through VXM_SETSTATUSWINDOW.
 * The test then reads the window's pixels back to learn which fields were drawn in.
 */
#include <doctest/doctest.h>

#include "base/gdi_objects.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/status_fields.h"
#include "support/linked_engine.h"
#include "support/screenshot.h"

using namespace kvrtc;
using kvrtc::test::LinkedEngine;

namespace {

// A white status window whose page, line and column fields stand side by side.
struct StatusWindow {
    StatusWindow() {
        hwnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 40, 300, 300, 30, nullptr, nullptr,
                               nullptr, nullptr);
        REQUIRE(hwnd);
        font.reset(CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New"));
        // Entries stand in field index order, not from left to right. Ten pixels lie between
        // neighbours (60 to 70, 120 to 130, 190 to 200).
        const RECT rects[StatusFieldCount] = {
            {0, 0, 60, 20}, {200, 0, 260, 20}, {130, 0, 190, 20}, {70, 0, 120, 20}};
        // The layout only borrows the font handle; the font member owns it and must outlive the
        // layout's use.
        for (size_t i = 0; i < StatusFieldCount; ++i) layout.fields[i] = {rects[i], 0, font.get()};
        // Paints the window now, so that no pending first paint wipes out numbers drawn later.
        UpdateWindow(hwnd);
    }
    ~StatusWindow() { DestroyWindow(hwnd); }
    // Takes the pixel in the bottom right corner as background, (59, 19) for the field {0, 0, 60,
    // 20}, and looks for one that differs. A number must therefore leave that corner free.
    bool Inked(const RECT& r) const {
        const kvrtc::test::WindowImage image = kvrtc::test::CaptureClient(hwnd);
        const COLORREF back = image.At(r.right - 1, r.bottom - 1);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (image.At(x, y) != back) return true;
        return false;
    }
    HWND hwnd = nullptr;
    UniqueFont font;
    StatusFieldLayout layout{};
};

}  // namespace

TEST_CASE("the status line draws page, line and column, or tells the parent") {
    LinkedEngine engine;
    SUBCASE("without a status window the parent hears of the position") {
        // Forgets what arrived so far, so that the check sees only what the next message causes.
        engine.Parent().Clear();
        engine.Send(VXM_SETSTATUSWINDOW, 0, 0);
        CHECK(engine.Parent().Received(VXN_STATUSPOS));
    }
    SUBCASE("each field shown draws its number; a hidden one stays untouched") {
        StatusWindow status;
        status.layout.fields[StatusLineField].hidden = 1;
        engine.Parent().Clear();
        engine.Send(VXM_SETSTATUSWINDOW, reinterpret_cast<WPARAM>(status.hwnd),
                    reinterpret_cast<LPARAM>(&status.layout));
        CHECK_FALSE(engine.Parent().Received(VXN_STATUSPOS));
        CHECK(status.Inked(status.layout.fields[StatusPageField].rect));
        CHECK(status.Inked(status.layout.fields[StatusColumnField].rect));
        CHECK_FALSE(status.Inked(status.layout.fields[StatusLineField].rect));
        CHECK_FALSE(status.Inked(status.layout.fields[StatusProgressField].rect));
        // Detaches the window while it and its font still exist: status is destroyed before
        // engine.
        engine.Send(VXM_SETSTATUSWINDOW, 0, 0);
    }
}
