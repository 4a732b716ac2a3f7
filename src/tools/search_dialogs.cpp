// The search dialogs, which fill the caller's search record, and the replace confirmation,
// which replaces the selected match in the engine and searches on while the user wants.
#include <kvrtc/dialogs.h>
#include <kvrtc/engine_messages.h>

#include <dialog_ids.h>

#include <cstring>

#include "base/module_instance.h"
#include "tools/dialog_helpers.h"
#include "tools/engine_dialogs.h"

using namespace kvrtc;
using namespace kvrtc::tools;

namespace {

constexpr int TextLimit = VXSEARCH_TEXT_SIZE - 1;
constexpr LRESULT FoundMatch = 1;
constexpr uint16_t NextFromCaret = VXFIND_NEWSEARCH | VXFIND_FROMCARET;

bool ReplaceMode(const SearchParams& p) { return p.replaceMode != 0; }

void EnableSearch(HWND dialog, const SearchParams& p) {
    const bool any = GetWindowTextLengthA(GetDlgItem(dialog, IDC_SRCH_PATTERN)) > 0;
    EnableWindow(GetDlgItem(dialog, IDOK), any);
    if (ReplaceMode(p)) EnableWindow(GetDlgItem(dialog, IDC_SRCH_REPLACEALL), any);
}

void ShowText(HWND dialog, int id, const char* text) {
    SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, TextLimit, 0);
    if (!text[0]) return;
    SetDlgItemTextA(dialog, id, text);
    SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
}

void ReadTexts(HWND dialog, SearchParams& p) {
    GetDlgItemTextA(dialog, IDC_SRCH_PATTERN, p.pattern, sizeof p.pattern);
    if (ReplaceMode(p)) GetDlgItemTextA(dialog, IDC_SRCH_REPLACEMENT, p.replacement, sizeof p.replacement);
}

struct FlagBox {
    int id;
    uint16_t flag;
};
constexpr FlagBox FlagBoxes[] = {
    {IDC_SRCH_WHOLEWORDS, VXFIND_WHOLEWORDS},
    {IDC_SRCH_IGNORECASE, VXFIND_IGNORECASE},
    {IDC_SRCH_FROMCARET, VXFIND_FROMCARET},
};

void SearchInit(HWND dialog, SearchParams& p) {
    KeepDialogRecord(dialog, &p);
    p.controlFont = DlgSetControlFont(dialog);
    p.pattern[TextLimit] = 0;
    p.replacement[TextLimit] = 0;
    ShowText(dialog, IDC_SRCH_PATTERN, p.pattern);
    if (ReplaceMode(p)) ShowText(dialog, IDC_SRCH_REPLACEMENT, p.replacement);
    EnableSearch(dialog, p);
    CheckRadioButton(dialog, IDC_SRCH_FORWARD, IDC_SRCH_BACKWARD,
                     (p.flags & VXFIND_BACKWARD) ? IDC_SRCH_BACKWARD : IDC_SRCH_FORWARD);
    for (const FlagBox& box : FlagBoxes)
        CheckDlgButton(dialog, box.id, (p.flags & box.flag) ? BST_CHECKED : BST_UNCHECKED);
    DlgCenter(GetWindow(dialog, GW_OWNER), dialog);
}

