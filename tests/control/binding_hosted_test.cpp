// Data binding reached through a hosted control: the report protocol, the control's
// messages and the script export, over the stand-in report.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>

#include <cstdint>

#include "control/hosted_control.h"
#include "kvrpe70/kvrpe70.h"
#include "kvvm70/kvvm70.h"

using namespace kvrtc::test;

namespace {

ControlCreateParams Embedded() {
    ControlCreateParams params = PlainParams();
    params.embedded = 1;
    params.columnList = RpColumnList();
    return params;
}

LRESULT CALLBACK RowpanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == RTCM_RPT_GETROWCOUNT) return HostRpWndProc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LONG LastRowEvent() {
    for (int i = RpEventCount() - 1; i >= 0; --i) {
        RpEvent event{};
        RpGetEvent(i, &event);
        if (event.id == RTCN_RPT_ROWFOCUSCHANGED) return event.args[0];
    }
    return -100;
}

}  // namespace

TEST_CASE("the report moves an embedded control to any of its rows, the last included") {
    RpReset();
    RpAddColumn("name", 1);
    for (int i = 0; i < 4; ++i) RpAddRow();
    HostedControl control(Embedded());
    REQUIRE(control);
    CHECK(control.Send(RTCM_BUILDFIELDSFROMDATA) == 1);
    CHECK(control.Send(RTCM_RPT_GETROW) == 1);
    CHECK(control.Send(RTCM_RPT_SETROW, 0, 4) == 1);
    CHECK(control.Send(RTCM_RPT_GETROW) == 4);
    CHECK(LastRowEvent() == 4);
    CHECK(control.Send(RTCM_RPT_SETROW, 0, 5) == -1);
    CHECK(control.Send(RTCM_RPT_GETROW) == 4);

    CHECK(control.Send(RTCM_RPT_NEWROW, 0, 2) == 2);
    CHECK(control.Send(RTCM_RPT_GETROWCOUNT) == 5);
    CHECK(control.Send(RTCM_RPT_GETROW) == 2);

    control.Send(RTCM_RPT_RESET);
    CHECK(control.Send(RTCM_RPT_GETROW) == 0);
    CHECK(LastRowEvent() == 0);
    CHECK(control.Send(RTCM_RPT_HASTESTEDCOLUMN) == 1);
}

TEST_CASE("a script shares a rowpanel's rows with a standalone control") {
    RpReset();
    RpAddColumn("city", 1);
    RpAddRow();
    RpAddRow();
    HostedControl control;
    REQUIRE(control);
    WNDCLASSA wc{};
    wc.lpfnWndProc = RowpanelProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KVHostedRowpanel";
    RegisterClassA(&wc);
    HWND rowpanel =
        CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    REQUIRE(rowpanel);
    Script script;
    ScriptArg panel{ScriptArg::Kind::Object};
    panel.object = script.Object(rowpanel);
    HostObject* self = script.Object(control.Handle());
    // An object with no rowpanel window behind it shares nothing.
    CHECK(static_cast<int16_t>(script.Call("rtcrpShareData", self, {panel}).Raw()) == -1);
    HostScriptObjectSetInner(panel.object, rowpanel);
    CHECK(static_cast<int16_t>(script.Call("rtcrpShareData", self, {panel}).Raw()) == 1);
    CHECK(control.Send(RTCM_GETROW) == 1);
    CHECK(control.Send(RTCM_SCROLLTOROW, 0, 2) == 1);
    CHECK(control.Send(RTCM_GETROW) == 2);
    // A row beyond the last shows the last.
    CHECK(control.Send(RTCM_SCROLLTOROW, 0, 9) == 1);
    CHECK(control.Send(RTCM_GETROW) == 2);
    DestroyWindow(rowpanel);
}

TEST_CASE("a letter's fields show the shared rows one by one, as the sample host's form letter does") {
    RpReset();
    const int name = RpAddColumn("name", 1);
    const int city = RpAddColumn("city", 1);
    const int first = RpAddRow(), second = RpAddRow();
    RpSetText(first, name, "Ms Okafor");
    RpSetText(first, city, "Port Ellis");
    RpSetText(second, name, "Mr Brandt");
    RpSetText(second, city, "Kessel Bay");
    HostedControl control;
    REQUIRE(control);
    Script script;
    HostObject* self = script.Object(control.Handle());
    REQUIRE(script
                .Call("rtcPasteRTF", self,
                      {ScriptArg::Text("{\\rtf1 Dear {\\field{\\*\\fldinst NAME}{\\fldrslt you}} of "
                                       "{\\field{\\*\\fldinst CITY}{\\fldrslt here}}.}")})
                .Raw() > 0);
    WNDCLASSA wc{};
    wc.lpfnWndProc = RowpanelProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KVLetterRowpanel";
    RegisterClassA(&wc);
    HWND rowpanel =
        CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ScriptArg panel{ScriptArg::Kind::Object};
    panel.object = script.Object(rowpanel);
    HostScriptObjectSetInner(panel.object, rowpanel);
    REQUIRE(static_cast<int16_t>(script.Call("rtcrpShareData", self, {panel}).Raw()) == 1);
    auto data = [&](const char* field) {
        return script.Call("rtcInputFieldGetData", self, {ScriptArg::Text(field)}).Text();
    };
    CHECK(data("name") == "Ms Okafor");
    CHECK(data("city") == "Port Ellis");
    CHECK(script.Call("rtcScrollNextRow", self).Raw() == 2);
    CHECK(data("name") == "Mr Brandt");
    CHECK(data("city") == "Kessel Bay");
    DestroyWindow(rowpanel);
}

TEST_CASE("a coloured display text colours a field at the very start and each later occurrence") {
    RpReset();
    RpAddColumn("name", 1);
    RpSetText(RpAddRow(), 1, "Ms Okafor");
    HostedControl control(Embedded());
    REQUIRE(control);
    Script script;
    HostObject* self = script.Object(control.Handle());
    REQUIRE(
        script
            .Call("rtcPasteRTF", self,
                  {ScriptArg::Text("{\\rtf1 {\\field{\\*\\fldinst NAME}{\\fldrslt a}}, {\\field{\\*\\fldinst "
                                   "NAME}{\\fldrslt b}}{\\field{\\*\\fldinst NAME}{\\fldrslt c}}.}")})
            .Raw() > 0);
    constexpr COLORREF red = RGB(255, 0, 0);
    RpSetDisplayColor(red);
    CHECK(control.Send(RTCM_BUILDFIELDSFROMDATA) == 1);
    RpSetDisplayColor(0);
    HWND engine = control.Engine();
    const auto colorAt = [engine](WPARAM column) {
        SendMessageA(engine, VXM_SETCARETPOS, column, 0);
        const LRESULT entry = SendMessageA(engine, VXM_GETTEXTCOLOR, 0, 0);
        return static_cast<COLORREF>(SendMessageA(engine, VXM_GETCOLORENTRY, static_cast<WPARAM>(entry), 0));
    };
    // The fields stand at columns 0, 3 and 4: the last two side by side.
    for (const WPARAM column : {0, 3, 4}) {
        CAPTURE(column);
        CHECK(colorAt(column) == red);
        CHECK(SendMessageA(engine, VXM_GETCARETRUNTYPE, 0, 0) >= 10);
    }
    // The caret after the comma reads the comma's colour: the text between keeps its own.
    CHECK(colorAt(2) != red);
}
