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
#include <vector>

#include "control/hosted_control.h"
#include "kvrpe70/kvrpe70.h"
#include "kvrpp70/kvrpp70.h"
#include "kvvm70/page_ids.h"
#include "property_page_ids.h"
#include "support/screenshot.h"

using namespace kvrtc::test;

// These two count the requests for help and tell the last id asked for; HelpFor reads both.
extern "C" int WINAPI HelpCallCount();
extern "C" int WINAPI LastHelpId();

namespace {

// What to do with the sheet once it is up: look at the pages, then end it.
struct SheetScript {
    // Has to be the window title in full, since the sheet is looked up by it.
    const char* caption;
    // Runs while the sheet is open and must end with a button that closes it; otherwise the
    // message that opened the sheet never returns.
    std::function<void(HWND sheet)> drive;
    // Set just before drive is called. It stays false when no sheet of this caption came up, which
    // UseSheet treats as a failure.
    bool ran = false;
};
// A timer callback gets no pointer from its caller, so the running script is passed through this
// global. It is valid only while RunSheet waits.
SheetScript* activeScript = nullptr;

// Ticks of the driving timer before a sheet that never shows up under its caption
// (another sheet opened) is cancelled, so that the test fails instead of waiting.
constexpr int TicksBeforeGivingUp = 40;
// Set to 0 by RunSheet for each sheet, so one slow sheet does not shorten the wait for the next.
int ticks = 0;

// Called from the message loop of the modal sheet, since the test itself is blocked in Send. It
// waits for the sheet to be visible, because the window can be found before its pages are ready to
// be used.
void CALLBACK DriveSheet(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND sheet = FindWindowA("#32770", activeScript->caption);
    if (!sheet || !IsWindowVisible(sheet)) {
        // At 50 milliseconds a tick, 40 ticks give the sheet about two seconds. The script's ran
        // flag stays false on this path.
        if (++ticks < TicksBeforeGivingUp) return;
        KillTimer(nullptr, timer);
        // The caption did not match, so whichever dialog is found is told to cancel; that lets the
        // blocked Send return.
        if (HWND other = FindWindowA("#32770", nullptr))
            SendMessageA(other, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return;
    }
    // The timer has to stop before drive runs. Message boxes and other nested loops inside drive
    // would dispatch another tick and start the script a second time.
    KillTimer(nullptr, timer);
    activeScript->ran = true;
    activeScript->drive(sheet);
}

// Send returns only when the sheet has closed, so the timer must be running before it. The script
// is used through a pointer and has to live until then.
LRESULT RunSheet(HostedControl& control, UINT message, SheetScript& s) {
    activeScript = &s;
    ticks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, DriveSheet);
    const LRESULT answer = control.Send(message);
    // Needed when no sheet opened at all: the callback then never ran and could not stop the
    // timer, which would later fire with no active script.
    KillTimer(nullptr, timer);
    activeScript = nullptr;
    return answer;
}

// Each page of a sheet is a window of its own. After ShowPage the old handle still refers to the
// page left behind, so tests ask again.
HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void Press(HWND sheet, int button) { SendMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

// The page in front may refuse to be left. No error is reported here; a caller that cares compares
// CurrentPage before and after.
void ShowPage(HWND sheet, int index) { SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0); }

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Clicks a check box as the mouse would, so that the page hears of it.
void Click(HWND page, int id) { SendDlgItemMessageA(page, id, BM_CLICK, 0, 0); }

// Returns at most 63 characters; a longer text is cut without notice.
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
    // Selecting everything makes the first character replace the old text. Sent as characters, the
    // text also raises the edit box's change notifications, on which a page can base its decision
    // about what the user touched. An empty text would leave the box as it is.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (const char* c = text; *c; ++c) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*c), 0);
}

// Picks a drop-down entry as the user would, with the notification that follows.
void Choose(HWND page, int id, int index) {
    HWND list = GetDlgItem(page, id);
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL does not notify the parent, so the page would not know of the choice without
    // this message.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Goes back to the first page at the end, so a script can go on as if the sheet had just opened.
// Showing a page also creates it, which may matter to a test that then presses OK.
void SaveEachPage(HWND sheet, const std::string& prefix, int pages) {
    for (int i = 0; i < pages; ++i) {
        ShowPage(sheet, i);
        SaveScreenshot(sheet, prefix + std::to_string(i) + ".bmp");
    }
    ShowPage(sheet, 0);
}

// Opens the sheet with message, lets drive work on it once it is up, and answers what
// the sheet answered.
LRESULT UseSheet(HostedControl& control, UINT message, const char* caption,
                 std::function<void(HWND sheet)> drive) {
    // The script lives on this stack frame, which stays in place as long as RunSheet blocks.
    SheetScript script{caption, std::move(drive)};
    const LRESULT answer = RunSheet(control, message, script);
    // Stops the test here if the sheet never came up; the values a caller collects in drive would
    // otherwise be checked without having been read.
    REQUIRE(script.ran);
    return answer;
}

// Opens the sheet and confirms it as it opened.
LRESULT ConfirmSheet(HostedControl& control, UINT message, const char* caption) {
    return UseSheet(control, message, caption, [](HWND sheet) { Press(sheet, PSBTN_OK); });
}

constexpr const char* GeneralSheet = "Rich Text Object";

}  // namespace

