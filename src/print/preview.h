// The print preview: a child of the engine window holding a side panel (paper size,
// margins, page number and page buttons) and a monitor that shows the current page. The
// monitor draws the page with the normal page loop on its own DC, whose mapping makes one
// logical unit one printer pixel, so the preview shows what the paper gets.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

inline constexpr char PreviewClassName[] = "DU70Preview";
inline constexpr char PreviewMonitorClassName[] = "DU70PreviewMonitor";

// Messages of the preview window.
inline constexpr UINT PVM_FOCUSPAGE = WM_USER;       // the page edit takes the focus
inline constexpr UINT PVM_REDRAWPAGE = WM_USER + 1;  // the page is drawn again (a new document)
inline constexpr UINT PVM_REPAINT = WM_USER + 2;     // the panel and the page are painted again

inline constexpr int PreviewMonitorId = 3248;

bool PreviewRegisterClasses(HINSTANCE instance);
void PreviewUnregisterClasses(HINSTANCE instance);

// After a change of printer an open preview takes the new paper's shape, fills its panel
// again and draws its page anew.
void PreviewPrinterChanged(Engine& e);

// Shows the preview when there is none, else removes it; false when it cannot be shown.
LRESULT PreviewMsgShow(Engine& e, WPARAM wParam, LPARAM lParam);    // VXM_SHOWPREVIEW
LRESULT PreviewMsgShowEx(Engine& e, WPARAM wParam, LPARAM lParam);  // VXM_SHOWPREVIEWEX

}  // namespace kvrtc

extern "C" LRESULT CALLBACK VXPreviewWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" LRESULT CALLBACK VXPreviewMonitorWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" INT_PTR CALLBACK VXPreviewPanelWndFn(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" LRESULT CALLBACK VXPreviewEditWndFn(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
