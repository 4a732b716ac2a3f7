// The engine's file dialogs: open, insert, save, delete and insert picture. They fill the
// caller's record with the chosen directory, name and format and leave the action to the
// caller; Cancel puts the record back as it came.
#include <kvrtc/dialogs.h>
#include <kvvm70/kvvm70.h>

#include <dialog_ids.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "base/module_instance.h"
#include "base/wait_cursor.h"
#include "objects/dib.h"
#include "tools/dialog_helpers.h"
#include "tools/engine_dialogs.h"

using namespace kvrtc;
using namespace kvrtc::tools;

namespace {

constexpr int NameLimit = 64;
constexpr size_t BaseNameLimit = 8;
constexpr UINT DirectoryListing = DDL_DRIVES | DDL_DIRECTORY | DDL_EXCLUSIVE;

const char* CurrentExtension(const FileDialogParams& p) {
    if (p.picture) return p.formatIndex < VXFILE_PICTURE_FORMATS ? p.pictureExtensions[p.formatIndex] : "";
    return p.formatIndex < VXFILE_DOCUMENT_FORMATS ? p.extensions[p.formatIndex] : "";
}

// The pattern of the files of the current format.
std::string DlgFileMakeFilter(const FileDialogParams& p) { return std::string("*") + CurrentExtension(p); }

size_t LastSeparator(const std::string& name) { return name.find_last_of("\\:"); }

// The name's extension (from its last '.' after the last separator), or the current one.
std::string DlgFileGetExtension(const FileDialogParams& p, const std::string& name) {
    const size_t separator = LastSeparator(name);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        return name.substr(dot);
    return CurrentExtension(p);
}

bool DlgHasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

bool DlgFileExists(const std::string& name) {
    OFSTRUCT info{};
    return HostOpenFile(name.c_str(), &info, OF_EXIST) >= 0;
}

std::string ItemString(HWND dialog, int id, int limit) {
    std::vector<char> text(static_cast<size_t>(limit) + 1, 0);
    GetDlgItemTextA(dialog, id, text.data(), limit + 1);
    return text.data();
}

// Copies into a fixed field; false, and nothing written, when it does not fit.
template <size_t N>
bool Store(char (&field)[N], const std::string& text) {
    if (text.size() >= N) return false;
    std::memset(field, 0, N);
    std::memcpy(field, text.c_str(), text.size());
    return true;
}

// Lists `path` (a directory, drive or pattern) as directories and drives; true when it
// could be listed, which also makes its directory the current one.
bool ListDirectories(HWND dialog, const std::string& path) {
    std::vector<char> buffer(path.begin(), path.end());
    buffer.resize(MAX_PATH, 0);
    if (!DlgDirListA(dialog, buffer.data(), IDC_FILE_DIRS, IDC_FILE_PATH, DirectoryListing)) return false;
    char all[] = "*.*";  // every directory, whatever the files' pattern
    DlgDirListA(dialog, all, IDC_FILE_DIRS, IDC_FILE_PATH, DirectoryListing);
    return true;
}

void ListFiles(HWND dialog, const std::string& pattern) {
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.resize(MAX_PATH, 0);
    if (!DlgDirListA(dialog, buffer.data(), IDC_FILE_FILES, 0, 0))
        SendDlgItemMessageA(dialog, IDC_FILE_FILES, LB_RESETCONTENT, 0, 0);
}

void SelectName(HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_FILE_NAME));
    SendDlgItemMessageA(dialog, IDC_FILE_NAME, EM_SETSEL, 0, -1);
}

// Directory and name of the fully qualified form of `name`; false when it cannot be
// parsed or a part does not fit its field.
bool DlgFileSplitPath(FileDialogParams& p, const std::string& name) {
    OFSTRUCT info{};
    if (HostOpenFile(name.c_str(), &info, OF_PARSE) < 0) return false;
    const std::string full = info.szPathName;
    const size_t separator = LastSeparator(full);
    const std::string directory =
        separator == std::string::npos ? std::string{} : full.substr(0, separator + 1);
    const std::string file = separator == std::string::npos ? full : full.substr(separator + 1);
    if (directory.size() >= sizeof p.directory || file.size() >= sizeof p.fileName) return false;
    Store(p.directory, directory);
    Store(p.fileName, file);
    return true;
}

