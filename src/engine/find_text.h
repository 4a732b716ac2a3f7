// VXM_FINDTEXT: finds a pattern in the document, display line by display line, forward
// or backward, and selects the first match. The caret stays at the match's start.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"

namespace kvrtc {

enum class FindFlag : uint16_t {
    IgnoreCase = 0x02,
    WholeWord = 0x04,
    FromCaret = 0x08,  // start at the caret also for a new search
    Backward = 0x10,
    NewSearch = 0x20,  // compile the pattern; without it find-next reuses the last one
};

enum class FindResult : LRESULT { NotFound = 0, Found = 1, BadPattern = 2 };

struct TextPos;

// Searches and, on a match, selects it. A match never crosses the end of a line record
// and never takes in the end mark.
FindResult FindDocumentText(Engine& e, uint16_t flagWord, const char* patternText);

LRESULT FindTextMessage(Engine& e, WPARAM flags, LPARAM pattern);

}  // namespace kvrtc
