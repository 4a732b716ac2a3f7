// The colour dialogs: one text colour ("Font color"), and the text and field backgrounds
// ("Background color"). Each list writes its colour into the caller's record as soon as
// its selection changes, so that Cancel leaves the last choice in the record; the result
// tells the caller whether to use it.
#include <kvrtc/dialogs.h>

#include <dialog_ids.h>

#include "base/module_instance.h"
#include "tools/colour_list.h"
#include "tools/dialog_helpers.h"
#include "tools/engine_dialogs.h"

using namespace kvrtc::tools;

namespace {

constexpr SIZE ColourListTemplateSize{86, 22};

// One colour list and the record field it edits.
struct ColourField {
    int list;
    COLORREF* colour;
};

void StoreSelection(HWND dialog, const ColourField& field) {
    *field.colour = DlgColorListSelection(GetDlgItem(dialog, field.list), *field.colour);
}

void InitColourList(HWND dialog, const ColourField& field) {
    HWND list = GetDlgItem(dialog, field.list);
    const int16_t index = DlgColorListInit(dialog, list, *field.colour);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
}

// What both dialogs answer alike; false when the message is not one of these.
bool ColourListMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, const ColourField* fields,
                       int count, INT_PTR& result) {
    switch (message) {
        case WM_MEASUREITEM:
            DlgColorListMeasure(dialog, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam),
                                ColourListTemplateSize);
            result = TRUE;
            return true;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.itemID == static_cast<UINT>(-1)) return false;
            for (int i = 0; i < count; ++i) {
                if (item.CtlID != static_cast<UINT>(fields[i].list)) continue;
                if ((item.itemAction & ODA_SELECT) && (item.itemState & ODS_SELECTED))
                    *fields[i].colour = static_cast<COLORREF>(item.itemData);
                DlgColorListDrawItem(item);
            }
            result = TRUE;
            return true;
        }
        case WM_ERASEBKGND:
            result = DlgEraseGrey(dialog, reinterpret_cast<HDC>(wParam));
            return true;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
            result = DlgGreyControl(reinterpret_cast<HDC>(wParam));
            return true;
        case WM_DESTROY:
            DropDialogRecord(dialog);
            return false;
        default:
            return false;
    }
}

}  // namespace

extern "C" int WINAPI ColorDialogBox(HWND owner, COLORREF* colour) {
    if (!colour) return -1;
    return static_cast<int>(DialogBoxParamA(kvrtc::ModuleInstance(), MAKEINTRESOURCEA(IDD_FONTCOLOR), owner,
                                            ColorDlgProc, reinterpret_cast<LPARAM>(colour)));
}

extern "C" INT_PTR CALLBACK ColorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        KeepDialogRecord(dialog, reinterpret_cast<void*>(lParam));
        const ColourField field{IDC_COLORLIST, reinterpret_cast<COLORREF*>(lParam)};
        InitColourList(dialog, field);
        DlgCenter(GetWindow(dialog, GW_OWNER), dialog);
        return TRUE;
    }
    auto* colour = DialogRecord<COLORREF>(dialog);
    COLORREF scratch = 0;  // the first measuring comes before the record is kept
    const ColourField field{IDC_COLORLIST, colour ? colour : &scratch};
    INT_PTR result = FALSE;
    if (ColourListMessage(dialog, message, wParam, lParam, &field, 1, result)) return result;
    if (message != WM_COMMAND || !colour) return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_COLORLIST && code == LBN_SELCHANGE) {
        StoreSelection(dialog, field);
    } else if (id == IDOK || (id == IDC_COLORLIST && code == LBN_DBLCLK)) {
        StoreSelection(dialog, field);
        EndDialog(dialog, SendDlgItemMessageA(dialog, IDC_COLORLIST, LB_GETCURSEL, 0, 0));
    } else if (id == IDCANCEL) {
        EndDialog(dialog, -1);
    }
    return TRUE;
}

int BackColorDialogBox(HWND owner, BackColorParams* params) {
    if (!params) return 0;
    const INT_PTR result = DialogBoxParamA(kvrtc::ModuleInstance(), MAKEINTRESOURCEA(IDD_BACKCOLOR), owner,
                                           BackColorDlgProc, reinterpret_cast<LPARAM>(params));
    return result == 1 ? 1 : 0;
}

INT_PTR CALLBACK BackColorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* params = message == WM_INITDIALOG ? reinterpret_cast<BackColorParams*>(lParam)
                                            : DialogRecord<BackColorParams>(dialog);
    BackColorParams scratch{};
    BackColorParams& record = params ? *params : scratch;
    const ColourField fields[] = {{IDC_BACK_TEXTLIST, &record.textBackground},
                                  {IDC_BACK_FIELDLIST, &record.fieldBackground}};
    if (message == WM_INITDIALOG) {
        KeepDialogRecord(dialog, params);
        for (const ColourField& field : fields) InitColourList(dialog, field);
        DlgCenter(GetWindow(dialog, GW_OWNER), dialog);
        return TRUE;
    }
    INT_PTR result = FALSE;
    if (ColourListMessage(dialog, message, wParam, lParam, fields, 2, result)) return result;
    if (message != WM_COMMAND || !params) return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    for (const ColourField& field : fields)
        if (id == field.list && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) StoreSelection(dialog, field);
    if (id == IDOK || ((id == IDC_BACK_TEXTLIST || id == IDC_BACK_FIELDLIST) && code == LBN_DBLCLK)) {
        for (const ColourField& field : fields) StoreSelection(dialog, field);
        EndDialog(dialog, 1);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, 0);
    }
    return TRUE;
}
