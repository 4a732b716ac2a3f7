// The printer that layout measures against, and the conversion of its pixels to the
// screen's. Lines are broken in printer pixels; the screen follows through ratio X.
#pragma once

#include <cstdint>

#include "base/units.h"
#include "state/engine.h"
#include "store/printer_table.h"

namespace kvrtc {

// Ratio X is printer dpi * 1000 div screen dpi; without a printer the two are taken alike.
inline constexpr uint32_t RatioScale = static_cast<uint32_t>(ResolutionRatioScale);

// The caller's settings, or a copy of the window's entry. Copying names the entry's
// DEVMODE without taking it, and allocates nothing.
class LayoutPrinter {
public:
    explicit LayoutPrinter(const Engine& e) {
        if (e.printer)
            settings_ = e.printer;
        else if (PrnTableGet(e.rec.PrinterSlot, own_))
            settings_ = &own_;
    }
    LayoutPrinter(const LayoutPrinter&) = delete;
    LayoutPrinter& operator=(const LayoutPrinter&) = delete;

    uint32_t RatioX() const { return settings_ && settings_->RatioX ? settings_->RatioX : RatioScale; }
    uint32_t RatioY() const { return settings_ && settings_->RatioY ? settings_->RatioY : RatioScale; }
    // 12 points in printer pixels; 0 without a printer.
    uint16_t Pt12Height() const { return settings_ ? settings_->Pt12Height : 0; }

private:
    const PrinterSettings* settings_ = nullptr;
    PrinterSettings own_;
};

// A printer x as screen x: (|x| * 10000 + 5) div (ratio * 10) with the sign of x. The
// product is taken in 64 bits, so wide documents do not overflow.
constexpr int32_t ScreenFromPrinterX(int64_t printerX, uint32_t ratioX) {
    const int64_t magnitude = printerX < 0 ? -printerX : printerX;
    const int64_t screen = (magnitude * 10000 + 5) / (int64_t{ratioX == 0 ? RatioScale : ratioX} * 10);
    return static_cast<int32_t>(printerX < 0 ? -screen : screen);
}

// A screen size (object widths and heights) in printer pixels, truncating.
constexpr int32_t PrinterFromScreen(int64_t screen, uint32_t ratio) {
    return static_cast<int32_t>(screen * (ratio == 0 ? RatioScale : ratio) / RatioScale);
}

}  // namespace kvrtc
