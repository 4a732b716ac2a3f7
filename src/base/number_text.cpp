/*
 * Converts between dialog text and an integer with a decimal fraction. Parsing accepts either
 * separator whatever the user's setting, while formatting writes the one it is given or the one
 * read from the profile. The two scale fractions differently: parsing by the requested decimals,
 * formatting by thousandths.
 */
#include "base/number_text.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "base/try_alloc.h"

namespace kvrtc {

namespace {

constexpr char DefaultDecimalSeparator = ',';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

char DecimalSeparatorSetting() {
    char separator[2] = {};
    const char fallback[2] = {DefaultDecimalSeparator, 0};
    // The two-byte buffer keeps just the first character of a longer setting; an entry that is
    // present but empty comes back empty and gets the default below.
    GetProfileStringA("intl", "sDecimal", fallback, separator, sizeof separator);
    return separator[0] ? separator[0] : DefaultDecimalSeparator;
}

Measure ParseMeasure(const char* text, int decimals) {
    Measure m;
    if (!text) return m;
    bool inFraction = false;
    int fractionDigits = 0;
    uint32_t integer = 0;
    for (const char* p = text; *p; ++p) {
        if (decimals > 0 && !inFraction && (*p == ',' || *p == '.')) {
            inFraction = true;
            continue;
        }
        // A second separator lands here as a plain non-digit: "1.234,5" with 2 decimals gives 1
        // and 23.
        if (!IsDigit(*p)) continue;
        const uint32_t digit = static_cast<uint32_t>(*p - '0');
        if (!inFraction) {
            integer = integer * 10 + digit;
        } else {
            m.fraction = m.fraction * 10 + digit;
            if (++fractionDigits == decimals) break;
        }
    }
    m.integer = static_cast<uint16_t>(integer);
    if (inFraction)
        for (; fractionDigits < decimals; ++fractionDigits) m.fraction *= 10;
    else
        m.fraction = 0;
    return m;
}

std::string FormatMeasure(int integer, uint32_t fractionThousandths, int decimals, char separator) {
    char buffer[64] = {};
    if (fractionThousandths == 0 && decimals == 0) {
        std::snprintf(buffer, sizeof buffer, "%d", integer);
    } else {
        const int precision = decimals < 0 ? 0 : decimals > 9 ? 9 : decimals;
        // Rounding can carry into the integer: 12 and 999 thousandths with 2 decimals print as
        // 13.00.
        std::snprintf(buffer, sizeof buffer, "%.*f", precision, integer + fractionThousandths * 0.001);
        // The C locale decides which point snprintf writes, so both are looked for before the
        // wanted separator replaces it.
        char* point = std::strchr(buffer, '.');
        if (!point) point = std::strchr(buffer, ',');
        if (point) *point = separator;
    }
    std::string text;
    if (!TryAlloc([&] { text = buffer; })) text.clear();
    return text;
}

std::string FormatMeasure(int integer, uint32_t fractionThousandths, int decimals) {
    return FormatMeasure(integer, fractionThousandths, decimals, DecimalSeparatorSetting());
}

}  // namespace kvrtc
