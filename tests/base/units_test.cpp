// Length conversions: they truncate toward zero, keep the sign, and do not overflow on
// the way for large resolutions.
#include <doctest/doctest.h>

#include <cstdint>

#include "base/units.h"

using namespace kvrtc;

// The target unit comes before the source unit in ConvertUnits. 15000 hundredths of a mm divided
// by 2.54 is 5905.5, cut to 5905; 5905 times 2.54 is 14998.7, cut to 14998, so a round trip can
// lose a unit.
TEST_CASE("conversions between units and pixels truncate as stored documents expect") {
    struct Case {
        const char* what;
        int64_t got;
        int64_t expected;
    };
    // The calls run while the table is built, so the loop only compares results. At 600 dpi, 5100
    // pixels are 8.5 inches, which is 21590 hundredths of a mm or 8500 thousandths of an inch.
    const Case cases[] = {
        {"15000 hundredths of a mm in thousandths of an inch", ConvertUnits(15000, UnitsInch, UnitsMetric),
         5905},
        {"and back, which does not round", ConvertUnits(5905, UnitsMetric, UnitsInch), 14998},
        {"the default tab in thousandths of an inch", ConvertUnits(1500, UnitsInch, UnitsMetric), 590},
        {"a negative value keeps its sign", ConvertUnits(-15000, UnitsInch, UnitsMetric), -5905},
        {"Letter width at 600 dpi in hundredths of a mm", PixelsToUnits(5100, UnitsMetric, 600), 21590},
        {"Letter width at 600 dpi in thousandths of an inch", PixelsToUnits(5100, UnitsInch, 600), 8500},
        {"a negative offset", PixelsToUnits(-150, UnitsMetric, 600), -635},
        {"the default tab at 300 dpi in thousandths of an inch", UnitsToPixels(1500, 300, UnitsInch), 450},
        {"a text width of 20320 units back at 300 dpi", UnitsToPixels(20320, 300, UnitsMetric), 2400},
        {"a 600 pixel window at 600 dpi on a 96 dpi screen", ScreenToPrinter(600, 6250), 3750},
        {"beyond 32 bits on the way", ScaleTruncated(32000, 25000, 6250), 128000},
        {"no resolution gives 0, not a division by zero", PixelsToUnits(100, UnitsMetric, 0), 0},
    };
    for (const Case& c : cases) {
        // Names the failing row, as the numbers alone would not tell which conversion was called.
        CAPTURE(c.what);
        CHECK(c.got == c.expected);
    }
}

TEST_CASE("the resolution ratio and the narrowing into 16-bit fields") {
    // The ratio is in thousandths: 600 * 1000 / 96 = 6250. A zero screen resolution gives 0
    // instead of a division by zero.
    CHECK(ResolutionRatio(600, 96) == 6250);
    CHECK(ResolutionRatio(300, 96) == 3125);
    CHECK(ResolutionRatio(600, 0) == 0);
    CHECK(Saturate<int16_t>(40000) == 32767);
    CHECK(Saturate<int16_t>(-40000) == -32768);
    CHECK(Saturate<uint16_t>(-1) == 0);
    // 35560 is above the signed 16-bit limit of 32767 but fits the unsigned type, so it has to
    // pass unchanged.
    CHECK(Saturate<uint16_t>(35560) == 35560);
}
