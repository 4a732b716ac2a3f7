// Line text blocks and new lines.
#pragma once

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// The size a text block of `size` bytes gets: the next multiple of 16, at least 16.
uint32_t TextBufCapacity(uint32_t size);

// Allocates (text 0) or resizes a text block to TextBufCapacity(size) bytes; a failure is
// retried once after the memory reserve is released. The block's handle, which a resize
// may change; 0 on failure, the old block then being unchanged.
PageHandle TextBufAlloc(Engine& e, PageHandle text, uint32_t size);

// Inserts an empty line with the given flags and tab table before `line`, or after it
// with `after`, gives it one run with the caret attributes, and answers its address in
// `line`. With `after` the caret, which stays on the given line, moves one line down.
// False when memory ran out; the document is then unchanged.
bool LineInsertNew(Engine& e, LineRef& line, PageHandle tabTable, uint16_t flags, bool after);

}  // namespace kvrtc
