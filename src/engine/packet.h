// The engine's own clipboard format: a native payload that carries the copied lines with
// their flags, tab tables, style runs, fonts and colours, and the text stream block that
// holds their characters (also the CF_TEXT data of a copy). A native block that begins
// with u16 0 is instead a formatted-text packet that a caller hands in.
//
// Reading takes outside bytes: a payload is decoded whole and checked against the sizes
// of both blocks before the document is touched, and a damaged one is refused.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/edit_text.h"
#include "state/engine.h"
#include "store/tab_table.h"

namespace kvrtc {

// Major version in the high word, minor in bits 8-15, revision in the low byte.
inline constexpr uint32_t VellumixVersion = 0x000400DF;
inline constexpr uint16_t PayloadMarker = 0x7FFF;
inline constexpr uint16_t PacketMarker = 0;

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

// A device-dependent bitmap as a packet carries a picture.
struct PayloadBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthBytes = 0;
    uint16_t planes = 0;
    uint16_t bitsPixel = 0;
};

// An object of a payload or packet, rebuilt on insertion. The writer's handle slots are
// read only as zero or not; the record keeps them zero.
struct PayloadObject {
    std::vector<uint8_t> record;                 // in the document's layout; a field's text after its head
    std::vector<std::vector<uint8_t>> segments;  // a segment object's chain, in order
    std::vector<uint8_t> image;                  // a picture's normalized DIB, metafile bits or bitmap bits
    bool metafile = false;
    std::optional<PayloadBitmap> bitmap;  // the image is a bitmap's bits
};

// A decoded payload or packet.
struct PayloadRun {
    uint16_t type = 0;  // a text-like type, RUN_TAB or an object's type
    uint8_t style = 0;
    uint8_t color = 0;  // an index into the payload's colours (a packet's: the document's)
    uint16_t font = 0;  // an index into the payload's fonts
    std::string text;   // a text run's bytes
    std::optional<PayloadObject> object;
};

struct PayloadLine {
    uint16_t flags = 0;
    uint8_t outlineLevel = 0;
    uint8_t outlineKind = 0;
    std::optional<TabList> tabs;
    std::vector<uint8_t> extraData;  // the paragraph's data block, beginning with its u32 size
    std::vector<PayloadRun> runs;
};

struct PayloadFont {
    uint16_t size = 0;  // quarter points; 0 in a packet, whose fonts give their height
    LOGFONTA font{};    // its face name terminated; no face: no font
    uint8_t style = 0;
};

struct Payload {
    bool packet = false;
    uint32_t version = VellumixVersion;
    bool keepOutline = false;  // the lines' outline levels and kinds apply
    uint16_t resolutionX = 0;
    // Older writers and packets: run colours are the document's own indexes, and tab
    // entries give printer pixels alone.
    bool colorsByIndex = false;
    bool tabsInPixels = false;
    bool enterFields = true;  // fields enter the document's table under their ids
    std::vector<PayloadFont> fonts;
    std::vector<COLORREF> colors;
    std::vector<PayloadLine> lines;
};

enum class PayloadError : uint8_t {
    None,
    Truncated,   // a field or the text stream ends early
    BadMarker,   // neither a payload nor a packet
    BadVersion,  // written by an engine whose layout is not read
    BadCount,    // a count that the blocks cannot hold, or run lengths that disagree
    BadRunType,  // a run type that no object or text has
    BadValue,    // a resolution of 0 or a text stream byte out of place
};

// Decodes a payload (or packet) and its text stream. Nothing is read beyond either span.
std::optional<Payload> PayloadDecode(std::span<const uint8_t> native, std::span<const uint8_t> text,
                                     PayloadError* error = nullptr);

// Inserts a decoded payload at the caret, which ends behind it, offering an undo record
// of the inserted range. False when memory ran out.
bool PayloadInsert(Engine& e, const Payload& payload, RecordUndo undo);

}  // namespace kvrtc