TEST_CASE("the General sheet shows the control's properties and applies a change") {
    HostedControl control;
    REQUIRE(control);
    control.Send(RTCM_SETPROPERTY, RTCP_WORDWRAP, 1);
    control.Send(RTCM_SETPROPERTY, RTCP_TABSVISIBLE, 0);

    // Both start as the opposite of what is expected, so a script that failed to read them cannot
    // pass. The other sheet tests start their flags in the same way.
    bool shownWrap = false, shownTabs = true;
    CHECK(UseSheet(control, RTCM_GENERALPROPERTIES, GeneralSheet, [&](HWND sheet) {
              SaveEachPage(sheet, "general_sheet_", 3);
              HWND page = CurrentPage(sheet);
              shownWrap = Checked(page, IDC_RTC_WORDWRAP);
              shownTabs = Checked(page, IDC_RTC_TABSVISIBLE);
              // Both boxes are toggled, one from on to off and one from off to on, so a page that
              // writes a fixed value would fail one of the two checks.
              Click(page, IDC_RTC_WORDWRAP);
              Click(page, IDC_RTC_TABSVISIBLE);
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(shownWrap);
    CHECK_FALSE(shownTabs);
    CHECK(control.Send(RTCM_GETPROPERTY, RTCP_WORDWRAP) == 0);
    CHECK(control.Send(RTCM_GETPROPERTY, RTCP_TABSVISIBLE) == 1);
}

TEST_CASE("confirming the General sheet unchanged changes nothing") {
    HostedControl control;
    REQUIRE(control);
    // Word wrap has to stay first: the check after the cancelled sheet uses before[0] for it.
    const UINT properties[] = {
        RTCP_WORDWRAP, RTCP_TABSVISIBLE,        RTCP_POPMENU,     RTCP_BACKCOLOR,
        RTCP_UNIT,     RTCP_INPUTFIELDSVISIBLE, RTCP_DISPLAYONLY, RTCP_INPUTFIELDBACKCOLOR};
    LRESULT before[std::size(properties)];
    for (size_t i = 0; i < std::size(properties); ++i)
        before[i] = control.Send(RTCM_GETPROPERTY, properties[i]);

    // Opening and confirming is a round trip through the page's controls. A property the page
    // shows wrongly would be written back changed here.
    ConfirmSheet(control, RTCM_GENERALPROPERTIES, GeneralSheet);
    for (size_t i = 0; i < std::size(properties); ++i) {
        CAPTURE(properties[i]);
        CHECK(control.Send(RTCM_GETPROPERTY, properties[i]) == before[i]);
    }

    // The click changes the box, but Cancel discards it: the answer is 0 and the property keeps
    // its old value.
    CHECK(UseSheet(control, RTCM_GENERALPROPERTIES, GeneralSheet, [](HWND sheet) {
              Click(CurrentPage(sheet), IDC_RTC_WORDWRAP);
              Press(sheet, PSBTN_CANCEL);
          }) == 0);
    CHECK(control.Send(RTCM_GETPROPERTY, RTCP_WORDWRAP) == before[0]);
}

TEST_CASE("Apply then Cancel keeps the applied change and reports success") {
    HostedControl control;
    REQUIRE(control);
    control.Send(RTCM_SETPROPERTY, RTCP_POPMENU, 0);
    // The answer is 1 although the sheet is closed with Cancel, because Apply had already written
    // the pop-up menu setting. A caller told 0 would believe that nothing had changed.
    CHECK(UseSheet(control, RTCM_GENERALPROPERTIES, GeneralSheet, [](HWND sheet) {
              Click(CurrentPage(sheet), IDC_RTC_POPMENU);
              Press(sheet, PSBTN_APPLYNOW);
              Press(sheet, PSBTN_CANCEL);
          }) == 1);
    CHECK(control.Send(RTCM_GETPROPERTY, RTCP_POPMENU) == 1);
}

namespace {

constexpr char PainterTitle[] = "Report Painter";

ControlCreateParams WithPainter(PainterObject* painter) {
    ControlCreateParams params = PlainParams();
    params.painterObject = painter;
    return params;
}

// A control at design time in the report painter, which gives help and a title for
// its message boxes.
struct DesignedControl {
    // The object holds its own address as the handle for help and titles, so a DesignedControl
    // must stay where it was built. It is declared before the control because members are built in
    // order and destroyed in reverse: the control never outlives the object it points to.
    PainterObject painter{0x1234, 0, &painter, PainterTitle};
    HostedControl control{WithPainter(&painter)};
};

int Calls(PainterFn fn) { return PainterCallCount(static_cast<int>(fn)); }

// The help id the painter's help was last asked for, after the sheet's Help button.
int HelpFor(HWND sheet) {
    // Answers 0 unless the button caused exactly one request, so a missing or doubled call fails
    // the comparison with an expected id.
    const int before = HelpCallCount();
    Press(sheet, PSBTN_HELP);
    return HelpCallCount() == before + 1 ? LastHelpId() : 0;
}

std::string ListSelection(HWND page, int id) {
    char text[64] = {};
    const LRESULT index = SendDlgItemMessageA(page, id, LB_GETCURSEL, 0, 0);
    // With nothing selected the text stays empty, which the caller sees as an empty name.
    if (index != LB_ERR)
        SendDlgItemMessageA(page, id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// Picks a pointer on the host's Pointer page, with the notification that follows.
void ChoosePointer(HWND page, const char* name) {
    HWND list = GetDlgItem(page, IDC_HOST_POINTERS);
    // Searching from -1 covers the list from its first entry. A name that is not in the list gives
    // LB_ERR, and selecting that clears the selection.
    const LRESULT index =
        SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // LB_SETCURSEL sends no notification, so the page is told by hand, as with the drop-down
    // lists.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_HOST_POINTERS, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// Answers every message box of the painter with OK while it lives, keeping their texts.
class MessageBoxes {
public:
    // The texts are static, so they are emptied for each new object. Only one object may live at a
    // time, as a second would clear the first one's texts.
    MessageBoxes() : timer_(SetTimer(nullptr, 0, 50, Answer)) { texts_.clear(); }
    ~MessageBoxes() { KillTimer(nullptr, timer_); }
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    // A message box runs its own message loop, and that loop dispatches this timer even while the
    // sheet's script is waiting for the box. The timer keeps running, so a series of boxes is
    // answered one after another.
    static void CALLBACK Answer(HWND, UINT, UINT_PTR, DWORD) {
        // Matches the title the painter object gives to its boxes. The sheet has a different
        // caption and is therefore never answered by accident.
        HWND box = FindWindowA("#32770", PainterTitle);
        if (!box) return;
        constexpr int MessageText = 0xFFFF;
        char text[256] = {};
        GetDlgItemTextA(box, MessageText, text, sizeof text);
        texts_.emplace_back(text);
        SendMessageA(box, WM_COMMAND, IDOK, 0);
    }
    // Shared by all instances because the timer callback has no object to store into.
    static inline std::vector<std::string> texts_;
    UINT_PTR timer_;
};

}  // namespace

TEST_CASE("in the painter, the General sheet's pages read and write the painter's design") {
    DesignedControl designed;
    HostedControl& control = designed.control;
    REQUIRE(control);
    // A reference into the painter's own state, not a copy: the sheet writes to the same record,
    // so the checks after it see the new values.
    PainterDesign& design = *PainterDesignState();
    design.wordWrap = TRUE;
    design.returnsVisible = FALSE;
    lstrcpyA(design.documentName, "Catalogue");
    // Margins are in thousandths of the unit: 1500 is shown as "1.500", and "0.5" typed below is
    // stored as 500.
    design.margins[0] = 1500;
    design.orientation = 1;  // landscape
    design.prompt = 0;
    lstrcpyA(design.pointer, "HOURGLASS!");

    bool shownWrap = false, helpButton = false, paperShown = false;
    std::string documentName, left, orientation, paperSize, pointer;
    int generalHelp = 0, printHelp = 0;
    CHECK(UseSheet(control, RTCM_GENERALPROPERTIES, GeneralSheet, [&](HWND sheet) {
              SaveEachPage(sheet, "painter_general_sheet_", 3);
              HWND page = CurrentPage(sheet);
              shownWrap = Checked(page, IDC_RTC_WORDWRAP);
              helpButton = IsWindowVisible(GetDlgItem(sheet, IDHELP)) != FALSE;
              generalHelp = HelpFor(sheet);
              Click(page, IDC_RTC_RETURNSVISIBLE);
              ShowPage(sheet, 1);
              pointer = ListSelection(CurrentPage(sheet), IDC_HOST_POINTERS);
              ChoosePointer(CurrentPage(sheet), "CROSS!");
              ShowPage(sheet, 2);
              // The handle from the first page is out of date here; the items of this page are
              // found only through its own window.
              page = CurrentPage(sheet);
              printHelp = HelpFor(sheet);
              documentName = ItemText(page, IDC_RTC_DOCNAME);
              left = ItemText(page, IDC_RTC_MARGINLEFT);
              orientation = ItemText(page, IDC_RTC_ORIENTATION);
              paperShown = Shown(page, IDC_RTC_PAPERSIZE);
              paperSize = ItemText(page, IDC_RTC_PAPERSIZE);
              Type(page, IDC_RTC_DOCNAME, "Price list");
              Type(page, IDC_RTC_MARGINLEFT, "0.5");
              // The position in the list is not the stored value: position 1 is "Portrait", which
              // the design keeps as 2, while "Landscape" is 1.
              Choose(page, IDC_RTC_ORIENTATION, 1);  // "Portrait"
              Click(page, IDC_RTC_PROMPT);
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(shownWrap);
    CHECK(helpButton);
    // The Help button follows the page in front: the same sheet gives 247 on its first page and
    // 322 on the Print Specifications page.
    CHECK(generalHelp == 247);
    CHECK(printHelp == 322);
    CHECK(design.wordWrap);
    CHECK(design.returnsVisible);
    CHECK(pointer == "HOURGLASS!");
    CHECK(std::string(design.pointer) == "CROSS!");
    CHECK(documentName == "Catalogue");
    CHECK(left == "1.500");
    CHECK(orientation == "Landscape");
    CHECK(paperShown);
    CHECK(paperSize == "Default");
    CHECK(std::string(design.documentName) == "Price list");
    CHECK(design.margins[0] == 500);
    CHECK(design.orientation == 2);
    CHECK(design.prompt == 1);
}

namespace {

constexpr const char* TextSheet = "Rich Text - Selected Text Object";
constexpr const char* FieldSheet = "Rich Text - Input Field Object";
constexpr const char* ComputeSheet = "Rich Text - Input Field Computed Column Object";
constexpr const char* BitmapSheet = "Rich Text - Bitmap Object";

// A control holding one paragraph, all of it selected.
void SelectParagraph(HostedControl& control, const char* text) {
    // Without a caret on a picture or a field, the field properties message opens the Selected
    // Text sheet, so this prepares that sheet's tests.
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
    CHECK(UseSheet(control, RTCM_FIELDPROPERTIES, TextSheet, [&](HWND sheet) {
              SaveEachPage(sheet, "selected_text_sheet_", 2);
              HWND page = CurrentPage(sheet);
              shown = ItemText(page, IDC_RTC_ALIGNMENT);
              // List positions and engine values differ here too: the entry at position 2 is
              // "Left", which the engine reports as 0.
              Choose(page, IDC_RTC_ALIGNMENT, 2);  // "Left"
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(shown == "Justify");
    CHECK(SendMessageA(control.Engine(), VXM_GETALIGNMENT, 0, 0) == 0);

    // Confirms a second time to show that an untouched sheet keeps both alignment and type size,
    // even though OK is reported as 1.
    const CharFormat before = CaretFormat(control);
    CHECK(ConfirmSheet(control, RTCM_FIELDPROPERTIES, TextSheet) == 1);  // OK, though nothing changed
    CHECK(SendMessageA(control.Engine(), VXM_GETALIGNMENT, 0, 0) == 0);
    CHECK(CaretFormat(control).size == before.size);
}

TEST_CASE("the Font page shows the selection's format and applies only what the user changed") {
    HostedControl control;
    REQUIRE(control);
    SelectParagraph(control, "Dear reader");
    CharFormat half{};
    // Sizes count in quarter points: 10.5 times 4 is 42, and the 14 typed further down becomes 56.
    half.size = 42;  // 10.5 points
    half.font.lfHeight = 42;
    // The mask names only the size, so the zeroed rest of the record, the face among it, is not
    // applied.
    SendMessageA(control.Engine(), VXM_SETCHARFORMAT, VXCF_SIZE | VXCF_UNIT_POINTS,
                 reinterpret_cast<LPARAM>(&half));
    SendMessageA(control.Engine(), VXM_SETCHARATTR, 32, -1);  // raised
    const CharFormat before = CaretFormat(control);
    REQUIRE(before.size == 42);

    std::string face, size;
    bool bold = true;
    CHECK(UseSheet(control, RTCM_FIELDPROPERTIES, TextSheet, [&](HWND sheet) {
              ShowPage(sheet, 1);
              HWND page = CurrentPage(sheet);
              face = ItemText(page, IDC_HOST_FACE);
              size = ItemText(page, IDC_HOST_SIZE);
              bold = Checked(page, IDC_HOST_BOLD);
              Click(page, IDC_HOST_BOLD);
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(face == before.font.lfFaceName);
    // The page shows whole points, so "10" stands for 10.5. Writing the box back would give 40
    // instead of 42; the check below makes sure an untouched size is left out when bold is
    // applied.
    CHECK(size == "10");
    CHECK_FALSE(bold);
    // Bold must be added to the styles already present. The raised style is not part of what this
    // script touches, so losing it would mean that the page overwrote the whole set.
    CHECK(CaretStyle(control) == (1 | 32));  // bold added, still raised
    CHECK(CaretFormat(control).size == 42);  // the half point stays

    CHECK(UseSheet(control, RTCM_FIELDPROPERTIES, TextSheet, [](HWND sheet) {
              ShowPage(sheet, 1);
              HWND page = CurrentPage(sheet);
              HWND size = GetDlgItem(page, IDC_HOST_SIZE);
              SetWindowTextA(size, "14");
              // Setting the text from code does not tell the page that the user edited it, so the
              // notification is sent separately. Without it the size would count as unchanged and
              // stay at 42.
              SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_HOST_SIZE, CBN_EDITCHANGE),
                           reinterpret_cast<LPARAM>(size));
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(CaretFormat(control).size == 56);
    // The second sheet changed only the size, so the face must be the one recorded before either
    // sheet.
    CHECK(std::string(CaretFormat(control).font.lfFaceName) == before.font.lfFaceName);
}

TEST_CASE("the Bitmap sheet shows the picture's size option and applies size and offset") {
    HostedControl control;
    REQUIRE(control);
    HBITMAP bitmap = CreateBitmap(40, 30, 1, 32, nullptr);
    REQUIRE(SendMessageA(control.Engine(), VXM_INSERTBITMAP, reinterpret_cast<WPARAM>(bitmap), 0) == 1);
    // Deleted straight after the insert, so everything that follows relies on the engine's picture
    // and not on the test's handle.
    DeleteObject(bitmap);
    SendMessageA(control.Engine(), VXM_SETPICTOPTION, 0, 0);                  // original size
    // What is at the caret decides which sheet opens. If it were not on the picture, the wrong
    // sheet would come up and the script would not run.
    REQUIRE(SendMessageA(control.Engine(), VXM_GETCARETRUNTYPE, 0, 0) == 6);  // on the picture
    // Width in the low word, height in the high word; the page must show this width before
    // anything is changed.
    const LRESULT size = SendMessageA(control.Engine(), VXM_GETPICTSIZE, 0, 0);

    bool original = false, resizable = true, widthOnOriginal = true, xOnOriginal = false;
    bool widthOnResizable = false, xOnResizable = true;
    std::string width;
    CHECK(UseSheet(control, RTCM_FIELDPROPERTIES, BitmapSheet, [&](HWND sheet) {
              SaveScreenshot(sheet, "bitmap_sheet_0.bmp");
              HWND page = CurrentPage(sheet);
              original = Checked(page, IDC_RTC_ORIGINALSIZE);
              resizable = Checked(page, IDC_RTC_RESIZABLE);
              width = ItemText(page, IDC_RTC_PICTWIDTH);
              // The two options unlock opposite boxes: original size allows an offset but no
              // width, resizable allows a width but no offset. Each state is read right after its
              // click.
              Click(page, IDC_RTC_ORIGINALSIZE);
              widthOnOriginal = Enabled(page, IDC_RTC_PICTWIDTH);
              xOnOriginal = Enabled(page, IDC_RTC_PICTX);
              Click(page, IDC_RTC_RESIZABLE);
              widthOnResizable = Enabled(page, IDC_RTC_PICTWIDTH);
              xOnResizable = Enabled(page, IDC_RTC_PICTX);
              // Typed after the resizable option is chosen, because the width box is disabled
              // until then.
              Type(page, IDC_RTC_PICTWIDTH, "500");
              Type(page, IDC_RTC_PICTHEIGHT, "250");
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(original);
    CHECK_FALSE(resizable);
    CHECK(width == std::to_string(LOWORD(size)));
    CHECK_FALSE(widthOnOriginal);
    CHECK(xOnOriginal);
    CHECK(widthOnResizable);
    CHECK_FALSE(xOnResizable);
    CHECK(SendMessageA(control.Engine(), VXM_GETPICTOPTION, 0, 0) == 1);
    CHECK(SendMessageA(control.Engine(), VXM_GETPICTSIZE, 0, 0) == MAKELONG(500, 250));

    // Opens the sheet again and confirms it, so that option and size also survive being read into
    // the page and written back.
    ConfirmSheet(control, RTCM_FIELDPROPERTIES, BitmapSheet);
    CHECK(SendMessageA(control.Engine(), VXM_GETPICTOPTION, 0, 0) == 1);
    CHECK(SendMessageA(control.Engine(), VXM_GETPICTSIZE, 0, 0) == MAKELONG(500, 250));
}

namespace {

// A control with one input field, its data set, the caret on it.
void FieldAtCaret(HostedControl& control, Script& script, const char* name, const char* data) {
    // Inserts the field, fills it and moves the caret onto it, in that order, as the data call
    // finds the field by its name. The last REQUIRE checks the run type at the caret, since that
    // is what makes the field's sheet open.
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
    // The field must not have a fixed size yet: the click on the box toggles it, so on a field
    // that already had one it would switch the size off.
    REQUIRE((flags & 0x80) == 0);

    std::string name, data, widthOnTick;
    bool nameEnabled = true, dataEnabled = false, widthHidden = false, widthShown = false;
    CHECK(UseSheet(control, RTCM_FIELDPROPERTIES, FieldSheet, [&](HWND sheet) {
              SaveEachPage(sheet, "field_sheet_", 2);
              HWND page = CurrentPage(sheet);
              name = ItemText(page, IDC_RTC_FIELDNAME);
              data = ItemText(page, IDC_RTC_FIELDDATA);
              nameEnabled = Enabled(page, IDC_RTC_FIELDNAME);
              dataEnabled = Enabled(page, IDC_RTC_FIELDDATA);
              // Read before the fixed size is ticked. The width box is hidden until then and
              // appears with "0.000", as no width has been set.
              widthHidden = !Shown(page, IDC_RTC_FIELDWIDTH);
              Click(page, IDC_RTC_FIXEDSIZE);
              widthShown = Shown(page, IDC_RTC_FIELDWIDTH) && Enabled(page, IDC_RTC_FIELDWIDTH);
              widthOnTick = ItemText(page, IDC_RTC_FIELDWIDTH);
              SaveScreenshot(sheet, "field_sheet_fixed.bmp");
              // Possible only after the tick, when the box is shown. "1.5" reaches the engine as
              // 1500.
              Type(page, IDC_RTC_FIELDWIDTH, "1.5");
              Choose(page, IDC_RTC_ALIGNMENT, 0);  // "Right"
              Type(page, IDC_RTC_FIELDDATA, "Grace");
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(name == "name");
    CHECK(data == "Ada");
    CHECK_FALSE(nameEnabled);
    CHECK(dataEnabled);
    CHECK(widthHidden);
    CHECK(widthShown);
    CHECK(widthOnTick == "0.000");
    const LRESULT applied = SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0);
    // 0x80 stands for the fixed size and 0x01 for the right alignment, the first entry of this
    // list. Other flags are masked out and may have any value.
    CHECK((applied & (0x80 | 0x01)) == (0x80 | 0x01));
    CHECK(SendMessageA(control.Engine(), VXM_IFGETSIZE, 0, 0) == 1500);
    CHECK(FieldData(control, script, "name") == "Grace");
}

TEST_CASE("an Input Field sheet applied without a typed value leaves the field's data alone") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    FieldAtCaret(control, script, "name", "Ada");
    CHECK(UseSheet(control, RTCM_FIELDPROPERTIES, FieldSheet, [](HWND sheet) {
              // Changes one flag and leaves the data box alone, so the page has something to apply
              // but no typed value. The data must not be replaced by whatever the box holds.
              Click(CurrentPage(sheet), IDC_RTC_MULTILINE);
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK((SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0) & 0x100) != 0);
    CHECK(FieldData(control, script, "name") == "Ada");

    // Taken after the first sheet, so the multi-line flag is part of what an unchanged
    // confirmation has to preserve.
    const LRESULT flags = SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0);
    CHECK(ConfirmSheet(control, RTCM_FIELDPROPERTIES, FieldSheet) == 1);
    CHECK(SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0) == flags);
    CHECK(FieldData(control, script, "name") == "Ada");
}

TEST_CASE("the Compute sheet shows a computed field's expression, which run time cannot change") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    FieldAtCaret(control, script, "total", "42");
    FieldAddRequest request{};
    // The name is that of the field already inserted. With an expression attached, the field
    // properties message opens the Compute sheet instead of the Input Field sheet.
    request.name = "total";
    request.expression = "price * 2";
    control.Send(RTCM_ADDFIELD, 0, reinterpret_cast<LPARAM>(&request));

    std::string expression, name;
    bool expressionEnabled = true, nameEnabled = true, dataEnabled = true;
    CHECK(UseSheet(control, RTCM_FIELDPROPERTIES, ComputeSheet, [&](HWND sheet) {
              SaveEachPage(sheet, "compute_sheet_", 2);
              HWND page = CurrentPage(sheet);
              expression = ItemText(page, IDC_RTC_EXPRESSION);
              name = ItemText(page, IDC_RTC_FIELDNAME);
              expressionEnabled = Enabled(page, IDC_RTC_EXPRESSION);
              nameEnabled = Enabled(page, IDC_RTC_FIELDNAME);
              dataEnabled = Enabled(page, IDC_RTC_FIELDDATA);
              // Expression, name and data are locked, but the layout can still be changed: this
              // flag has to arrive in the engine as 0x100.
              Click(page, IDC_RTC_MULTILINE);
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(expression == "price * 2");
    CHECK(name == "total");
    CHECK_FALSE(expressionEnabled);
    CHECK_FALSE(nameEnabled);
    CHECK_FALSE(dataEnabled);
    CHECK((SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0) & 0x100) != 0);

    // At run time there is no new computed field to describe.
    SheetScript none{ComputeSheet, [](HWND sheet) { Press(sheet, PSBTN_CANCEL); }};
    // RunSheet is called directly because UseSheet requires that a sheet appears. The script only
    // cancels, so that the test ends even if one does.
    CHECK(RunSheet(control, RTCM_COMPUTEPROPERTIES, none) == 0);
    CHECK_FALSE(none.ran);
}

TEST_CASE("the Print Specifications and Pointer pages show and apply a standalone control's settings") {
    ControlCreateParams params = PlainParams();
    // These settings arrive with the creation record; the sheet has to show them without any
    // script call having set them.
    params.documentName = "Invoices";
    params.marginLeft = 1500;
    params.pointerName = "IBEAM!";
    HostedControl control(params);
    REQUIRE(control);
    Script script;
    HostObject* self = script.Object(control.Handle());

    std::string documentName, left, pointer;
    bool paperShown = true, inches = false, centimetres = true;
    CHECK(UseSheet(control, RTCM_GENERALPROPERTIES, GeneralSheet, [&](HWND sheet) {
              ShowPage(sheet, 1);
              pointer = ListSelection(CurrentPage(sheet), IDC_HOST_POINTERS);
              ChoosePointer(CurrentPage(sheet), "CROSS!");
              ShowPage(sheet, 2);
              HWND page = CurrentPage(sheet);
              documentName = ItemText(page, IDC_RTC_DOCNAME);
              left = ItemText(page, IDC_RTC_MARGINLEFT);
              // A control that stands alone has no report to keep paper settings, so both the
              // paper list and the prompt box must stay hidden.
              paperShown = Shown(page, IDC_RTC_PAPERSIZE) || Shown(page, IDC_RTC_PROMPT);
              // The plain creation record uses inches, so the label for inches is shown and the
              // one for centimetres is not.
              inches = Shown(page, IDC_RTC_MARGINSINCH);
              centimetres = Shown(page, IDC_RTC_MARGINSCM);
              Type(page, IDC_RTC_DOCNAME, "Receipts");
              Type(page, IDC_RTC_MARGINTOP, "0.75");
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(pointer == "IBEAM!");
    CHECK(documentName == "Invoices");
    CHECK(left == "1.500");
    CHECK_FALSE(paperShown);
    CHECK(inches);
    CHECK_FALSE(centimetres);
    CHECK(script.Call("rtc_attrPointerGet", self).Text() == "CROSS!");
    CHECK(script.Call("rtc_attrDocumentNameGet", self).Text() == "Receipts");
    CHECK(script.Call("rtc_attrMarginTopGet", self).Raw() == 750);
    // The left margin was shown but not edited, so it has to come through the apply unchanged,
    // next to the new top margin of 750.
    CHECK(script.Call("rtc_attrMarginLeftGet", self).Raw() == 1500);

    ConfirmSheet(control, RTCM_GENERALPROPERTIES, GeneralSheet);
    CHECK(script.Call("rtc_attrPointerGet", self).Text() == "CROSS!");
    CHECK(script.Call("rtc_attrDocumentNameGet", self).Text() == "Receipts");
    CHECK(script.Call("rtc_attrMarginTopGet", self).Raw() == 750);

    // The page shows 31 characters of a longer name; applying another change keeps it whole.
    const std::string longName = "Quarterly statements for every customer";
    script.Call("rtc_attrDocumentNameSet", self, {ScriptArg::Text(longName.c_str())});
    std::string shown;
    CHECK(UseSheet(control, RTCM_GENERALPROPERTIES, GeneralSheet, [&](HWND sheet) {
              ShowPage(sheet, 2);
              HWND page = CurrentPage(sheet);
              shown = ItemText(page, IDC_RTC_DOCNAME);
              // Edits another box on the same page, so the page has a change to apply while the
              // shortened name was never touched. Writing the name back from its box would cut it
              // to 31 characters.
              Type(page, IDC_RTC_MARGINRIGHT, "1");
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(shown == longName.substr(0, 31));
    CHECK(script.Call("rtc_attrMarginRightGet", self).Raw() == 1000);
    CHECK(script.Call("rtc_attrDocumentNameGet", self).Text() == longName);
}

TEST_CASE("an embedded control's Print Specifications page offers the paper and writes to the report") {
    ControlCreateParams params = PlainParams();
    params.embedded = 1;
    HostedControl control(params);
    REQUIRE(control);
    // In the order left, right, top, bottom: the right margin shows as "0.500", and the bottom
    // margin typed below comes back in the last place as 2250.
    const LONG margins[4] = {250, 500, 750, 1000};
    HostRpSetMargins(control.Handle(), margins);

    std::string right, orientation, firstPaper, pointer;
    bool paperShown = false;
    CHECK(UseSheet(control, RTCM_GENERALPROPERTIES, GeneralSheet, [&](HWND sheet) {
              ShowPage(sheet, 1);
              pointer = ListSelection(CurrentPage(sheet), IDC_HOST_POINTERS);
              ShowPage(sheet, 2);
              HWND page = CurrentPage(sheet);
              SaveScreenshot(sheet, "embedded_print_spec_page.bmp");
              right = ItemText(page, IDC_RTC_MARGINRIGHT);
              orientation = ItemText(page, IDC_RTC_ORIENTATION);
              paperShown = Shown(page, IDC_RTC_PAPERSIZE) && Shown(page, IDC_RTC_PAPERSOURCE);
              char first[64] = {};
              // Reads the first entry of the list itself, not the selected one, to show that
              // "Default" is on offer.
              SendDlgItemMessageA(page, IDC_RTC_PAPERSIZE, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
              firstPaper = first;
              Type(page, IDC_RTC_MARGINBOTTOM, "2.25");
              Press(sheet, PSBTN_OK);
          }) == 1);
    // The report answers no pointer: the page offers the arrow.
    CHECK(pointer == "ARROW!");
    CHECK(right == "0.500");
    CHECK(orientation == "Default");
    CHECK(paperShown);
    CHECK(firstPaper == "Default");
    LONG written[4] = {};
    RpLastMargins(written);
    // All four margins go to the report together, so an unedited one must be sent with its old
    // value, not as zero.
    CHECK(written[0] == 250);
    CHECK(written[3] == 2250);
}

TEST_CASE("in the painter, the Input Field sheet edits the painter's column and offers its pages") {
    DesignedControl designed;
    HostedControl& control = designed.control;
    REQUIRE(control);
    Script script;
    FieldAtCaret(control, script, "amount", "12.50");
    PainterDesign& design = *PainterDesignState();
    // The design's column has to carry the name of the field at the caret, as the sheet now shows
    // the painter's column and not the engine's field.
    lstrcpyA(design.columnName, "amount");
    design.columnFlags = 0x80;
    design.columnWidth = 2540;
    // Taken before the sheet, to prove afterwards that the multi-line click went to the design and
    // not to the engine.
    const LRESULT engineFlags = SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0);
    const int format = Calls(PainterFn::FormatPropSheet), validation = Calls(PainterFn::ValidationPropSheet);
    const int needSave = Calls(PainterFn::SetNeedSave), fieldColour = Calls(PainterFn::IFBackColorUpdate);

    std::string width;
    bool fixed = false, dataEnabled = true;
    int help = 0;
    CHECK(UseSheet(control, RTCM_FIELDPROPERTIES, FieldSheet, [&](HWND sheet) {
              SaveEachPage(sheet, "painter_field_sheet_", 2);
              HWND page = CurrentPage(sheet);
              help = HelpFor(sheet);
              fixed = Checked(page, IDC_RTC_FIXEDSIZE);
              width = ItemText(page, IDC_RTC_FIELDWIDTH);
              dataEnabled = Enabled(page, IDC_RTC_FIELDDATA);
              Click(page, IDC_RTC_MULTILINE);
              ShowPage(sheet, 1);
              Click(CurrentPage(sheet), IDC_HOST_BOLD);
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(help == 249);
    CHECK(fixed);
    CHECK(width == "2.540");
    // At design time the field has no data of its own to edit, so the box that a running control
    // leaves open is closed here.
    CHECK_FALSE(dataEnabled);
    // The fixed size from before is kept and the multi-line flag is added, which shows that the
    // page changes single flags and does not rewrite the set.
    CHECK(design.columnFlags == (0x80 | 0x100));
    CHECK(design.columnWidth == 2540);
    // The painter keeps the field's layout; the engine's field is left as it was.
    CHECK(SendMessageA(control.Engine(), VXM_IFGETFLAGS, 0, 0) == engineFlags);
    CHECK(FieldData(control, script, "amount") == "12.50");
    CHECK(Calls(PainterFn::FormatPropSheet) == format + 1);
    CHECK(Calls(PainterFn::ValidationPropSheet) == validation + 1);
    CHECK(Calls(PainterFn::IFBackColorUpdate) == fieldColour + 1);
    // Several parts of the sheet may each mark the design as changed, so the check asks for at
    // least one call and no exact number.
    CHECK(Calls(PainterFn::SetNeedSave) > needSave);

    // A painter object that wants no validation gets no Validation page.
    designed.painter.flags = PainterNoValidation;
    CHECK(ConfirmSheet(control, RTCM_FIELDPROPERTIES, FieldSheet) == 1);
    CHECK(Calls(PainterFn::ValidationPropSheet) == validation + 1);
    CHECK(design.columnFlags == (0x80 | 0x100));
}

TEST_CASE("in the painter, a new computed field needs a usable name and an expression") {
    DesignedControl designed;
    HostedControl& control = designed.control;
    REQUIRE(control);
    PainterDesign& design = *PainterDesignState();
    // These two names are already in use in the design; "total" is the one the script collides
    // with below.
    lstrcpyA(design.computeName, "total");
    lstrcpyA(design.columnName, "amount");
    const LRESULT fieldsBefore = SendMessageA(control.Engine(), VXM_IFGETMAXINDEX, 0, 0);
    const int added = Calls(PainterFn::AddCompute);

    // Has to exist before the sheet opens. The boxes appear in the middle of the script and would
    // block it for good without the timer that answers them.
    MessageBoxes boxes;
    std::string name;
    bool nameEnabled = false, widthShown = true, dataEnabled = true;
    int help = 0;
    HWND stayedOn = nullptr, blankPage = nullptr;
    CHECK(UseSheet(control, RTCM_COMPUTEPROPERTIES, ComputeSheet, [&](HWND sheet) {
              // Until it has a name the page keeps the sheet on itself.
              SaveScreenshot(sheet, "painter_new_compute_sheet_0.bmp");
              HWND page = CurrentPage(sheet);
              blankPage = page;
              help = HelpFor(sheet);
              name = ItemText(page, IDC_RTC_FIELDNAME);
              nameEnabled = Enabled(page, IDC_RTC_FIELDNAME);
              widthShown = Shown(page, IDC_RTC_FIELDWIDTH);
              dataEnabled = Enabled(page, IDC_RTC_FIELDDATA);
              // A name of spaces only counts as no name. The attempt to change pages raises the
              // first message box and leaves the same page in front.
              Type(page, IDC_RTC_FIELDNAME, "   ");
              ShowPage(sheet, 1);  // refused: the page is not valid
              stayedOn = CurrentPage(sheet);
              // Differs from the existing "total" only in its capital, and is still refused as a
              // duplicate: names are compared without regard to case.
              Type(page, IDC_RTC_FIELDNAME, "Total");
              Type(page, IDC_RTC_EXPRESSION, "price * 2");
              Press(sheet, PSBTN_OK);  // refused: the name is taken
              // The refused OK left the sheet open with the page intact, so the script simply goes
              // on. The name is stored in lower case but keeps its leading spaces, as "  margin".
              Type(page, IDC_RTC_FIELDNAME, "  Margin");
              Type(page, IDC_RTC_EXPRESSION, "price - cost");
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(help == 248);
    CHECK(name.empty());
    CHECK(nameEnabled);
    CHECK_FALSE(widthShown);
    CHECK_FALSE(dataEnabled);
    CHECK(stayedOn == blankPage);
    // One box for the blank name and one for the duplicate; a third would mean that the final name
    // was also questioned.
    REQUIRE(boxes.Texts().size() == 2);
    CHECK(boxes.Texts()[0] == "No name has been entered.");
    CHECK(boxes.Texts()[1].find("duplicate") != std::string::npos);
    // Just one field is added over the whole script, so the refused attempts reached neither the
    // painter nor, by the index check below, the engine.
    CHECK(Calls(PainterFn::AddCompute) == added + 1);
    CHECK(std::string(design.computeName) == "  margin");
    CHECK(std::string(design.computeExpression) == "price - cost");
    CHECK(design.computeType == 1);
    CHECK(SendMessageA(control.Engine(), VXM_IFGETMAXINDEX, 0, 0) == fieldsBefore + 1);
}

TEST_CASE("in the painter, an existing computed field's expression is edited and checked") {
    DesignedControl designed;
    HostedControl& control = designed.control;
    REQUIRE(control);
    Script script;
    FieldAtCaret(control, script, "total", "42");
    FieldAddRequest request{};
    request.name = "total";
    request.expression = "price * 2";
    // Turns the inserted field into a computed one in the control. The design gets the same name
    // and expression separately below, and the two have to agree for the sheet to show them.
    control.Send(RTCM_ADDFIELD, 0, reinterpret_cast<LPARAM>(&request));
    PainterDesign& design = *PainterDesignState();
    lstrcpyA(design.computeName, "total");
    lstrcpyA(design.computeExpression, "price * 2");
    // A fixed size and right alignment. The page must show them as a visible width of "1.000" and
    // the entry "Right", and leave them unchanged at the end.
    design.computeFlags = 0x80 | 0x01;
    design.computeWidth = 1000;
    const int edited = Calls(PainterFn::ModifyExpr), verified = Calls(PainterFn::VerifyExpr);
    const int modified = Calls(PainterFn::ModifyCompute), added = Calls(PainterFn::AddCompute);

    std::string expression, width, alignment;
    bool nameEnabled = true;
    CHECK(UseSheet(control, RTCM_FIELDPROPERTIES, ComputeSheet, [&](HWND sheet) {
              HWND page = CurrentPage(sheet);
              expression = ItemText(page, IDC_RTC_EXPRESSION);
              width = ItemText(page, IDC_RTC_FIELDWIDTH);
              alignment = ItemText(page, IDC_RTC_ALIGNMENT);
              nameEnabled = Enabled(page, IDC_RTC_FIELDNAME);
              // The two buttons are pressed before the expression is retyped, so the edit that
              // follows is what the painter finally gets.
              Click(page, IDC_RTC_MOREEXPR);
              Click(page, IDC_RTC_VERIFYEXPR);
              Type(page, IDC_RTC_EXPRESSION, "price * 3");
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(expression == "price * 2");
    CHECK(width == "1.000");
    CHECK(alignment == "Right");
    CHECK_FALSE(nameEnabled);
    CHECK(Calls(PainterFn::ModifyExpr) == edited + 1);
    // The button accounts for one call; confirming the changed expression has to check it again,
    // so more than one is expected.
    CHECK(Calls(PainterFn::VerifyExpr) > verified + 1);
    CHECK(Calls(PainterFn::ModifyCompute) == modified + 1);
    // An existing field must be modified in place; adding it would leave two computed fields with
    // the same name.
    CHECK(Calls(PainterFn::AddCompute) == added);
    CHECK(std::string(design.computeExpression) == "price * 3");
    CHECK(design.computeFlags == (0x80 | 0x01));
}

TEST_CASE("in the painter, the Selected Text sheet sets the engine and marks the design") {
    DesignedControl designed;
    HostedControl& control = designed.control;
    REQUIRE(control);
    SelectParagraph(control, "Dear reader");
    const int needSave = Calls(PainterFn::SetNeedSave), backColour = Calls(PainterFn::BackColorUpdate);
    int textHelp = 0;
    CHECK(UseSheet(control, RTCM_FIELDPROPERTIES, TextSheet, [&](HWND sheet) {
              textHelp = HelpFor(sheet);
              // Position 0 in the list, which the engine stores as 2.
              Choose(CurrentPage(sheet), IDC_RTC_ALIGNMENT, 0);  // "Center"
              ShowPage(sheet, 1);
              Click(CurrentPage(sheet), IDC_HOST_ITALIC);
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(textHelp == 246);
    // Unlike a column's layout, text format has no place in the design's record, so the change is
    // looked for in the engine itself.
    CHECK(SendMessageA(control.Engine(), VXM_GETALIGNMENT, 0, 0) == 2);
    CHECK((CaretStyle(control) & 4) != 0);
    CHECK(Calls(PainterFn::BackColorUpdate) == backColour + 1);
    CHECK(Calls(PainterFn::SetNeedSave) > needSave);
}

TEST_CASE("in the painter, the Bitmap sheet sets the picture and marks the design") {
    DesignedControl designed;
    HostedControl& control = designed.control;
    REQUIRE(control);
    HBITMAP bitmap = CreateBitmap(40, 30, 1, 32, nullptr);
    REQUIRE(SendMessageA(control.Engine(), VXM_INSERTBITMAP, reinterpret_cast<WPARAM>(bitmap), 0) == 1);
    DeleteObject(bitmap);
    // Starts from the original size, so the later option 2 can only come from the click on the
    // keep-ratio button.
    SendMessageA(control.Engine(), VXM_SETPICTOPTION, 0, 0);
    REQUIRE(SendMessageA(control.Engine(), VXM_GETCARETRUNTYPE, 0, 0) == 6);
    const int bitmapNeedSave = Calls(PainterFn::SetNeedSave);
    int bitmapHelp = 0;
    CHECK(UseSheet(control, RTCM_FIELDPROPERTIES, BitmapSheet, [&](HWND sheet) {
              SaveScreenshot(sheet, "painter_bitmap_sheet_0.bmp");
              bitmapHelp = HelpFor(sheet);
              Click(CurrentPage(sheet), IDC_RTC_KEEPRATIO);
              Press(sheet, PSBTN_OK);
          }) == 1);
    CHECK(bitmapHelp == 245);
    CHECK(SendMessageA(control.Engine(), VXM_GETPICTOPTION, 0, 0) == 2);
    // The picture's option lives in the engine, so the painter knows that the design has changed
    // only if the sheet tells it.
    CHECK(Calls(PainterFn::SetNeedSave) > bitmapNeedSave);
}
