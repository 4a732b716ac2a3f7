// The two ends of an engine window's selection, in either order.
#pragma once

#include <cstdint>
#include <memory>

namespace kvrtc {

struct TextPos {
    uint16_t column = 0;
    uint32_t line = 0;
    constexpr bool operator==(const TextPos&) const = default;
    // Document order: by line, then column.
    constexpr bool Before(const TextPos& other) const {
        return line < other.line || (line == other.line && column < other.column);
    }
};

struct SelectionRange {
    TextPos first;   // the end where the selection began
    TextPos second;  // the moving end
    // Further ranges of a multi-range selection; freed when the selection is cleared.
    std::unique_ptr<SelectionRange> more;

    const TextPos& Start() const { return second.Before(first) ? second : first; }
    const TextPos& End() const { return second.Before(first) ? first : second; }
    bool Empty() const { return first == second; }
};

}  // namespace kvrtc
