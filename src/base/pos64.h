// Signed 64-bit vertical positions: document heights and scroll offsets in view pixels,
// held as one int64_t.
#pragma once

#include <compare>
#include <cstdint>

namespace kvrtc {

struct Pos64 {
    std::int64_t value = 0;

    // NOLINTNEXTLINE(modernize-use-nullptr): the check takes the comparison the default writes for a 0
    friend constexpr auto operator<=>(const Pos64&, const Pos64&) = default;
};

// Sums wrap around at 64 bits; unsigned arithmetic keeps that defined.
constexpr Pos64 WrappingAdd(Pos64 a, std::int64_t b) {
    return Pos64{
        static_cast<std::int64_t>(static_cast<std::uint64_t>(a.value) + static_cast<std::uint64_t>(b))};
}

}  // namespace kvrtc
