// Decimal values on the property pages: thousandths of the control's unit shown and
// read with the locale's decimal separator.
#pragma once

#include <windows.h>

namespace kvrtc::control {

// x rounded half away from zero to the given number of decimals.
double RTC_RoundHalf(double x, double decimals);
// Shows 1500 as "1.500" (with the locale's separator) and limits the box to 6 characters.
void RTC_SetDlgItemDecimal(HWND page, int id, long thousandths);
// Reads "1.5" as 1500 and "1.2345" as 1234; an empty or unreadable text as 0.
long RTC_GetDlgItemDecimal(HWND page, int id);
long RTC_GetDlgItemThousandths(HWND page, int id);

}  // namespace kvrtc::control
