// The control's property sheets as a user meets them: opened in a real property
// sheet, read, changed, applied or confirmed unchanged.
#include <doctest/doctest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <kvrtc/char_format.h>
#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/painter.h>

#include <functional>
#include <string>

#include "control/hosted_control.h"
#include "kvrpp70/kvrpp70.h"
#include "kvvm70/page_ids.h"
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
SheetScript* activeScript = nullptr;

// Ticks of the driving timer before a sheet that never shows up under its caption
// (another sheet opened) is cancelled, so that the test fails instead of waiting.
constexpr int TicksBeforeGivingUp = 40;
int ticks = 0;

void CALLBACK DriveSheet(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND sheet = FindWindowA("#32770", activeScript->caption);
    if (!sheet || !IsWindowVisible(sheet)) {
        if (++ticks < TicksBeforeGivingUp) return;
        KillTimer(nullptr, timer);
        if (HWND other = FindWindowA("#32770", nullptr))
            SendMessageA(other, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return;
    }
    KillTimer(nullptr, timer);
    activeScript->ran = true;
    activeScript->drive(sheet);
}

LRESULT RunSheet(HostedControl& control, UINT message, SheetScript& s) {
    activeScript = &s;
    ticks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, DriveSheet);
    const LRESULT answer = control.Send(message);
    KillTimer(nullptr, timer);
    activeScript = nullptr;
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

std::string ItemText(HWND page, int id) {
    char text[64] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
}

bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
bool Shown(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }

// Types over the whole text of an edit box, key by key.
void Type(HWND page, int id, const char* text) {
    HWND edit = GetDlgItem(page, id);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (const char* c = text; *c; ++c) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*c), 0);
}

