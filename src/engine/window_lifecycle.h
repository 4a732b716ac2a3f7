// Creating and destroying an engine window: its record, its printer entry, its store and
// the first document; and giving everything back once.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// WM_CREATE: counts the window, builds the record and the document (VXCreate) and enters
// the window in the module's list. Answers 0 also when initialisation failed; the parent
// then has had VXN_INITFAILED.
LRESULT OnEngineCreate(HWND hwnd, const CREATESTRUCTA* create);

// Builds the record and the first document; false when the window is not ready.
bool VXCreate(HWND hwnd, const CREATESTRUCTA& create);

// WM_DESTROY: the clipboard-rendering child goes first.
LRESULT OnEngineDestroy(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);

// WM_NCDESTROY: the window leaves the list and its record is marked gone; the record,
// document, store, GDI objects and printer entry are given back once no engine message
// runs any more.
void OnEngineNcDestroy(HWND hwnd);

}  // namespace kvrtc
