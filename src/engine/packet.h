// The engine's own clipboard format: a native payload that carries the copied lines with
// their flags, tab tables, style runs, fonts and colours, and the text stream block that
// holds their characters (also the CF_TEXT data of a copy). A native block that begins
// with u16 0 is instead a formatted-text packet that a caller hands in.
//
// Reading takes outside bytes and is done apart from the engine (engine/payload_decode.h);
// only a payload that decoded whole is inserted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/edit_text.h"
#include "engine/payload_decode.h"
#include "state/engine.h"

namespace kvrtc {

// What a copy produces: the text stream, and the payload when one was wanted.
struct PayloadBytes {
    std::string text;  // without its terminator
    std::vector<uint8_t> native;
};

struct PayloadWriteOptions {
    bool native = true;
    // Without a payload, objects leave no marker in the text (VXM_GETSELTEXT).
    bool objectMarkers = true;
};

// Writes every range of the selection, each from its earlier to its later end. False
// when a line could not be reached or memory ran out.
bool PayloadWriteSelection(Engine& e, const PayloadWriteOptions& options, PayloadBytes& out);

// Inserts a decoded payload at the caret, which ends behind it, offering an undo record
// of the inserted range. False when memory ran out.
bool PayloadInsert(Engine& e, const Payload& payload, RecordUndo undo);

}  // namespace kvrtc
