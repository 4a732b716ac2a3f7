/*
 * Runs the document format, document information, search and replace confirmation dialogs and
 * checks what they show, return and send to the engine. Each test opens a modal dialog through
 * RunDialog, whose script works the controls while the dialog's own loop runs, and then examines
 * the result and the parameter record. Some tests use an EngineStandIn, which gives fixed answers
 * and records messages, so that values and order can be checked. Others use a live Editor and read
 * its state back. Parameters, owner and engine must outlive the run, since the dialog and the
 * script reach them by pointer or reference.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/dialogs.h>
#include <kvrtc/doc_info.h>
#include <kvrtc/engine_messages.h>

#include <dialog_ids.h>

#include <cstring>
#include <optional>
#include <string>

#include "support/command_recorder.h"
#include "support/default_printer.h"
#include "support/editor.h"
#include "support/screenshot.h"
#include "tools/dialog_driver.h"
#include "tools/engine_dialogs.h"
#include "tools/engine_stand_in.h"

using namespace kvrtc::test;

namespace {

// Holds what a run of the format dialog needs. The comma is in force for the object's whole life,
// so texts can be compared literally.
struct DocFormat {
    CommandRecorder owner;
    EngineStandIn engine;
    DecimalSeparatorScope comma{","};
    DocFormatParams params{};
    DocFormat() {
        // Each pair has the horizontal value in the low word and the vertical one in the high
        // word. The numbers all differ within a pair, so swapped halves would show up in the
        // checks.
        engine.Answer(VXM_GETPAGESIZE, MAKELONG(2100, 2970));
        engine.Answer(VXM_GETLTMARGINS, MAKELONG(250, 300));
        engine.Answer(VXM_GETRBMARGINS, MAKELONG(200, 350));
        engine.Answer(VXM_GETDEFTABWIDTH, 125);
        engine.Answer(VXM_GETPRINTOFFSET, MAKELONG(50, 40));
        engine.Answer(VXM_GETPRINTABLESIZE, MAKELONG(2000, 2880));
        engine.Answer(VXM_GETWORDWRAP, 1);
        params.engine = engine.Handle();
    }
    DialogRun Run(const std::function<void(HWND)>& script) {
        return RunDialog(
            owner.Window(), [&] { return DocFormatDialogBox(owner.Window(), &params); }, script);
    }
};

}  // namespace

TEST_CASE("the document format dialog shows the engine's page and sets the text size it leaves") {
    DocFormat dialog;
    const DialogRun run = dialog.Run([&](HWND d) {
        CHECK(ItemText(d, IDC_DOCF_WIDTH) == "2,100");
        CHECK(ItemText(d, IDC_DOCF_HEIGHT) == "2,970");
        CHECK(ItemText(d, IDC_DOCF_LEFT) == "0,250");
        CHECK(ItemText(d, IDC_DOCF_TOP) == "0,300");
        CHECK(ItemText(d, IDC_DOCF_RIGHT) == "0,200");
        CHECK(ItemText(d, IDC_DOCF_BOTTOM) == "0,350");
        CHECK(ItemText(d, IDC_DOCF_TABS) == "0,125");
        SaveScreenshot(d, "document_format_dialog.bmp");
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    // The text size is the page less its margins: 2100 - 250 - 200 = 1650 wide and 2970 - 300 -
    // 350 = 2320 high.
    CHECK(dialog.engine.Last(VXM_SETTEXTSIZE)->lParam == MAKELONG(1650, 2320));
    CHECK(dialog.engine.Last(VXM_SETLTMARGINS)->lParam == MAKELONG(250, 300));
    CHECK(dialog.engine.Last(VXM_SETDEFTABWIDTH)->wParam == 125);
    // Word wrap is sent both before and after the text size, and the reformat comes last, when the
    // size and the wrap are both in place.
    CHECK(dialog.engine.Sequence({VXM_SETWORDWRAP, VXM_SETTEXTSIZE, VXM_REFORMATALL}) ==
          std::vector<UINT>{VXM_SETWORDWRAP, VXM_SETTEXTSIZE, VXM_SETWORDWRAP, VXM_REFORMATALL});
}

TEST_CASE("the document format dialog takes the printer's margins and refuses a page the margins fill") {
    DocFormat dialog;
    const DialogRun run = dialog.Run([&](HWND d) {
        ClickButton(d, IDC_DOCF_PRINTER);
        // Left and top are the print offset. Right and bottom are what remains of the page: 2100 -
        // 50 - 2000 = 50 and 2970 - 40 - 2880 = 50.
        CHECK(ItemText(d, IDC_DOCF_LEFT) == "0,050");
        CHECK(ItemText(d, IDC_DOCF_TOP) == "0,040");
        CHECK(ItemText(d, IDC_DOCF_RIGHT) == "0,050");
        CHECK(ItemText(d, IDC_DOCF_BOTTOM) == "0,050");
        // A right margin of 2100 is the full page width, so together with the left 50 no text
        // width remains. The dialog must stay open.
        SetDlgItemTextA(d, IDC_DOCF_RIGHT, "2,1");
        ClickButton(d, IDOK);
        CHECK(IsWindowVisible(d));
        // "70" is 70000 thousandths, while a word holds at most 65535.
        SetDlgItemTextA(d, IDC_DOCF_RIGHT, "70");  // beyond 16 bits
        ClickButton(d, IDOK);
        CHECK(IsWindowVisible(d));
        // A text width the engine would read as negative.
        SetDlgItemTextA(d, IDC_DOCF_WIDTH, "40");
        // Without margins the text is as wide as the page, and 40000 read as a signed 16-bit
        // number is -25536.
        SetDlgItemTextA(d, IDC_DOCF_LEFT, "0");
        SetDlgItemTextA(d, IDC_DOCF_RIGHT, "0");
        ClickButton(d, IDOK);
        CHECK(IsWindowVisible(d));
        // 32767 is the largest positive signed 16-bit value, so the width is now acceptable and
        // only the height is refused: 40000 - 40 - 50 = 39910.
        SetDlgItemTextA(d, IDC_DOCF_WIDTH, "32,767");
        SetDlgItemTextA(d, IDC_DOCF_HEIGHT, "40");
        ClickButton(d, IDOK);
        CHECK(IsWindowVisible(d));
        // None of the refused attempts may have changed the engine part way.
        CHECK(dialog.engine.CountOf(VXM_SETTEXTSIZE) == 0);
        ClickButton(d, IDCANCEL);
    });
    CHECK(run.result == 0);
    CHECK(dialog.engine.CountOf(VXM_SETLTMARGINS) == 0);
}

TEST_CASE("the document format dialog gives a real engine its untouched page back and the page typed") {
    for (const bool printer : {true, false}) {
        CAPTURE(printer);
        // The override is declared before the editor, so it is in place when the editor is created
        // and lasts until the editor is gone.
        std::optional<DefaultPrinterOverride> absent;
        if (!printer) absent.emplace();
        CommandRecorder owner;
        DecimalSeparatorScope comma{","};
        Editor editor;
        REQUIRE(editor.Alive());
        const WORD pageWidth = LOWORD(editor.Send(VXM_GETPAGESIZE));
        // Without a printer the engine has no page and answers a width of 0.
        CHECK((pageWidth != 0) == printer);
        // A text running past the page (any page, without a printer): the engine answers
        // a right margin that wraps below zero.
        editor.Send(VXM_SETLTMARGINS, 0, MAKELONG(1000, 800));
        // The left margin of 1000 and this width end 1500 beyond the page, so the right margin is
        // -1500, which a 16-bit word holds as 64036.
        editor.Send(VXM_SETTEXTSIZE, 0, MAKELONG(pageWidth + 500, 4000));
        // The size is read back rather than assumed, as the value that an untouched OK has to
        // preserve.
        const LRESULT textSize = editor.Send(VXM_GETTEXTSIZE);
        DocFormatParams params{};
        params.engine = editor.Handle();
        DialogRun run = RunDialog(
            owner.Window(), [&] { return DocFormatDialogBox(owner.Window(), &params); },
            [&](HWND d) { ClickButton(d, IDOK); });
        CHECK(run.result == 1);
        CHECK(editor.Send(VXM_GETTEXTSIZE) == textSize);
        CHECK(editor.Send(VXM_GETLTMARGINS) == MAKELONG(1000, 800));

        run = RunDialog(
            owner.Window(), [&] { return DocFormatDialogBox(owner.Window(), &params); },
            [&](HWND d) {
                SetDlgItemTextA(d, IDC_DOCF_WIDTH, "8,5");
                SetDlgItemTextA(d, IDC_DOCF_LEFT, "1,25");
                SetDlgItemTextA(d, IDC_DOCF_RIGHT, "0,75");
                SetDlgItemTextA(d, IDC_DOCF_TABS, "0,5");
                ClickButton(d, IDOK);
            });
        CHECK(run.result == 1);
        // 8500 - 1250 - 750 = 6500. The height and the top margin were not typed, so they must
        // come through unchanged.
        CHECK(LOWORD(editor.Send(VXM_GETTEXTSIZE)) == 6500);
        CHECK(HIWORD(editor.Send(VXM_GETTEXTSIZE)) == HIWORD(textSize));
        CHECK(editor.Send(VXM_GETLTMARGINS) == MAKELONG(1250, 800));
        CHECK(editor.Send(VXM_GETDEFTABWIDTH) == 500);
    }
}

TEST_CASE("the document information dialog shows the engine's texts and dates and writes the texts back") {
    CommandRecorder owner;
    EngineStandIn engine;
    // The three settings decide how dates appear: day first, with points between the date parts
    // and colons between the time parts.
    IntlSettingScope dayFirst{"iDate", "1"};
    IntlSettingScope point{"sDate", "."};
    IntlSettingScope colon{"sTime", ":"};
    // Puts a text and its terminator in a movable global block, locked only while copying. The
    // test does not free the blocks; the asker takes them over, as InfoTexts does below.
    auto text = [](const char* s) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(s) + 1);
        std::memcpy(GlobalLock(block), s, std::strlen(s) + 1);
        GlobalUnlock(block);
        return block;
    };
    engine.OnMessage(VXM_GETDOCINFO, [&](WPARAM, LPARAM lParam) -> LRESULT {
        auto* info = reinterpret_cast<DocInfo*>(lParam);
        info->texts[VXDI_TITLE] = text("Annual report");
        info->texts[VXDI_AUTHOR] = text("R. Smith");
        info->texts[VXDI_WRITTENAT] = text("2024-05-06-10.11.12");
        info->texts[VXDI_LASTSAVED] = text("2024");  // short: read as zero-padded
        info->documentVersion = 7;
        // The high word 4 and the low byte 0x41, the letter A, are shown as "4.00A".
        info->engineVersion = 0x00040041;
        return 1;
    });
    std::string written[VXDI_WRITABLETEXTS];
    engine.OnMessage(VXM_SETDOCINFO, [&](WPARAM, LPARAM lParam) -> LRESULT {
        const auto* in = reinterpret_cast<const DocInfoTexts*>(lParam);
        // The texts are copied while the message is being handled, so the checks after the run do
        // not depend on the dialog's buffers. "(null)" keeps a missing text apart from an empty
        // one.
        for (int i = 0; i < VXDI_WRITABLETEXTS; ++i) written[i] = in->texts[i] ? in->texts[i] : "(null)";
        return 1;
    });
    DocInfoParams params{engine.Handle(), nullptr};
    const DialogRun run = RunDialog(
        owner.Window(), [&] { return DocInfoDialogBox(owner.Window(), &params); },
        [&](HWND d) {
            CHECK(ItemText(d, IDC_DOCI_TITLE) == "Annual report");
            CHECK(ItemText(d, IDC_DOCI_AUTHOR) == "R. Smith");
            CHECK(ItemText(d, IDC_DOCI_WRITTEN) == "06.05.2024 10:11:12");
            CHECK(ItemText(d, IDC_DOCI_SAVED) == "00.00.2024 00:00:00");
            CHECK(ItemText(d, IDC_DOCI_PRINTED).empty());
            CHECK(ItemText(d, IDC_DOCI_VERSION) == "7");
            CHECK(ItemText(d, IDC_DOCI_ENGINE) == "4.00A");
            CHECK_FALSE(Enabled(d, IDC_DOCI_WRITTEN));
            SaveScreenshot(d, "document_info_dialog.bmp");
            SetDlgItemTextA(d, IDC_DOCI_KEYWORDS, "sales, 2024");
            ClickButton(d, IDOK);
        });
    CHECK(run.result == 1);
    CHECK(written[VXDI_TITLE] == "Annual report");
    CHECK(written[VXDI_KEYWORDS] == "sales, 2024");
    // A field left blank is sent as an empty string, not as a null pointer.
    CHECK(written[VXDI_THEME].empty());
}

TEST_CASE("the search dialogs fill the search record and enable searching only with a pattern") {
    CommandRecorder owner;
    SearchParams p{};
    p.flags = VXFIND_IGNORECASE | VXFIND_BACKWARD;
    DialogRun run = RunDialog(
        owner.Window(), [&] { return SearchDialogBox(owner.Window(), &p); },
        [&](HWND d) {
            CHECK_FALSE(Enabled(d, IDOK));
            CHECK(Checked(d, IDC_SRCH_IGNORECASE));
            CHECK(Checked(d, IDC_SRCH_BACKWARD));
            SetDlgItemTextA(d, IDC_SRCH_PATTERN, "x");
            CHECK(Enabled(d, IDOK));
            ClickButton(d, IDC_SRCH_WHOLEWORDS);
            // Forward and backward exclude each other, so this click is what removes
            // VXFIND_BACKWARD from the resulting flags.
            ClickButton(d, IDC_SRCH_FORWARD);
            SetDlgItemTextA(d, IDC_SRCH_PATTERN, "needle");
            SaveScreenshot(d, "search_dialog.bmp");
            ClickButton(d, IDOK);
        });
    CHECK(run.result == VXSEARCH_FIND);
    CHECK(std::string(p.pattern) == "needle");
    CHECK(p.flags == (VXFIND_IGNORECASE | VXFIND_WHOLEWORDS | VXFIND_NEWSEARCH));
    CHECK(p.replaceMode == 0);

    // Clearing the flags would reveal a new-search flag added by this run. The pattern stays in
    // the record from the first run, which is why the buttons are enabled at once.
    p.flags = 0;
    run = RunDialog(
        owner.Window(), [&] { return SearchReplaceDialogBox(owner.Window(), &p); },
        [&](HWND d) {
            CHECK(ItemText(d, IDC_SRCH_PATTERN) == "needle");
            CHECK(Enabled(d, IDC_SRCH_REPLACEALL));
            SetDlgItemTextA(d, IDC_SRCH_REPLACEMENT, "pin");
            SaveScreenshot(d, "search_replace_dialog.bmp");
            ClickButton(d, IDC_SRCH_REPLACEALL);
        });
    CHECK(run.result == VXSEARCH_REPLACEALL);
    CHECK(std::string(p.replacement) == "pin");
    CHECK(p.flags == 0);  // replace all leaves the new-search flag as it was
    CHECK(p.replaceMode == 1);
}

TEST_CASE("the replace confirmation replaces and searches on, and stops when the engine refuses") {
    CommandRecorder owner;
    EngineStandIn engine;
    // The answer is the address of this array, so it must live as long as the engine may be asked.
    uint32_t caret[2] = {3, 1};
    engine.Answer(VXM_GETCARETPOS, reinterpret_cast<LRESULT>(caret));
    int matches = 2;
    // Two searches succeed and the third fails, which ends Replace all.
    engine.OnMessage(VXM_FINDTEXT, [&](WPARAM, LPARAM) -> LRESULT { return matches-- > 0 ? 1 : 0; });
    engine.Answer(VXM_REPLACESEL, 1);
    SearchParams p{};
    std::strcpy(p.pattern, "a");
    std::strcpy(p.replacement, "b");
    p.flags = VXFIND_BACKWARD;
    p.engine = engine.Handle();
    DialogRun run = RunDialog(
        owner.Window(), [&] { return ReplaceConfirmDialogBox(owner.Window(), &p); },
        [&](HWND d) {
            SaveScreenshot(d, "replace_confirm_dialog.bmp");
            ClickButton(d, IDC_CONF_REPLACEALL);
        });
    CHECK(run.result == 0);
    CHECK_FALSE(run.leftOpen);
    CHECK(engine.CountOf(VXM_REPLACESEL) == 3);   // the selected match and the two found
    CHECK(engine.CountOf(VXM_SETCARETPOS) == 3);  // backward: the caret goes back each time
    CHECK(engine.Last(VXM_SETCARETPOS)->wParam == 3);
    // Whatever happened to drawing during the loop, it must end up switched on, or the engine's
    // window would stop repainting.
    CHECK(engine.Last(WM_SETREDRAW)->wParam == TRUE);
    // The new-search flag is set when the dialog ends, though the record came in without it.
    CHECK(p.flags == (VXFIND_BACKWARD | VXFIND_NEWSEARCH));

    // A refused replacement ends Replace all at once instead of finding the same match again.
    engine.Clear();
    engine.Answer(VXM_REPLACESEL, 0);
    // Every search succeeds here, so only the refused replacement can end the loop. If it did not,
    // the run would be reported as timed out.
    engine.OnMessage(VXM_FINDTEXT, [&](WPARAM, LPARAM) -> LRESULT { return 1; });
    run = RunDialog(
        owner.Window(), [&] { return ReplaceConfirmDialogBox(owner.Window(), &p); },
        [&](HWND d) { ClickButton(d, IDC_CONF_REPLACEALL); });
    CHECK_FALSE(run.timedOut);
    CHECK(engine.CountOf(VXM_REPLACESEL) == 1);
    CHECK(engine.Last(WM_SETREDRAW)->wParam == TRUE);

    // Skip searches on from the saved flags and keeps the dialog open on a match.
    engine.Clear();
    p.flags = VXFIND_NEWSEARCH;
    run = RunDialog(
        owner.Window(), [&] { return ReplaceConfirmDialogBox(owner.Window(), &p); },
        [&](HWND d) {
            ClickButton(d, IDC_CONF_SKIP);
            CHECK(IsWindowVisible(d));
            // The search goes out without VXFIND_NEWSEARCH, while the record has the flag again
            // after the dialog closes.
            CHECK(engine.Last(VXM_FINDTEXT)->wParam == 0);
            ClickButton(d, IDCANCEL);
        });
    CHECK(engine.CountOf(VXM_REPLACESEL) == 0);
    CHECK(p.flags == VXFIND_NEWSEARCH);
}

namespace {

std::string CaretLineText(const Editor& editor) {
    char text[128] = {};
    editor.Send(VXM_GETLINETEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// Copies each text out of its global block, then unlocks and frees it, because the caller owns the
// blocks. A null handle still adds an empty string, so that the VXDI_ constants remain valid as
// indexes.
std::vector<std::string> InfoTexts(const Editor& editor) {
    DocInfo info{};
    editor.Send(VXM_GETDOCINFO, 0, reinterpret_cast<LPARAM>(&info));
    std::vector<std::string> texts;
    for (HGLOBAL text : info.texts) {
        const auto* chars = text ? static_cast<const char*>(GlobalLock(text)) : nullptr;
        texts.emplace_back(chars ? chars : "");
        if (chars) GlobalUnlock(text);
        if (text) GlobalFree(text);
    }
    return texts;
}

}  // namespace

TEST_CASE("the document information dialog edits a real engine's texts") {
    CommandRecorder owner;
    Editor editor;
    DocInfoTexts start{};
    start.texts[VXDI_TITLE] = "Minutes";
    start.texts[VXDI_AUTHOR] = "J. Doe";
    editor.Send(VXM_SETDOCINFO, 0, reinterpret_cast<LPARAM>(&start));
    DocInfoParams params{editor.Handle(), nullptr};
    const DialogRun run = RunDialog(
        owner.Window(), [&] { return DocInfoDialogBox(owner.Window(), &params); },
        [&](HWND d) {
            CHECK(ItemText(d, IDC_DOCI_TITLE) == "Minutes");
            CHECK(ItemText(d, IDC_DOCI_AUTHOR) == "J. Doe");
            // Emptying a field must clear the engine's text, not leave "J. Doe" in place.
            SetDlgItemTextA(d, IDC_DOCI_AUTHOR, "");
            SetDlgItemTextA(d, IDC_DOCI_COMMENT, "first line\r\nsecond line");
            ClickButton(d, IDOK);
        });
    CHECK(run.result == 1);
    const std::vector<std::string> texts = InfoTexts(editor);
    // The texts are indexed below, so a wrong count has to stop the test here.
    REQUIRE(texts.size() == VXDI_TEXTS);
    CHECK(texts[VXDI_TITLE] == "Minutes");
    CHECK(texts[VXDI_AUTHOR].empty());
    CHECK(texts[VXDI_COMMENT] == "first line\r\nsecond line");
}

TEST_CASE("the replace confirmation replaces, skips and replaces all in a real engine") {
    CommandRecorder owner;
    Editor editor;
    editor.Send(VXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("cat hat cat mat cat"));
    // The insertion moved the caret past the text; a forward search has to start from the
    // beginning to meet the first "cat".
    editor.Send(VXM_SETCARETPOS, 0, 0);
    SearchParams p{};
    std::strcpy(p.pattern, "cat");
    std::strcpy(p.replacement, "dog");
    p.flags = VXFIND_NEWSEARCH;
    p.engine = editor.Handle();
    // The confirmation dialog acts on a match that is already selected, so the first search is
    // made before it opens.
    REQUIRE(editor.Send(VXM_FINDTEXT, p.flags, reinterpret_cast<LPARAM>(&p)) == 1);
    const DialogRun run = RunDialog(
        owner.Window(), [&] { return ReplaceConfirmDialogBox(owner.Window(), &p); },
        [&](HWND d) {
            // OK replaces the first "cat" and finds the second, Skip leaves that one and finds the
            // third, and Replace all changes the third. No match remains, so the dialog closes by
            // itself with 0.
            ClickButton(d, IDOK);
            CHECK(IsWindowVisible(d));
            ClickButton(d, IDC_CONF_SKIP);
            CHECK(IsWindowVisible(d));
            ClickButton(d, IDC_CONF_REPLACEALL);
        });
    CHECK(run.result == 0);
    CHECK_FALSE(run.leftOpen);
    // The engine's line text ends with a byte 0xA4 that was not part of the inserted text.
    CHECK(CaretLineText(editor) == "dog hat cat mat dog\xA4");
    CHECK(p.flags == VXFIND_NEWSEARCH);
}
