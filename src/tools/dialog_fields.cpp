#include "tools/dialog_fields.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/device_context.h"
#include "base/number_text.h"

namespace kvrtc::tools {

namespace {

// Texts read from the fields are at most this long.
constexpr int FieldTextMax = 30;
constexpr int ClassNameMax = 40;
constexpr int ShownDecimals = 2;
constexpr int ReadDecimals = 3;
constexpr uint32_t Thousand = 1000;

std::string MeasureText(uint16_t value, int decimals) {
    return FormatMeasure(value / Thousand, value % Thousand, decimals);
}

uint32_t ParseThousandths(const char* text) {
    const Measure m = ParseMeasure(text, ReadDecimals);
    return m.integer * Thousand + m.fraction;
}

bool IsClass(HWND window, const char* name) {
    std::array<char, ClassNameMax + 1> buffer{};
    if (!GetClassNameA(window, buffer.data(), ClassNameMax + 1)) return false;
    return lstrcmpiA(buffer.data(), name) == 0;
}

}  // namespace

void DlgSetItemMeasure(HWND dialog, int id, uint16_t value) {
    SetDlgItemTextA(dialog, id, MeasureText(value, ShownDecimals).c_str());
}

uint32_t DlgGetItemMeasure(HWND dialog, int id) {
    std::array<char, FieldTextMax + 1> text{};
    GetDlgItemTextA(dialog, id, text.data(), FieldTextMax + 1);
    return ParseThousandths(text.data());
}

HFONT DlgSetNormalFont(HWND dialog) { return DlgSetNormalFontWith(dialog, CreateFontIndirectA); }

HFONT DlgSetNormalFontWith(HWND dialog, HFONT(WINAPI* create)(const LOGFONTA*)) {
    HWND first = GetWindow(dialog, GW_CHILD);
    if (!first) return nullptr;
    auto font = reinterpret_cast<HFONT>(SendMessageA(first, WM_GETFONT, 0, 0));
    LOGFONTA logFont{};
    if (!font || !GetObjectA(font, sizeof logFont, &logFont)) return nullptr;
    logFont.lfWeight = FW_NORMAL;
    HFONT normal = create(&logFont);
    if (!normal) return nullptr;
    for (HWND child = first; child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsClass(child, "Edit") || IsClass(child, "Listbox") || IsClass(child, "Combobox"))
            SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(normal), FALSE);
    return normal;
}

WNDPROC DlgSubclassEdits(HWND dialog, WNDPROC procedure) {
    WNDPROC replaced = nullptr;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsClass(child, "Edit")) continue;
        replaced = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    }
    return replaced;
}

void DlgCenterWindow(HWND reference, HWND window) {
    RECT around{};
    if (reference) GetWindowRect(reference, &around);
    if (IsRectEmpty(&around)) {
        const WindowDC screen(nullptr);
        around = {0, 0, GetDeviceCaps(screen.get(), HORZRES), GetDeviceCaps(screen.get(), VERTRES)};
    }
    RECT own{};
    GetWindowRect(window, &own);
    const int x = (around.left + around.right) / 2 - (own.right - own.left) / 2;
    const int y = (around.top + around.bottom) / 2 - (own.bottom - own.top) / 2;
    SetWindowPos(window, nullptr, std::max(x, 0), std::max(y, 0), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
}

}  // namespace kvrtc::tools
