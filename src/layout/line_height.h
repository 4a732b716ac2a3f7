// The height of a line from its fonts, objects, fields and line spacing: on the screen,
// where it sets the line's ascent and descent, and in printer pixels for pagination.
#pragma once

#include <array>
#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// Room below a line with a hard page break, for the break's mark.
inline constexpr uint16_t PageBreakMarkHeight = 3;

// Sets the line's screen ascent and descent and answers the change of its height, which
// callers add to DocHeight. With `wrapFields` a multi-line field counts its lines again.
int CalcLineHeight(Engine& e, LineRecord& line, bool wrapFields = false);

// The screen heights of a line's tail as a long line is wrapped piece by piece: the
// greatest ascent and descent from each run on, found in one walk over the line, so that
// the tail left after each break is measured without walking it again.
class TailHeights {
public:
    // Walks the runs of `line` at `ref`; false when its heights change too often to keep.
    bool Measure(Engine& e, LineRef ref, const LineRecord& line);
    bool Knows(LineRef ref) const { return known_ && ref_ == ref; }
    void Forget() { known_ = false; }
    // The bytes of the known line from `offset` on have moved alone into `tail`, at `to`:
    // sets its height as CalcLineHeight would and answers the change.
    int SetMovedOn(Engine& e, uint16_t offset, LineRef to, LineRecord& tail);

private:
    // Suffix maxima: from the run whose key follows a position, the greatest value on.
    struct Stair {
        struct Step {
            uint32_t key;
            int32_t value;
        };
        std::array<Step, 16> steps{};
        uint8_t count = 0;
        uint8_t cursor = 0;
        bool Push(uint32_t key, int32_t value);
        int32_t From(uint32_t at);
    };
    Stair ascents_, descents_;
    LineRef ref_{};
    uint32_t base_ = 0;  // where the known line starts in the line that was walked
    bool known_ = false;
};

struct PrinterLineHeight {
    uint32_t height = 0;
    uint16_t extra = 0;  // added by line spacing, included in height
    uint16_t ascent = 0;
};
// The line in printer pixels; a collapsed line, and a hidden one while hidden lines are
// not shown, measure 0.
PrinterLineHeight LayoutLineHeight(Engine& e, const LineRecord& line);

}  // namespace kvrtc
