// Decimal numbers as the dialogs show and read them: measures with a fraction.
#pragma once

#include <cstdint>
#include <string>

namespace kvrtc {

// The user's decimal separator: WIN.INI [intl] sDecimal, "," when it is not set.
char DecimalSeparatorSetting();

struct Measure {
    uint16_t integer = 0;
    uint32_t fraction = 0;  // in units of 10^-decimals
};

// ParseMeasure: collects digits and skips everything else; with decimals above 0 the first
// "," or "." starts the fraction, which ends after `decimals` digits and is padded with
// zeros ("12,5" with 3 decimals is 12 and 500). No separator: fraction 0.
Measure ParseMeasure(const char* text, int decimals);

// FormatMeasure: integer + fraction/1000 with `decimals` decimals (0 to 9) and the given
// separator; with fraction and decimals both 0, the integer alone.
std::string FormatMeasure(int integer, uint32_t fractionThousandths, int decimals, char separator);
// The same with the user's separator.
std::string FormatMeasure(int integer, uint32_t fractionThousandths, int decimals);

}  // namespace kvrtc
