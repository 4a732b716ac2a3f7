// The caret as it stood before a key, a scroll step or a mouse hit moved it. The moves
// compare it with the caret afterwards to invert only what the selection gained or lost,
// and to see whether the view scrolled.
#pragma once

#include <cstdint>

#include "state/engine_record.h"

namespace kvrtc {

struct CaretSnapshot {
    uint16_t column = 0;
    int32_t x = 0;
    uint32_t line = 0;
    int16_t row = 0;
    int32_t hoffset = 0;
};

inline CaretSnapshot TakeCaretSnapshot(const EngineRecord& rec) {
    return {rec.CaretColumn, rec.CaretX, rec.CaretLine, rec.CaretY, rec.HScrollPos};
}

}  // namespace kvrtc
