// BMP files and packed DIBs made by the tests themselves: a picture of four coloured
// quadrants in any depth and encoding the reader accepts, so that what comes out can be
// checked pixel by pixel.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace kvrtc::test {

struct BmpSpec {
    int width = 16;
    int height = 8;
    uint16_t bitCount = 24;
    uint32_t compression = BI_RGB;
    bool topDown = false;
    bool coreHeader = false;
    bool fileHeader = true;
    bool zeroOffBits = false;  // bfOffBits 0: the bits follow the colour table
};

// The colour of the quadrant a pixel lies in: red top left, green top right, blue bottom
// left, yellow bottom right (1-bit pictures: white top left and bottom right, else black).
COLORREF QuadrantColor(const BmpSpec& spec, int x, int y);

// The file's bytes, or without the file header the packed DIB's.
std::vector<uint8_t> MakeBmp(const BmpSpec& spec);

// A packed DIB in a new global block.
HGLOBAL MakeDibBlock(const BmpSpec& spec);

}  // namespace kvrtc::test