// Picks a drop-down entry as the user would, with the notification that follows.
void Choose(HWND page, int id, int index) {
    HWND list = GetDlgItem(page, id);
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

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

namespace {

constexpr const char* TextSheet = "Rich Text - Selected Text Object";
constexpr const char* FieldSheet = "Rich Text - Input Field Object";
constexpr const char* ComputeSheet = "Rich Text - Input Field Computed Column Object";
constexpr const char* BitmapSheet = "Rich Text - Bitmap Object";

// A control holding one paragraph, all of it selected.
void SelectParagraph(HostedControl& control, const char* text) {
    SendMessageA(control.Engine(), VXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(control.Engine(), VXM_SELECTALL, 0, 0);
}

CharFormat CaretFormat(const HostedControl& control) {
    CharFormat format{};
    SendMessageA(control.Engine(), VXM_GETSCREENCHARFORMAT, 0xFFFF, reinterpret_cast<LPARAM>(&format));
    return format;
}

LRESULT CaretStyle(const HostedControl& control) {
    return SendMessageA(control.Engine(), VXM_GETCHARSTYLE, 0, 0);
}

}  // namespace

TEST_CASE("the Selected Text sheet opens on the paragraph's alignment and sets the one chosen") {
    HostedControl control;
    REQUIRE(control);
    SelectParagraph(control, "Dear reader");
    SendMessageA(control.Engine(), VXM_SETALIGNMENT, 3, 0);  // justified

    std::string shown;
    SheetScript change{TextSheet, [&](HWND sheet) {
                           SaveEachPage(sheet, "selected_text_sheet_", 2);
                           HWND page = CurrentPage(sheet);
                           shown = ItemText(page, IDC_RTC_ALIGNMENT);
                           Choose(page, IDC_RTC_ALIGNMENT, 2);  // "Left"
                           Press(sheet, PSBTN_OK);
                       }};
    CHECK(RunSheet(control, RTCM_FIELDPROPERTIES, change) == 1);
    REQUIRE(change.ran);
    CHECK(shown == "Justify");
    CHECK(SendMessageA(control.Engine(), VXM_GETALIGNMENT, 0, 0) == 0);

    const CharFormat before = CaretFormat(control);
    SheetScript confirm{TextSheet, [](HWND sheet) { Press(sheet, PSBTN_OK); }};
    CHECK(RunSheet(control, RTCM_FIELDPROPERTIES, confirm) == 1);  // OK, though nothing changed
    REQUIRE(confirm.ran);
    CHECK(SendMessageA(control.Engine(), VXM_GETALIGNMENT, 0, 0) == 0);
    CHECK(CaretFormat(control).size == before.size);
}

TEST_CASE("the Font page shows the selection's format and applies only what the user changed") {
    HostedControl control;
    REQUIRE(control);
    SelectParagraph(control, "Dear reader");
    CharFormat half{};
    half.size = 42;  // 10.5 points
    half.font.lfHeight = 42;
    SendMessageA(control.Engine(), VXM_SETCHARFORMAT, VXCF_SIZE | VXCF_UNIT_POINTS,
                 reinterpret_cast<LPARAM>(&half));
    SendMessageA(control.Engine(), VXM_SETCHARATTR, 32, -1);  // raised
    const CharFormat before = CaretFormat(control);
    REQUIRE(before.size == 42);

    std::string face, size;
    bool bold = true;
    SheetScript bolder{TextSheet, [&](HWND sheet) {
                           ShowPage(sheet, 1);
                           HWND page = CurrentPage(sheet);
                           face = ItemText(page, IDC_HOST_FACE);
                           size = ItemText(page, IDC_HOST_SIZE);
                           bold = Checked(page, IDC_HOST_BOLD);
                           Click(page, IDC_HOST_BOLD);
                           Press(sheet, PSBTN_OK);
                       }};
    CHECK(RunSheet(control, RTCM_FIELDPROPERTIES, bolder) == 1);
    REQUIRE(bolder.ran);
    CHECK(face == before.font.lfFaceName);
    CHECK(size == "10");
    CHECK_FALSE(bold);
    CHECK(CaretStyle(control) == (1 | 32));  // bold added, still raised
    CHECK(CaretFormat(control).size == 42);  // the half point stays

    SheetScript larger{TextSheet, [](HWND sheet) {
                           ShowPage(sheet, 1);
                           HWND page = CurrentPage(sheet);
                           HWND size = GetDlgItem(page, IDC_HOST_SIZE);
                           SetWindowTextA(size, "14");
                           SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_HOST_SIZE, CBN_EDITCHANGE),
                                        reinterpret_cast<LPARAM>(size));
                           Press(sheet, PSBTN_OK);
                       }};
    CHECK(RunSheet(control, RTCM_FIELDPROPERTIES, larger) == 1);
    CHECK(CaretFormat(control).size == 56);
    CHECK(std::string(CaretFormat(control).font.lfFaceName) == before.font.lfFaceName);
}

