// The document as plain text for the standard window-text messages: each line's text
// followed by CR LF for a hard line end and a form feed for a page break, the end mark
// left out. Both counts include the terminator, so an empty document counts 1.
#pragma once

#include <windows.h>

#include <cstddef>

#include "state/engine.h"

namespace kvrtc {

// Exactly the bytes GetText would write into a buffer large enough, plus 1.
size_t VXGetTextLength(Engine& e);
// Writes at most size - 1 bytes and a NUL; the bytes written plus 1, 0 for size 0 or a
// null buffer (which writes nothing).
size_t VXGetText(Engine& e, size_t size, char* buffer);
// Replaces the whole document by a NUL-terminated text, which takes the caret's format.
// False when the deletion or the insertion ran out of memory.
bool VXSetText(Engine& e, const char* text);

LRESULT OnWindowText(Engine& e, UINT msg, WPARAM wParam,
                     LPARAM lParam);  // WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH

}  // namespace kvrtc
