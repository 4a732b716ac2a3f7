// Stand-in dialog services: modal dialogs, the file dialog, property sheets with
// their page bookkeeping, and colour drop-downs, over the real common controls.
#include <iterator>

#include "kvvm70/kvvm70.h"

namespace {

constexpr char PageDataProp[] = "HostPageData";
constexpr char PageDirtyProp[] = "HostPageDirty";
constexpr UINT_PTR SheetSubclassId = 1;

void EnsureCommonControls() {
    static const bool ready = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)ready;
}

void SetDirty(HWND page, bool dirty) {
    if (!page || !IsWindow(page)) return;
    if (dirty)
        SetPropA(page, PageDirtyProp, reinterpret_cast<HANDLE>(1));
    else
        RemovePropA(page, PageDirtyProp);
}

// The sheet tells us when a page reports itself changed or unchanged.
LRESULT CALLBACK SheetSubclass(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == PSM_CHANGED) SetDirty(reinterpret_cast<HWND>(wParam), true);
    if (message == PSM_UNCHANGED) SetDirty(reinterpret_cast<HWND>(wParam), false);
    if (message == WM_NCDESTROY) RemoveWindowSubclass(sheet, SheetSubclass, SheetSubclassId);
    return DefSubclassProc(sheet, message, wParam, lParam);
}

bool IsToggleButton(HWND control) {
    const LONG_PTR type = GetWindowLongPtrA(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
           type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
}

// Notifications that change what a page would apply.
bool IsChange(HWND control, WORD code) {
    if (!control) return false;
    char className[16] = {};
    GetClassNameA(control, className, sizeof className);
    if (lstrcmpiA(className, "Button") == 0) return code == BN_CLICKED && IsToggleButton(control);
    if (lstrcmpiA(className, "Edit") == 0) return code == EN_CHANGE;
    if (lstrcmpiA(className, "ComboBox") == 0) return code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
    if (lstrcmpiA(className, "ListBox") == 0) return code == LBN_SELCHANGE;
    return false;
}

struct NamedColor {
    const char* name;
    COLORREF color;
};

constexpr NamedColor Colors[] = {
    {"Black", RGB(0, 0, 0)},
    {"White", RGB(255, 255, 255)},
    {"Dark Red", RGB(128, 0, 0)},
    {"Red", RGB(255, 0, 0)},
    {"Dark Green", RGB(0, 128, 0)},
    {"Green", RGB(0, 255, 0)},
    {"Dark Yellow", RGB(128, 128, 0)},
    {"Yellow", RGB(255, 255, 0)},
    {"Dark Blue", RGB(0, 0, 128)},
    {"Blue", RGB(0, 0, 255)},
    {"Dark Cyan", RGB(0, 128, 128)},
    {"Cyan", RGB(0, 255, 255)},
    {"Dark Magenta", RGB(128, 0, 128)},
    {"Magenta", RGB(255, 0, 255)},
    {"Gray", RGB(128, 128, 128)},
    {"Silver", RGB(192, 192, 192)},
};
constexpr char CustomColorName[] = "Custom";
constexpr int ColorItemHeight = 16;
constexpr int SwatchWidth = 24;
constexpr int SwatchMargin = 2;

class ScopedBrush {
public:
    explicit ScopedBrush(COLORREF color) : brush_(CreateSolidBrush(color)) {}
    ~ScopedBrush() {
        if (brush_) DeleteObject(brush_);
    }
    ScopedBrush(const ScopedBrush&) = delete;
    ScopedBrush& operator=(const ScopedBrush&) = delete;
    HBRUSH get() const { return brush_; }

private:
    HBRUSH brush_;
};

}  // namespace

extern "C" INT_PTR WINAPI HostDialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent,
                                        DLGPROC procedure, LPARAM parameter) {
    EnsureCommonControls();
    return DialogBoxParamA(instance, templateName, parent, procedure, parameter);
}

extern "C" void WINAPI HostDialogInit(HWND dialog) {
    if (!dialog) return;
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT area{};
    if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT box{};
    GetWindowRect(dialog, &box);
    const int x = area.left + ((area.right - area.left) - (box.right - box.left)) / 2;
    const int y = area.top + ((area.bottom - area.top) - (box.bottom - box.top)) / 2;
    SetWindowPos(dialog, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

extern "C" BOOL WINAPI HostGetOpenFileName(OPENFILENAMEA* request) {
    return request ? GetOpenFileNameA(request) : FALSE;
}

extern "C" INT_PTR WINAPI HostPropertySheet(PROPSHEETHEADERA* header) {
    if (!header) return 0;
    EnsureCommonControls();
    return PropertySheetA(header) > 0 ? 1 : 0;
}

extern "C" void* WINAPI HostPageInit(HWND page, LPARAM pageRecord) {
    const auto* record = reinterpret_cast<const PROPSHEETPAGEA*>(pageRecord);
    if (!page || !record) return nullptr;
    void* data = reinterpret_cast<void*>(record->lParam);
    SetPropA(page, PageDataProp, data);
    if (HWND sheet = GetParent(page)) SetWindowSubclass(sheet, SheetSubclass, SheetSubclassId, 0);
    return data;
}

extern "C" void* WINAPI HostPageGetData(HWND page) {
    return page ? reinterpret_cast<void*>(GetPropA(page, PageDataProp)) : nullptr;
}

extern "C" void WINAPI HostPageDefault(HWND page, UINT message) {
    if (message != WM_DESTROY) return;
    RemovePropA(page, PageDataProp);
    RemovePropA(page, PageDirtyProp);
}

extern "C" void WINAPI HostPageCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COMMAND) return;
    if (IsChange(reinterpret_cast<HWND>(lParam), HIWORD(wParam)))
        SendMessageA(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

extern "C" int WINAPI HostPageIsDirty(HWND page) { return page && GetPropA(page, PageDirtyProp) ? 1 : 0; }

extern "C" void WINAPI HostColorComboInit(void*, HWND combo, COLORREF color, int) {
    if (!combo) return;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    LRESULT selected = CB_ERR;
    for (const NamedColor& entry : Colors) {
        const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name));
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(entry.color));
        if (entry.color == color) selected = index;
    }
    if (selected == CB_ERR) {
        selected = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(CustomColorName));
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(selected), static_cast<LPARAM>(color));
    }
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

extern "C" void WINAPI HostColorComboMeasure(HWND, MEASUREITEMSTRUCT* item) {
    if (item) item->itemHeight = ColorItemHeight;
}

extern "C" void WINAPI HostColorComboDraw(const DRAWITEMSTRUCT* item) {
    if (!item || item->itemID == static_cast<UINT>(-1)) return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    RECT swatch = item->rcItem;
    InflateRect(&swatch, -SwatchMargin, -SwatchMargin);
    swatch.right = swatch.left + SwatchWidth;
    {
        ScopedBrush brush(static_cast<COLORREF>(item->itemData));
        FillRect(item->hDC, &swatch, brush.get());
        FrameRect(item->hDC, &swatch, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    char name[32] = {};
    const LRESULT length = SendMessageA(item->hwndItem, CB_GETLBTEXTLEN, item->itemID, 0);
    if (length >= 0 && length < static_cast<LRESULT>(sizeof name))
        SendMessageA(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(name));
    RECT text = item->rcItem;
    text.left = swatch.right + 2 * SwatchMargin;
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextA(item->hDC, name, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (item->itemState & ODS_FOCUS) DrawFocusRect(item->hDC, &item->rcItem);
}
