// The engine window: its window procedure, and how the engine's code reaches the record
// of a window. Window long 0 holds the record; it stays 0 before creation and after
// destruction.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

inline constexpr int EngineWindowExtraBytes = sizeof(LONG_PTR);

// The record of an engine window, null for a window without one.
EngineRecord* EngineRecordOf(HWND hwnd);

// The standard arguments for the window's current document and store.
Engine EngineFor(HWND hwnd, EngineRecord& rec);

// True once the parent destroyed the window during the message being handled: the record
// and document stay valid until that message returns, but the window is gone, nothing is
// sent to the parent any more, and a handler that would go on should stop.
inline bool WindowGone(const Engine& e) { return e.rec.WindowGone; }

// Also true once the parent gave the window a new document during a notification: the
// Engine argument still names the old document and store, so a handler must not go on.
inline bool WindowOrDocumentGone(const Engine& e, uint32_t documentSerial) {
    return e.rec.WindowGone || e.rec.DocumentSerial != documentSerial;
}

}  // namespace kvrtc

extern "C" LRESULT CALLBACK VellumixWndFn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
