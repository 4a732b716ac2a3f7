// The engine window as the clipboard's owner: the blocks it last put there, rendering on
// request, and the owner display, which draws the clipboard's content for a viewer
// through a hidden engine window of its own.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// The native, text and RTF blocks last put on the clipboard by any engine window of the
// module. The clipboard owns them; they are forgotten when it is emptied.
struct ClipRemembered {
    HGLOBAL native = nullptr;
    HGLOBAL text = nullptr;
    HGLOBAL rtf = nullptr;
};
void ClipRemember(const ClipRemembered& blocks);

// Loads the remembered text and native blocks into the window's viewer, when it has one.
void ClipViewLoad(Engine& e);

// The hidden viewer goes with its window.
void ClipViewDestroyChild(Engine& e);

// The viewer's notifications of its scroll bars, answered from the clipboard viewer's bars.
LRESULT ClipViewNotify(Engine& e, WORD code);

// The clipboard's messages to its owner, and those of a clipboard viewer.
LRESULT OnClipboardOwner(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);

// VXM_GETCLIPHANDLES: {text, native} remembered, into a pair of whole handles.
LRESULT ClipGetHandlesMessage(Engine& e, WPARAM, LPARAM out);

}  // namespace kvrtc
