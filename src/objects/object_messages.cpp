// Pictures, input fields, the field editor and object frames: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"

namespace kvrtc {

std::span<const MessageRow> ObjectMessageRows() { return {}; }

}  // namespace kvrtc
