/*
 * Moves pictures between BMP files, global memory blocks, GDI bitmaps, palettes and metafiles, and
 * draws them. DIBs are kept as packed blocks in one normalized form: files, foreign blocks and
 * bitmaps are converted on the way in, and LockedDib checks the form again before GDI reads a
 * block. The functions that return a handle leave ownership of it to the caller, and their inputs
 * are not freed here. Failures come back as null, an empty optional or 0, with anything made
 * halfway released.
 */
#include "objects/dib.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "base/global_block.h"
#include "base/try_alloc.h"
#include "state/engine.h"
#include "store/store_services.h"

namespace kvrtc {
namespace {

constexpr uint32_t FileChunkBytes = 32768;
// GMEM_ZEROINIT matters to PictCopyMetafilePict, which hands out an untouched block when there is
// no source.
constexpr UINT DibBlockFlags = GMEM_MOVEABLE | GMEM_ZEROINIT;
// The version number Windows expects in a LOGPALETTE.
constexpr WORD PaletteVersion = 0x300;
constexpr int PaletteEntries = 256;
// Extents given to a metafile that names none: those of a 300-pixel square.
constexpr int UnknownMetafilePixels = 300;

// The span points into the locked block and must not be used after the lock is gone.
std::span<const uint8_t> BlockBytes(const GlobalBlockLock& lock) {
    return {reinterpret_cast<const uint8_t*>(lock.Data()), lock.Size()};
}

// A locked packed DIB in the normalized form, with what GDI reads of it.
class LockedDib {
public:
    // A block that cannot be locked and one not in normalized form look the same afterwards: the
    // object tests false, and the accessors for info and bits may then not be called.
    explicit LockedDib(HGLOBAL dib) : lock_(dib) {
        if (lock_) layout_ = DibCheckNormalized(BlockBytes(lock_));
    }
    explicit operator bool() const { return layout_.has_value(); }
    const DibInfo& Info() const { return layout_->info; }
    const BITMAPINFO* Header() const { return reinterpret_cast<const BITMAPINFO*>(lock_.Data()); }
    // GDI takes the header and the pixels as separate pointers; the pixels start at the offset
    // found when the layout was checked.
    const void* Bits() const { return lock_.Data() + layout_->bitsOffset; }
    std::span<const uint8_t> Bytes() const { return BlockBytes(lock_); }

private:
    GlobalBlockLock lock_;
    std::optional<DibLayout> layout_;
};

// Grows the buffer by one chunk, reads into it and cuts it back to what arrived. A file of 70000
// bytes comes in as 32768, 32768 and 4464, and the short read ends the loop.
bool ReadWholeFile(HFILE file, std::vector<uint8_t>& bytes) {
    StoreFiles& files = HostStoreFiles();
    // Anything past this cannot belong to a picture that would be accepted.
    constexpr uint64_t MaxFileBytes = MaxDibBytes + BmpFileHeaderBytes + DibInfoHeaderBytes + 1024 + 12;
    while (bytes.size() < MaxFileBytes) {
        const size_t at = bytes.size();
        if (!TryAlloc([&] { bytes.resize(at + FileChunkBytes); })) return false;
        const uint32_t got = files.Read(file, bytes.data() + at, FileChunkBytes);
        bytes.resize(at + std::min(got, FileChunkBytes));
        if (got < FileChunkBytes) break;
    }
    return true;
}

// Converts pixels to the hundredths of a millimetre a METAFILEPICT uses, by the display's size and
// resolution. On a display 320 mm and 1920 pixels wide, 300 pixels give 320 * 300 * 100 / 1920 =
// 5000, that is 50 mm.
void HimetricExtents(int width, int height, LONG& xExt, LONG& yExt) {
    const WindowDC screen(nullptr);
    UniqueDC memory(CreateCompatibleDC(screen.get()));
    const HDC dc = memory ? memory.get() : screen.get();
    // At least 1, because the resolution is the divisor below. The product is formed in 64 bits,
    // as a large width would overflow an int.
    const int horzRes = std::max(1, GetDeviceCaps(dc, HORZRES));
    const int vertRes = std::max(1, GetDeviceCaps(dc, VERTRES));
    xExt = static_cast<LONG>(int64_t{GetDeviceCaps(dc, HORZSIZE)} * width * 100 / horzRes);
    yExt = static_cast<LONG>(int64_t{GetDeviceCaps(dc, VERTSIZE)} * height * 100 / vertRes);
}

// The block refers to the metafile without copying it. On null the metafile still belongs to the
// caller, who has to delete it.
HGLOBAL NewMetafilePict(HMETAFILE metafile, int width, int height) {
    UniqueGlobal block(GlobalAlloc(DibBlockFlags, sizeof(METAFILEPICT)));
    if (!block) return nullptr;
    {
        const GlobalBlockLock lock(block.get());
        if (!lock) return nullptr;
        METAFILEPICT pict{};
        // With this mode the picture can be stretched to any rectangle, and the extents serve as
        // the suggested size.
        pict.mm = MM_ANISOTROPIC;
        HimetricExtents(width, height, pict.xExt, pict.yExt);
        pict.hMF = metafile;
        std::memcpy(lock.Data(), &pict, sizeof pict);
    }
    return block.release();
}

}  // namespace

HGLOBAL DibBlockFromBytes(std::span<const uint8_t> bytes) {
    // At least one byte, since GlobalAlloc with a size of 0 gives a movable block that is marked
    // discarded and cannot be locked.
    UniqueGlobal block(GlobalAlloc(DibBlockFlags, std::max<size_t>(bytes.size(), 1)));
    if (!block) return nullptr;
    {
        const GlobalBlockLock lock(block.get());
        if (!lock) return nullptr;
        if (!bytes.empty()) std::memcpy(lock.Data(), bytes.data(), bytes.size());
    }
    return block.release();
}

HGLOBAL DibOpenFile(const char* fileName) {
    if (!fileName) return nullptr;
    StoreFiles& files = HostStoreFiles();
    const HFILE file = files.Open(fileName, OF_READ);
    if (file < 0) return nullptr;
    std::vector<uint8_t> bytes;
    const bool read = ReadWholeFile(file, bytes);
    // Closed before the result is looked at, so a failed read does not keep the file open.
    files.Close(file);
    if (!read) return nullptr;
    std::optional<std::vector<uint8_t>> packed;
    // Two failures meet here: no memory for the conversion, or bytes that DibFromBmpFile does not
    // accept.
    if (!TryAlloc([&] { packed = DibFromBmpFile(bytes); }) || !packed) return nullptr;
    return DibBlockFromBytes(*packed);
}

// Answers the same handle when the block is already normalized and a new block otherwise. The
// caller has to compare the two handles to know whether there is now a second block to free.
HGLOBAL DibAcceptBlock(HGLOBAL block) {
    const GlobalBlockLock lock(block);
    if (!lock) return nullptr;
    const auto bytes = BlockBytes(lock);
    if (DibCheckNormalized(bytes)) return block;
    std::optional<std::vector<uint8_t>> packed;
    if (!TryAlloc([&] { packed = DibNormalizePacked(bytes); }) || !packed) return nullptr;
    return DibBlockFromBytes(*packed);
}

std::optional<DibInfo> DibGetInfo(HGLOBAL dib) {
    const LockedDib locked(dib);
    if (!locked) return std::nullopt;
    return locked.Info();
}

HPALETTE DibCreatePalette(std::span<const uint8_t> packed) {
    const auto info = DibReadInfo(packed);
    // The colour table is looked for right behind a header of exactly this size, so other header
    // sizes are refused.
    if (!info || info->headerSize != DibInfoHeaderBytes) return nullptr;
    const uint32_t colors = std::min<uint32_t>(DibNumColors(*info), PaletteEntries);
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * PaletteEntries);
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = PaletteVersion;
    if (colors > 0) {
        // The table must lie wholly within the given bytes before it is read; the sum is formed in
        // 64 bits so that it cannot wrap.
        if (uint64_t{DibInfoHeaderBytes} + uint64_t{colors} * 4 > packed.size()) return nullptr;
        palette->palNumEntries = static_cast<WORD>(colors);
        for (uint32_t i = 0; i < colors; ++i) {
            // A DIB stores blue, green, red, while a palette entry starts with red: the bytes 10,
            // 20, 30 become red 30, green 20, blue 10.
            const uint8_t* quad = packed.data() + DibInfoHeaderBytes + size_t{4} * i;
            palette->palPalEntry[i] = {quad[2], quad[1], quad[0], 0};
        }
    } else if (info->bitCount == 24) {
        palette->palNumEntries = PaletteEntries;
        // A 24-bit image has no table, so it gets an even spread of colours: eight levels of red
        // and green, four of blue. Entry 77 has red 32 * 5 = 160, green 32 * 1 = 32 and blue 64 *
        // 1 = 64.
        for (int i = 0; i < PaletteEntries; ++i)
            palette->palPalEntry[i] = {static_cast<BYTE>(32 * (i % 8)), static_cast<BYTE>(32 * ((i / 8) % 8)),
                                       static_cast<BYTE>(64 * (i / 64)), 0};
    } else {
        return nullptr;
    }
    return CreatePalette(palette);
}

