#include "tools/dialog_helpers.h"

#include <kvvm70/kvvm70.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "base/gdi_objects.h"
#include "base/number_text.h"
#include "tools/dialog_fields.h"

namespace kvrtc::tools {

namespace {

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Digits beyond this add nothing but overflow: the value is saturated by then.
constexpr size_t MaxNumberDigits = 12;

// The value of an optional '-' and the digits that follow, as the standard conversion
// reads them from the start of `text`, saturated.
int64_t LeadingValue(const std::string& text) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    int64_t value = 0;
    for (size_t digits = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (digits++ < MaxNumberDigits) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// The nearest quarter of a point for a size text's fraction in hundredths.
int QuarterOfHundredths(int32_t hundredths) {
    if (hundredths < 13) return 0;
    if (hundredths < 38) return 1;
    if (hundredths < 63) return 2;
    if (hundredths < 88) return 3;
    return 4;
}

int Field(const char (&text)[20], int at, int length) {
    int value = 0;
    for (int i = at; i < at + length && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

INT_PTR DlgEraseGrey(HWND dialog, HDC dc) {
    RECT client;
    GetClientRect(dialog, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    return TRUE;
}

INT_PTR DlgGreyControl(HDC dc) {
    SetBkColor(dc, DialogGrey);
    return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
}

void DlgCenter(HWND owner, HWND dialog) {
    RECT own{};
    RECT area{};
    GetWindowRect(dialog, &own);
    if (owner) GetWindowRect(owner, &area);
    const WindowDC screen(nullptr);
    const int screenWidth = GetDeviceCaps(screen.get(), HORZRES);
    const int screenHeight = GetDeviceCaps(screen.get(), VERTRES);
    if (IsRectEmpty(&area)) area = {0, 0, screenWidth, screenHeight};
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    int centreX = (area.left + area.right) / 2;
    int centreY = (area.top + area.bottom) / 2;
    if (centreX + width / 2 > screenWidth) centreX = screenWidth - width / 2;
    if (centreY + height / 2 > screenHeight) centreY = screenHeight - height / 2;
    MoveWindow(dialog, std::max(centreX - width / 2, 0), std::max(centreY - height / 2, 0), width, height,
               FALSE);
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
}

HFONT DlgSetControlFont(HWND dialog) { return DlgSetNormalFontWith(dialog, HostCreateFontIndirect); }

char DlgDecimalSeparator() { return DecimalSeparatorSetting(); }

int32_t DlgParseDecimal(const char* text, int digits, int32_t* fraction) {
    const char separator = DlgDecimalSeparator();
    std::string whole;
    std::string fractionDigits;
    bool negative = false;
    bool separated = false;
    for (const char* p = text ? text : ""; *p; ++p) {
        const char c = *p;
        if (separated) {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                if (static_cast<int>(fractionDigits.size()) >= digits) break;
                fractionDigits += c;
            } else if (c == '-') {
                negative = true;
            }
        } else if (c == '-') {
            negative = true;
            if (whole.size() <= MaxNumberDigits) whole += c;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            if (whole.size() <= MaxNumberDigits) whole += c;
        } else if (c == separator && digits != 0) {
            separated = true;
        }
    }
    int64_t part = 0;
    for (int i = 0; i < digits; ++i)
        part = part * 10 + (i < static_cast<int>(fractionDigits.size()) ? fractionDigits[i] - '0' : 0);
    if (fraction) *fraction = Saturate(negative ? -part : part);
    return Saturate(LeadingValue(whole));
}

std::string DlgFormatDecimal(int32_t whole, int32_t fraction, int digits) {
    char buffer[48];
    if (fraction == 0 && digits == 0) {
        std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(whole));
        return buffer;
    }
    std::string out;
    int64_t magnitude = fraction;
    if (magnitude < 0) {
        if (whole == 0) out += '-';
        magnitude = -magnitude;
    }
    std::snprintf(buffer, sizeof buffer, "%ld%c%0*lld", static_cast<long>(whole), DlgDecimalSeparator(),
                  digits, static_cast<long long>(magnitude));
    return out + buffer;
}

std::string DlgThousandthsToText(int32_t value) { return DlgFormatDecimal(value / 1000, value % 1000, 3); }

int32_t DlgTextToThousandths(const char* text) {
    int32_t fraction = 0;
    const int32_t whole = DlgParseDecimal(text, 3, &fraction);
    return Saturate(int64_t{whole} * 1000 + fraction);
}

void DlgSetItemThousandths(HWND dialog, int id, int32_t value) {
    SetDlgItemTextA(dialog, id, DlgThousandthsToText(value).c_str());
}

int32_t DlgGetItemThousandths(HWND dialog, int id) {
    char text[30] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return DlgTextToThousandths(text);
}

int32_t DlgTextToQuarterPoints(const char* text) {
    int32_t hundredths = 0;
    const int32_t whole = DlgParseDecimal(text, 2, &hundredths);
    return Saturate(int64_t{whole} * 4 + QuarterOfHundredths(hundredths));
}

std::string DlgQuarterPointsToText(int32_t quarterPoints) {
    char buffer[32];
    if (quarterPoints % 4 == 0)
        std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(quarterPoints / 4));
    else
        std::snprintf(buffer, sizeof buffer, "%ld%c%ld", static_cast<long>(quarterPoints / 4),
                      DlgDecimalSeparator(), static_cast<long>(std::abs(quarterPoints % 4)) * 25);
    return buffer;
}

std::string DlgFormatDate(const char* text, int order, char dateSeparator, char timeSeparator) {
    if (!text || !*text) return {};
    char fields[20] = {};
    for (int i = 0; i < 19 && text[i]; ++i) fields[i] = text[i];
    const unsigned year = Field(fields, 0, 4);
    const unsigned month = Field(fields, 5, 2);
    const unsigned day = Field(fields, 8, 2);
    const unsigned hour = Field(fields, 11, 2);
    const unsigned minute = Field(fields, 14, 2);
    const unsigned second = Field(fields, 17, 2);
    char buffer[64] = {};
    switch (order) {
        case 0:
            std::snprintf(buffer, sizeof buffer, "%02u%c%02u%c%u", month, dateSeparator, day, dateSeparator,
                          year);
            break;
        case 1:
            std::snprintf(buffer, sizeof buffer, "%02u%c%02u%c%u", day, dateSeparator, month, dateSeparator,
                          year);
            break;
        case 2:
            std::snprintf(buffer, sizeof buffer, "%u%c%02u%c%02u", year, dateSeparator, month, dateSeparator,
                          day);
            break;
        default:
            break;
    }
    char time[32];
    std::snprintf(time, sizeof time, " %02u%c%02u%c%02u", hour, timeSeparator, minute, timeSeparator, second);
    return std::string(buffer) + time;
}

int DlgComboFindExact(HWND combo, const char* text) {
    const auto count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    std::vector<char> entry;
    for (int i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, i, 0);
        if (length == CB_ERR || length < 0) continue;
        entry.assign(static_cast<size_t>(length) + 1, 0);
        if (SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data())) == CB_ERR) continue;
        if (!lstrcmpA(entry.data(), text ? text : "")) return i;
    }
    return -1;
}

void DlgBlitBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, DWORD rop) {
    const UniqueDC memory(CreateCompatibleDC(dc));
    if (!memory) return;
    const SelectedObject use(memory.get(), bitmap);
    BitBlt(dc, x, y, width, height, memory.get(), 0, 0, rop);
}

void DlgFillItemBackground(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    if (item.itemState & ODS_SELECTED) {
        FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    } else {
        const UniqueBrush background(CreateSolidBrush(GetBkColor(dc)));
        FillRect(dc, &item.rcItem, background.get());
    }
}

HDC DlgCreatePrinterIC() {
    char names[HostPrinterNamesSize] = {};
    char* driver = nullptr;
    char* device = nullptr;
    char* port = nullptr;
    if (!HostGetDefaultPrinter(&driver, &device, &port, names) || !device || !*device) return nullptr;
    return CreateICA(driver, device, port, nullptr);
}

}  // namespace kvrtc::tools
