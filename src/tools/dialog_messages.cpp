// The engine's dialogs: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"

namespace kvrtc {

std::span<const MessageRow> DialogMessageRows() { return {}; }

}  // namespace kvrtc