HPALETTE DibCreatePaletteFromHandle(HGLOBAL dib) {
    const GlobalBlockLock lock(dib);
    if (!lock) return nullptr;
    return DibCreatePalette(BlockBytes(lock));
}

HPALETTE PictCreateDefaultPalette() {
    static constexpr BYTE Levels8[8] = {0, 38, 75, 127, 147, 192, 219, 255};
    static constexpr BYTE Levels4[4] = {0, 127, 192, 255};
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * PaletteEntries);
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = PaletteVersion;
    palette->palNumEntries = PaletteEntries;
    // The index splits into three bits of red, three of green and two of blue. Entry 77 takes
    // level 2 of red (75), level 3 of green (127) and level 1 of blue (127).
    for (int i = 0; i < PaletteEntries; ++i)
        palette->palPalEntry[i] = {Levels8[i / 32], Levels8[(i / 4) % 8], Levels4[i % 4], 0};
    return CreatePalette(palette);
}

// Lays out header, colour table and pixels in one buffer, lets GetDIBits fill the last two, and
// normalizes the result. GetDIBits requires that the bitmap is not selected into a DC at the time.
HGLOBAL DibFromBitmap(HBITMAP bitmap) {
    BITMAP description{};
    if (!bitmap || !GetObjectA(bitmap, sizeof description, &description)) return nullptr;
    DibInfo info;
    info.width = description.bmWidth;
    info.height = description.bmHeight;
    info.bitCount = static_cast<uint16_t>(description.bmPlanes * description.bmBitsPixel);
    // The sides are bounded before the size is computed from them, and the total before memory is
    // taken.
    if (info.width <= 0 || info.height <= 0 || info.width > MaxDibSide || info.height > MaxDibSide)
        return nullptr;
    const uint32_t colors = DibNumColors(info);
    // Rows are padded to four bytes: 10 by 4 pixels at 24 bits make rows of 32 bytes and an image
    // of 128, so with the 40-byte header and no colour table the total is 168.
    const uint64_t image = DibStride(info.width, info.bitCount) * static_cast<uint64_t>(info.height);
    const uint64_t total = uint64_t{DibInfoHeaderBytes} + uint64_t{colors} * 4 + image;
    if (total > MaxDibBytes) return nullptr;
    std::vector<uint8_t> bytes;
    if (!TryAlloc([&] { bytes.assign(static_cast<size_t>(total), 0); })) return nullptr;
    BITMAPINFOHEADER header{};
    header.biSize = DibInfoHeaderBytes;
    header.biWidth = info.width;
    header.biHeight = info.height;
    header.biPlanes = 1;
    header.biBitCount = info.bitCount;
    header.biCompression = BI_RGB;
    std::memcpy(bytes.data(), &header, sizeof header);

    const WindowDC screen(nullptr);
    if (!screen) return nullptr;
    // GetDIBits builds colours from the palette selected into the DC, so the stock palette makes
    // the result independent of what was selected before.
    const HPALETTE previous =
        SelectPalette(screen.get(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    RealizePalette(screen.get());
    auto* bmi = reinterpret_cast<BITMAPINFO*>(bytes.data());
    const int rows = GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(info.height),
                               bytes.data() + DibInfoHeaderBytes + size_t{colors} * 4, bmi, DIB_RGB_COLORS);
    if (previous) SelectPalette(screen.get(), previous, FALSE);
    // Fewer rows than asked for would leave the rest of the buffer at zero, so a partial copy
    // counts as a failure.
    if (rows != info.height) return nullptr;
    // GetDIBits may set the header's size or colour count its own way.
    bmi->bmiHeader.biSizeImage = static_cast<DWORD>(image);
    bmi->bmiHeader.biClrUsed = colors;
    std::optional<std::vector<uint8_t>> packed;
    if (!TryAlloc([&] { packed = DibNormalizePacked(bytes); }) || !packed) return nullptr;
    return DibBlockFromBytes(*packed);
}

// Null when the block is not a normalized DIB. The palette is only borrowed, and the new bitmap is
// for the caller to delete.
HBITMAP DibToBitmap(HGLOBAL dib, HPALETTE palette) {
    const LockedDib locked(dib);
    if (!locked) return nullptr;
    const WindowDC screen(nullptr);
    if (!screen) return nullptr;
    HPALETTE previous = nullptr;
    if (palette) {
        // Selected before the bitmap is created, because CreateDIBitmap matches the DIB's colours
        // to the palette the DC has at that moment.
        previous = SelectPalette(screen.get(), palette, FALSE);
        RealizePalette(screen.get());
    }
    const HBITMAP bitmap = CreateDIBitmap(screen.get(), &locked.Header()->bmiHeader, CBM_INIT, locked.Bits(),
                                          locked.Header(), DIB_RGB_COLORS);
    if (previous) SelectPalette(screen.get(), previous, FALSE);
    return bitmap;
}

int DibDraw(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int srcX, int srcY, DWORD rop) {
    // Without an image the rectangle is filled with the DC's brush by the raster operation given.
    if (!dib) return PatBlt(dc, x, y, width, height, rop);
    const LockedDib locked(dib);
    if (!locked) return 0;
    // The callers keep the source within the image; what lies beyond is not drawn.
    const int imageHeight = locked.Info().height;
    // Clipped before the row is turned round below: in an image 100 high, 30 rows from row 80
    // become 20, and the source row is 100 - 80 - 20 = 0, not -10.
    height = std::min(height, imageHeight - srcY);
    width = std::min(width, locked.Info().width - srcX);
    // Nothing left to draw counts as success; 0 is kept for a block that cannot be used.
    if (width <= 0 || height <= 0 || srcX < 0 || srcY < 0) return 1;
    // Rows of a bottom-up DIB are counted from the lower edge, while srcY counts from the top: 30
    // rows from row 10 of an image 100 high start at 60.
    StretchDIBits(dc, x, y, width, height, srcX, imageHeight - srcY - height, width, height, locked.Bits(),
                  locked.Header(), DIB_RGB_COLORS, SRCCOPY);
    return 1;
}

int DibStretch(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int srcX, int srcY, int srcWidth,
               int srcHeight, DWORD rop) {
    if (!dib) return PatBlt(dc, x, y, width, height, rop);
    const LockedDib locked(dib);
    if (!locked) return 0;
    // The source row is turned round as in DibDraw, but the source rectangle is not clipped to the
    // image. The answer is that of StretchDIBits.
    return StretchDIBits(dc, x, y, width, height, srcX, locked.Info().height - srcY - srcHeight, srcWidth,
                         srcHeight, locked.Bits(), locked.Header(), DIB_RGB_COLORS, rop);
}

HBITMAP PictCopyBitmap(Engine& e, HBITMAP bitmap) {
    BITMAP description{};
    if (!bitmap || !GetObjectA(bitmap, sizeof description, &description)) return nullptr;
    // With an output DC attached that DC is the reference for both memory DCs; otherwise the
    // window's own is.
    const WindowDC window(e.rec.OutputDC ? nullptr : e.hwnd);
    const HDC reference = e.rec.OutputDC ? e.rec.OutputDC : window.get();
    UniqueDC source(CreateCompatibleDC(reference));
    UniqueDC target(CreateCompatibleDC(reference));
    if (!source || !target) return nullptr;
    // For a DIB section GetObject fills in the address of its pixels, which CreateBitmapIndirect
    // would take as initial contents; the pixels come from BitBlt instead.
    description.bmBits = nullptr;
    UniqueBitmap copy(CreateBitmapIndirect(&description));
    if (!copy) return nullptr;
    {
        // Both bitmaps are deselected at the end of this scope, before the copy's handle is
        // released to the caller and while the two DCs still exist.
        const SelectedObject from(source.get(), bitmap);
        const SelectedObject to(target.get(), copy.get());
        BitBlt(target.get(), 0, 0, description.bmWidth, description.bmHeight, source.get(), 0, 0, SRCCOPY);
    }
    return copy.release();
}

// Paints the area with the bitmap, whose pixel at the two offsets falls on the DC's origin, and
// with the brush wherever the bitmap does not reach. If there is no bitmap or no memory DC, not
// even the brush is used.
void PictBlitBitmapInRect(HDC dc, RECT area, int32_t xOffset, Pos64 yOffset, HBITMAP bitmap, HBRUSH brush) {
    BITMAP description{};
    if (!bitmap || !GetObjectA(bitmap, sizeof description, &description)) return;
    UniqueDC memory(CreateCompatibleDC(dc));
    if (!memory) return;
    const auto yOff = static_cast<int32_t>(static_cast<uint32_t>(yOffset.value));
    // How far the bitmap reaches right of and below the origin: 100 by 80 pixels with offsets 20
    // and 10 cover 80 by 70.
    const LONG covered = std::max<LONG>(description.bmWidth - xOffset, 0);
    const LONG coveredRows = std::max<LONG>(description.bmHeight - yOff, 0);
    const auto fill = [&](LONG left, LONG top, LONG right, LONG bottom) {
        const RECT r{left, top, right, bottom};
        // Strips that came out empty or inverted are skipped, so the calls below need no checks of
        // their own.
        if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, brush);
    };
    // The parts above and left of the origin come first. The left strip starts at the origin's
    // row, so it does not overlap the upper one.
    fill(area.left, area.top, area.right, std::min<LONG>(area.bottom, 0));
    fill(area.left, std::max<LONG>(area.top, 0), std::min<LONG>(area.right, 0), area.bottom);
    // From here on the area has no negative part, since that has been filled already.
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    const LONG right = std::min(area.right, covered), bottom = std::min(area.bottom, coveredRows);
    if (right > area.left && bottom > area.top) {
        const SelectedObject selected(memory.get(), bitmap);
        BitBlt(dc, area.left, area.top, right - area.left, bottom - area.top, memory.get(),
               area.left + xOffset, area.top + yOff, SRCCOPY);
    }
    // For an area of 120 by 100 with 80 by 70 covered, this fills columns 80 to 120 at full
    // height, and the next call fills rows 70 to 100 below the bitmap only.
    fill(std::max(area.left, covered), area.top, area.right, area.bottom);
    fill(area.left, std::max(area.top, coveredRows), std::min(area.right, covered), area.bottom);
}

