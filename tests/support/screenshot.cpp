#include "support/screenshot.h"

#include <cstdint>
#include <fstream>

#include "support/test_output.h"

namespace kvrtc::test {

namespace {

// A top-down 32-bit DIB section selected into a memory DC for the scope of a capture.
class CaptureTarget {
public:
    CaptureTarget(HDC reference, int width, int height) : dc_(CreateCompatibleDC(reference)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (dc_ && bitmap_) previous_ = SelectObject(dc_, bitmap_);
    }
    ~CaptureTarget() {
        if (previous_) SelectObject(dc_, previous_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    CaptureTarget(const CaptureTarget&) = delete;
    CaptureTarget& operator=(const CaptureTarget&) = delete;

    bool Ready() const { return previous_ != nullptr && bits_ != nullptr; }
    HDC Dc() const { return dc_; }
    const uint32_t* Bits() const { return static_cast<const uint32_t*>(bits_); }

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

void PutU16(std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); }
void PutU32(std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

COLORREF WindowImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

bool WindowImage::Save(const std::string& path) const {
    if (Empty()) return false;
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const uint32_t stride = (static_cast<uint32_t>(width_) * 3 + 3) & ~3u;
    const uint32_t imageSize = stride * static_cast<uint32_t>(height_);
    out.write("BM", 2);
    PutU32(out, 54 + imageSize);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(width_));
    PutU32(out, static_cast<uint32_t>(height_));
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, imageSize);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    std::vector<char> row(stride, 0);
    for (int y = height_ - 1; y >= 0; --y) {
        for (int x = 0; x < width_; ++x) {
            const COLORREF c = At(x, y);
            const size_t at = static_cast<size_t>(x) * 3;
            row[at] = static_cast<char>(GetBValue(c));
            row[at + 1] = static_cast<char>(GetGValue(c));
            row[at + 2] = static_cast<char>(GetRValue(c));
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    return static_cast<bool>(out);
}

WindowImage CaptureClient(HWND window) {
    UpdateWindow(window);
    RECT client{};
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return {};
    const int width = client.right;
    const int height = client.bottom;
    HDC source = GetDC(window);
    if (!source) return {};
    WindowImage image;
    {
        CaptureTarget target{source, width, height};
        if (target.Ready() && BitBlt(target.Dc(), 0, 0, width, height, source, 0, 0, SRCCOPY)) {
            GdiFlush();
            std::vector<COLORREF> pixels(static_cast<size_t>(width) * height);
            for (size_t i = 0; i < pixels.size(); ++i) {
                const uint32_t bgr = target.Bits()[i];
                pixels[i] = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
            }
            image = WindowImage{width, height, std::move(pixels)};
        }
    }
    ReleaseDC(window, source);
    return image;
}

WindowImage SaveScreenshot(HWND window, const std::string& name) {
    WindowImage image = CaptureClient(window);
    if (!image.Save(OutputPath(name))) return {};
    return image;
}

}  // namespace kvrtc::test
