// Data binding reached through a hosted control: the report protocol, the control's
// messages and the script export, over the stand-in report.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/field_records.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "control/hosted_control.h"
#include "control/report_events.h"
#include "kvrpe70/kvrpe70.h"
#include "kvvm70/kvvm70.h"
#include "support/screenshot.h"
#include "support/test_output.h"

using namespace kvrtc::test;

namespace {

// Only the row count is answered by the report; this is what makes a plain window usable as a
// rowpanel in the tests below.
LRESULT CALLBACK RowpanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == RTCM_RPT_GETROWCOUNT) return HostRpWndProc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST_CASE("the report moves an embedded control to any of its rows, the last included") {
    RpReset();
    RpAddColumn("name", 1);
    for (int i = 0; i < 4; ++i) RpAddRow();
    HostedControl control(EmbeddedParams());
    REQUIRE(control);
    CHECK(control.Send(RTCM_BUILDFIELDSFROMDATA) == 1);
    // Building the fields also puts the control on the first row, without a SETROW.
    CHECK(control.Send(RTCM_RPT_GETROW) == 1);
    CHECK(control.Send(RTCM_RPT_SETROW, 0, 4) == 1);
    CHECK(control.Send(RTCM_RPT_GETROW) == 4);
    CHECK(LastRowFocusEvent() == 4);
    // Rows count from 1, so 5 is one past the end. The refusal must leave the current row alone,
    // which the next check confirms.
    CHECK(control.Send(RTCM_RPT_SETROW, 0, 5) == -1);
    CHECK(control.Send(RTCM_RPT_GETROW) == 4);

    // The new row takes position 2 and becomes the current one, and the count goes from 4 to 5.
    CHECK(control.Send(RTCM_RPT_NEWROW, 0, 2) == 2);
    CHECK(control.Send(RTCM_RPT_GETROWCOUNT) == 5);
    CHECK(control.Send(RTCM_RPT_GETROW) == 2);

    control.Send(RTCM_RPT_RESET);
    // 0 stands for no current row, and the report is told of it by a focus event as well.
    CHECK(control.Send(RTCM_RPT_GETROW) == 0);
    CHECK(LastRowFocusEvent() == 0);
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
    // Sharing starts on the first row with no scroll request.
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
    // The two field instructions in the RTF become the input fields NAME and CITY. Their
    // placeholder results "you" and "here" are what the shared row has to replace.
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
    // Reads a field by its plain name, in lower case and without brackets, although the RTF spells
    // it in capitals.
    auto data = [&](const char* field) {
        return script.Call("rtcInputFieldGetData", self, {ScriptArg::Text(field)}).Text();
    };
    CHECK(data("name") == "Ms Okafor");
    CHECK(data("city") == "Port Ellis");
    // The call returns the number of the row it moved to, and both fields have to follow that one
    // step.
    CHECK(script.Call("rtcScrollNextRow", self).Raw() == 2);
    CHECK(data("name") == "Mr Brandt");
    CHECK(data("city") == "Kessel Bay");
    DestroyWindow(rowpanel);
}

namespace {

// The lParam of VXM_IFLOCKSTRING chooses which of a field's two strings is locked.
constexpr LPARAM LockName = 1, LockData = 0;

// The engine id of the field of that bracketed name, 0 when the engine has none.
WPARAM FieldId(HWND engine, const char* bracketed) {
    // The engine's index starts at 1 and the last index is itself valid, hence the inclusive loop.
    const LRESULT last = SendMessageA(engine, VXM_IFGETMAXINDEX, 0, 0);
    for (LRESULT i = 1; i <= last; ++i) {
        // The id is in the low word of the answer.
        const WPARAM id = LOWORD(SendMessageA(engine, VXM_IFGETID, static_cast<WPARAM>(i), 0));
        const auto* name =
            reinterpret_cast<const char*>(SendMessageA(engine, VXM_IFLOCKSTRING, id, LockName));
        // The comparison ignores letter case and comes before the unlock, because the name is the
        // engine's memory and may be read only while locked.
        const bool found = name && lstrcmpiA(name, bracketed) == 0;
        SendMessageA(engine, VXM_IFUNLOCKSTRING, id, 0);
        if (found) return id;
    }
    return 0;
}

// The data text of that field, as the given pane's engine has it.
std::string FieldText(HWND engine, const char* bracketed) {
    const WPARAM id = FieldId(engine, bracketed);
    if (!id) return "<no field>";
    const auto* data = reinterpret_cast<const char*>(SendMessageA(engine, VXM_IFLOCKSTRING, id, LockData));
    // Copied before the unlock, after which the engine's pointer must not be used. The two
    // substitute texts tell a missing field from one without a data string.
    std::string text = data ? data : "<none>";
    SendMessageA(engine, VXM_IFUNLOCKSTRING, id, 0);
    return text;
}

// Asks the report itself rather than the engine, so a test can tell whether an edit really reached
// the row. The buffer keeps at most 63 characters.
std::string RowText(int row, int column) {
    char text[64] = {};
    HostRpGetItemText(nullptr, row, column, text, sizeof text, 0, 0);
    return text;
}

}  // namespace

