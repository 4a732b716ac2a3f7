// Outline kinds of paragraphs, and how a walk over the outline treats each line.
#pragma once

#include <cstdint>

#include "store/line_record.h"

namespace kvrtc {

// The outline kind of a paragraph (LineRecord::outlineKind).
enum OutlineKind : uint8_t {
    OUTLINE_NONE = 0,
    OUTLINE_HEADING = 1,
    OUTLINE_KIND2 = 2,
    OUTLINE_KIND3 = 3,
    OUTLINE_LEVEL4 = 4,
    OUTLINE_LEVEL5 = 5,
    OUTLINE_HEADING6 = 6,
    OUTLINE_LEVEL7 = 7,
};

// Answers by the line's outline kind whether it belongs to an outline walk at `level`
// (0: the whole outline), and gives the line's own level. Walks go on at the answers 0
// and 2; a heading answers 1 unless it lies deeper than the level asked for.
uint8_t LineTestLevel(const LineRecord& line, uint8_t level, uint8_t* lineLevel = nullptr);

// Whether a walk with the outline filter goes on past this answer.
constexpr bool OutlineWalkGoesOn(uint8_t answer) { return answer == 0 || answer == OUTLINE_KIND2; }

}  // namespace kvrtc
