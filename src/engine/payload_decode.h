// Decoding of the engine's clipboard payload and of the formatted-text packet that a
// caller hands in, into plain values for the inserter. Nothing here calls the platform or
// touches a document, so the decoder can be fuzzed natively.
//
// A payload is decoded whole and checked against the sizes of both blocks before the
// document is touched, and a damaged one is refused.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/log_font_record.h"
#include "engine/payload_layout.h"

namespace kvrtc {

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
    // An index into the payload's colours; with colorsByIndex the document's, which a
    // packet gives in the older layout's order.
    uint8_t color = 0;
    uint16_t font = 0;  // an index into the payload's fonts
    std::string text;   // a text run's bytes
    std::optional<PayloadObject> object;
};

// A tab entry as the document's tables hold it.
struct PayloadTab {
    int32_t position = 0;       // printer pixels
    int32_t positionUnits = 0;  // document units
    uint8_t kind = 0;
    uint8_t reserved = 0;
};

struct PayloadTabs {
    uint8_t reserved = 0;  // the table header's second byte, carried along
    std::vector<PayloadTab> entries;
};

struct PayloadLine {
    uint16_t flags = 0;
    uint8_t outlineLevel = 0;
    uint8_t outlineKind = 0;
    std::optional<PayloadTabs> tabs;
    std::vector<uint8_t> extraData;  // the paragraph's data block, beginning with its u32 size
    std::vector<PayloadRun> runs;
};

// A font's logical description, field for field as it is stored.
struct PayloadFont {
    uint16_t size = 0;   // quarter points; 0 in a packet, whose fonts give their height
    LogFontRecord font;  // no face: no font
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
    std::vector<uint32_t> colors;  // COLORREF values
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

}  // namespace kvrtc
