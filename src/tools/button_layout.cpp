#include "tools/button_layout.h"

#include <cstdint>
#include <limits>

namespace kvrtc::tools {

namespace {

// The aim of the window-size arrangement: width * 100 / height of a button.
constexpr int64_t AimedAspect = 125;

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// Rows are added while `excess` (how far a row count falls short of its aim, negative, or
// overshoots it, positive) stays below zero. A step that overshoots by more than the
// previous row count fell short is not taken. Growth ends when a row holds one button, but
// the step that reaches one button per row is allowed, so that a pair can be stacked.
template <class Excess>
int ChooseRowCount(int count, Excess excess) {
    int rows = 1;
    int64_t current = excess(rows);
    while (current < 0 && count / rows > 1) {
        const int64_t next = excess(rows + 1);
        if (next > 0 && next > -current) break;
        ++rows;
        current = next;
    }
    return rows;
}

bool Arrangeable(int count, int width, int height) { return count > 0 && width > 0 && height > 0; }

}  // namespace

ButtonArrangement ArrangeByWindowSize(int count, int width, int height) {
    ButtonArrangement result;
    if (!Arrangeable(count, width, height)) return result;
    const int rowCount = ChooseRowCount(count, [&](int rows) -> int64_t {
        const int64_t buttonWidth = width / (count / rows);
        const int64_t buttonHeight = height / rows;
        if (buttonHeight == 0) return std::numeric_limits<int32_t>::max();
        return buttonWidth * 100 / buttonHeight - AimedAspect;
    });
    result.columns = CeilDiv(count, rowCount);
    result.rows = CeilDiv(count, result.columns);
    const int cellWidth = (width - 2) / result.columns;
    const int cellHeight = (height - 2) / result.rows;
    for (int i = 0; i < count; ++i) {
        const int column = i % result.columns;
        const int row = i / result.columns;
        result.buttons.push_back({2 + column * cellWidth, 2 + row * cellHeight, (column + 1) * cellWidth - 1,
                                  (row + 1) * cellHeight - 1});
    }
    return result;
}

ButtonArrangement ArrangeByButtonSize(int count, int buttonWidth, int buttonHeight, int width, int height) {
    ButtonArrangement result;
    if (!Arrangeable(count, width, height)) return result;
    // Balance the horizontal space left over against the vertical space left over.
    const int rowCount = ChooseRowCount(count, [&](int rows) -> int64_t {
        const int64_t horizontal = width - int64_t{count / rows} * buttonWidth;
        const int64_t vertical = height - int64_t{rows} * buttonHeight;
        return horizontal - vertical;
    });
    result.columns = CeilDiv(count, rowCount);
    result.rows = CeilDiv(count, result.columns);
    const int gapX = (width - result.columns * buttonWidth) / (result.columns + 1);
    const int gapY = (height - result.rows * buttonHeight) / (result.rows + 1);
    for (int i = 0; i < count; ++i) {
        const int x = gapX + (i % result.columns) * (buttonWidth + gapX);
        const int y = gapY + (i / result.columns) * (buttonHeight + gapY);
        result.buttons.push_back({x - 1, y - 1, x + buttonWidth + 1, y + buttonHeight + 1});
    }
    return result;
}

}  // namespace kvrtc::tools
