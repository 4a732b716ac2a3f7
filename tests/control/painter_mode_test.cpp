// A control at design time in the host's report painter: the painter entry points are
// loaded by name and told about clicks, and the click record is shared through the parent.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/engine_notifications.h>
#include <kvrtc/painter.h>

#include <cstring>
#include <string>

#include "control/hosted_control.h"
#include "control_ids.h"
#include "kvrpp70/kvrpp70.h"

using namespace kvrtc::test;

namespace {

int Calls(PainterFn fn) { return PainterCallCount(static_cast<int>(fn)); }

// Imitates the notification a child window sends its parent: the code in the high word, the
// child's id in the low word, its handle in lParam.
LRESULT Notify(const HostedControl& control, WORD code) {
    return control.Send(WM_COMMAND, MAKEWPARAM(RTC_ID_ENGINE, code),
                        reinterpret_cast<LPARAM>(control.Engine()));
}

}  // namespace

TEST_CASE("painter clicks mark the painter's object and fill one click record under the parent") {
    PainterObject painterObject{0x1234, 0, nullptr, nullptr};
    ControlCreateParams params = PlainParams();
    params.painterObject = &painterObject;
    HostedControl control(params);
    REQUIRE(control);
    // Counts are cumulative over the whole test program, so only the difference from here says
    // anything.
    const int needSave = Calls(PainterFn::SetNeedSave);

    Notify(control, VXN_LBUTTONUP);
    // The property on the parent is a global memory handle. The block does not hold the record
    // itself but a pointer to it, hence the two copies, first of the pointer and then of the
    // record.
    auto block = static_cast<HGLOBAL>(GetPropA(control.Parent(), RTC_CLICK_PROP));
    REQUIRE(block);
    void* first = nullptr;
    std::memcpy(&first, GlobalLock(block), sizeof first);
    GlobalUnlock(block);
    REQUIRE(first);
    ClickRecord record{};
    std::memcpy(&record, first, sizeof record);
    const HWND owner = record.control;
    CHECK(owner == control.Handle());
    // Packed fields go through locals: the checks bind references.
    const uint32_t inField = record.inField;
    const uint32_t background = record.background;
    CHECK(inField == 0);
    CHECK(background == RGB(255, 255, 255));

    // A second click must refill the record of the first, so the pointer in the block stays the
    // same, while the painter is told to save once for each click.
    Notify(control, VXN_LBUTTONUP);
    block = static_cast<HGLOBAL>(GetPropA(control.Parent(), RTC_CLICK_PROP));
    void* second = nullptr;
    std::memcpy(&second, GlobalLock(block), sizeof second);
    GlobalUnlock(block);
    CHECK(second == first);
    CHECK(Calls(PainterFn::SetNeedSave) == needSave + 2);

    // doctest runs the whole test again for each subcase, so both start after two fresh clicks.
    SUBCASE("the record goes with the control that made it") {
        // The parent window belongs to the HostedControl and outlives the control, so its property
        // can still be asked for afterwards.
        control.Destroy();
        CHECK(GetPropA(control.Parent(), RTC_CLICK_PROP) == nullptr);
    }
    SUBCASE("a moved picture refreshes the painter's view") {
        const int redo = Calls(PainterFn::RedoView);
        Notify(control, VXN_OBJECTRESIZED);
        CHECK(Calls(PainterFn::RedoView) == redo + 1);
    }
}

TEST_CASE("clearing a selection, by message or from the menu, refreshes the painter's view") {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
    };
    // Both ways have to end in the same result: an empty engine and exactly one refresh. The menu
    // command passes its id in wParam; the message needs none.
    const Case cases[] = {
        {"RTCM_DELETEFIELD", RTCM_DELETEFIELD, 0},
        {"the Clear command", WM_COMMAND, IDM_RTC_CLEAR},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        PainterObject painterObject{0x1234, 0, nullptr, nullptr};
        ControlCreateParams params = PlainParams();
        params.painterObject = &painterObject;
        HostedControl control(params);
        REQUIRE(control);
        control.Send(RTCM_PASTERTF, 0, reinterpret_cast<LPARAM>("{\\rtf1 one two}"));
        control.Send(RTCM_SELECTALL);
        // Taken after pasting and selecting, so that a refresh caused by those steps is not
        // counted for the clearing.
        const int redo = Calls(PainterFn::RedoView);
        control.Send(c.message, c.wParam);
        CHECK(Calls(PainterFn::RedoView) == redo + 1);
        char text[32] = {};
        GetWindowTextA(control.Engine(), text, sizeof text);
        CHECK(std::string(text).empty());
    }
}

TEST_CASE("a save without the saving event leaves no file name in the event slots") {
    HostedControl control;
    REQUIRE(control);
    // The plain creation record has every event off, so the parent never hears of this save. The
    // path points to a file that need not exist.
    control.Send(RTCM_SAVEDOCUMENT, 0, reinterpret_cast<LPARAM>("C:\\never-written.rtf"));
    // The answer is the address of the event slots. Slot 0 must be zero, or a host reading it
    // later would find a pointer from a save it was not told about.
    const auto* slots = reinterpret_cast<const INT_PTR*>(control.Send(RTCM_GETNOTIFYARGS));
    CHECK(slots[0] == 0);
}
