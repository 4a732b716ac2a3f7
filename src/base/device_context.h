// Owners of device contexts: one made with CreateDC or CreateIC, deleted with it, a
// window's DC taken with GetDC, released to its window, and a DC's saved state.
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

// The state of a DC (mapping, clip region, selected objects) saved for a scope and put
// back at its end.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDC() {
        if (saved_) RestoreDC(dc_, saved_);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC dc_;
    int saved_;
};

}  // namespace kvrtc
