// Typing, deletion, insertion, undo and window text: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"

namespace kvrtc {

std::span<const MessageRow> EditingMessageRows() { return {}; }

}  // namespace kvrtc
