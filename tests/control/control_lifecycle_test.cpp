// Creation, layout and teardown of a host control, also from inside its own events.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>

#include "control/hosted_control.h"
#include "kvrpe70/kvrpe70.h"
#include "kvvm70/kvvm70.h"
#include "support/gdi_tracker.h"
#include "support/screenshot.h"

using namespace kvrtc::test;

namespace {

int Height(const RECT& r) { return r.bottom - r.top; }

// The event hook is a plain function that receives just the sender and the event id, so the window
// to destroy and the event to destroy it on have to reach it through globals. Set both before
// installing the hook.
HWND g_victim = nullptr;

// The value stays as the last test left it, so a test that installs the hook assigns it first and
// does not count on this initial value.
int g_fatalEvent = RTCN_RPT_RESIZE;

// DestroyWindow is synchronous: when this returns, the sender has already been through WM_DESTROY,
// and the code that raised the event continues with its window gone. The test on the sender leaves
// other windows that raise the same event alone.
void WINAPI DestroyOnEvent(HWND sender, int event) {
    if (event == g_fatalEvent && sender == g_victim) DestroyWindow(sender);
}

// For the length of a test, a control record read after it is freed faults at once.
struct FreedRecordsFault {
    // Copying is deleted because the destructor of a copy would switch the guard off while the
    // first object still relies on it.
    FreedRecordsFault() { HostHeapGuardFreed(1); }
    ~FreedRecordsFault() { HostHeapGuardFreed(0); }
    FreedRecordsFault(const FreedRecordsFault&) = delete;
    FreedRecordsFault& operator=(const FreedRecordsFault&) = delete;
};

// A command that moves the focus to the engine, from a script or a host's message.
struct FocusingCommand {
    // Captured by the test loop, so a failure names the command it happened in.
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture. What they need comes
    // in through the three parameters, and most use just one or two of them.
    void (*run)(HostedControl& control, Script& script, HostObject* object);
};

}  // namespace

TEST_CASE("a control lays its bars out above the engine, which takes the rest and one pixel more") {
    SUBCASE("no bars") {
        HostedControl control;
        REQUIRE(control);
        RECT client{};
        GetClientRect(control.Handle(), &client);
        const RECT engine = control.ChildRect(RTC_ID_ENGINE);
        CHECK(engine.top == 0);
        // A client rectangle starts at 0,0, so its bottom is its height. With a client height of
        // 220 the engine would have to be 221 high.
        CHECK(Height(engine) == client.bottom + 1);
        // A bar that is off has no child window at all, not a hidden one.
        CHECK_FALSE(control.Child(RTC_ID_RULER));
        CHECK_FALSE(control.Child(RTC_ID_TABBAR));
    }
    SUBCASE("ruler and tab bar") {
        ControlCreateParams params = PlainParams();
        params.rulerBar = 1;
        params.tabBar = 1;
        HostedControl control(params);
        REQUIRE(control);
        // With both bars on, each takes 16 pixels: the ruler starts at 0, the tab bar at 16 and
        // the engine at 32.
        CHECK(control.ChildRect(RTC_ID_RULER).top == 0);
        CHECK(control.ChildRect(RTC_ID_TABBAR).top == 16);
        CHECK(control.ChildRect(RTC_ID_ENGINE).top == 32);
        SaveScreenshot(control.Parent(), "control_ruler_tabbar.bmp");
    }
}

TEST_CASE("the unit of the creation record is normalised and written back") {
    // Windows keeps the user's measurement system here, 0 for metric and 1 for U.S. The expected
    // unit therefore depends on the machine that runs the test, with U.S. as the fallback when the
    // entry is absent.
    const int measure = GetProfileIntA("intl", "iMeasure", 1);
    ControlCreateParams params = PlainParams();
    // Zero names no unit and leaves the choice to the control, which takes it from the same
    // setting.
    params.unit = 0;
    HostedControl control(params);
    REQUIRE(control);
    const int expected = measure == 1 ? RTC_UNIT_INCH : RTC_UNIT_MM;
    CHECK(control.Params().unit == expected);
    // The engine has to agree with the record, since its default tab width below follows from the
    // unit: 500 with inches, 1500 with millimetres.
    CHECK(SendMessageA(control.Engine(), VXM_GETUNIT, 0, 0) == expected);
    CHECK(SendMessageA(control.Engine(), VXM_GETDEFTABWIDTH, 0, 0) ==
          (expected == RTC_UNIT_INCH ? 500 : 1500));
}

