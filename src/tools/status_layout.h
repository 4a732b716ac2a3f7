// Where the status bar puts its main area and its fields. Fields are laid out from the
// right edge while the main area keeps its least width; otherwise the main area keeps that
// width and the fields follow it, the last field first, running past the edge if need be.
#pragma once

#include <span>
#include <vector>

namespace kvrtc::tools {

// First and last pixel column, both inclusive.
struct StatusSpan {
    int left = 0;
    int right = 0;
};

struct StatusLayout {
    StatusSpan main;
    std::vector<StatusSpan> fields;  // in field order
};

StatusLayout LayOutStatusBar(int clientWidth, int minimumMainWidth, std::span<const int> fieldWidths);

// The right edge (exclusive) of the main text when it is written on its own.
int StatusMainTextRight(int clientWidth, int minimumMainWidth, int fieldWidthTotal);

}  // namespace kvrtc::tools
