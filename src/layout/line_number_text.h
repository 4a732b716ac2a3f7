// The numbering text attached to an outline line, and the notifications that tell the
// parent about such a line while pages are laid out or printed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// The text of the line's numbering data, empty when it has none.
std::string LineNumberText(Engine& e, const LineRecord& line);

// VXN_IFTEXTAT2 (`ask`), whose answer is the result, or VXN_IFTEXTAT (result 0) about the
// line at `ref`, line number `number`: its numbering text in a global block that lives as
// long as the notification, the text's length with its terminator, its outline kind and
// level, and the number.
LRESULT LineNotifyNumberText(Engine& e, LineRef ref, uint32_t number, bool ask);

}  // namespace kvrtc
