// The progress of a long operation (loading, saving, formatting, paginating, copying) as a
// prefix and a percentage: drawn into the progress field of the status window attached to
// the engine, or handed to the parent as VXN_STATUSTEXT when none is attached. The display
// lasts as long as the object; while it lasts the status window's DC stays taken.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kvrtc/status_fields.h"
#include "state/engine.h"

namespace kvrtc {

class ViewProgress {
public:
    // ViewProgressBegin: the prefix is the string resource `prefixId`; without a status
    // window 0 % is reported at once, unless `reportStart` is false.
    ViewProgress(Engine& e, UINT prefixId, bool reportStart = true);
    // ViewProgressEnd.
    ~ViewProgress();
    ViewProgress(const ViewProgress&) = delete;
    ViewProgress& operator=(const ViewProgress&) = delete;

    // ViewProgressStep.
    void Step(unsigned percent);
    // A text of the operation's own in place of the percentage.
    void ShowText(const char* shown);

    // Every `step` of `total` items, the share done; a step of 0 updates about a hundred
    // times in all.
    void Count(uint64_t done, uint64_t total, uint64_t step);
    // The share of `total` done, shown when its percentage rose.
    void Share(uint64_t done, uint64_t total);

    // Whether the operation may go on: the parent, told of the progress, may have
    // destroyed the window or given it another document meanwhile.
    bool Alive() const { return !rec_.WindowGone && rec_.DocumentSerial == serial_; }

private:
    static constexpr size_t TextSize = 32;
    static constexpr size_t PrefixSize = 80;

    HWND hwnd_;
    EngineRecord& rec_;
    uint32_t serial_;
    unsigned shown_ = 0;     // the last percentage shown
    HWND status_ = nullptr;  // the status window drawn into; null: the parent is told
    HDC dc_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    RECT field_{};  // the progress field, its left edge right of the prefix while it lasts
    RECT whole_{};  // the field as the status window laid it out
    char prefix_[PrefixSize] = {};
};

}  // namespace kvrtc
