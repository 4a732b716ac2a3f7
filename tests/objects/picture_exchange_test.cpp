// The picture blocks the clipboard and the background use: bitmaps to DIBs and back,
// METAFILEPICT copies with HIMETRIC extents, and the background bitmap drawn once at the
// view's scroll offsets.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "objects/bmp_builder.h"
#include "objects/dib.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// The struct is copied out while the block is locked, so the lock is gone on return. The copy's
// hMF is still the metafile the block names, not a duplicate, and the block must not be null.
METAFILEPICT ReadPict(HGLOBAL block) {
    METAFILEPICT pict{};
    std::memcpy(&pict, GlobalLock(block), sizeof pict);
    GlobalUnlock(block);
    return pict;
}

// Freeing the block does not delete the metafile it names, so the handle is read and deleted
// first. A null hMF is skipped.
void FreePict(HGLOBAL block) {
    const METAFILEPICT pict = ReadPict(block);
    if (pict.hMF) DeleteMetaFile(pict.hMF);
    GlobalFree(block);
}

// HORZSIZE is in millimetres and HIMETRIC counts hundredths of one, hence the factor 100. On a
// device 320 mm and 1280 pixels wide, 50 pixels give 320 * 50 * 100 / 1280 = 1250. The product is
// taken in 64 bits and the division truncates.
LONG HimetricX(int pixels) {
    const WindowDC screen(nullptr);
    UniqueDC memory(CreateCompatibleDC(screen.get()));
    return static_cast<LONG>(int64_t{GetDeviceCaps(memory.get(), HORZSIZE)} * pixels * 100 /
                             GetDeviceCaps(memory.get(), HORZRES));
}

// A packed DIB in the form the document keeps.
HGLOBAL DocumentDib(const BmpSpec& spec) {
    const HGLOBAL raw = MakeDibBlock(spec);
    const HGLOBAL accepted = DibAcceptBlock(raw);
    // The accepted block may be another one than the raw block. Then the raw one is freed here, so
    // the caller has one block to free.
    if (accepted != raw) GlobalFree(raw);
    return accepted;
}

HMETAFILE WindowExtMetafile(int width, int height) {
    const HDC recorder = CreateMetaFileA(nullptr);
    // The extent becomes a record in the metafile, which is where a size can be found when the
    // caller gives none.
    SetWindowExtEx(recorder, width, height, nullptr);
    Rectangle(recorder, 0, 0, width, height);
    return CloseMetaFile(recorder);
}

}  // namespace

TEST_CASE("a DIB made from a bitmap makes the same bitmap again") {
    const HGLOBAL source = DocumentDib({16, 8, 24, BI_RGB});
    const HBITMAP bitmap = DibToBitmap(source, nullptr);
    REQUIRE(bitmap);
    const HGLOBAL dib = DibFromBitmap(bitmap);
    REQUIRE(dib);
    const auto info = DibGetInfo(dib);
    REQUIRE(info);
    CHECK(info->width == 16);
    CHECK(info->height == 8);
    const HBITMAP again = DibToBitmap(dib, nullptr);
    REQUIRE(again);
    const WindowDC screen(nullptr);
    UniqueDC memory(CreateCompatibleDC(screen.get()));
    {
        // The inner scope ends the selection before the bitmap is deleted below.
        const SelectedObject selected(memory.get(), again);
        // The mask drops the top byte of the COLORREF, so just the three colour channels are
        // compared.
        CHECK((GetPixel(memory.get(), 1, 1) & 0xFFFFFF) == RGB(255, 0, 0));
        CHECK((GetPixel(memory.get(), 14, 6) & 0xFFFFFF) == RGB(255, 255, 0));
    }
    DeleteObject(again);
    DeleteObject(bitmap);
    GlobalFree(dib);
    GlobalFree(source);
    CHECK(DibFromBitmap(nullptr) == nullptr);
    CHECK(DibToBitmap(nullptr, nullptr) == nullptr);
}

