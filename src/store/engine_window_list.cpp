/*
 * Keeps the window handles in one static vector that all four functions share; it has no lock, so
 * calls must not overlap across threads.
 */
#include "store/engine_window_list.h"

#include <algorithm>

#include "base/try_alloc.h"

namespace kvrtc {

namespace {

std::vector<HWND>& Windows() {
    static std::vector<HWND> windows;
    return windows;
}

}  // namespace

bool EngineWindowListAdd(HWND window) {
    if (!window) return false;
    std::vector<HWND>& windows = Windows();
    if (std::find(windows.begin(), windows.end(), window) != windows.end()) return true;
    // A failed push_back leaves the list as it was, so false means the window is not in it.
    return TryAlloc([&] { windows.push_back(window); });
}

void EngineWindowListRemove(HWND window) {
    std::vector<HWND>& windows = Windows();
    // The remaining windows keep their order; a window not in the list changes nothing.
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

bool EngineWindowListContains(HWND window) {
    const std::vector<HWND>& windows = Windows();
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

std::vector<HWND> EngineWindowListSnapshot() {
    std::vector<HWND> copy;
    if (!TryAlloc([&] { copy = Windows(); })) copy.clear();
    return copy;
}

}  // namespace kvrtc