TEST_CASE("a form letter with bound and computed fields in body and header goes through the report's rows") {
    RpReset();
    const int name = RpAddColumn("name", 1);
    const int city = RpAddColumn("city", 1);
    // The computed field is no column: its text is set for each row through the handle returned
    // here, and the control learns of it through computeList.
    void* total = RpAddCompute("total", "price * 2", 0, 0);
    const char* names[] = {"Ms Okafor", "Mr Brandt", "Dr Lind"};
    const char* cities[] = {"Port Ellis", "Kessel Bay", "Amberley"};
    const char* totals[] = {"10.00", "24.50", "7.25"};
    for (int i = 0; i < 3; ++i) {
        const int row = RpAddRow();
        RpSetText(row, name, names[i]);
        RpSetText(row, city, cities[i]);
        RpSetComputeText(total, row, totals[i]);
    }
    ControlCreateParams params = EmbeddedParams();
    params.computeList = RpComputeList();
    params.headerFooter = 1;
    HostedControl control(params);
    REQUIRE(control);
    control.Send(RTCM_SHOWHEADERFOOTER, 1);
    // The wParam picks the part of the document: 2 puts this text in the header, 1 puts the next
    // one in the body.
    REQUIRE(control.Send(RTCM_PASTERTF, 2,
                         reinterpret_cast<LPARAM>("{\\rtf1 For {\\field{\\*\\fldinst NAME}{\\fldrslt x}}}")) >
            0);
    REQUIRE(control.Send(RTCM_PASTERTF, 1,
                         reinterpret_cast<LPARAM>("{\\rtf1 Dear {\\field{\\*\\fldinst NAME}{\\fldrslt x}} of "
                                                  "{\\field{\\*\\fldinst CITY}{\\fldrslt x}}, you owe "
                                                  "{\\field{\\*\\fldinst TOTAL}{\\fldrslt x}}.}")) > 0);
    HWND panes[2] = {};
    // The header pane is an engine window of its own, so its fields have to be read through its
    // own handle.
    SendMessageA(control.Engine(), VXM_GETPANES, 0, reinterpret_cast<LPARAM>(panes));
    REQUIRE(panes[0]);
    CHECK(control.Send(RTCM_BUILDFIELDSFROMDATA) == 1);

    for (int row = 1; row <= 3; ++row) {
        CAPTURE(row);
        // Row 1 is skipped because building the fields has already shown it, so the first round
        // checks the initial fill.
        if (row > 1) CHECK(control.Send(RTCM_RPT_SETROW, 0, row) == 1);
        CHECK(control.Send(RTCM_RPT_GETROW) == row);
        CHECK(FieldText(control.Engine(), "{NAME}") == names[row - 1]);
        CHECK(FieldText(control.Engine(), "{CITY}") == cities[row - 1]);
        CHECK(FieldText(control.Engine(), "{TOTAL}") == totals[row - 1]);
        CHECK(FieldText(panes[0], "{NAME}") == names[row - 1]);
    }
    // The header shows the new row as it is: painting it anew changes nothing.
    const WindowImage shown = SaveScreenshot(panes[0], "form_letter_row3_header.bmp");
    RedrawWindow(panes[0], nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CHECK(CaptureClient(panes[0]) == shown);
    SaveScreenshot(control.Parent(), "form_letter_row3.bmp");

    // A value typed into the field editor in row 2 goes into row 2's column, and only there.
    CHECK(control.Send(RTCM_RPT_SETROW, 0, 2) == 1);
    const WPARAM cityId = FieldId(control.Engine(), "{CITY}");
    REQUIRE(cityId >= 10);
    HWND engine = control.Engine();
    // A field takes one column here: "Dear " fills 0 to 4, the name is at 5, " of " fills 6 to 9,
    // and the city is at 10.
    SendMessageA(engine, VXM_SETCARETPOS, 10, 0);  // "Dear ", the name, " of "
    REQUIRE(static_cast<WPARAM>(SendMessageA(engine, VXM_GETCARETRUNTYPE, 0, 0)) == cityId);
    // Applies to the field at the caret, so the caret has to be placed first; the flags let the
    // field accept typing.
    SendMessageA(engine, VXM_IFSETCURFLAGS, IFF_INPUT | IFF_ENABLED, 0);
    // The first character goes to the engine and opens the editor window; the rest has to go to
    // that editor, which together makes "Lisbon".
    SendMessageA(engine, WM_CHAR, 'L', 1);
    HWND editor = FindWindowExA(engine, nullptr, "DU70ProtectEdit", nullptr);
    REQUIRE(editor);
    for (const char* c = "isbon"; *c; ++c) SendMessageA(editor, WM_CHAR, static_cast<unsigned char>(*c), 1);
    // Ending the edit hands the typed text on, so the report's rows are checked only after it.
    CHECK(SendMessageA(engine, VXM_ENDFIELDEDIT, 0, 0) == 1);
    CHECK(RowText(2, city) == "Lisbon");
    CHECK(RowText(1, city) == "Port Ellis");
    CHECK(RowText(3, city) == "Amberley");
    CHECK(FieldText(engine, "{CITY}") == "Lisbon");

    // The host sets a value of the row shown.
    CHECK(control.Send(RTCM_RPT_SETROW, 0, 3) == 1);
    // The field is addressed by its id, so the caret may stay elsewhere; the value has to land in
    // row 3, the row shown.
    control.Send(RTCM_SETFIELDVALUE, FieldId(engine, "{NAME}"), reinterpret_cast<LPARAM>("Prof Lind"));
    CHECK(RowText(3, name) == "Prof Lind");
    CHECK(RowText(2, name) == "Mr Brandt");
    // Coming back to row 2 fills the field from the report again, which shows that the typed value
    // was stored there and not merely displayed.
    CHECK(control.Send(RTCM_RPT_SETROW, 0, 2) == 1);
    CHECK(FieldText(engine, "{CITY}") == "Lisbon");
}

TEST_CASE("the engine prints the letter once per chosen row and copy, filled with that row") {
    RpReset();
    const int name = RpAddColumn("name", 1);
    const char* names[] = {"Ms Okafor", "Mr Brandt", "Dr Lind"};
    for (const char* each : names) RpSetText(RpAddRow(), name, each);
    HostedControl control(EmbeddedParams());
    REQUIRE(control);
    REQUIRE(control.Send(
                RTCM_PASTERTF, 1,
                reinterpret_cast<LPARAM>("{\\rtf1 Dear {\\field{\\*\\fldinst NAME}{\\fldrslt x}},}")) > 0);
    REQUIRE(control.Send(RTCM_BUILDFIELDSFROMDATA) == 1);
    // Row 2 is not among the rows to print, so the check after the job can tell a restored row
    // from one left over by printing.
    CHECK(control.Send(RTCM_RPT_SETROW, 0, 2) == 1);

    constexpr char PrinterFile[] = "C:\\kv600.ps";
    // A file left by an earlier job would otherwise pass for this job's output.
    DeleteFileA(PrinterFile);
    ControlPrintSpec request{};
    request.copies = 2;
    request.collate = 0;
    // Selects report rows, not pages of one letter. The cast is needed because the field is a char
    // pointer and the literal is const.
    request.pageRanges = const_cast<char*>("1,3");
    request.quiet = 1;
    CHECK(control.Send(RTCM_PRINT, 0, reinterpret_cast<LPARAM>(&request)) == 1);
    std::ifstream in(PrinterFile, std::ios::binary);
    REQUIRE(in);
    std::stringstream all;
    all << in.rdbuf();
    const std::string ps = all.str();
    int pages = 0;
    // The colon matters: "%%Page:" stands once before each page, while the summary comment
    // "%%Pages:" does not match.
    for (size_t at = ps.find("%%Page:"); at != std::string::npos; at = ps.find("%%Page:", at + 1)) ++pages;
    CHECK(pages == 4);  // rows 1 and 3, twice each
    // The row shown before the job is shown again.
    CHECK(control.Send(RTCM_RPT_GETROW) == 2);
    CHECK(FieldText(control.Engine(), "{NAME}") == "Mr Brandt");
    CHECK(CopyFileA(PrinterFile, OutputPath("print\\hosted_letters.ps").c_str(), FALSE));
    // The last page is the letter for row 3, so its text is written beside the copied file as the
    // expected content.
    std::ofstream(OutputPath("print\\hosted_letters.expect")) << "Dear Dr Lind,";
}

namespace {

// The event hook is a plain function without a context argument, so the windows and the choice of
// action reach it through these globals.
HWND printingEngine = nullptr;
HWND otherEngine = nullptr;  // of another control of the module, on the same printer
bool releaseOnPage = false;

// At every page the host lets go of the printer: by a release, or by a new document in
// another control, which gives back its printer's DC.
void WINAPI LetGoOfPrinter(HWND, int event) {
    // Only page events matter; acting on others would disturb the printer outside the moments
    // under test.
    if (event != RTCN_RPT_PRINTPAGE) return;
    if (releaseOnPage)
        SendMessageA(printingEngine, VXM_RELEASEPRINTERDC, 0, 0);
    else
        SendMessageA(otherEngine, VXM_NEWDOCUMENT, 0, 0);
}

// A file that cannot be opened gives an empty text and so 0 pages, which fails the caller's check
// instead of stopping here.
int PrintedPages(const char* file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string ps = all.str();
    int pages = 0;
    for (size_t at = ps.find("%%Page:"); at != std::string::npos; at = ps.find("%%Page:", at + 1)) ++pages;
    return pages;
}

}  // namespace

TEST_CASE("a job keeps its printer DC however the host lets go of the printer between pages") {
    // The first round releases the printer on the printing engine itself, the second sends a new
    // document to the other control. Report, controls and output file are set up afresh for each,
    // so the rounds do not affect one another.
    for (bool release : {true, false}) {
        CAPTURE(release);
        RpReset();
        const int name = RpAddColumn("name", 1);
        for (const char* each : {"Ms Okafor", "Mr Brandt", "Dr Lind"}) RpSetText(RpAddRow(), name, each);
        HostedControl control(EmbeddedParams());
        HostedControl other;
        REQUIRE(control);
        REQUIRE(other);
        REQUIRE(control.Send(RTCM_PASTERTF, 1,
                             reinterpret_cast<LPARAM>(
                                 "{\\rtf1 Dear {\\field{\\*\\fldinst NAME}{\\fldrslt x}},}")) > 0);
        REQUIRE(control.Send(RTCM_BUILDFIELDSFROMDATA) == 1);
        constexpr char PrinterFile[] = "C:\\kv600.ps";
        DeleteFileA(PrinterFile);
        printingEngine = control.Engine();
        otherEngine = other.Engine();
        releaseOnPage = release;
        // Installed just before the job, once the engine handles are set, since the hook sends
        // messages to them.
        RpSetEventHook(LetGoOfPrinter);
        ControlPrintSpec request{};
        request.copies = 1;
        request.quiet = 1;
        // No page ranges are given, so all three rows are printed, one copy each.
        CHECK(control.Send(RTCM_PRINT, 0, reinterpret_cast<LPARAM>(&request)) == 1);
        // Taken out before the controls go at the end of the round; the hook would otherwise send
        // to destroyed windows.
        RpSetEventHook(nullptr);
        CHECK(PrintedPages(PrinterFile) == 3);
    }
}

TEST_CASE("a coloured display text colours a field at the very start and each later occurrence") {
    RpReset();
    RpAddColumn("name", 1);
    RpSetText(RpAddRow(), 1, "Ms Okafor");
    HostedControl control(EmbeddedParams());
    REQUIRE(control);
    Script script;
    HostObject* self = script.Object(control.Handle());
    // The document opens with a field, with no text before it, so the colouring has to reach an
    // occurrence at the starting position of the caret. All three fields share one name.
    REQUIRE(
        script
            .Call("rtcPasteRTF", self,
                  {ScriptArg::Text("{\\rtf1 {\\field{\\*\\fldinst NAME}{\\fldrslt a}}, {\\field{\\*\\fldinst "
                                   "NAME}{\\fldrslt b}}{\\field{\\*\\fldinst NAME}{\\fldrslt c}}.}")})
            .Raw() > 0);
    constexpr COLORREF red = RGB(255, 0, 0);
    // The colour is set only for the duration of the build and cleared afterwards, so the checks
    // see what the build applied and later tests do not inherit it.
    RpSetDisplayColor(red);
    CHECK(control.Send(RTCM_BUILDFIELDSFROMDATA) == 1);
    RpSetDisplayColor(0);
    HWND engine = control.Engine();
    // The engine answers with the index of a colour entry at the caret, not with the colour, so a
    // second message turns that index into a COLORREF.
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