// OK, or a double click in a list: a directory or pattern is listed and the dialog stays
// open; a file name ends the dialog with 1 when it is acceptable.
void DlgFileOk(HWND dialog, FileDialogParams& p) {
    std::string typed = ItemString(dialog, IDC_FILE_NAME, MAX_PATH);
    if (ListDirectories(dialog, typed)) {
        const size_t separator = LastSeparator(typed);
        const std::string pattern =
            DlgHasWildcards(typed) ? (separator == std::string::npos ? typed : typed.substr(separator + 1))
                                   : DlgFileMakeFilter(p);
        // The dialog stays open: a pattern or path too long for the record lists all the
        // same, and the record keeps its last name or directory until one fits.
        Store(p.fileName, pattern);
        ListFiles(dialog, pattern);
        SetDlgItemTextA(dialog, IDC_FILE_NAME, pattern.c_str());
        Store(p.directory, ItemString(dialog, IDC_FILE_PATH, MAX_PATH));
        return;
    }
    const size_t separator = LastSeparator(typed);
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    size_t dot = typed.find_last_of('.');
    if (dot == std::string::npos || dot < start) {
        typed += CurrentExtension(p);
        dot = typed.find_last_of('.');
    }
    if (dot != std::string::npos && dot >= start && dot - start > BaseNameLimit)
        typed.erase(start + BaseNameLimit, dot - start - BaseNameLimit);
    SetDlgItemTextA(dialog, IDC_FILE_NAME, typed.c_str());
    if (p.mode == VXFILE_MODE_EXISTING && !DlgFileExists(typed)) {
        SetActiveWindow(dialog);
        SelectName(dialog);
        return;
    }
    FileDialogParams chosen = p;
    bool fits = DlgFileSplitPath(chosen, typed);
    if (fits && separator != std::string::npos)  // the typed directory, its separator kept
        fits = Store(chosen.directory, typed.substr(0, separator + 1)) &&
               Store(chosen.fileName, typed.substr(start));
    if (!fits) {
        MessageBeep(0);
        SelectName(dialog);
        return;
    }
    p = chosen;
    EndDialog(dialog, 1);
}

