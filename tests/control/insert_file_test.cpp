// The insert-file dialog and the extension that picks a file's format.
#include <doctest/doctest.h>

#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <fstream>
#include <string>

#include "control/binding_bed.h"
#include "control/hosted_control.h"
#include "control/insert_file.h"
#include "control_ids.h"
#include "kvrpp70/kvrpp70.h"
#include "support/screenshot.h"
#include "support/test_output.h"

using namespace kvrtc::control;
using namespace kvrtc::test;

// The table fixes which dot counts: the last one after the final backslash, slash or drive colon.
// "c:\\old.docs\\file" has its dot in a directory and yields nothing, while "archive.rtfx" is cut
// after three characters to "rtf". Letter case is kept as given.
TEST_CASE("the extension is that of the file's own name, at most three characters") {
    struct Case {
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"letter.RTF", "RTF"},      {"notes.txt", "txt"},      {"readme", ""},
        {"archive.rtfx", "rtf"},    {".rtf", "rtf"},           {"", ""},
        {"c:\\old.docs\\file", ""}, {"c:\\a.txt\\letter", ""}, {"c:/a.b/c.rtf", "rtf"},
        {"d:file.txt", "txt"},      {"d:.x\\y", ""},           {"trailing.", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // The buffer holds three characters and the terminator, the longest result there is. It
        // starts as "zzz" so that a name without an extension passes only if the function really
        // writes an empty string.
        char extension[4] = "zzz";
        RTC_GetExtension(c.name, extension);
        CHECK(std::string(extension) == c.extension);
    }
}

namespace {

// The timer callback takes no argument of its own, so a test hands it the file and the answer
// through these two. Both must be set before SetTimer.
std::string chosen;
bool cancel = false;

// The dialog is modal and blocks the test, but its message loop dispatches this thread timer.
// Ticks before the dialog exists do nothing; the first one that finds it stops the timer and then
// answers.
void CALLBACK Choose(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowA("#32770", "Select a File Name");
    if (!dialog) return;
    KillTimer(nullptr, timer);
    SaveScreenshot(dialog, cancel ? "insert_file_dialog.bmp" : "insert_file_dialog_chosen.bmp");
    if (cancel) {
        // Posted, not sent, so that this callback returns before the dialog handles the command
        // and closes.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // Depending on the dialog's style, the file name box is the combo box cmb13 or the edit box
    // edt1, so the name goes to both.
    SendMessageA(dialog, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(chosen.c_str()));
    SendMessageA(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(chosen.c_str()));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

}  // namespace

TEST_CASE("the insert-file dialog gives the chosen name, and nothing when cancelled") {
    BindingBed bed;
    chosen = OutputPath("chosen.rtf");
    std::ofstream(chosen) << "{\\rtf1 chosen}";
    char name[FileNameSize] = "unchanged";

    // The cancelled round runs first, while name still holds its marker text; that shows a cancel
    // leaves the caller's buffer alone.
    cancel = true;
    SetTimer(nullptr, 0, 50, Choose);
    CHECK(RTC_InsertFileDialog(bed.State(), bed.Control(), name) == 0);
    CHECK(std::string(name) == "unchanged");

    cancel = false;
    SetTimer(nullptr, 0, 50, Choose);
    CHECK(RTC_InsertFileDialog(bed.State(), bed.Control(), name) == 1);
    CHECK(lstrcmpiA(name, chosen.c_str()) == 0);
}

TEST_CASE("the Insert File menu command inserts the chosen file at the caret, by its extension") {
    struct Case {
        const char* file;
        const char* content;  // null: the chosen file does not exist
        const char* shown;
        bool cancelled;
    };
    // The content of notes.txt is valid RTF but appears as literal text, which proves that the
    // extension decides and the content does not.
    const Case cases[] = {
        {"letter.RTF", "{\\rtf1 Dear {\\b reader}}", "Dear reader", false},
        {"notes.txt", "{\\rtf1 plain}", "{\\rtf1 plain}", false},
        {"never-written.rtf", nullptr, "", false},
        {"cancelled.rtf", "{\\rtf1 unseen}", "", true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.file);
        HostedControl control;
        REQUIRE(control);
        chosen = OutputPath(c.file);
        // An earlier run may have left a file of this name; without the delete,
        // "never-written.rtf" might exist after all.
        DeleteFileA(chosen.c_str());
        if (c.content) std::ofstream(chosen, std::ios::binary) << c.content;
        cancel = c.cancelled;
        SetTimer(nullptr, 0, 50, Choose);
        // The command answers the dialog's answer, whether or not the file could be read.
        CHECK(control.Send(WM_COMMAND, IDM_RTC_INSERTFILE) == (c.cancelled ? 0 : 1));
        char text[64] = {};
        GetWindowTextA(control.Engine(), text, sizeof text);
        CHECK(std::string(text) == c.shown);
    }
}

TEST_CASE("in the report painter, the Insert File menu command refreshes the painter's view") {
    // Declared before the control, so it is destroyed after it: the creation record only points at
    // this object.
    PainterObject painterObject{0x1234, 0, nullptr, nullptr};
    ControlCreateParams params = PlainParams();
    params.painterObject = &painterObject;
    HostedControl control(params);
    REQUIRE(control);
    chosen = OutputPath("painter.rtf");
    std::ofstream(chosen, std::ios::binary) << "{\\rtf1 painted}";
    // The painter's call counts run on from test to test, so the check compares with a count taken
    // just before the command.
    const int redo = PainterCallCount(static_cast<int>(PainterFn::RedoView));
    cancel = false;
    SetTimer(nullptr, 0, 50, Choose);
    CHECK(control.Send(WM_COMMAND, IDM_RTC_INSERTFILE) == 1);
    CHECK(PainterCallCount(static_cast<int>(PainterFn::RedoView)) == redo + 1);
}