TEST_CASE("the Bitmap sheet shows the picture's size option and applies size and offset") {
    HostedControl control;
    REQUIRE(control);
    HBITMAP bitmap = CreateBitmap(40, 30, 1, 32, nullptr);
    REQUIRE(SendMessageA(control.Engine(), VXM_INSERTBITMAP, reinterpret_cast<WPARAM>(bitmap), 0) == 1);
    DeleteObject(bitmap);
    SendMessageA(control.Engine(), VXM_SETPICTOPTION, 0, 0);                  // original size
    REQUIRE(SendMessageA(control.Engine(), VXM_GETCARETRUNTYPE, 0, 0) == 6);  // on the picture
    const LRESULT size = SendMessageA(control.Engine(), VXM_GETPICTSIZE, 0, 0);

    bool original = false, resizable = true, widthOnOriginal = true, xOnOriginal = false;
    bool widthOnResizable = false, xOnResizable = true;
    std::string width;
    SheetScript change{BitmapSheet, [&](HWND sheet) {
                           SaveScreenshot(sheet, "bitmap_sheet_0.bmp");
                           HWND page = CurrentPage(sheet);
                           original = Checked(page, IDC_RTC_ORIGINALSIZE);
                           resizable = Checked(page, IDC_RTC_RESIZABLE);
                           width = ItemText(page, IDC_RTC_PICTWIDTH);
                           Click(page, IDC_RTC_ORIGINALSIZE);
                           widthOnOriginal = Enabled(page, IDC_RTC_PICTWIDTH);
                           xOnOriginal = Enabled(page, IDC_RTC_PICTX);
                           Click(page, IDC_RTC_RESIZABLE);
                           widthOnResizable = Enabled(page, IDC_RTC_PICTWIDTH);
                           xOnResizable = Enabled(page, IDC_RTC_PICTX);
                           Type(page, IDC_RTC_PICTWIDTH, "500");
                           Type(page, IDC_RTC_PICTHEIGHT, "250");
                           Press(sheet, PSBTN_OK);
                       }};
    CHECK(RunSheet(control, RTCM_FIELDPROPERTIES, change) == 1);
    REQUIRE(change.ran);
    CHECK(original);
    CHECK_FALSE(resizable);
    CHECK(width == std::to_string(LOWORD(size)));
    CHECK_FALSE(widthOnOriginal);
    CHECK(xOnOriginal);
    CHECK(widthOnResizable);
    CHECK_FALSE(xOnResizable);
    CHECK(SendMessageA(control.Engine(), VXM_GETPICTOPTION, 0, 0) == 1);
    CHECK(SendMessageA(control.Engine(), VXM_GETPICTSIZE, 0, 0) == MAKELONG(500, 250));

    SheetScript confirm{BitmapSheet, [](HWND sheet) { Press(sheet, PSBTN_OK); }};
    RunSheet(control, RTCM_FIELDPROPERTIES, confirm);
    REQUIRE(confirm.ran);
    CHECK(SendMessageA(control.Engine(), VXM_GETPICTOPTION, 0, 0) == 1);
    CHECK(SendMessageA(control.Engine(), VXM_GETPICTSIZE, 0, 0) == MAKELONG(500, 250));
}

namespace {

// A control with one input field, its data set, the caret on it.
void FieldAtCaret(HostedControl& control, Script& script, const char* name, const char* data) {
    HostObject* object = script.Object(control.Handle());
    REQUIRE(script.Call("rtcInputFieldInsert", object, {ScriptArg::Text(name)}).Raw() == 1);
    script.Call("rtcInputFieldChangeData", object, {ScriptArg::Text(name), ScriptArg::Text(data)});
    script.Call("rtcSelectText", object,
                {ScriptArg::Int(1), ScriptArg::Int(1), ScriptArg::Int(0), ScriptArg::Int(0)});
    REQUIRE(SendMessageA(control.Engine(), VXM_GETCARETRUNTYPE, 0, 0) >= 10);
}

std::string FieldData(HostedControl& control, Script& script, const char* name) {
    return script.Call("rtcInputFieldGetData", script.Object(control.Handle()), {ScriptArg::Text(name)})
        .Text();
}

}  // namespace

TEST_CASE("the Input Field sheet shows the field and applies data, fixed size, width and alignment") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    FieldAtCaret(control, script, "name", "Ada");
    const LRESULT flags = SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0);
    REQUIRE((flags & 0x80) == 0);

    std::string name, data, widthOnTick;
    bool nameEnabled = true, dataEnabled = false, widthHidden = false, widthShown = false;
    SheetScript change{FieldSheet, [&](HWND sheet) {
                           SaveEachPage(sheet, "field_sheet_", 2);
                           HWND page = CurrentPage(sheet);
                           name = ItemText(page, IDC_RTC_FIELDNAME);
                           data = ItemText(page, IDC_RTC_FIELDDATA);
                           nameEnabled = Enabled(page, IDC_RTC_FIELDNAME);
                           dataEnabled = Enabled(page, IDC_RTC_FIELDDATA);
                           widthHidden = !Shown(page, IDC_RTC_FIELDWIDTH);
                           Click(page, IDC_RTC_FIXEDSIZE);
                           widthShown = Shown(page, IDC_RTC_FIELDWIDTH) && Enabled(page, IDC_RTC_FIELDWIDTH);
                           widthOnTick = ItemText(page, IDC_RTC_FIELDWIDTH);
                           SaveScreenshot(sheet, "field_sheet_fixed.bmp");
                           Type(page, IDC_RTC_FIELDWIDTH, "1.5");
                           Choose(page, IDC_RTC_ALIGNMENT, 0);  // "Right"
                           Type(page, IDC_RTC_FIELDDATA, "Grace");
                           Press(sheet, PSBTN_OK);
                       }};
    CHECK(RunSheet(control, RTCM_FIELDPROPERTIES, change) == 1);
    REQUIRE(change.ran);
    CHECK(name == "name");
    CHECK(data == "Ada");
    CHECK_FALSE(nameEnabled);
    CHECK(dataEnabled);
    CHECK(widthHidden);
    CHECK(widthShown);
    CHECK(widthOnTick == "0.000");
    const LRESULT applied = SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0);
    CHECK((applied & (0x80 | 0x01)) == (0x80 | 0x01));
    CHECK(SendMessageA(control.Engine(), VXM_IFGETSIZE, 0, 0) == 1500);
    CHECK(FieldData(control, script, "name") == "Grace");
}