void FileInit(HWND dialog, FileDialogParams& p) {
    KeepDialogRecord(dialog, &p);
    p.controlFont = DlgSetControlFont(dialog);
    if (p.picture) {
        ShowWindow(GetDlgItem(dialog, IDC_PICT_FORMATGROUP), SW_HIDE);
        for (int id = IDC_PICT_BMP; id <= IDC_PICT_WMF; ++id) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    } else if (p.formatIndex < VXFILE_DOCUMENT_FORMATS) {
        CheckRadioButton(dialog, IDC_FILE_NATIVE, IDC_FILE_RTF, IDC_FILE_NATIVE + p.formatIndex);
    }
    DlgCenter(GetWindow(dialog, GW_OWNER), dialog);
    HWND name = GetDlgItem(dialog, IDC_FILE_NAME);
    const std::string directory(p.directory, strnlen(p.directory, sizeof p.directory));
    SendMessageA(name, EM_LIMITTEXT, NameLimit, 0);
    SendMessageA(name, WM_SETREDRAW, FALSE, 0);
    if (p.mode == VXFILE_MODE_EXISTING) {
        SetWindowTextA(name, (directory + DlgFileMakeFilter(p)).c_str());
        DlgFileOk(dialog, p);
    } else {
        ListDirectories(dialog, directory + "*.*");
        std::string file(p.fileName, strnlen(p.fileName, sizeof p.fileName));
        ListFiles(dialog, "*" + DlgFileGetExtension(p, file));
        if (file.empty())
            file = DlgFileMakeFilter(p);
        else if (file.find('.') == std::string::npos)
            file += CurrentExtension(p);
        // A name too long for the record is shown whole; OK then takes or refuses it.
        Store(p.fileName, file);
        SetWindowTextA(name, file.c_str());
    }
    SendMessageA(name, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(name, nullptr, TRUE);
}

void FormatChosen(HWND dialog, FileDialogParams& p, int id) {
    const bool picture = id >= IDC_PICT_BMP;
    if (picture)
        CheckRadioButton(dialog, IDC_PICT_BMP, IDC_PICT_WMF, id);
    else
        CheckRadioButton(dialog, IDC_FILE_NATIVE, IDC_FILE_RTF, id);
    p.formatIndex = static_cast<uint16_t>(id - (picture ? IDC_PICT_BMP : IDC_FILE_NATIVE));
    SetDlgItemTextA(dialog, IDC_FILE_NAME, DlgFileMakeFilter(p).c_str());
    DlgFileOk(dialog, p);
    SelectName(dialog);
}

// The picture shown in the preview frame, kept from the first preview until the dialog
// closes.
constexpr char PictureProperty[] = "IMAGE";

HGLOBAL PreviewPicture(HWND dialog) { return static_cast<HGLOBAL>(GetPropA(dialog, PictureProperty)); }

void ReplacePreviewPicture(HWND dialog, HGLOBAL picture) {
    if (HGLOBAL old = PreviewPicture(dialog)) GlobalFree(old);
    if (picture)
        SetPropA(dialog, PictureProperty, picture);
    else
        RemovePropA(dialog, PictureProperty);
}

bool PreviewOn(HWND dialog) { return IsDlgButtonChecked(dialog, IDC_PICT_PREVIEW) == BST_CHECKED; }

// Selects and realizes a palette for a scope; a null palette selects nothing.
class RealizedPalette {
public:
    RealizedPalette(HDC dc, HPALETTE palette) : dc_(dc) {
        if (!palette) return;
        previous_ = SelectPalette(dc_, palette, FALSE);
        RealizePalette(dc_);
    }
    ~RealizedPalette() {
        if (previous_) SelectPalette(dc_, previous_, FALSE);
    }
    RealizedPalette(const RealizedPalette&) = delete;
    RealizedPalette& operator=(const RealizedPalette&) = delete;

private:
    HDC dc_;
    HPALETTE previous_ = nullptr;
};

// The frame: the picture stretched over all of it while the preview is on, else grey.
void DlgPicturePreviewPaint(HWND dialog) {
    HWND frame = GetDlgItem(dialog, IDC_PICT_PREVIEWFRAME);
    if (!frame) return;
    UpdateWindow(frame);
    RECT client;
    GetClientRect(frame, &client);
    RECT inside = client;
    InflateRect(&inside, -1, -1);
    const WindowDC dc(frame);
    HGLOBAL picture = PreviewOn(dialog) ? PreviewPicture(dialog) : nullptr;
    const std::optional<DibInfo> info = DibGetInfo(picture);
    // Without a picture the frame is empty, also after one that could not be read.
    if (!info) {
        FillRect(dc.get(), &inside, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        return;
    }
    const UniqueGdiObject<HPALETTE> palette(DibCreatePaletteFromHandle(picture));
    const RealizedPalette realized(dc.get(), palette.get());
    SetStretchBltMode(dc.get(), COLORONCOLOR);
    DibStretch(dc.get(), 1, 1, client.right - 2, client.bottom - 2, picture, 0, 0, info->width,
               std::abs(info->height), SRCCOPY);
}

// Reads the picture the name box names into the preview, when the preview is on and the
// name is no pattern; a file that cannot be read leaves the preview empty.
void LoadPreview(HWND dialog) {
    const WaitCursor wait;
    const std::string name = ItemString(dialog, IDC_FILE_NAME, MAX_PATH);
    if (PreviewOn(dialog) && !DlgHasWildcards(name)) ReplacePreviewPicture(dialog, DibOpenFile(name.c_str()));
    DlgPicturePreviewPaint(dialog);
}

void FileCommand(HWND dialog, FileDialogParams& p, int id, int code) {
    switch (id) {
        case IDC_FILE_NAME:
            EnableWindow(GetDlgItem(dialog, IDOK),
                         GetWindowTextLengthA(GetDlgItem(dialog, IDC_FILE_NAME)) > 0);
            return;
        case IDOK:
            DlgFileOk(dialog, p);
            return;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return;
        case IDC_FILE_FILES:
            if (code == LBN_DBLCLK) {
                DlgFileOk(dialog, p);
            } else if (code == LBN_SELCHANGE) {
                char name[MAX_PATH] = {};
                if (DlgDirSelectExA(dialog, name, sizeof name, IDC_FILE_FILES) || name[0]) {
                    Store(p.fileName, name);
                    SetDlgItemTextA(dialog, IDC_FILE_NAME, name);
                }
                if (p.picture && PreviewOn(dialog)) LoadPreview(dialog);
            }
            return;
        case IDC_FILE_DIRS:
            if (code == LBN_DBLCLK) {
                DlgFileOk(dialog, p);
            } else if (code == LBN_SELCHANGE) {
                char directory[VXFILE_DIRECTORY_SIZE] = {};
                DlgDirSelectExA(dialog, directory, sizeof directory, IDC_FILE_DIRS);
                const std::string typed = ItemString(dialog, IDC_FILE_NAME, MAX_PATH);
                const size_t separator = LastSeparator(typed);
                const std::string name = separator == std::string::npos ? typed : typed.substr(separator + 1);
                SetDlgItemTextA(dialog, IDC_FILE_NAME,
                                (std::string(directory) + "*" + DlgFileGetExtension(p, name)).c_str());
            }
            return;
        case IDC_PICT_PREVIEW:
            LoadPreview(dialog);
            return;
        default:
            if ((id >= IDC_FILE_NATIVE && id <= IDC_FILE_RTF) || (id >= IDC_PICT_BMP && id <= IDC_PICT_WMF))
                FormatChosen(dialog, p, id);
            return;
    }
}

int RunFileDialog(HWND owner, int templateId, FileDialogParams* params, uint32_t mode, uint32_t picture) {
    if (!params) return 0;
    params->mode = mode;
    params->picture = picture;
    return FileDialogBox(owner, templateId, params);
}

}  // namespace

int OpenFileDialogBox(HWND owner, FileDialogParams* p) {
    return RunFileDialog(owner, IDD_FILEOPEN, p, VXFILE_MODE_EXISTING, 0);
}
int InsertFileDialogBox(HWND owner, FileDialogParams* p) {
    return RunFileDialog(owner, IDD_FILEINSERT, p, VXFILE_MODE_EXISTING, 0);
}
int SaveFileDialogBox(HWND owner, FileDialogParams* p) {
    return RunFileDialog(owner, IDD_FILESAVE, p, VXFILE_MODE_SAVE, 0);
}
int DeleteFileDialogBox(HWND owner, FileDialogParams* p) {
    return RunFileDialog(owner, IDD_FILEDELETE, p, VXFILE_MODE_EXISTING, 0);
}
int InsertPictureDialogBox(HWND owner, FileDialogParams* p) {
    return RunFileDialog(owner, IDD_INSERTPICTURE, p, VXFILE_MODE_EXISTING, 1);
}

int FileDialogBox(HWND owner, int templateId, FileDialogParams* params) {
    if (!params) return 0;
    const FileDialogParams copy = *params;
    if (params->picture) {
        for (int i = 0; i < VXFILE_PICTURE_FORMATS; ++i)
            LoadStringA(ModuleInstance(), IDS_EXT_BMP + i, params->pictureExtensions[i],
                        VXFILE_EXTENSION_SIZE);
    } else {
        for (int i = 0; i < VXFILE_DOCUMENT_FORMATS; ++i)
            LoadStringA(ModuleInstance(), IDS_EXT_NATIVE + i, params->extensions[i], VXFILE_EXTENSION_SIZE);
    }
    const INT_PTR result = DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(templateId), owner, FileDlgProc,
                                           reinterpret_cast<LPARAM>(params));
    if (result != 1) {
        *params = copy;
        return 0;
    }
    const size_t length = strnlen(params->directory, sizeof params->directory);
    if (length > 0 && length + 1 < sizeof params->directory && params->directory[length - 1] != '\\' &&
        params->directory[length - 1] != ':') {
        params->directory[length] = '\\';
        params->directory[length + 1] = 0;
    }
    return 1;
}

INT_PTR CALLBACK FileDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        FileInit(dialog, *reinterpret_cast<FileDialogParams*>(lParam));
        return TRUE;
    }
    auto* p = DialogRecord<FileDialogParams>(dialog);
    if (!p) return FALSE;
    switch (message) {
        case WM_COMMAND:
            FileCommand(dialog, *p, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_PAINT:
            if (p->picture) DlgPicturePreviewPaint(dialog);
            return FALSE;
        case WM_ERASEBKGND:
            return DlgEraseGrey(dialog, reinterpret_cast<HDC>(wParam));
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            if (IsWindowEnabled(reinterpret_cast<HWND>(lParam))) return FALSE;
            return DlgGreyControl(reinterpret_cast<HDC>(wParam));
        case WM_DESTROY:
            if (p->controlFont) DeleteObject(p->controlFont);
            p->controlFont = nullptr;
            ReplacePreviewPicture(dialog, nullptr);
            DropDialogRecord(dialog);
            return FALSE;
        default:
            return FALSE;
    }
}
