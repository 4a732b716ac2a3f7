// The clipboard, find, packets and the header and footer panes: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"

namespace kvrtc {

std::span<const MessageRow> ClipboardMessageRows() { return {}; }

}  // namespace kvrtc
