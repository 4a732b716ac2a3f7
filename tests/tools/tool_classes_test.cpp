/*
 * Checks that loading the library registers its window classes with the expected settings, that
 * other modules can use them, and that they are gone once it is unloaded. A single table of names
 * and styles serves both halves of the test.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/button_group.h>
#include <kvrtc/icon_bar.h>
#include <kvrtc/ruler.h>
#include <kvrtc/status_bar.h>
#include <kvrtc/tab_bar.h>

#include <string>

#include "support/library.h"

using kvrtc::test::LoadedLibrary;

TEST_CASE("the tool-window classes are global, keep a pointer in their slot and go with the library") {
    struct Case {
        const char* name;
        UINT style;
    };
    const Case classes[] = {{RULER_CLASS, CS_GLOBALCLASS | CS_DBLCLKS},
                            {STATUS_CLASS, CS_GLOBALCLASS},
                            {BUTTON3_CLASS, CS_GLOBALCLASS},
                            {TAB_BAR_CLASS, CS_GLOBALCLASS},
                            {ICON_BAR_CLASS, CS_GLOBALCLASS | CS_DBLCLKS}};
    {
        // Lives only to the end of this block; the second loop depends on the library having been
        // released by then.
        LoadedLibrary library;
        REQUIRE(library);
        for (const Case& c : classes) {
            const std::string label = c.name;
            CAPTURE(label);
            WNDCLASSEXA info{};
            info.cbSize = sizeof info;
            REQUIRE(GetClassInfoExA(library.Handle(), c.name, &info));
            CHECK(info.style == c.style);
            // Room for exactly one pointer per window: 8 bytes in a 64-bit process, 4 in a 32-bit
            // one.
            CHECK(info.cbWndExtra == static_cast<int>(sizeof(LONG_PTR)));
            CHECK(info.cbClsExtra == 0);
            CHECK(info.hbrBackground == GetStockObject(LTGRAY_BRUSH));
            CHECK(info.hCursor != nullptr);
            // Another module of the process can create one.
            const HWND window = CreateWindowExA(0, c.name, "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                                                GetModuleHandleA(nullptr), nullptr);
            CHECK(window != nullptr);
            // Windows does not unregister a class while a window of it exists, so a window left
            // open here would spoil the check after unloading.
            DestroyWindow(window);
        }
    }
    for (const Case& c : classes) {
        const std::string label = c.name;
        CAPTURE(label);
        WNDCLASSEXA info{};
        info.cbSize = sizeof info;
        // The test's own module could see these global classes while they were registered, so a
        // failed lookup means they no longer exist.
        CHECK_FALSE(GetClassInfoExA(GetModuleHandleA(nullptr), c.name, &info));
    }
}
