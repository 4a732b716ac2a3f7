// Document information kept with the engine: its texts, the format word and the
// stamp of the engine version that saved it.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kvrtc {

struct DocInfoState {
    // Title, subject, operator, author, keywords, comment, creation time, time of the
    // last save, time of the last print.
    HGLOBAL Texts[9] = {};
    uint16_t FormatWord = 0;
    uint32_t SavedByVersion = 0;
    uint32_t SaveCounter = 0;
};

}  // namespace kvrtc
