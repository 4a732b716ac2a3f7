// The control's field commands over a real engine: locating the first and the last field
// starts from the document's ends, wherever the caret stood.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>

#include <iterator>
#include <string>
#include <vector>

#include "control/hosted_control.h"

using namespace kvrtc::test;

TEST_CASE("the first and last field commands find the outermost fields from anywhere") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    HostObject* object = script.Object(control.Handle());
    // " x first x middle x last y", each field one marker byte.
    for (const char* name : {"first", "middle", "last"}) {
        script.Call("rtcReplaceText", object, {ScriptArg::Text(" x ")});
        REQUIRE(script.Call("rtcInputFieldInsert", object, {ScriptArg::Text(name)}).value.value == 1);
    }
    script.Call("rtcReplaceText", object, {ScriptArg::Text(" y")});

    // Positions of the locate command: 0 the first field, 1 the last.
    const auto locateFrom = [&](int position) {
        // After the middle field: a search from here would find a neighbour.
        SendMessageA(control.Engine(), VXM_SETCARETPOS, 8, 0);
        return script.Call("rtcInputFieldLocate", object, {ScriptArg::Int(position)}).Text();
    };
    CHECK(locateFrom(0) == "first");
    CHECK(locateFrom(1) == "last");
}

TEST_CASE("the first field command finds a field at the very start, even one occurring again") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    HostObject* object = script.Object(control.Handle());
    // "lead x lead x other", each field one marker byte.
    for (const char* name : {"lead", "lead", "other"}) {
        REQUIRE(script.Call("rtcInputFieldInsert", object, {ScriptArg::Text(name)}).value.value == 1);
        script.Call("rtcReplaceText", object, {ScriptArg::Text(" x ")});
    }
    for (const WPARAM column : {0, 3, 8}) {
        CAPTURE(column);
        SendMessageA(control.Engine(), VXM_SETCARETPOS, column, 0);
        CHECK(script.Call("rtcInputFieldLocate", object, {ScriptArg::Int(0)}).Text() == "lead");
        CHECK(SendMessageA(control.Engine(), VXM_GETCARETRUNTYPE, 0, 0) >= 10);
        const auto* at =
            reinterpret_cast<const uint32_t*>(SendMessageA(control.Engine(), VXM_GETCARETPOS, 0, 0));
        REQUIRE(at);
        CHECK(at[0] == 0);
        CHECK(at[1] == 0);
    }
}

TEST_CASE("deleting fields by name removes every occurrence, wherever the caret stands") {
    struct Case {
        std::vector<const char*> names;  // each field one marker byte, followed by " x "
        WPARAM column;
        const char* before;
        const char* after;
    };
    const char* const five = "{KEEP} x {GONE} x {GONE} x {GONE} x {KEEP} x ";
    const char* const fiveAfter = "{KEEP} x  x  x  x {KEEP} x ";
    const char* const names[] = {"keep", "gone", "gone", "gone", "keep"};
    const std::vector<const char*> fields(std::begin(names), std::end(names));
    const Case cases[] = {
        // On the first field, on the second "gone", on the last, just after it, at the end.
        {fields, 0, five, fiveAfter},
        {fields, 8, five, fiveAfter},
        {fields, 12, five, fiveAfter},
        {fields, 13, five, fiveAfter},
        {fields, 20, five, fiveAfter},
        // The only occurrence, with the caret on it.
        {{"keep", "gone", "keep"}, 4, "{KEEP} x {GONE} x {KEEP} x ", "{KEEP} x  x {KEEP} x "},
    };
    for (const Case& c : cases) {
        CAPTURE(c.before);
        CAPTURE(c.column);
        HostedControl control;
        REQUIRE(control);
        Script script;
        HostObject* object = script.Object(control.Handle());
        for (const char* name : c.names) {
            REQUIRE(script.Call("rtcInputFieldInsert", object, {ScriptArg::Text(name)}).value.value == 1);
            script.Call("rtcReplaceText", object, {ScriptArg::Text(" x ")});
        }
        const auto text = [&] {
            char buffer[128] = {};
            SendMessageA(control.Engine(), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
            return std::string(buffer);
        };
        REQUIRE(text() == c.before);

        SendMessageA(control.Engine(), VXM_SETCARETPOS, c.column, 0);
        char name[] = "gone";
        control.Send(RTCM_DELETEFIELDBYNAME, 0, reinterpret_cast<LPARAM>(name));
        CHECK(text() == c.after);
    }
}

namespace {

// The body and the two panes, with the paints each received.
HWND watched[3];
WNDPROC original[3];
int paints[3];

LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (int i = 0; i < 3; ++i) {
        if (window != watched[i]) continue;
        if (message == WM_PAINT) ++paints[i];
        return CallWindowProcA(original[i], window, message, wParam, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST_CASE("a field inserted repaints the pane that takes editing, and only that one") {
    for (int pane : {0, 1, 2}) {  // body, header, footer
        CAPTURE(pane);
        ControlCreateParams params = PlainParams();
        params.headerFooter = 1;
        HostedControl control(params);
        REQUIRE(control);
        control.Send(RTCM_SHOWHEADERFOOTER, 1);
        HWND panes[2] = {};
        SendMessageA(control.Engine(), VXM_GETPANES, 0, reinterpret_cast<LPARAM>(panes));
        REQUIRE(panes[0]);
        REQUIRE(panes[1]);
        watched[0] = control.Engine();
        watched[1] = panes[0];
        watched[2] = panes[1];
        SendMessageA(control.Engine(), VXM_SETSPLITMODE, static_cast<WPARAM>(pane), 0);
        for (int i = 0; i < 3; ++i) {
            UpdateWindow(watched[i]);
            original[i] = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(watched[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountPaints)));
            paints[i] = 0;
        }
        control.Send(RTCM_INSERTFIELD, 0, reinterpret_cast<LPARAM>("city"));
        for (int i = 0; i < 3; ++i) {
            CAPTURE(i);
            CHECK((paints[i] > 0) == (i == pane));
            SetWindowLongPtrA(watched[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original[i]));
        }
    }
}
