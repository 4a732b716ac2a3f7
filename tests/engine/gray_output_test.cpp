// Grey text is drawn by the engine's output procedure into the DC that GrayStringA gives.
#include <doctest/doctest.h>

#include <windows.h>

#include "engine/gray_output.h"

// Calls the output procedure directly with a two-character record and a bitmap-backed DC, then
// checks the alignment, the pixels and the refusal of a null record.
TEST_CASE("the grey-text procedure draws with the source's alignment into the given DC") {
    HDC screen = GetDC(nullptr);
    HDC source = CreateCompatibleDC(screen);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 64, 32);
    HGDIOBJ previous = SelectObject(target, canvas);
    RECT clip{0, 0, 64, 32};
    // A new bitmap's contents are undefined, and the ink check below counts any pixel that is not
    // white.
    FillRect(target, &clip, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Set on the source only; the target keeps its default, so finding it there shows it was
    // carried over.
    SetTextAlign(source, TA_BASELINE);
    const INT advances[2] = {8, 8};
    const kvrtc::GrayTextRecord record{source, 2, 20, ETO_CLIPPED, &clip, "Wy", advances};

    CHECK(GrayOutputFunc(target, reinterpret_cast<LPARAM>(&record), 2));
    CHECK(GetTextAlign(target) == TA_BASELINE);
    bool inked = false;
    for (int y = 0; y < 32 && !inked; ++y)
        for (int x = 0; x < 64 && !inked; ++x) inked = GetPixel(target, x, y) != RGB(255, 255, 255);
    CHECK(inked);
    CHECK_FALSE(GrayOutputFunc(target, 0, 2));

    // A bitmap cannot be deleted while selected into a DC.
    SelectObject(target, previous);
    DeleteObject(canvas);
    DeleteDC(target);
    DeleteDC(source);
    ReleaseDC(nullptr, screen);
}
