// Measures as the dialogs read and write them, and counting a pattern.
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

TEST_CASE("whole numbers and pattern counts") {
    CHECK(AtoL("  -42x") == -42);
    CHECK(AtoL("+7") == 7);
    char buffer[12];
    CHECK(std::string(LtoA(-1234567, buffer, sizeof buffer)) == "-1234567");

    CHECK(CountSubstring("aaaa", 4, "aa", 2) == 2);  // occurrences do not overlap
    CHECK(CountSubstring("abcabc", 6, "c", 1) == 2);
    CHECK(CountSubstring("abc", 3, "x", 1) == 0);
    CHECK(CountSubstring("abc", 0, "a", 1) == -1);
    CHECK(CountSubstring(nullptr, 3, "a", 1) == -1);
}
