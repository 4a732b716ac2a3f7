// The ruler's scale: where its major marks lie for a scroll offset and what numbers they
// carry. Steps are kept in thousandths of a pixel so that the marks do not drift.
#pragma once

#include <cstdint>

namespace kvrtc::tools {

enum class RulerUnit : uint32_t { Points = 5, Inches = 10, Centimetres = 20 };

struct RulerScale {
    int64_t step;      // thousandths of a pixel per major unit
    int subdivisions;  // ticks per major unit
    int increment;     // label numbers per major unit
};

RulerScale ScaleOf(RulerUnit unit, int pixelsPerInch);

// A wrap counts label numbers, which run a hundred times faster in points.
int ConvertWrap(int wrap, RulerUnit from, RulerUnit to);

// The major marks that cover the pixels [first, last] at a scroll offset: mark i lies at
// MarkX(i) and carries LabelOf(i). A wrap of W makes the numbers start again at 0 after W;
// 0 or less means no wrap.
class RulerMarks {
public:
    RulerMarks(const RulerScale& scale, int offset, int wrap);

    int64_t FirstMark(int firstPixel) const { return (firstPixel + shift_) * 1000 / scale_.step; }
    int64_t LastMark(int lastPixel) const { return (lastPixel + shift_) * 1000 / scale_.step + 1; }
    int64_t MarkX(int64_t mark) const { return mark * scale_.step / 1000 - shift_; }
    int64_t LabelOf(int64_t mark) const;

private:
    RulerScale scale_;
    int64_t shift_;        // pixels the first mark lies left of the window's origin
    int64_t scrollUnits_;  // whole major units scrolled past
    int wrap_;
};

}  // namespace kvrtc::tools
