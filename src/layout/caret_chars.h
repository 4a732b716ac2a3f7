// The characters on either side of the caret, with line ends read as the characters
// that end them: CR for a paragraph end, LF for a hard line break, 0 for a wrapped line.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"

namespace kvrtc {

// MAKEWORD(character before the caret, character at the caret).
uint16_t CaretGetChars(Engine& e);

LRESULT CaretGetCharsMessage(Engine& e, WPARAM, LPARAM);  // VXM_GETCARETCHARS

}  // namespace kvrtc
