// Printing and the preview: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"

namespace kvrtc {

std::span<const MessageRow> PrintMessageRows() { return {}; }

}  // namespace kvrtc
