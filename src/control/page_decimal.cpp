/*
 * Converts between whole thousandths and the decimal text of a dialog's edit box. Writing joins
 * sign, whole part, locale separator and three digits; reading normalizes the text, scales it by
 * 1000 and cuts it to a whole number.
 */
#include "control/page_decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kvvm70/kvvm70.h"

namespace kvrtc::control {

namespace {

constexpr int DecimalBoxLimit = 6;
constexpr int ReadLimit = 12;
constexpr int SeparatorSize = 10;

}  // namespace

double RTC_RoundHalf(double x, double decimals) {
    const double p = std::pow(10.0, decimals);
    const double scaled = x * p;
    return (scaled >= 0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5)) / p;
}

void RTC_SetDlgItemDecimal(HWND page, int id, long thousandths) {
    char separator[SeparatorSize];
    GetProfileStringA("intl", "sDecimal", ".", separator, sizeof separator);
    // The sign goes in front once, not into both halves.
    const unsigned long magnitude = thousandths < 0 ? 0UL - static_cast<unsigned long>(thousandths)
                                                    : static_cast<unsigned long>(thousandths);
    char text[48];
    std::snprintf(text, sizeof text, "%s%lu%s%3.3lu", thousandths < 0 ? "-" : "", magnitude / 1000, separator,
                  magnitude % 1000);
    SetDlgItemTextA(page, id, text);
    // EM_LIMITTEXT restricts later typing only, so a longer value set above stays whole.
    SendDlgItemMessageA(page, id, EM_LIMITTEXT, DecimalBoxLimit, 0);
}

long RTC_GetDlgItemDecimal(HWND page, int id) {
    char text[ReadLimit + 1] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    char plain[ReadLimit * 2 + 2] = {};
    HostNormalizeNumberText(plain, text);
    // Rounding to one decimal removes binary noise before the cast cuts: 1.005 * 1000 is just
    // under 1005 and would give 1004, while 1234.5 still becomes 1234.
    const double value = RTC_RoundHalf(std::atof(plain) * 1000.0, 1);
    return static_cast<long>(value);
}

long RTC_GetDlgItemThousandths(HWND page, int id) { return RTC_GetDlgItemDecimal(page, id); }

}  // namespace kvrtc::control
