#include "state/caret_clamp.h"

#include "base/units.h"

namespace kvrtc {

bool CaretClampX(EngineRecord& rec) {
    const int64_t width = rec.TextRect.right;
    const int64_t x = int64_t{rec.CaretX} + rec.HScrollPos;
    if (rec.HScrollPos <= x && x <= rec.HScrollPos + width) return true;
    if (x > width) {
        // Scrolled so that the caret stands a third of the width from the right edge.
        rec.CaretX = Saturate<int32_t>(width - width / 3);
        rec.HScrollPos = Saturate<int32_t>(x - rec.CaretX);
    } else if (x >= 0) {
        rec.HScrollPos = 0;
        rec.CaretX = Saturate<int32_t>(x);
    } else {
        rec.HScrollPos = Saturate<int32_t>(x);
        rec.CaretX = 0;
    }
    return false;
}

}  // namespace kvrtc