HGLOBAL PictCopyMetafilePict(HGLOBAL source) {
    UniqueGlobal block(GlobalAlloc(DibBlockFlags, sizeof(METAFILEPICT)));
    // A null source gives a METAFILEPICT of zeros, or null if even that could not be allocated.
    if (!block || !source) return block.release();
    METAFILEPICT pict{};
    {
        const GlobalBlockLock from(source);
        // A block too small for the structure is refused before it is read.
        if (!from || from.Size() < sizeof pict) return nullptr;
        std::memcpy(&pict, from.Data(), sizeof pict);
    }
    // The structure holds only a handle, so the metafile is duplicated; otherwise deleting the
    // source's metafile would leave the copy with a dead handle.
    pict.hMF = pict.hMF ? CopyMetaFileA(pict.hMF, nullptr) : nullptr;
    const GlobalBlockLock to(block.get());
    if (!to) {
        // The duplicate is not yet stored in any block, so it has to be deleted here.
        if (pict.hMF) DeleteMetaFile(pict.hMF);
        return nullptr;
    }
    std::memcpy(to.Data(), &pict, sizeof pict);
    return block.release();
}

HGLOBAL PictBitmapToMetafilePict(HBITMAP bitmap) {
    BITMAP description{};
    if (!bitmap || !GetObjectA(bitmap, sizeof description, &description)) return nullptr;
    const HDC recorder = CreateMetaFileA(nullptr);
    if (!recorder) return nullptr;
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    // Recorded into the metafile, so that its logical units are the bitmap's pixels and playing it
    // scales the picture to the target's extents.
    SetWindowExtEx(recorder, description.bmWidth, description.bmHeight, nullptr);
    {
        // This scope frees the helper DCs and deselects the bitmap before the recording is closed.
        const WindowDC screen(nullptr);
        UniqueDC memory(CreateCompatibleDC(screen.get()));
        const SelectedObject selected(memory.get(), bitmap);
        if (selected)
            BitBlt(recorder, 0, 0, description.bmWidth, description.bmHeight, memory.get(), 0, 0, SRCCOPY);
    }
    const HMETAFILE metafile = CloseMetaFile(recorder);
    if (!metafile) return nullptr;
    const HGLOBAL block = NewMetafilePict(metafile, description.bmWidth, description.bmHeight);
    // NewMetafilePict took nothing over when it failed, so the metafile is still to be deleted
    // here.
    if (!block) DeleteMetaFile(metafile);
    return block;
}

