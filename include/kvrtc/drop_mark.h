// VXM_DRAWDROPMARK: the block a drag shows where its drop would land, in the view's
// logical pixels. The marker is inverted onto the screen, so drawing it twice restores
// what was there.
#pragma once

#include <cstddef>
#include <cstdint>

struct DropMarkBlock {
    int32_t left;
    int32_t top;
    int32_t right;  // inclusive
    int32_t height;
};
static_assert(sizeof(DropMarkBlock) == 16);
static_assert(offsetof(DropMarkBlock, height) == 12);
