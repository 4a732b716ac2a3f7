// Pictures of windows for tests: the client area as it is on the screen, read pixel by
// pixel or saved as a 24-bit BMP under the test output folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kvrtc::test {

class WindowImage {
public:
    WindowImage() = default;
    WindowImage(int width, int height, std::vector<COLORREF> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels)) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }
    // CLR_INVALID outside the picture.
    COLORREF At(int x, int y) const;
    // Writes the picture as a BMP; false when the file cannot be written.
    bool Save(const std::string& path) const;
    // The same size and the same pixels.
    bool operator==(const WindowImage&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<COLORREF> pixels_;  // row by row from the top
};

// Paints what is pending and copies the window's client area from the screen.
WindowImage CaptureClient(HWND window);

// Captures the client area into OutputPath(name); the image, empty when it failed.
WindowImage SaveScreenshot(HWND window, const std::string& name);

}  // namespace kvrtc::test