void SearchCommand(HWND dialog, SearchParams& p, int id, int code) {
    for (const FlagBox& box : FlagBoxes) {
        if (box.id != id) continue;
        p.flags ^= box.flag;
        CheckDlgButton(dialog, id, (p.flags & box.flag) ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    switch (id) {
        case IDC_SRCH_FORWARD:
        case IDC_SRCH_BACKWARD:
            if (id == IDC_SRCH_BACKWARD)
                p.flags |= VXFIND_BACKWARD;
            else
                p.flags &= static_cast<uint16_t>(~VXFIND_BACKWARD);
            CheckRadioButton(dialog, IDC_SRCH_FORWARD, IDC_SRCH_BACKWARD, id);
            return;
        case IDC_SRCH_PATTERN:
            if (code == EN_CHANGE) EnableSearch(dialog, p);
            return;
        case IDOK:
            ReadTexts(dialog, p);
            p.flags |= VXFIND_NEWSEARCH;
            EndDialog(dialog, VXSEARCH_FIND);
            return;
        case IDC_SRCH_REPLACEALL:
            if (!ReplaceMode(p)) return;
            ReadTexts(dialog, p);
            EndDialog(dialog, VXSEARCH_REPLACEALL);
            return;
        case IDCANCEL:
            EndDialog(dialog, VXSEARCH_CANCEL);
            return;
        default:
            return;
    }
}

int RunSearch(HWND owner, SearchParams* params, uint32_t mode, int templateId) {
    if (!params) return VXSEARCH_CANCEL;
    params->replaceMode = mode;
    const INT_PTR result = DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(templateId), owner,
                                           SearchDlgProc, reinterpret_cast<LPARAM>(params));
    return result < 0 ? VXSEARCH_CANCEL : static_cast<int>(result);
}

// Replaces the selection and looks for the next match; true when one is selected now.
// False also when the engine refused the replacement, so that nothing is found twice.
bool ReplaceOne(SearchParams& p, bool repaint) {
    HWND engine = p.engine;
    uint32_t caret[2] = {};
    if (const auto* at = reinterpret_cast<const uint32_t*>(SendMessageA(engine, VXM_GETCARETPOS, 0, 0)))
        std::memcpy(caret, at, sizeof caret);
    if (SendMessageA(engine, VXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(p.replacement)) == 0) return false;
    p.flags |= NextFromCaret;
    if (p.flags & VXFIND_BACKWARD)
        SendMessageA(engine, VXM_SETCARETPOS, caret[0], static_cast<LPARAM>(caret[1]));
    if (repaint) {
        InvalidateRect(engine, nullptr, FALSE);
        UpdateWindow(engine);
    }
    return SendMessageA(engine, VXM_FINDTEXT, p.flags, reinterpret_cast<LPARAM>(&p)) == FoundMatch;
}

void CloseConfirm(HWND dialog, SearchParams& p) {
    p.flags = static_cast<uint16_t>(p.savedFlags | VXFIND_NEWSEARCH);
    EndDialog(dialog, 0);
}

void ConfirmCommand(HWND dialog, SearchParams& p, int id) {
    switch (id) {
        case IDOK:
            if (!ReplaceOne(p, true)) CloseConfirm(dialog, p);
            return;
        case IDC_CONF_REPLACEALL:
            SendMessageA(p.engine, WM_SETREDRAW, FALSE, 0);
            while (ReplaceOne(p, false)) {
            }
            SendMessageA(p.engine, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(p.engine, nullptr, TRUE);
            CloseConfirm(dialog, p);
            return;
        case IDC_CONF_SKIP:
            p.flags = static_cast<uint16_t>(p.savedFlags & ~VXFIND_NEWSEARCH);
            if (SendMessageA(p.engine, VXM_FINDTEXT, p.flags, reinterpret_cast<LPARAM>(&p)) != FoundMatch)
                CloseConfirm(dialog, p);
            return;
        case IDCANCEL:
            CloseConfirm(dialog, p);
            return;
        default:
            return;
    }
}

}  // namespace

int SearchDialogBox(HWND owner, SearchParams* params) { return RunSearch(owner, params, 0, IDD_SEARCH); }
int SearchReplaceDialogBox(HWND owner, SearchParams* params) {
    return RunSearch(owner, params, 1, IDD_SEARCHREPLACE);
}

INT_PTR CALLBACK SearchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SearchInit(dialog, *reinterpret_cast<SearchParams*>(lParam));
        return TRUE;
    }
    auto* p = DialogRecord<SearchParams>(dialog);
    if (!p) return FALSE;
    switch (message) {
        case WM_COMMAND:
            SearchCommand(dialog, *p, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_ERASEBKGND:
            return DlgEraseGrey(dialog, reinterpret_cast<HDC>(wParam));
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            return DlgGreyControl(reinterpret_cast<HDC>(wParam));
        case WM_DESTROY:
            if (p->controlFont) DeleteObject(p->controlFont);
            p->controlFont = nullptr;
            DropDialogRecord(dialog);
            return FALSE;
        default:
            return FALSE;
    }
}

int ReplaceConfirmDialogBox(HWND owner, SearchParams* params) {
    if (!params) return 0;
    DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_REPLACECONFIRM), owner, ReplaceConfirmDlgProc,
                    reinterpret_cast<LPARAM>(params));
    return 0;
}

INT_PTR CALLBACK ReplaceConfirmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* p = reinterpret_cast<SearchParams*>(lParam);
        KeepDialogRecord(dialog, p);
        p->savedFlags = p->flags;
        DlgCenter(GetWindow(dialog, GW_OWNER), dialog);
        return TRUE;
    }
    auto* p = DialogRecord<SearchParams>(dialog);
    if (!p) return FALSE;
    switch (message) {
        case WM_COMMAND:
            ConfirmCommand(dialog, *p, LOWORD(wParam));
            return TRUE;
        case WM_ERASEBKGND:
            return DlgEraseGrey(dialog, reinterpret_cast<HDC>(wParam));
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            return DlgGreyControl(reinterpret_cast<HDC>(wParam));
        case WM_DESTROY:
            DropDialogRecord(dialog);
            return FALSE;
        default:
            return FALSE;
    }
}
