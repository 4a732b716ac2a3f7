// Notifications to the parent window. The arguments of a notification do not travel
// with its WM_COMMAND: they are stored in the record's slots first, and the parent
// reads them back with the getter messages while it handles the notification.
//
//     NotifyParent(e.hwnd, e.rec, VXN_HSCROLLED, 0, visibleWidth, oldPos - newPos);
//
// The parent runs inside the call and may send messages back or destroy the window;
// the window procedure keeps the record alive until the outermost message returns.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <type_traits>

#include "state/engine.h"

namespace kvrtc {

// Up to six arguments, pointer-sized so that handles and addresses pass whole.
using NotifyArgs = std::array<LPARAM, 6>;

// Longest status text kept; one byte more holds its terminator.
inline constexpr uint16_t NotifyTextMax = 79;

// Stores the arguments of `code` in the record's slots, or holds the notification
// back (deferred, or input events switched off), then sends WM_COMMAND
// (MAKELONG(control id, code), hwnd) to the parent. The parent's answer, or 0 when
// nothing was sent. Without a record nothing is stored and nothing held back.
LRESULT NotifyParentArgs(HWND hwnd, EngineRecord* rec, WORD code, const NotifyArgs& args);

namespace detail {
template <class T>
LPARAM ToNotifyArg(T value) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<LPARAM>(value);
    else if constexpr (std::is_enum_v<T>)
        return static_cast<LPARAM>(static_cast<std::underlying_type_t<T>>(value));
    else
        return static_cast<LPARAM>(value);
}
}  // namespace detail

// The arguments in the order the code takes them: integers, pointers or handles.
template <class... Args>
LRESULT NotifyParent(HWND hwnd, EngineRecord& rec, WORD code, Args... args) {
    static_assert(sizeof...(Args) <= 6, "a notification takes at most six arguments");
    return NotifyParentArgs(hwnd, &rec, code, NotifyArgs{detail::ToNotifyArg(args)...});
}

// For the one notification raised before a record exists (creation failed).
inline LRESULT NotifyParentWithoutRecord(HWND hwnd, WORD code) {
    return NotifyParentArgs(hwnd, nullptr, code, {});
}

// Ends the deferral and sends what was held back, once each, in a fixed order: ruler
// data, style, alignment, spacing, then font (which covers a size change) or size.
void NotifyFlushPending(Engine& e);

// Reports the tab stops and indent markers of the paragraph of `line` as
// VXN_RULERDATA; the block lives only while the parent handles the notification.
void NotifyRulerData(Engine& e, const LineRecord& line);

}  // namespace kvrtc
