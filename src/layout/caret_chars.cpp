#include "layout/caret_chars.h"

#include "base/flags.h"
#include "state/engine_record.h"
#include "store/line_access.h"

namespace kvrtc {

namespace {

constexpr uint8_t ParagraphEndChar = 13;
constexpr uint8_t LineBreakChar = 10;

uint8_t LineEndChar(const LineRecord& line) {
    const auto flags = Flags<LineFlag>::FromWord(line.flags);
    if (!flags.Has(LineFlag::HardEnd)) return 0;
    return flags.Has(LineFlag::LineBreak) ? LineBreakChar : ParagraphEndChar;
}

}  // namespace

uint16_t CaretGetChars(Engine& e) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return 0;
    const uint16_t column = e.rec.CaretColumn;
    const uint16_t used = line->usedLen;
    const uint8_t end = LineEndChar(*line);
    uint8_t before = 0;
    uint8_t at = 0;
    if (used > 0) {
        auto text = LockLineText(e, *line);
        if (!text) return 0;
        if (column <= used) {
            before = column > 0 ? text[column - 1u] : uint8_t{0};
            at = column < used ? text[column] : end;
        } else {
            before = column == used + 1 ? end : uint8_t{0};
        }
    } else {
        at = column == 0 ? end : uint8_t{0};
        before = column == 1 ? end : uint8_t{0};
    }
    return static_cast<uint16_t>(before | (at << 8));
}

LRESULT CaretGetCharsMessage(Engine& e, WPARAM, LPARAM) { return CaretGetChars(e); }

}  // namespace kvrtc
