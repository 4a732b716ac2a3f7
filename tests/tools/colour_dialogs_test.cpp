/*
 * Runs the two colour dialogs modally and plays the user from a script that gets the dialog's
 * window once it is shown. The tests compare three things: the list index a colour opens on, the
 * number the dialog returns, and the colours left in the caller's variables. Colours are COLORREF
 * values with red in the lowest byte, so 0x0000FF is red and 0x7F0000 a dark blue.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/dialogs.h>

#include <dialog_ids.h>

#include "support/command_recorder.h"
#include "support/library.h"
#include "support/screenshot.h"
#include "tools/dialog_driver.h"
#include "tools/engine_dialogs.h"

using namespace kvrtc::test;

namespace {

using ColorBox = int WINAPI(HWND, COLORREF*);

// Takes the dialog function from the loaded library by its export name, so the library has to be
// loaded first and stay loaded for as long as box is used.
struct ColourDialog {
    LoadedLibrary library;
    CommandRecorder owner;
    ColorBox* box = nullptr;
    ColourDialog() {
        REQUIRE(library);
        box = library.Export<ColorBox>("ColorDialogBox");
        REQUIRE(bool(box));
    }
    // Returns only after the dialog has closed. That is why the script and the caller's colour can
    // be passed by reference.
    DialogRun Run(COLORREF& colour, const std::function<void(HWND)>& script) {
        return RunDialog(
            owner.Window(), [&] { return box(owner.Window(), &colour); }, script);
    }
};

RECT ItemRect(HWND list, int index) {
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

}  // namespace

TEST_CASE("the font colour dialog opens on the record's colour, or black, and OK answers the index") {
    ColourDialog dialog;
    struct Case {
        COLORREF given;
        LRESULT selected;
    };
    // Listed colours select their own entry: 0x7F7F7F is 13 and red is 0. 0x123456 is not in the
    // list and falls back to black, entry 15.
    for (const Case c : {Case{0x7F7F7F, 13}, Case{0x0000FF, 0}, Case{0x123456, 15}}) {
        CAPTURE(c.given);
        COLORREF colour = c.given;
        // LB_GETCURSEL answers -1 for no selection, so -2 can only mean that the script did not
        // run.
        LRESULT shown = -2;
        const DialogRun run = dialog.Run(colour, [&](HWND d) {
            shown = SendDlgItemMessageA(d, IDC_COLORLIST, LB_GETCURSEL, 0, 0);
            ClickButton(d, IDOK);
        });
        CHECK(run.scriptRan);
        CHECK_FALSE(run.leftOpen);
        CHECK(shown == c.selected);
        CHECK(run.result == c.selected);
    }
}

TEST_CASE("the colour list stands in two rows of eight boxes and frames the selected box") {
    ColourDialog dialog;
    COLORREF colour = 0xFFFFFF;
    const DialogRun run = dialog.Run(colour, [&](HWND d) {
        HWND list = GetDlgItem(d, IDC_COLORLIST);
        RECT client;
        GetClientRect(list, &client);
        const RECT first = ItemRect(list, 0);
        const RECT second = ItemRect(list, 1);
        const RECT third = ItemRect(list, 2);
        // Items run down each column before going right: 0 above 1, then 2 at the top of the next
        // column. White, 14, and black, 15, therefore share the eighth column.
        CHECK((first.right - first.left) * 8 == client.right);
        CHECK(client.bottom - (first.bottom - first.top) * 2 < 2);  // half the height each
        CHECK(second.left == first.left);  // each dark colour stands under its light one
        CHECK(second.top == first.bottom);
        CHECK(third.left == first.right);
        CHECK(third.top == first.top);
        SaveScreenshot(d, "colour_dialog.bmp");

        // White, selected: black frame, white frame, black frame, white inside.
        WindowImage image = CaptureClient(list);
        const RECT white = ItemRect(list, 14);
        CHECK(image.At(white.left, white.top + 5) == RGB(0, 0, 0));
        CHECK(image.At(white.left + 1, white.top + 5) == RGB(255, 255, 255));
        CHECK(image.At(white.left + 2, white.top + 5) == RGB(0, 0, 0));
        CHECK(image.At(white.left + 5, white.top + 5) == RGB(255, 255, 255));
        // Black, selected: only the white frame inside the black one.
        SelectListItem(d, IDC_COLORLIST, 15);
        // The image is a snapshot, so it has to be taken again after the selection has moved.
        image = CaptureClient(list);
        const RECT black = ItemRect(list, 15);
        CHECK(image.At(black.left, black.top + 5) == RGB(0, 0, 0));
        CHECK(image.At(black.left + 1, black.top + 5) == RGB(255, 255, 255));
        CHECK(image.At(black.left + 2, black.top + 5) == RGB(0, 0, 0));
        // Red, not selected: a plain box.
        const RECT red = ItemRect(list, 0);
        CHECK(image.At(red.left + 1, red.top + 5) == RGB(255, 0, 0));
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 15);
    CHECK(colour == 0x000000);
}

TEST_CASE("a double click ends the colour dialog like OK; Cancel answers -1 and leaves the last choice") {
    ColourDialog dialog;
    COLORREF colour = 0x000000;
    // The last argument adds the double click notification after the selection; the script presses
    // no button, so that alone must close the dialog.
    DialogRun run = dialog.Run(colour, [&](HWND d) { SelectListItem(d, IDC_COLORLIST, 4, true); });
    CHECK_FALSE(run.leftOpen);
    CHECK(run.result == 4);
    CHECK(colour == 0x00FF00);

    run = dialog.Run(colour, [&](HWND d) {
        SelectListItem(d, IDC_COLORLIST, 9);
        ClickButton(d, IDCANCEL);
    });
    CHECK(run.result == -1);
    // Entry 9 was written to the variable as soon as it was selected, so Cancel does not bring
    // back the green from the first run.
    CHECK(colour == 0x7F0000);  // callers that must not change on Cancel keep a copy
}

TEST_CASE("the background colour dialog edits both colours of its record") {
    kvrtc::test::CommandRecorder owner;
    // White and light grey are entries 14 and 12, which the two lists should show on opening.
    BackColorParams params{0xFFFFFF, 0xC0C0C0};
    LRESULT shown[2] = {};
    DialogRun run = RunDialog(
        owner.Window(), [&] { return BackColorDialogBox(owner.Window(), &params); },
        [&](HWND d) {
            shown[0] = SendDlgItemMessageA(d, IDC_BACK_TEXTLIST, LB_GETCURSEL, 0, 0);
            shown[1] = SendDlgItemMessageA(d, IDC_BACK_FIELDLIST, LB_GETCURSEL, 0, 0);
            SaveScreenshot(d, "background_colour_dialog.bmp");
            SelectListItem(d, IDC_BACK_TEXTLIST, 2);
            SelectListItem(d, IDC_BACK_FIELDLIST, 6);
            ClickButton(d, IDOK);
        });
    CHECK(shown[0] == 14);
    CHECK(shown[1] == 12);
    // The result here is 1 for OK and 0 for Cancel, not a list index as in the font colour dialog;
    // the choices come back in the record, yellow for entry 2 and cyan for entry 6.
    CHECK(run.result == 1);
    CHECK(params.textBackground == 0x00FFFF);
    CHECK(params.fieldBackground == 0xFFFF00);

    run = RunDialog(
        owner.Window(), [&] { return BackColorDialogBox(owner.Window(), &params); },
        [&](HWND d) { ClickButton(d, IDCANCEL); });
    CHECK(run.result == 0);
}
