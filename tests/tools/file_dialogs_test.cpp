#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/dialogs.h>

#include <dialog_ids.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/command_recorder.h"
#include "support/screenshot.h"
#include "support/test_output.h"
#include "tools/dialog_driver.h"
#include "tools/engine_dialogs.h"

using namespace kvrtc::test;

namespace {

// A folder of its own under the test output, with a file and a subfolder holding another.
struct FileBed {
    CommandRecorder owner;
    std::string folder;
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
        if (FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
    }
    FileDialogParams Params() const {
        FileDialogParams p{};
        std::strncpy(p.directory, (folder + "\\").c_str(), sizeof p.directory - 1);
        return p;
    }
};

bool Lists(HWND d, int id, const char* text) {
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
            CHECK(ItemText(d, IDC_FILE_NAME) == "*.VXT");
            CHECK(Checked(d, IDC_FILE_NATIVE));
            CHECK(Lists(d, IDC_FILE_FILES, "report.vxt"));
            SaveScreenshot(d, "save_file_dialog.bmp");
            SetDlgItemTextA(d, IDC_FILE_NAME, "VERYLONGNAME");
            ClickButton(d, IDOK);
        });
    CHECK(run.result == 1);
    CHECK(std::string(p.fileName) == "VERYLONG.VXT");
    CHECK(std::string(p.directory).size() > 0);
    CHECK(std::string(p.directory).back() == '\\');
    CHECK(std::string(p.extensions[VXFILE_FORMAT_RTF]) == ".RTF");
}

TEST_CASE("the open dialog lists a typed directory, stays open on a missing file and takes an existing one") {
    FileBed bed;
    FileDialogParams p = bed.Params();
    p.formatIndex = VXFILE_FORMAT_NATIVE;
    const FileDialogParams before = p;
    DialogRun run = RunDialog(
        bed.owner.Window(), [&] { return OpenFileDialogBox(bed.owner.Window(), &p); },
        [&](HWND d) {
            CHECK(Lists(d, IDC_FILE_FILES, "report.vxt"));
            SetDlgItemTextA(d, IDC_FILE_NAME, "missing");
            ClickButton(d, IDOK);
            CHECK(IsWindowVisible(d));
            CHECK(ItemText(d, IDC_FILE_NAME) == "missing.VXT");
            ClickButton(d, IDC_FILE_RTF);
            CHECK(ItemText(d, IDC_FILE_NAME) == "*.RTF");
            ClickButton(d, IDCANCEL);
        });
    CHECK(run.result == 0);
    CHECK(std::memcmp(&p, &before, sizeof p) == 0);  // Cancel puts the record back as it came

    run = RunDialog(
        bed.owner.Window(), [&] { return OpenFileDialogBox(bed.owner.Window(), &p); },
        [&](HWND d) {
            SetDlgItemTextA(d, IDC_FILE_NAME, (bed.folder + "\\sub").c_str());
            ClickButton(d, IDOK);
            CHECK(IsWindowVisible(d));
            CHECK(Lists(d, IDC_FILE_FILES, "inner.vxt"));
            SetDlgItemTextA(d, IDC_FILE_NAME, "inner");
            ClickButton(d, IDOK);
        });
    CHECK(run.result == 1);
    CHECK(std::string(p.fileName) == "inner.VXT");
    CHECK(std::string(p.directory).find("sub\\") != std::string::npos);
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
