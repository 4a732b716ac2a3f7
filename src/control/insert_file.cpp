/*
 * Lets the user pick a file in the system's open dialog and inserts it into the control. The
 * command hands its name buffer to the dialog function, goes on only when that answers 1, and then
 * chooses RTF or text by the name's extension alone, without looking into the file.
 */
#include "control/insert_file.h"

#include <commdlg.h>

#include <cctype>
#include <cstring>

#include "binding_ids.h"
#include "control/command_helpers.h"
#include "kvvm70/kvvm70.h"

namespace kvrtc::control {

namespace {

constexpr int DocumentText = 1;
constexpr int DocumentRtf = 3;

}  // namespace

void RTC_GetExtension(const char* name, char* extension) {
    extension[0] = '\0';
    if (!name) return;
    // Searches from the end, so "a.b.rtf" gives "rtf", and a separator met before any dot ends the
    // search with an empty result.
    for (const char* at = name + std::strlen(name); at > name;) {
        const char c = *--at;
        if (c == '\\' || c == '/' || c == ':') return;
        if (c == '.') {
            lstrcpynA(extension, at + 1, 4);
            return;
        }
    }
}

int RTC_InsertFileDialog(ControlState& s, HWND owner, char* name) {
    char filter[FileNameSize];
    if (!LoadModuleString(s, IDS_RTC_FILEFILTER, filter, sizeof filter)) return 0;
    // Tabs become the NULs that part the filter's entries; stepping past each new NUL keeps the
    // loop running. The resource has to end with a tab, which together with its own terminator
    // forms the double NUL that closes the list.
    for (char* c = filter; *c; ++c)
        if (*c == '\t') *c = '\0';
    char file[FileNameSize] = "*.rtf";
    char fileTitle[FileNameSize] = "";
    char initialDirectory[FileNameSize] = "*.rtf";
    char title[FileNameSize];
    LoadModuleString(s, IDS_RTC_FILETITLE, title, sizeof title);
    OPENFILENAMEA request{};
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = owner;
    request.hInstance = s.moduleInstance;
    request.lpstrFilter = filter;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrFileTitle = fileTitle;
    request.nMaxFileTitle = sizeof fileTitle;
    request.lpstrInitialDir = initialDirectory;
    request.lpstrTitle = title;
    // OFN_ENABLEHOOK makes the dialog use lpfnHook, and OFN_EXPLORER makes the hook's window a
    // child, which RTC_FileDlgHook counts on.
    request.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_EXTENSIONDIFFERENT;
    request.lpstrDefExt = "rtf";
    request.lpfnHook = RTC_FileDlgHook;
    if (!HostGetOpenFileName(&request)) return 0;
    lstrcpynA(name, file, FileNameSize);
    return 1;
}

int RTC_InsertFileCommand(HWND window, ControlState& s) {
    char name[FileNameSize];
    if (!RTC_InsertFileDialog(s, window, name)) return 0;
    char extension[4];
    RTC_GetExtension(name, extension);
    // The comparison below is case-sensitive, so "RTF" must be lowered first.
    CharLowerA(extension);
    const int type = std::strcmp(extension, "rtf") == 0 ? DocumentRtf : DocumentText;
    RTC_InsertDocumentFile(window, name, 0, type);
    return 1;
}

}  // namespace kvrtc::control

// The dialog does its own processing; the host only places it. An explorer-style hook
// is a child of the dialog window.
extern "C" UINT_PTR CALLBACK RTC_FileDlgHook(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) HostDialogInit(GetParent(dialog));
    return 0;
}
