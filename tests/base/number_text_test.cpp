// Measures as the dialogs read and write them.
#include <doctest/doctest.h>

#include <string>

#include "base/number_text.h"

using namespace kvrtc;

TEST_CASE("a measure is read digit by digit with its fraction padded") {
    struct Case {
        const char* text;
        int decimals;
        uint16_t integer;
        uint32_t fraction;
    };
    const Case cases[] = {
        {"3.14159", 3, 3, 141},  // collecting stops after three decimals
        {"7", 3, 7, 0},
        {"12,5", 3, 12, 500},
        {"1 234 cm", 2, 1234, 0},  // other characters are skipped
        {"2,5", 0, 25, 0},         // without decimals the separator is no separator
        {"", 2, 0, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        const Measure m = ParseMeasure(c.text, c.decimals);
        CHECK(m.integer == c.integer);
        CHECK(m.fraction == c.fraction);
    }
}

TEST_CASE("a measure is written with the given decimal separator") {
    CHECK(FormatMeasure(12, 500, 2, ',') == "12,50");
    CHECK(FormatMeasure(12, 500, 2, '.') == "12.50");
    CHECK(FormatMeasure(12, 0, 0, ',') == "12");
    CHECK(FormatMeasure(3, 141, 3, ',') == "3,141");
}