TEST_CASE("an Input Field sheet applied without a typed value leaves the field's data alone") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    FieldAtCaret(control, script, "name", "Ada");
    SheetScript multiLine{FieldSheet, [](HWND sheet) {
                              Click(CurrentPage(sheet), IDC_RTC_MULTILINE);
                              Press(sheet, PSBTN_OK);
                          }};
    CHECK(RunSheet(control, RTCM_FIELDPROPERTIES, multiLine) == 1);
    REQUIRE(multiLine.ran);
    CHECK((SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0) & 0x100) != 0);
    CHECK(FieldData(control, script, "name") == "Ada");

    const LRESULT flags = SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0);
    SheetScript confirm{FieldSheet, [](HWND sheet) { Press(sheet, PSBTN_OK); }};
    CHECK(RunSheet(control, RTCM_FIELDPROPERTIES, confirm) == 1);
    REQUIRE(confirm.ran);
    CHECK(SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0) == flags);
    CHECK(FieldData(control, script, "name") == "Ada");
}

TEST_CASE("the Compute sheet shows a computed field's expression, which run time cannot change") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    FieldAtCaret(control, script, "total", "42");
    FieldAddRequest request{};
    request.name = "total";
    request.expression = "price * 2";
    control.Send(RTCM_ADDFIELD, 0, reinterpret_cast<LPARAM>(&request));

    std::string expression, name;
    bool expressionEnabled = true, nameEnabled = true, dataEnabled = true;
    SheetScript change{ComputeSheet, [&](HWND sheet) {
                           SaveEachPage(sheet, "compute_sheet_", 2);
                           HWND page = CurrentPage(sheet);
                           expression = ItemText(page, IDC_RTC_EXPRESSION);
                           name = ItemText(page, IDC_RTC_FIELDNAME);
                           expressionEnabled = Enabled(page, IDC_RTC_EXPRESSION);
                           nameEnabled = Enabled(page, IDC_RTC_FIELDNAME);
                           dataEnabled = Enabled(page, IDC_RTC_FIELDDATA);
                           Click(page, IDC_RTC_MULTILINE);
                           Press(sheet, PSBTN_OK);
                       }};
    CHECK(RunSheet(control, RTCM_FIELDPROPERTIES, change) == 1);
    REQUIRE(change.ran);
    CHECK(expression == "price * 2");
    CHECK(name == "total");
    CHECK_FALSE(expressionEnabled);
    CHECK_FALSE(nameEnabled);
    CHECK_FALSE(dataEnabled);
    CHECK((SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0) & 0x100) != 0);

    // At run time there is no new computed field to describe.
    SheetScript none{ComputeSheet, [](HWND sheet) { Press(sheet, PSBTN_CANCEL); }};
    CHECK(RunSheet(control, RTCM_COMPUTEPROPERTIES, none) == 0);
    CHECK_FALSE(none.ran);
}