TEST_CASE("METAFILEPICT blocks: copies, bitmaps and metafiles with their extents") {
    // A null source still yields a block, zeroed and naming no metafile, so GlobalFree alone
    // releases it.
    const HGLOBAL empty = PictCopyMetafilePict(nullptr);
    REQUIRE(empty);
    const METAFILEPICT zero = ReadPict(empty);
    CHECK(zero.mm == 0);
    CHECK(zero.hMF == nullptr);
    GlobalFree(empty);

    const HMETAFILE metafile = WindowExtMetafile(200, 100);
    const HGLOBAL sized = PictMetafileToMetafilePict(metafile, 50, 25);
    REQUIRE(sized);
    const METAFILEPICT fromSize = ReadPict(sized);
    CHECK(fromSize.mm == MM_ANISOTROPIC);
    CHECK(fromSize.xExt == HimetricX(50));
    // The block names a duplicate. The test therefore deletes its own metafile at the end, apart
    // from those in the blocks.
    CHECK(fromSize.hMF != metafile);

    // Without both sizes the metafile's window extent gives them.
    const HGLOBAL found = PictMetafileToMetafilePict(metafile, 200, 0);
    REQUIRE(found);
    CHECK(ReadPict(found).xExt == HimetricX(200));

    const HGLOBAL copy = PictCopyMetafilePict(sized);
    REQUIRE(copy);
    const METAFILEPICT copied = ReadPict(copy);
    CHECK(copied.xExt == fromSize.xExt);
    CHECK(copied.hMF != fromSize.hMF);
    CHECK(GetObjectType(copied.hMF) == OBJ_METAFILE);

    const HBITMAP bitmap = CreateBitmap(40, 20, 1, 32, nullptr);
    const HGLOBAL ofBitmap = PictBitmapToMetafilePict(bitmap);
    REQUIRE(ofBitmap);
    CHECK(ReadPict(ofBitmap).xExt == HimetricX(40));
    CHECK(GetObjectType(ReadPict(ofBitmap).hMF) == OBJ_METAFILE);

    for (HGLOBAL block : {sized, found, copy, ofBitmap}) FreePict(block);
    DeleteObject(bitmap);
    DeleteMetaFile(metafile);
}

TEST_CASE("the background bitmap is drawn once at the scroll offsets, the brush filling the rest") {
    const WindowDC screen(nullptr);
    UniqueDC dc(CreateCompatibleDC(screen.get()));
    UniqueBitmap target(CreateCompatibleBitmap(screen.get(), 100, 100));
    // Locals are destroyed in reverse order, so the selection ends before the bitmap and then the
    // DC go.
    const SelectedObject selected(dc.get(), target.get());
    const HGLOBAL dib = DocumentDib({40, 40, 24, BI_RGB});
    UniqueBitmap background(DibToBitmap(dib, nullptr));
    GlobalFree(dib);
    const auto brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));

    // The 40 x 40 bitmap is drawn from its pixel (20, 10), which leaves 20 x 30 pixels of it at
    // the top left. Its colours change at 20, so source (22, 12) is top right and (22, 35) bottom
    // right.
    PictBlitBitmapInRect(dc.get(), {0, 0, 100, 100}, 20, Pos64{10}, background.get(), brush);
    CHECK((GetPixel(dc.get(), 2, 2) & 0xFFFFFF) == RGB(0, 255, 0));     // source (22, 12): top right
    CHECK((GetPixel(dc.get(), 2, 25) & 0xFFFFFF) == RGB(255, 255, 0));  // source (22, 35)
    CHECK((GetPixel(dc.get(), 30, 5) & 0xFFFFFF) == RGB(0, 0, 0));      // right of the bitmap
    CHECK((GetPixel(dc.get(), 5, 40) & 0xFFFFFF) == RGB(0, 0, 0));      // below it

    // Scrolled past the bitmap's height: all brush.
    PictBlitBitmapInRect(dc.get(), {0, 0, 100, 100}, 0, Pos64{50}, background.get(),
                         static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    CHECK((GetPixel(dc.get(), 2, 2) & 0xFFFFFF) == RGB(255, 255, 255));
}
