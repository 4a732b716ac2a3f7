#include "store/line_level.h"

namespace kvrtc {

uint8_t LineTestLevel(const LineRecord& line, uint8_t level, uint8_t* lineLevel) {
    const uint8_t own = line.outlineLevel;
    if (lineLevel) *lineLevel = own;
    const uint8_t kind = line.outlineKind;
    switch (kind) {
        case OUTLINE_HEADING:
            return own != 0 && level != 0 && own > level ? 0 : 1;
        case OUTLINE_LEVEL4:
        case OUTLINE_LEVEL5:
        case OUTLINE_LEVEL7:
            return level != 0 && own >= level ? 0 : kind;
        case OUTLINE_HEADING6:
            return level != 0 && own > level ? 0 : 1;
        default:  // no outline, kinds 2 and 3, and unknown kinds answer themselves
            return kind;
    }
}

}  // namespace kvrtc
