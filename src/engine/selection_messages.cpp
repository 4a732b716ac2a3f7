// Caret movement, the mouse and the selection commands: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"

namespace kvrtc {

std::span<const MessageRow> SelectionMessageRows() { return {}; }

}  // namespace kvrtc
