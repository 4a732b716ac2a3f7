// Output procedures the engine exports: the one that draws grey text for GrayStringA, and
// the pagination callback that hosts may name.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kvrtc {

// What the grey-text painter hands to GrayOutputFunc through GrayStringA.
struct GrayTextRecord {
    HDC source;  // the DC whose text alignment the drawing takes
    int16_t x;   // relative to the clip rectangle's origin
    int16_t y;
    uint16_t options;  // ExtTextOut option bits
    const RECT* clip;  // origin at (0, 0)
    const char* text;
    const INT* advances;  // one advance per character
};

}  // namespace kvrtc

extern "C" {
// Draws the record's text into GrayString's memory DC; the ExtTextOutA result.
BOOL CALLBACK GrayOutputFunc(HDC dc, LPARAM data, int count);
// Does nothing.
void WINAPI PaginateFunc(DWORD, DWORD, DWORD, DWORD);
}
