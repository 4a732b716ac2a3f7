// The control's property sheets as a user meets them: opened in a real property
// sheet, read, changed, applied or confirmed unchanged.
#include <doctest/doctest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <kvrtc/control.h>
#include <kvrtc/painter.h>

#include <functional>
#include <string>

#include "control/hosted_control.h"
#include "kvrpp70/kvrpp70.h"
#include "property_page_ids.h"
#include "support/screenshot.h"

using namespace kvrtc::test;

namespace {

// What to do with the sheet once it is up: look at the pages, then end it.
struct SheetScript {
    const char* caption;
    std::function<void(HWND sheet)> drive;
    bool ran = false;
};
SheetScript* script = nullptr;

void CALLBACK DriveSheet(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND sheet = FindWindowA("#32770", script->caption);
    if (!sheet || !IsWindowVisible(sheet)) return;
    KillTimer(nullptr, timer);
    script->ran = true;
    script->drive(sheet);
}

LRESULT RunSheet(HostedControl& control, UINT message, SheetScript& s) {
    script = &s;
    SetTimer(nullptr, 0, 50, DriveSheet);
    const LRESULT answer = control.Send(message);
    script = nullptr;
    return answer;
}

HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void Press(HWND sheet, int button) { SendMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

void ShowPage(HWND sheet, int index) { SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0); }

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Clicks a check box as the mouse would, so that the page hears of it.
void Click(HWND page, int id) { SendDlgItemMessageA(page, id, BM_CLICK, 0, 0); }

void SaveEachPage(HWND sheet, const std::string& prefix, int pages) {
    for (int i = 0; i < pages; ++i) {
        ShowPage(sheet, i);
        SaveScreenshot(sheet, prefix + std::to_string(i) + ".bmp");
    }
    ShowPage(sheet, 0);
}

}  // namespace

TEST_CASE("the General sheet shows the control's properties and applies a change") {
    HostedControl control;
    REQUIRE(control);
    control.Send(RTCM_SETPROPERTY, RTCP_WORDWRAP, 1);
    control.Send(RTCM_SETPROPERTY, RTCP_TABSVISIBLE, 0);

    bool shownWrap = false, shownTabs = true;
    SheetScript change{"Rich Text Object", [&](HWND sheet) {
                           SaveEachPage(sheet, "general_sheet_", 3);
                           HWND page = CurrentPage(sheet);
                           shownWrap = Checked(page, IDC_RTC_WORDWRAP);
                           shownTabs = Checked(page, IDC_RTC_TABSVISIBLE);
                           Click(page, IDC_RTC_WORDWRAP);
                           Click(page, IDC_RTC_TABSVISIBLE);
                           Press(sheet, PSBTN_OK);
                       }};
    CHECK(RunSheet(control, RTCM_GENERALPROPERTIES, change) == 1);
    REQUIRE(change.ran);
    CHECK(shownWrap);
    CHECK_FALSE(shownTabs);
    CHECK(control.Send(RTCM_GETPROPERTY, RTCP_WORDWRAP) == 0);
    CHECK(control.Send(RTCM_GETPROPERTY, RTCP_TABSVISIBLE) == 1);
}

TEST_CASE("confirming the General sheet unchanged changes nothing") {
    HostedControl control;
    REQUIRE(control);
    const UINT properties[] = {
        RTCP_WORDWRAP, RTCP_TABSVISIBLE,        RTCP_POPMENU,     RTCP_BACKCOLOR,
        RTCP_UNIT,     RTCP_INPUTFIELDSVISIBLE, RTCP_DISPLAYONLY, RTCP_INPUTFIELDBACKCOLOR};
    LRESULT before[std::size(properties)];
    for (size_t i = 0; i < std::size(properties); ++i)
        before[i] = control.Send(RTCM_GETPROPERTY, properties[i]);

    SheetScript confirm{"Rich Text Object", [](HWND sheet) { Press(sheet, PSBTN_OK); }};
    RunSheet(control, RTCM_GENERALPROPERTIES, confirm);
    REQUIRE(confirm.ran);
    for (size_t i = 0; i < std::size(properties); ++i) {
        CAPTURE(properties[i]);
        CHECK(control.Send(RTCM_GETPROPERTY, properties[i]) == before[i]);
    }

    SheetScript cancel{"Rich Text Object", [](HWND sheet) {
                           Click(CurrentPage(sheet), IDC_RTC_WORDWRAP);
                           Press(sheet, PSBTN_CANCEL);
                       }};
    CHECK(RunSheet(control, RTCM_GENERALPROPERTIES, cancel) == 0);
    CHECK(control.Send(RTCM_GETPROPERTY, RTCP_WORDWRAP) == before[0]);
}

TEST_CASE("Apply then Cancel keeps the applied change and reports success") {
    HostedControl control;
    REQUIRE(control);
    control.Send(RTCM_SETPROPERTY, RTCP_POPMENU, 0);
    SheetScript applyThenCancel{"Rich Text Object", [](HWND sheet) {
                                    Click(CurrentPage(sheet), IDC_RTC_POPMENU);
                                    Press(sheet, PSBTN_APPLYNOW);
                                    Press(sheet, PSBTN_CANCEL);
                                }};
    CHECK(RunSheet(control, RTCM_GENERALPROPERTIES, applyThenCancel) == 1);
    CHECK(control.Send(RTCM_GETPROPERTY, RTCP_POPMENU) == 1);
}

TEST_CASE("in the painter, the General sheet reads and writes the painter's design") {
    PainterObject painterObject{0x1234, 0, nullptr, nullptr};
    ControlCreateParams params = PlainParams();
    params.painterObject = &painterObject;
    HostedControl control(params);
    REQUIRE(control);
    PainterDesign& design = *PainterDesignState();
    design.wordWrap = TRUE;
    design.returnsVisible = FALSE;

    bool shownWrap = false, helpButton = false;
    SheetScript change{"Rich Text Object", [&](HWND sheet) {
                           SaveEachPage(sheet, "painter_general_sheet_", 3);
                           HWND page = CurrentPage(sheet);
                           shownWrap = Checked(page, IDC_RTC_WORDWRAP);
                           helpButton = IsWindowVisible(GetDlgItem(sheet, IDHELP)) != FALSE;
                           Click(page, IDC_RTC_RETURNSVISIBLE);
                           Press(sheet, PSBTN_OK);
                       }};
    CHECK(RunSheet(control, RTCM_GENERALPROPERTIES, change) == 1);
    REQUIRE(change.ran);
    CHECK(shownWrap);
    CHECK(helpButton);
    CHECK(design.wordWrap);
    CHECK(design.returnsVisible);
}
