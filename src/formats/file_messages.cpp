// Native and text files, RTF import and export: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"

namespace kvrtc {

std::span<const MessageRow> FileMessageRows() { return {}; }

}  // namespace kvrtc
