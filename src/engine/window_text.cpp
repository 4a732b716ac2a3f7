#include "engine/window_text.h"

namespace kvrtc {

// TODO: the plain-text walk and the replacement are being filled in.
size_t VXGetTextLength(Engine&) { return 1; }
size_t VXGetText(Engine&, size_t, char*) { return 0; }
bool VXSetText(Engine&, const char*) { return false; }
LRESULT OnWindowText(Engine&, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace kvrtc
