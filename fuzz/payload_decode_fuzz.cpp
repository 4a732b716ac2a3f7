// libFuzzer target for the clipboard payload decoder, built natively since it makes no
// Windows calls:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Iinclude -Isrc \
//       fuzz/payload_decode_fuzz.cpp src/engine/payload_decode.cpp src/objects/dib_format.cpp \
//       -o payload_decode_fuzz
// An input is a u16 length, that many bytes of text stream, then the native block. What
// decodes must hold what the inserter takes for granted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "engine/payload_decode.h"
#include "objects/dib_format.h"
#include "store/line_record.h"

using namespace kvrtc;

namespace {

// Aborts, naming the condition, so that libFuzzer keeps the input.
#define REQUIRE_HOLDS(condition)                                     \
    do {                                                             \
        if (!(condition)) {                                          \
            std::fprintf(stderr, "does not hold: %s\n", #condition); \
            std::abort();                                            \
        }                                                            \
    } while (false)

// Reads low byte first: 34 12 (hex) gives 0x1234. The caller must know that at + 1 lies inside the
// record.
uint16_t U16At(const std::vector<uint8_t>& record, size_t at) {
    return static_cast<uint16_t>(record[at] | record[at + 1] << 8);
}

// Needs run.object to be set, which CheckRun tests before calling.
void CheckObject(const PayloadRun& run) {
    const PayloadObject& object = *run.object;
    switch (run.type) {
        case RUN_SEGMENT:
            REQUIRE_HOLDS(object.record.size() == payload::SegmentRecordBytes);
            for (const auto& segment : object.segments)
                REQUIRE_HOLDS(segment.size() == payload::SegmentLinkBytes);
            break;
        case RUN_PICTURE:
            REQUIRE_HOLDS(object.record.size() == payload::PictureRecordBytes);
            if (const auto& b = object.bitmap) {
                // Positive sizes are settled first, because the casts to size_t below would turn a
                // negative one into a huge count.
                REQUIRE_HOLDS(b->width > 0 && b->height > 0 && b->planes == 1);
                // The least row size, rounded up to whole 16-bit words: 17 pixels at 1 bit give 32
                // / 16 * 2 = 4 bytes, 16 pixels give 2. A wider stored row is accepted, and the
                // image size must then follow the stored width.
                const size_t stride = (size_t(b->width) * b->bitsPixel + 15) / 16 * 2;
                REQUIRE_HOLDS(size_t(b->widthBytes) >= stride);
                REQUIRE_HOLDS(object.image.size() == size_t(b->widthBytes) * size_t(b->height));
            } else if (object.metafile) {
                REQUIRE_HOLDS(MetaCheckBits(object.image));
            } else if (!object.image.empty()) {
                // Without a bitmap header or the metafile flag, a non-empty image must be a
                // normalized DIB; an empty one passes.
                REQUIRE_HOLDS(DibCheckNormalized(object.image).has_value());
            }
            break;
        case RUN_OBJECT:
            REQUIRE_HOLDS(object.record.size() == payload::EmbeddedRecordBytes);
            break;
        default:
            REQUIRE_HOLDS(run.type >= RUN_FIELD);
            // Tested before the subtraction below, which is unsigned and would wrap on a shorter
            // record. The bytes after the fixed part must match the stored text length exactly.
            REQUIRE_HOLDS(object.record.size() >= payload::FieldRecordBytes);
            REQUIRE_HOLDS(object.record.size() - payload::FieldRecordBytes ==
                          U16At(object.record, payload::FieldTextLengthOffset));
            break;
    }
}

void CheckRun(const Payload& p, const PayloadRun& run) {
    // An index is held to its table only when that table has entries; colorsByIndex lifts the test
    // for colors altogether.
    REQUIRE_HOLDS(p.fonts.empty() || run.font < p.fonts.size());
    REQUIRE_HOLDS(p.colorsByIndex || p.colors.empty() || run.color < p.colors.size());
    if (run.object) {
        REQUIRE_HOLDS(run.type >= RUN_SEGMENT);
        CheckObject(run);
        return;
    }
    REQUIRE_HOLDS(run.type == RUN_TEXT || run.type == RUN_TAB || run.type == RUN_TEXT2);
    // A payload's tab run is one TAB; a packet's is taken as the caller wrote it.
    REQUIRE_HOLDS(p.packet || run.type != RUN_TAB || run.text.size() == 1);
}

void CheckLine(const Payload& p, const PayloadLine& line) {
    if (line.tabs) REQUIRE_HOLDS(line.tabs->entries.size() <= payload::MaxTabEntries);
    if (!line.extraData.empty()) {
        const auto& data = line.extraData;
        REQUIRE_HOLDS(data.size() >= 4 && data.size() <= payload::MaxExtraData);
        // A little-endian length leads the data. The top byte is widened to unsigned before the
        // shift, so 0x80 and above stay out of an int's sign bit. Bytes beyond the stated length
        // are allowed.
        const uint32_t length = data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24;
        REQUIRE_HOLDS(length <= data.size() - 4);
    }
    for (const PayloadRun& run : line.runs) CheckRun(p, run);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    // An input too short to hold the length counts as having no text.
    size_t textBytes = size >= 2 ? size_t{data[0]} | size_t{data[1]} << 8 : 0;
    const auto rest = input.subspan(std::min<size_t>(size, 2));
    // The claimed length is cut to what follows it: a 10-byte input claiming 500 gives 8 bytes of
    // text and an empty native block.
    textBytes = std::min(textBytes, rest.size());
    const auto text = rest.first(textBytes);
    const auto native = rest.subspan(textBytes);
    PayloadError error = PayloadError::None;
    const auto decoded = PayloadDecode(native, text, &error);
    // Holds both ways: a result comes without an error, and a refusal must name one.
    REQUIRE_HOLDS(decoded.has_value() == (error == PayloadError::None));
    if (!decoded) return 0;
    REQUIRE_HOLDS(!decoded->lines.empty());
    size_t textTaken = 0;
    for (const PayloadLine& line : decoded->lines) {
        CheckLine(*decoded, line);
        for (const PayloadRun& run : line.runs) textTaken += run.text.size();
    }
    // The runs of all lines together may not hold more text than the stream supplied.
    REQUIRE_HOLDS(textTaken <= text.size());
    return 0;
}
