/*
 * Works the exported FontDialogBox through its controls and checks the FontDialogParams record it
 * is given. FontDialog loads the library, finds the function, provides an owner window and makes
 * the comma the decimal separator; its Run opens the dialog on the caller's record and plays a
 * script. The record holds sizes in quarter points while the size box shows points. The dialog
 * writes typed sizes to the record at once, so a script can check them before OK.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/dialogs.h>

#include <dialog_ids.h>

#include <cstring>
#include <string>

#include "support/command_recorder.h"
#include "support/default_printer.h"
#include "support/library.h"
#include "support/screenshot.h"
#include "tools/dialog_driver.h"

using namespace kvrtc::test;

namespace {

using FontBox = int WINAPI(HWND, FontDialogParams*);

// The size and the height describe the same thing in two units, and callers keep them in step. 48
// quarter points are 12 points, and at 600 dots per inch 12 * 600 / 72 gives 100, passed as -100
// because a negative height means the character height.
FontDialogParams Params(const char* face, uint16_t quarterPoints, LONG height, COLORREF colour = 0) {
    FontDialogParams p{};
    p.format.size = quarterPoints;
    p.format.font.lfHeight = height;
    p.format.font.lfWeight = FW_NORMAL;
    std::strncpy(p.format.font.lfFaceName, face, LF_FACESIZE - 1);
    p.format.color = colour;
    return p;
}

// Members are destroyed in reverse order, so the library is still loaded while the owner window
// goes, and the function pointer stays valid for the object's whole life.
struct FontDialog {
    LoadedLibrary library;
    CommandRecorder owner;
    FontBox* box = nullptr;
    DecimalSeparatorScope comma{","};
    FontDialog() {
        REQUIRE(library);
        box = library.Export<FontBox>("FontDialogBox");
        REQUIRE(bool(box));
    }
    DialogRun Run(FontDialogParams& p, const std::function<void(HWND)>& script) {
        return RunDialog(
            owner.Window(), [&] { return box(owner.Window(), &p); }, script);
    }
};

// Gives CB_ERR when no item is selected, which is how the cases recognise a typed text outside the
// list.
LRESULT Selection(HWND d, int id) { return SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0); }
int Count(HWND d, int id) { return static_cast<int>(SendDlgItemMessageA(d, id, CB_GETCOUNT, 0, 0)); }

std::string Face(const FontDialogParams& p) { return p.format.font.lfFaceName; }

// A face the printer lists: Arial when there is one.
constexpr char PrinterFace[] = "Arial";

}  // namespace

TEST_CASE("the font dialog opens on the format's face and size and returns the choices made") {
    FontDialog dialog;
    FontDialogParams p = Params(PrinterFace, 48, -100, 0x000000);
    p.format.font.lfItalic = 1;
    const DialogRun run = dialog.Run(p, [&](HWND d) {
        REQUIRE(Count(d, IDC_FONT_FACE) > 0);
        const LRESULT face = Selection(d, IDC_FONT_FACE);
        CHECK(face >= 0);
        CHECK(ItemText(d, IDC_FONT_FACE) == PrinterFace);
        CHECK(Count(d, IDC_FONT_SIZE) == 16);  // a scalable face: the standard sizes
        CHECK(Selection(d, IDC_FONT_SIZE) == 4);
        CHECK(ItemText(d, IDC_FONT_SIZE) == "12");
        CHECK(Checked(d, IDC_FONT_ITALIC));
        CHECK_FALSE(Checked(d, IDC_FONT_BOLD));
        CHECK(SendDlgItemMessageA(d, IDC_COLORLIST, LB_GETCURSEL, 0, 0) == 15);
        SaveScreenshot(d, "font_dialog.bmp");

        ClickButton(d, IDC_FONT_BOLD);
        // The format came in italic, so this click turns the style off.
        ClickButton(d, IDC_FONT_ITALIC);
        SelectComboItem(d, IDC_FONT_SIZE, 5);  // 14 points
        SelectListItem(d, IDC_COLORLIST, 8);   // blue
        SaveScreenshot(d, "font_dialog_changed.bmp");
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    CHECK(Face(p) == PrinterFace);
    // The unary plus gives CHECK a value, so no reference to the record's member is taken.
    CHECK(+p.format.size == 56);
    // 14 * 600 / 72 is 116.67, rounded to 117. The height comes back positive although it went in
    // negative.
    CHECK(+p.format.font.lfHeight == 117);  // 14 points at the printer's 600 dpi
    CHECK(+p.format.font.lfWeight == FW_BOLD);
    CHECK(+p.format.font.lfItalic == 0);
    // A COLORREF keeps blue in its third byte, so this is pure blue.
    CHECK(+p.format.color == 0xFF0000);
    CHECK(+p.screenFace == 0);
}

TEST_CASE("typed font sizes are read in quarter points with the locale separator") {
    FontDialog dialog;
    FontDialogParams p = Params(PrinterFace, 52, -108);
    struct Typed {
        const char* text;
        uint16_t size;  // what the format holds after it
    };
    const DialogRun run = dialog.Run(p, [&](HWND d) {
        CHECK(ItemText(d, IDC_FONT_SIZE) == "13");  // not a standard size: no item selected
        CHECK(Selection(d, IDC_FONT_SIZE) == CB_ERR);
        // The order matters, because a refused text leaves the size of the one before it. "10,25"
        // gives 41 and "127" keeps it; "126,75" gives 507, which the next three keep. 1073741834
        // times 4 is 40 more than 2 to the 32nd, so a product that wrapped in 32 bits would pass
        // for 10 points.
        for (const Typed t : {Typed{"10,5", 42}, Typed{"10,25", 41}, Typed{"127", 41}, Typed{"126,75", 507},
                              Typed{"0", 507}, Typed{"abc", 507}, Typed{"1073741834", 507}, Typed{"9", 36}}) {
            CAPTURE(t.text);
            TypeInto(d, IDC_FONT_SIZE, t.text);
            CHECK(+p.format.size == t.size);
        }
        TypeInto(d, IDC_FONT_SIZE, "10.5");  // the point is not the separator: 105 points
        // Leaving the box rewrites its text from the size that was read, which makes the dropped
        // point visible.
        LeaveControl(d, IDC_FONT_SIZE);
        CHECK(ItemText(d, IDC_FONT_SIZE) == "105");
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    CHECK(+p.format.size == 420);
    CHECK(Face(p) == PrinterFace);
}

TEST_CASE("a format without size or face opens on the first face at its first size in black") {
    FontDialog dialog;
    // Red goes in, so the black found in the list and in the result is the dialog's own choice.
    FontDialogParams p = Params("", 0, 0, 0x0000FF);
    std::string first;
    const DialogRun run = dialog.Run(p, [&](HWND d) {
        CHECK(Selection(d, IDC_FONT_FACE) == 0);
        // The first face depends on the printer, so its name is noted here and compared after the
        // dialog has closed.
        first = ItemText(d, IDC_FONT_FACE);
        CHECK(Selection(d, IDC_FONT_SIZE) == 0);
        CHECK(SendDlgItemMessageA(d, IDC_COLORLIST, LB_GETCURSEL, 0, 0) == 15);
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    CHECK_FALSE(first.empty());
    CHECK(Face(p) == first);
    // The first size in the list is 8 points.
    CHECK(+p.format.size == 32);
    CHECK(+p.format.color == 0x000000);
}

TEST_CASE("an unknown face shows its name with no face selected; typing one empties the format's face") {
    FontDialog dialog;
    FontDialogParams p = Params("No Such Face", 40, -83);
    DialogRun run = dialog.Run(p, [&](HWND d) {
        CHECK(Selection(d, IDC_FONT_FACE) == CB_ERR);
        CHECK(ItemText(d, IDC_FONT_FACE) == "No Such Face");
        CHECK(Count(d, IDC_FONT_SIZE) == 16);
        ClickButton(d, IDC_FONT_UNDERLINE);
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    CHECK(Face(p) == "No Such Face");  // only the style was chosen
    CHECK(+p.format.font.lfUnderline == 1);

    p = Params(PrinterFace, 40, -83);
    run = dialog.Run(p, [&](HWND d) {
        // At 55 characters this is longer than lfFaceName, which holds 31 and a terminator.
        TypeInto(d, IDC_FONT_FACE, "Nonexistent Face Name That Is Far Too Long For Any Font");
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    CHECK(Face(p).empty());  // the caller's engine takes an empty face as the caret's face
    CHECK(+p.format.size == 40);
}

TEST_CASE("switching screen fonts keeps the chosen printer face and the size shown") {
    FontDialog dialog;
    FontDialogParams p = Params(PrinterFace, 40, -83);
    const DialogRun run = dialog.Run(p, [&](HWND d) {
        SelectComboItem(d, IDC_FONT_SIZE, 5);  // 14 points
        ClickButton(d, IDC_FONT_SCREENFONTS);
        CHECK(Checked(d, IDC_FONT_SCREENFONTS));
        CHECK(ItemText(d, IDC_FONT_FACE) == PrinterFace);
        CHECK(Selection(d, IDC_FONT_FACE) >= 0);
        CHECK(ItemText(d, IDC_FONT_SIZE) == "14");
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    CHECK(+p.screenFonts == 1);
    CHECK(+p.format.size == 56);
    CHECK(Face(p) == PrinterFace);
}

TEST_CASE("without a default printer the font dialog offers no face and leaves the format") {
    FontDialog dialog;
    // Has to be in place before Run opens the dialog.
    DefaultPrinterOverride noPrinter;
    FontDialogParams p = Params(PrinterFace, 40, -83);
    const DialogRun run = dialog.Run(p, [&](HWND d) {
        CHECK(Count(d, IDC_FONT_FACE) == 0);
        CHECK(Count(d, IDC_FONT_SIZE) == 0);
        TypeInto(d, IDC_FONT_SIZE, "12");
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    CHECK(Face(p) == PrinterFace);
}

TEST_CASE("Cancel in the font dialog answers 0") {
    FontDialog dialog;
    FontDialogParams p = Params(PrinterFace, 40, -83);
    const DialogRun run = dialog.Run(p, [&](HWND d) { ClickButton(d, IDCANCEL); });
    // Without this, a result of 0 could also come from a dialog in which the script never ran.
    CHECK(run.scriptRan);
    CHECK(run.result == 0);
}
