// Signed 64-bit vertical positions: document heights and scroll offsets in view pixels,
// held as one int64_t; Low() and High() give the 32-bit words that records carry.
#pragma once

#include <compare>
#include <cstdint>

namespace kvrtc {

struct Pos64 {
    std::int64_t value = 0;

    static constexpr Pos64 FromWords(std::uint32_t low, std::int32_t high) {
        const auto bits = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | low;
        return Pos64{static_cast<std::int64_t>(bits)};
    }
    constexpr std::uint32_t Low() const { return static_cast<std::uint32_t>(value); }
    constexpr std::int32_t High() const { return static_cast<std::int32_t>(value >> 32); }

    friend constexpr auto operator<=>(const Pos64&, const Pos64&) = default;
};

// Sums wrap around at 64 bits; unsigned arithmetic keeps that defined.
constexpr Pos64 WrappingAdd(Pos64 a, std::int64_t b) {
    return Pos64{
        static_cast<std::int64_t>(static_cast<std::uint64_t>(a.value) + static_cast<std::uint64_t>(b))};
}

constexpr void Pos64SetInt(Pos64& position, std::int32_t v) { position.value = v; }

constexpr Pos64& Pos64Assign(Pos64& destination, const Pos64& source) {
    destination = source;
    return destination;
}

constexpr void Pos64Add(Pos64& result, const Pos64& a, const Pos64& b) { result = WrappingAdd(a, b.value); }

// The result may be the same object as `a`.
constexpr void Pos64AddInt(Pos64& result, std::int32_t n, const Pos64& a) { result = WrappingAdd(a, n); }

constexpr void Pos64Negate(Pos64& result, const Pos64& a) {
    result = Pos64{static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a.value))};
}

// Compares whole values, which is what callers mean also beyond 2^31.
constexpr bool Pos64LessInt(const Pos64& position, std::int32_t n) { return position.value < n; }
constexpr bool Pos64LessEqInt(const Pos64& position, std::int32_t n) { return position.value <= n; }
constexpr bool Pos64GreaterInt(const Pos64& position, std::int32_t n) { return position.value > n; }

}  // namespace kvrtc
