#include "tools/ruler_scale.h"

#include "base/units.h"

namespace kvrtc::tools {

RulerScale ScaleOf(RulerUnit unit, int pixelsPerInch) {
    const int64_t dpi = pixelsPerInch;
    switch (unit) {
        case RulerUnit::Points:
            return {dpi * 100000 / 72, 10, 100};  // a major mark every 100 points
        case RulerUnit::Inches:
            return {dpi * 100000 / 100, 10, 1};
        case RulerUnit::Centimetres:
            break;
    }
    return {dpi * 100000 / 254, 4, 1};
}

int ConvertWrap(int wrap, RulerUnit from, RulerUnit to) {
    if (from == to) return wrap;
    if (to == RulerUnit::Points) return Saturate<int32_t>(int64_t{wrap} * 100);
    if (from == RulerUnit::Points) return wrap / 100;
    return wrap;
}

RulerMarks::RulerMarks(const RulerScale& scale, int offset, int wrap)
    : scale_(scale.step > 0 ? scale : RulerScale{1, 1, 1}), wrap_(wrap) {
    const int64_t scrolled = int64_t{offset} * 1000;
    shift_ = (scrolled % scale_.step) / 1000;
    scrollUnits_ = scrolled / scale_.step;
}

int64_t RulerMarks::LabelOf(int64_t mark) const {
    const int64_t increment = scale_.increment;
    if (wrap_ > 0) return ((scrollUnits_ + mark) * increment) % (wrap_ + increment);
    return mark * increment + scrollUnits_ * increment;
}

}  // namespace kvrtc::tools
