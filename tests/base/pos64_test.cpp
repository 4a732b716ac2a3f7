// 64-bit positions: sums that cross the 32-bit words and wrap at 64 bits.
#include <doctest/doctest.h>

#include <limits>

#include "base/pos64.h"

using namespace kvrtc;

TEST_CASE("pos64: adding crosses the word boundary both ways and wraps at 64 bits") {
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t start;
        std::int64_t add;
        std::int64_t expected;
    };
    const Case cases[] = {
        {0, -1, -1},
        {-1, 1, 0},
        {0xFFFFFFF0, 0x20, 0x100000010},  // a carry into the high word
        {0x100000010, -0x20, 0xFFFFFFF0},
        {Max, 1, Min},
        {Min, -1, Max},
    };
    for (const Case& c : cases) {
        CAPTURE(c.start);
        CAPTURE(c.add);
        CHECK(WrappingAdd(Pos64{c.start}, c.add) == Pos64{c.expected});
    }
    CHECK(Pos64{-1} < Pos64{0});
}
