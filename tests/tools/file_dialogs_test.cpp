/*
 * Opens the save, open and picture dialogs on a small folder on disk and checks what their
 * controls show and what they leave in the FileDialogParams record. Each case builds a FileBed,
 * takes a record that points to its folder, and gives RunDialog two functions: one opens the
 * dialog, the other works its controls. Every script ends with a button that closes the dialog,
 * and the result and the record are checked after that.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/dialogs.h>

#include <dialog_ids.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "support/command_recorder.h"
#include "support/screenshot.h"
#include "support/test_output.h"
#include "tools/dialog_driver.h"
#include "tools/engine_dialogs.h"

using namespace kvrtc::test;

namespace {

// Member by member, since the record's padding need not survive a copy.
bool SameRecord(const FileDialogParams& a, const FileDialogParams& b) {
    // The arrays arrive by reference, so sizeof covers the whole array and not a pointer. Bytes
    // behind a string's terminator therefore count as well.
    const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return same(a.directory, b.directory) && same(a.fileName, b.fileName) &&
           same(a.extensions, b.extensions) && same(a.pictureExtensions, b.pictureExtensions) &&
           a.formatIndex == b.formatIndex && a.mode == b.mode && a.picture == b.picture &&
           a.controlFont == b.controlFont;
}

// A folder of its own under the test output, with a file and a subfolder holding another.
struct FileBed {
    CommandRecorder owner;
    std::string folder;
    // The path is made absolute so that it names the same folder whatever the current directory
    // is. Nothing here removes the folder, and a directory that exists already is simply used
    // again, so files from one case or run can still be there in the next. Checks should ask for
    // names, not for counts of files.
    FileBed() {
        char full[MAX_PATH] = {};
        GetFullPathNameA(OutputPath("filebed").c_str(), MAX_PATH, full, nullptr);
        folder = full;
        CreateDirectoryA(folder.c_str(), nullptr);
        CreateDirectoryA((folder + "\\sub").c_str(), nullptr);
        Touch(folder + "\\report.vxt");
        Touch(folder + "\\sub\\inner.vxt");
    }
    static void Touch(const std::string& path) {
        // Mode "wb" creates an empty file, or empties one that exists.
        if (FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
    }
    FileDialogParams Params() const {
        FileDialogParams p{};
        // The record is zeroed first and the copy stops one byte short, so the directory stays
        // terminated. It is passed with its trailing separator.
        std::strncpy(p.directory, (folder + "\\").c_str(), sizeof p.directory - 1);
        return p;
    }
};

bool Lists(HWND d, int id, const char* text) {
    // Starting at -1 searches the list from its first item. The match is for the whole text
    // without regard to case, so "report.vxt" is not found in "quarterly-report.vxt".
    return SendDlgItemMessageA(d, id, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(text)) != LB_ERR;
}

}  // namespace

TEST_CASE("the save dialog cuts a long typed name to eight characters and adds the format's extension") {
    FileBed bed;
    FileDialogParams p = bed.Params();
    const DialogRun run = RunDialog(
        bed.owner.Window(), [&] { return SaveFileDialogBox(bed.owner.Window(), &p); },
        [&](HWND d) {
            // The record came without a file name, so the box starts with the format's pattern.
            CHECK(ItemText(d, IDC_FILE_NAME) == "*.VXT");
            CHECK(Checked(d, IDC_FILE_NATIVE));
            CHECK(Lists(d, IDC_FILE_FILES, "report.vxt"));
            SaveScreenshot(d, "save_file_dialog.bmp");
            // Twelve characters: the first eight, VERYLONG, are kept and .VXT is added.
            SetDlgItemTextA(d, IDC_FILE_NAME, "VERYLONGNAME");
            ClickButton(d, IDOK);
        });
    CHECK(run.result == 1);
    CHECK(std::string(p.fileName) == "VERYLONG.VXT");
    CHECK(std::string(p.directory).size() > 0);
    CHECK(std::string(p.directory).back() == '\\');
    // The record went in with its extensions zeroed, so this text was filled in by the dialog.
    CHECK(std::string(p.extensions[VXFILE_FORMAT_RTF]) == ".RTF");
}

TEST_CASE("the open dialog lists a typed directory, stays open on a missing file and takes an existing one") {
    FileBed bed;
    FileDialogParams p = bed.Params();
    p.formatIndex = VXFILE_FORMAT_NATIVE;
    // The script switches to RTF before it cancels, so comparing with this copy would show a
    // format or name that was left changed.
    const FileDialogParams before = p;
    DialogRun run = RunDialog(
        bed.owner.Window(), [&] { return OpenFileDialogBox(bed.owner.Window(), &p); },
        [&](HWND d) {
            CHECK(Lists(d, IDC_FILE_FILES, "report.vxt"));
            SetDlgItemTextA(d, IDC_FILE_NAME, "missing");
            ClickButton(d, IDOK);
            // OK closes the dialog when it accepts the name, so a window that is still visible
            // means the name was not taken.
            CHECK(IsWindowVisible(d));
            CHECK(ItemText(d, IDC_FILE_NAME) == "missing.VXT");
            ClickButton(d, IDC_FILE_RTF);
            CHECK(ItemText(d, IDC_FILE_NAME) == "*.RTF");
            ClickButton(d, IDCANCEL);
        });
    CHECK(run.result == 0);
    CHECK(SameRecord(p, before));  // Cancel puts the record back as it came

    run = RunDialog(
        bed.owner.Window(), [&] { return OpenFileDialogBox(bed.owner.Window(), &p); },
        [&](HWND d) {
            // A directory in the name box makes OK change the listing instead of closing the
            // dialog. The second OK then takes a file from the new directory.
            SetDlgItemTextA(d, IDC_FILE_NAME, (bed.folder + "\\sub").c_str());
            ClickButton(d, IDOK);
            CHECK(IsWindowVisible(d));
            CHECK(Lists(d, IDC_FILE_FILES, "inner.vxt"));
            // The name becomes inner.VXT while the file on disk is inner.vxt; Windows file names
            // match without regard to case.
            SetDlgItemTextA(d, IDC_FILE_NAME, "inner");
            ClickButton(d, IDOK);
        });
    CHECK(run.result == 1);
    CHECK(std::string(p.fileName) == "inner.VXT");
    CHECK(std::string(p.directory).find("sub\\") != std::string::npos);
}

TEST_CASE("the file dialogs show a name too long for the record whole and keep the typed separator") {
    FileBed bed;
    FileBed::Touch(bed.folder + "\\quarterly-report.vxt");
    FileDialogParams p = bed.Params();
    std::strcpy(p.fileName, "ABCDEFGHIJKLM");  // thirteen characters, and the extension to add
    DialogRun run = RunDialog(
        bed.owner.Window(), [&] { return SaveFileDialogBox(bed.owner.Window(), &p); },
        [&](HWND d) {
            // With its extension the name has 17 characters, more than the 15 of
            // "a.longextension", which is refused below for its length. The box must therefore
            // show text that was not cut to the record's field.
            CHECK(ItemText(d, IDC_FILE_NAME) == "ABCDEFGHIJKLM.VXT");
            SetDlgItemTextA(d, IDC_FILE_NAME, "*rly-report.vxt");  // a pattern of fifteen
            ClickButton(d, IDOK);
            CHECK(IsWindowVisible(d));
            CHECK(ItemText(d, IDC_FILE_NAME) == "*rly-report.vxt");
            CHECK(Lists(d, IDC_FILE_FILES, "quarterly-report.vxt"));
            // The pattern needs "rly-" before "report", so the shorter name drops out of the list.
            CHECK_FALSE(Lists(d, IDC_FILE_FILES, "report.vxt"));
            SelectListItem(d, IDC_FILE_FILES, 0);
            CHECK(ItemText(d, IDC_FILE_NAME) == "quarterly-report.vxt");
            SetDlgItemTextA(d, IDC_FILE_NAME, "a.longextension");  // does not fit the record
            ClickButton(d, IDOK);
            CHECK(IsWindowVisible(d));
            // The refused name left the dialog open, so the script has to close it itself; hence
            // the result 0.
            ClickButton(d, IDCANCEL);
        });
    CHECK(run.result == 0);

    struct Typed {
        const char* text;
        const char* directory;
        const char* fileName;
    };
    // The text is split behind the colon or the backslash, and that character stays with the
    // directory. Adding a backslash to "C:" would change its meaning, from the current directory
    // of the drive to its root.
    for (const Typed& t : {Typed{"C:x", "C:", "x.VXT"}, Typed{"\\x", "\\", "x.VXT"}}) {
        CAPTURE(t.text);
        // OK has written a new directory and name into the record, so each round starts from a
        // fresh one.
        p = bed.Params();
        run = RunDialog(
            bed.owner.Window(), [&] { return SaveFileDialogBox(bed.owner.Window(), &p); },
            [&](HWND d) {
                SetDlgItemTextA(d, IDC_FILE_NAME, t.text);
                ClickButton(d, IDOK);
            });
        CHECK(run.result == 1);
        CHECK(std::string(p.directory) == t.directory);
        CHECK(std::string(p.fileName) == t.fileName);
    }
}

TEST_CASE("the picture dialog hides its format buttons") {
    FileBed bed;
    FileDialogParams p = bed.Params();
    const DialogRun run = RunDialog(
        bed.owner.Window(), [&] { return InsertPictureDialogBox(bed.owner.Window(), &p); },
        [&](HWND d) {
            CHECK_FALSE(IsWindowVisible(GetDlgItem(d, IDC_PICT_BMP)));
            CHECK(ItemText(d, IDC_FILE_NAME) == "*.BMP");
            SaveScreenshot(d, "insert_picture_dialog.bmp");
            ClickButton(d, IDCANCEL);
        });
    CHECK(run.result == 0);
}

namespace {

// A 24-bit BMP file, red in its left half and blue in its right.
void WriteTwoColourBmp(const std::string& path, int width, int height) {
    // Rows in a BMP file are padded to a multiple of four bytes. A width of 40 needs 120 bytes and
    // stays at 120; a width of 41 needs 123 and becomes 124.
    const int stride = (width * 3 + 3) / 4 * 4;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    // A positive height means the rows are stored bottom up. All rows are alike here, so the order
    // does not show.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
    std::string pixels(static_cast<size_t>(stride * height), '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char* p = pixels.data() + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 3;
            // A pixel is stored as blue, green, red, so offset 2 is red and offset 0 is blue. The
            // other bytes keep the zero fill. At width 40, columns 0 to 19 are red.
            p[x < width / 2 ? 2 : 0] = '\xff';  // red on the left, blue on the right
        }
    FILE* f = std::fopen(path.c_str(), "wb");
    REQUIRE(f);
    std::fwrite(&file, sizeof file, 1, f);
    std::fwrite(&info, sizeof info, 1, f);
    std::fwrite(pixels.data(), 1, pixels.size(), f);
    std::fclose(f);
}

// The frame's colours at a quarter and three quarters of its width, on its middle row.
std::pair<COLORREF, COLORREF> PreviewColours(HWND dialog) {
    RECT frame;
    GetWindowRect(GetDlgItem(dialog, IDC_PICT_PREVIEWFRAME), &frame);
    // Turns the rectangle's two corners from screen into client coordinates, which the captured
    // image is read by.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
    const WindowImage image = CaptureClient(dialog);
    const int y = (frame.top + frame.bottom) / 2;
    const int width = frame.right - frame.left;
    // Both points lie in the middle of a half: in a frame 100 pixels wide they are at 25 and 75,
    // well away from the seam, where stretching could mix the colours.
    return {image.At(frame.left + width / 4, y), image.At(frame.left + width * 3 / 4, y)};
}

int ListIndex(HWND d, int id, const char* text) {
    return static_cast<int>(SendDlgItemMessageA(d, id, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(text)));
}

}  // namespace

TEST_CASE("the picture dialog previews the chosen picture stretched over its frame") {
    FileBed bed;
    WriteTwoColourBmp(bed.folder + "\\flag.bmp", 40, 10);
    // An empty file with a picture's extension: it is listed, but there is nothing in it to
    // preview.
    FileBed::Touch(bed.folder + "\\broken.bmp");
    FileDialogParams p = bed.Params();
    const DialogRun run = RunDialog(
        bed.owner.Window(), [&] { return InsertPictureDialogBox(bed.owner.Window(), &p); },
        [&](HWND d) {
            const int flag = ListIndex(d, IDC_FILE_FILES, "flag.bmp");
            REQUIRE(flag != LB_ERR);
            SelectListItem(d, IDC_FILE_FILES, flag);
            // Off, the frame is grey and the picture is not read.
            CHECK(PreviewColours(d).first == RGB(192, 192, 192));
            ClickButton(d, IDC_PICT_PREVIEW);
            const auto [left, right] = PreviewColours(d);
            CHECK(left == RGB(255, 0, 0));
            CHECK(right == RGB(0, 0, 255));
            SaveScreenshot(d, "insert_picture_preview.bmp");
            // A file that holds no picture empties the preview.
            SelectListItem(d, IDC_FILE_FILES, ListIndex(d, IDC_FILE_FILES, "broken.bmp"));
            CHECK(PreviewColours(d).first == RGB(192, 192, 192));
            // Going back to the good file shows that a failed one does not leave the preview
            // switched off. The index found at the start still holds, since the listing has not
            // changed.
            SelectListItem(d, IDC_FILE_FILES, flag);
            CHECK(PreviewColours(d).second == RGB(0, 0, 255));
            ClickButton(d, IDOK);
        });
    CHECK(run.result == 1);
    CHECK(std::string(p.fileName) == "flag.bmp");
}