TEST_CASE("host colour values of the creation record are translated and written back") {
    ControlCreateParams params = PlainParams();
    params.backColor = 1u << 30;  // the window colour
    // A plain RGB value has to come through the translation unchanged, unlike the system colour
    // above it.
    params.fieldBackColor = RGB(1, 2, 3);
    HostedControl control(params);
    REQUIRE(control);
    CHECK(control.Params().backColor == GetSysColor(COLOR_WINDOW));
    CHECK(control.Params().fieldBackColor == RGB(1, 2, 3));
    CHECK(SendMessageA(control.Engine(), VXM_GETIFBACKCOLOR, 0, 0) == static_cast<LRESULT>(RGB(1, 2, 3)));
}

TEST_CASE("a control without creation record is refused and leaves no heap behind") {
    LoadedLibrary library;
    REQUIRE(library);
    // Counted after the library is loaded, so that a heap made by loading alone belongs to the
    // baseline.
    const int heaps = HostHeapsAlive();
    HWND control = CreateWindowExA(0, RTC_CLASS, "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    CHECK(control == nullptr);
    CHECK(HostHeapsAlive() == heaps);
}

TEST_CASE("destroying a control frees its heap, its windows and its GDI objects") {
    // Declared outside the inner block, so the module the tracker watches is still held when the
    // counts are compared after the control has gone.
    LoadedLibrary library;
    REQUIRE(library);
    GdiTracker gdi({library.Handle()});
    const size_t objects = gdi.Live();
    const int heaps = HostHeapsAlive();
    // The handles are kept outside the block because they are tested once the control object no
    // longer exists.
    HWND engine = nullptr;
    HWND ruler = nullptr;
    {
        ControlCreateParams params = PlainParams();
        params.rulerBar = 1;
        HostedControl control(params);
        REQUIRE(control);
        // A live control accounts for exactly one heap, which is what the other heap counts in
        // these tests build on.
        CHECK(HostHeapsAlive() == heaps + 1);
        engine = control.Engine();
        ruler = control.Child(RTC_ID_RULER);
        // A colour change in mid-life brings whatever it allocates under the counts taken after
        // the teardown.
        control.Send(RTCM_SETPROPERTY, RTCP_BACKCOLOR, RGB(200, 220, 240));
        // Destroyed explicitly, so the destructor at the closing brace meets a control whose
        // window has already gone.
        control.Destroy();
    }
    CHECK_FALSE(IsWindow(engine));
    CHECK_FALSE(IsWindow(ruler));
    CHECK(HostHeapsAlive() == heaps);
    if (gdi.Watching()) CHECK(gdi.Live() == objects);
}

TEST_CASE("a parent may destroy the control inside one of its events") {
    HostedControl control;
    REQUIRE(control);
    HWND window = control.Handle();
    // The baseline is taken while the control is alive and includes its heap, so success is one
    // heap fewer, not the same number.
    const int heaps = HostHeapsAlive();
    control.Events().OnNext(RTCN_SETFOCUS, [](HWND sender) {
        DestroyWindow(sender);
        return LRESULT{0};
    });
    // Sent directly, so the event is raised inside this call and the window procedure has to
    // return through a control destroyed beneath it.
    SendMessageA(window, WM_SETFOCUS, 0, 0);
    CHECK_FALSE(IsWindow(window));
    CHECK(HostHeapsAlive() == heaps - 1);
}

TEST_CASE("an embedded control destroyed inside a report event still leaves its message") {
    RpReset();
    HostedControl control(EmbeddedParams());
    REQUIRE(control);
    g_victim = control.Handle();
    HWND victim = g_victim;
    g_fatalEvent = RTCN_RPT_RESIZE;
    RpSetEventHook(DestroyOnEvent);
    const int enters = RpEnterCount();
    const int leaves = RpLeaveCount();
    const int heaps = HostHeapsAlive();
    // The size change is delivered before SetWindowPos returns, so the resize event, the hook and
    // the destruction all happen inside this call.
    SetWindowPos(victim, nullptr, 0, 0, 200, 100, SWP_NOZORDER | SWP_NOMOVE);
    // Removed before the checks and before the control object is torn down, so no later event
    // reaches the hook.
    RpSetEventHook(nullptr);
    CHECK(HostHeapsAlive() == heaps - 1);
    CHECK_FALSE(IsWindow(victim));
    // Differences are compared because creation has already entered and left the report engine.
    // The window dying in mid-message must not cost a leave.
    CHECK(RpEnterCount() - enters == RpLeaveCount() - leaves);
    // Without this the balance above would also hold if no message had entered the report engine
    // at all.
    CHECK(RpEnterCount() > enters);
}

TEST_CASE("a parent may destroy the control when a selection command gives it the focus") {
    using A = ScriptArg;
    const FocusingCommand commands[] = {
        {"rtcSelectTextAll", [](HostedControl&, Script& s, HostObject* o) { s.Call("rtcSelectTextAll", o); }},
        {"rtcSelectTextLine",
         [](HostedControl&, Script& s, HostObject* o) { s.Call("rtcSelectTextLine", o); }},
        {"rtcSelectTextWord",
         [](HostedControl&, Script& s, HostObject* o) { s.Call("rtcSelectTextWord", o); }},
        {"rtcSelectText",
         [](HostedControl&, Script& s, HostObject* o) {
             s.Call("rtcSelectText", o, {A::Int(1), A::Int(1), A::Int(1), A::Int(4)});
         }},
        {"rtcCopyRTF of the document",
         [](HostedControl&, Script& s, HostObject* o) { s.Call("rtcCopyRTF", o, {A::Int(0)}); }},
        {"EM_SETSEL", [](HostedControl& c, Script&, HostObject*) { c.Send(EM_SETSEL, 0, MAKELPARAM(3, 0)); }},
        {"RTCM_SELECTLINE", [](HostedControl& c, Script&, HostObject*) { c.Send(RTCM_SELECTLINE); }},
        {"RTCM_EXTENDSEL", [](HostedControl& c, Script&, HostObject*) { c.Send(RTCM_EXTENDSEL, 3, 0); }},
        {"RTCM_GETDOCRTFSIZE", [](HostedControl& c, Script&, HostObject*) { c.Send(RTCM_GETDOCRTFSIZE); }},
    };
    // Declared before the controls, so it is still in force while each of them is destroyed.
    FreedRecordsFault guard;
    for (const FocusingCommand& command : commands) {
        CAPTURE(command.what);
        HostedControl control;
        REQUIRE(control);
        Script script;
        HWND window = control.Handle();
        HostObject* object = script.Object(window);
        script.Call("rtcPasteRTF", object, {A::Text("{\\rtf1 one two three}")});
        // Takes the focus away first. If the control already had it, the command would not move it
        // and the event that destroys the window would not come.
        SetFocus(nullptr);
        const int heaps = HostHeapsAlive();
        // Armed after the paste, so a focus event during the setup cannot destroy the control
        // before the command under test runs.
        control.Events().OnNext(RTCN_SETFOCUS, [](HWND sender) {
            DestroyWindow(sender);
            return LRESULT{0};
        });
        // The window dies in the middle of this call. The rest of the command then runs with the
        // control's record freed, and a read of that record faults because of the guard.
        command.run(control, script, object);
        CHECK_FALSE(IsWindow(window));
        CHECK(HostHeapsAlive() == heaps - 1);
    }
}

TEST_CASE("an embedded control destroyed by the host at its row event ends the command that moved it") {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // What the interrupted message must still return: the column move reports success with 1,
        // the field build gives up with -1.
        LRESULT answer;
    };
    // The column move asks for column 2 and row 3. Both exist, as four rows and two columns are
    // added below, and column 2 is the one marked 1.
    const Case cases[] = {
        {"RTCM_SETCOLUMN", RTCM_SETCOLUMN, 2, 3, 1},
        {"RTCM_BUILDFIELDSFROMDATA", RTCM_BUILDFIELDSFROMDATA, 0, 0, -1},
    };
    FreedRecordsFault guard;
    for (const Case& c : cases) {
        CAPTURE(c.what);
        RpReset();
        RpAddColumn("name", 0);
        RpAddColumn("city", 1);
        for (int i = 0; i < 4; ++i) RpAddRow();
        HostedControl control(EmbeddedParams());
        REQUIRE(control);
        g_victim = control.Handle();
        HWND victim = g_victim;
        g_fatalEvent = RTCN_RPT_ROWFOCUSCHANGED;
        // Installed once the control exists, so row events raised during creation cannot end the
        // test early.
        RpSetEventHook(DestroyOnEvent);
        const int enters = RpEnterCount();
        const int leaves = RpLeaveCount();
        const int heaps = HostHeapsAlive();
        // The answer is the window procedure's return value, so it still arrives although the
        // window has gone by then.
        const LRESULT answer = SendMessageA(victim, c.message, c.wParam, c.lParam);
        RpSetEventHook(nullptr);
        CHECK(answer == c.answer);
        CHECK_FALSE(IsWindow(victim));
        CHECK(HostHeapsAlive() == heaps - 1);
        CHECK(RpEnterCount() - enters == RpLeaveCount() - leaves);
    }
}

TEST_CASE("after WM_DESTROY the window has no control state") {
    HostedControl control;
    REQUIRE(control);
    HWND window = control.Handle();
    CHECK(GetPropA(window, RTC_STATE_PROP) != nullptr);
    // Sending the message alone takes the state away but leaves the window in place, which gives
    // the moment between WM_DESTROY and the end of a real teardown.
    SendMessageA(window, WM_DESTROY, 0, 0);
    CHECK(GetPropA(window, RTC_STATE_PROP) == nullptr);
    // Messages such as WM_NCDESTROY still arrive after WM_DESTROY, so the procedure has to cope
    // without its state. A property query then answers 0.
    CHECK(SendMessageA(window, RTCM_GETPROPERTY, RTCP_UNIT, 0) == 0);
}