// Wraps a copy of the metafile; the one passed in stays the caller's. If either side is 0, both
// are replaced by the window extent recorded in the metafile, or by a default when it records
// none.
HGLOBAL PictMetafileToMetafilePict(HMETAFILE metafile, int width, int height) {
    if (!metafile) return nullptr;
    HMETAFILE copy = nullptr;
    if (width != 0 && height != 0) {
        copy = CopyMetaFileA(metafile, nullptr);
    } else {
        const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
        std::vector<uint8_t> bits;
        if (size == 0 || !TryAlloc([&] { bits.resize(size); })) return nullptr;
        if (GetMetaFileBitsEx(metafile, size, bits.data()) != size) return nullptr;
        std::array<uint16_t, 3> params{};
        if (PictFindMetaRecord(bits, MetaSetWindowExt, params)) {
            // Metafile records store their parameters in reverse order, so the height comes before
            // the width.
            width = params[1];
            height = params[0];
        } else {
            width = height = UnknownMetafilePixels;
        }
        // The bits are already in memory, so the copy is built from them without a second read of
        // the source.
        copy = SetMetaFileBitsEx(size, bits.data());
    }
    if (!copy) return nullptr;
    const HGLOBAL block = NewMetafilePict(copy, width, height);
    if (!block) DeleteMetaFile(copy);
    return block;
}

}  // namespace kvrtc
