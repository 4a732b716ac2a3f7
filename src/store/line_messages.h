// The engine messages that read or change the caret line, or every line, directly. Each
// handler takes the message's wParam and lParam and answers its result.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

LRESULT LineOverwrite(Engine& e, WPARAM length, LPARAM text);        // VXM_OVERWRITETEXT
LRESULT LineGetText(Engine& e, WPARAM size, LPARAM buffer);          // VXM_GETLINETEXT
LRESULT LineGetTextAtCaret(Engine& e, WPARAM size, LPARAM buffer);   // VXM_GETLINETEXTATCARET
LRESULT LineGetFlag(Engine& e, WPARAM, LPARAM);                      // VXM_GETPAGEBREAK
LRESULT LineTogglePageBreak(Engine& e, WPARAM, LPARAM);              // VXM_TOGGLEPAGEBREAK
LRESULT DocSetAllLineEnds(Engine& e, WPARAM paragraphEnds, LPARAM);  // VXM_SETALLLINEENDS
LRESULT DocReformat(Engine& e, WPARAM, LPARAM);                      // VXM_REFORMATALL
// Re-breaks every line with word wrap, the caret at the start, and shows the result. Refused
// (false) without a usable document or while a field or object is edited; false when
// re-breaking failed, which leaves the document unusable.
bool DocReformatAll(Engine& e);
LRESULT LineGetLength(Engine& e, WPARAM, LPARAM lineNumber);  // VXM_GETLINELENGTH

}  // namespace kvrtc
