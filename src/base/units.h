// Length conversions between document units, printer pixels and screen pixels.
//
// Every conversion works on the magnitude and puts the sign back, in the form
// (|v| * a * 10 + 5) div (b * 10). For integers that form truncates toward zero exactly
// as |v| * a div b does: the "+5" never reaches the next unit. Converted values are
// stored in documents, so the truncation is kept (15000 hundredths of a millimetre are
// 5905 thousandths of an inch, which come back as 14998).
//
// The arithmetic runs in 64 bits; the page geometry that holds the results is 16 bits
// wide, and Saturate narrows into it without wrapping.
#pragma once

#include <cstdint>
#include <limits>

namespace kvrtc {

// Document units per inch: hundredths of a millimetre, or thousandths of an inch.
inline constexpr uint16_t UnitsMetric = 2540;
inline constexpr uint16_t UnitsInch = 1000;

// Ratio of the printer's resolution to the screen's, in thousandths.
inline constexpr int64_t ResolutionRatioScale = 1000;

// (|v| * multiplier * 10 + 5) div (divisor * 10), sign of v; 0 for a divisor of 0.
constexpr int64_t ScaleTruncated(int64_t v, int64_t multiplier, int64_t divisor) {
    if (divisor == 0) return 0;
    const int64_t magnitude = v < 0 ? -v : v;
    const int64_t scaled = (magnitude * multiplier * 10 + 5) / (divisor * 10);
    return v < 0 ? -scaled : scaled;
}

constexpr int64_t UnitsToPixels(int64_t units, int64_t dpi, int64_t unitsPerInch) {
    return ScaleTruncated(units, dpi, unitsPerInch);
}

constexpr int64_t PixelsToUnits(int64_t pixels, int64_t unitsPerInch, int64_t dpi) {
    return ScaleTruncated(pixels, unitsPerInch, dpi);
}

constexpr int64_t ConvertUnits(int64_t v, int64_t newUnits, int64_t oldUnits) {
    return ScaleTruncated(v, newUnits, oldUnits);
}

// Screen pixels to printer pixels: (ratio * v * 10 + 5) div 10000.
constexpr int64_t ScreenToPrinter(int64_t screen, int64_t ratio) {
    return ScaleTruncated(screen, ratio, ResolutionRatioScale);
}

// The ratio itself: printer dpi * 1000 div screen dpi.
constexpr uint32_t ResolutionRatio(int64_t printerDpi, int64_t screenDpi) {
    return screenDpi > 0 && printerDpi > 0
               ? static_cast<uint32_t>(printerDpi * ResolutionRatioScale / screenDpi)
               : 0;
}

// Narrows into a field of type T, holding at its limits instead of wrapping.
template <class T>
constexpr T Saturate(int64_t v) {
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (v > static_cast<int64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

}  // namespace kvrtc
