// Owners of device contexts: one made with CreateDC or CreateIC, deleted with it, and a
// window's DC taken with GetDC, released to its window.
#pragma once

#include <windows.h>

#include <utility>

namespace kvrtc {

class UniqueDC {
public:
    UniqueDC() = default;
    explicit UniqueDC(HDC dc) : dc_(dc) {}
    ~UniqueDC() { reset(); }
    UniqueDC(UniqueDC&& other) noexcept : dc_(other.release()) {}
    UniqueDC& operator=(UniqueDC&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueDC(const UniqueDC&) = delete;
    UniqueDC& operator=(const UniqueDC&) = delete;

    explicit operator bool() const { return dc_ != nullptr; }
    HDC get() const { return dc_; }
    HDC release() { return std::exchange(dc_, nullptr); }
    void reset(HDC dc = nullptr) {
        if (dc_ && dc_ != dc) DeleteDC(dc_);
        dc_ = dc;
    }

private:
    HDC dc_ = nullptr;
};

// GetDC of a window (null: the screen), released by the destructor.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    explicit operator bool() const { return dc_ != nullptr; }
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

}  // namespace kvrtc
