// A stored font record as the platform's LOGFONTA.
#pragma once

#include <windows.h>

#include <cstring>

#include "base/log_font_record.h"

namespace kvrtc {

// Holds the stored record and the platform structure to the same total size and the same face
// length, which the fixed-size copy of the name below relies on.
static_assert(sizeof(LOGFONTA) == LogFontRecordBytes && sizeof LogFontRecord{}.face == LF_FACESIZE);

inline LOGFONTA ToLogFont(const LogFontRecord& stored) {
    LOGFONTA font{};
    font.lfHeight = stored.height;
    font.lfWidth = stored.width;
    font.lfEscapement = stored.escapement;
    font.lfOrientation = stored.orientation;
    font.lfWeight = stored.weight;
    font.lfItalic = stored.italic;
    font.lfUnderline = stored.underline;
    font.lfStrikeOut = stored.strikeOut;
    font.lfCharSet = stored.charSet;
    font.lfOutPrecision = stored.outPrecision;
    font.lfClipPrecision = stored.clipPrecision;
    font.lfQuality = stored.quality;
    font.lfPitchAndFamily = stored.pitchAndFamily;
    std::memcpy(font.lfFaceName, stored.face.data(), sizeof font.lfFaceName);
    // ReadLogFontRecord already terminates the face, but a record filled in another way may use
    // all 32 bytes; such a name is cut to 31 characters here.
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    return font;
}

}  // namespace kvrtc
