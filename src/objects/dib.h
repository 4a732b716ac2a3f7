// Pictures as the system holds them: packed DIBs in movable global blocks, metafiles,
// and the METAFILEPICT blocks of the clipboard. The caller owns every block, bitmap,
// palette and metafile these functions answer; the arguments stay the caller's.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>

#include "base/pos64.h"
#include "objects/dib_format.h"

namespace kvrtc {

struct Engine;

// A new packed-DIB block (GMEM_MOVEABLE | GMEM_ZEROINIT) holding the bytes; null on failure.
HGLOBAL DibBlockFromBytes(std::span<const uint8_t> bytes);
// Reads a BMP file through the host's file service; null when it cannot be opened or read,
// or holds no picture that DibFromBmpFile accepts.
HGLOBAL DibOpenFile(const char* fileName);
// A block handed in from outside, checked and brought to the normalized form: the block
// itself when it is in that form already, else a new block (the old one is left to the
// caller). Null when the block holds no valid DIB.
HGLOBAL DibAcceptBlock(HGLOBAL block);
// The header of a normalized packed DIB; null for a null or invalid block.
std::optional<DibInfo> DibGetInfo(HGLOBAL dib);

HPALETTE DibCreatePalette(std::span<const uint8_t> packed);
HPALETTE DibCreatePaletteFromHandle(HGLOBAL dib);
// The module's shared palette: 3 bits red, 3 bits green, 2 bits blue.
HPALETTE PictCreateDefaultPalette();

HGLOBAL DibFromBitmap(HBITMAP bitmap);
HBITMAP DibToBitmap(HGLOBAL dib, HPALETTE palette);

// 1:1 from (srcX, srcY), y counted from the top of the image. Without a DIB the rectangle
// is painted with the raster operation. 0 when the block cannot be used.
int DibDraw(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int srcX, int srcY, DWORD rop);
// The source rectangle (y from the top) stretched onto the destination.
int DibStretch(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int srcX, int srcY, int srcWidth,
               int srcHeight, DWORD rop);

HBITMAP PictCopyBitmap(Engine& e, HBITMAP bitmap);
// The view's background bitmap, once and not tiled, with its top left corner at
// (-xOffset, -yOffset); what it does not cover of `area` is filled with the brush.
void PictBlitBitmapInRect(HDC dc, RECT area, int32_t xOffset, Pos64 yOffset, HBITMAP bitmap, HBRUSH brush);
// METAFILEPICT blocks: always MM_ANISOTROPIC with HIMETRIC extents from screen pixels.
HGLOBAL PictCopyMetafilePict(HGLOBAL source);
HGLOBAL PictBitmapToMetafilePict(HBITMAP bitmap);
HGLOBAL PictMetafileToMetafilePict(HMETAFILE metafile, int width, int height);

}  // namespace kvrtc
