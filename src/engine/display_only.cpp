#include "engine/display_only.h"

namespace kvrtc {

// TODO: display-only mode and the split at the line end are being filled in.
LRESULT VXSetDisplayOnly(Engine&, WPARAM, LPARAM) { return 0; }
LRESULT VXSetCaretInReadOnly(Engine&, WPARAM, LPARAM) { return 0; }
LRESULT VXSplitAtLineEnd(Engine&, WPARAM, LPARAM) { return 0; }

}  // namespace kvrtc
