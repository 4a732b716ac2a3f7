// Feeds arbitrary bytes to the native record decoders as the payload of each tag. Built
// natively with clang's libFuzzer and AddressSanitizer:
//     clang++ -std=c++20 -g -fsanitize=fuzzer,address,undefined -Isrc fuzz/native_records_fuzz.cpp \
//         src/formats/native/native_records.cpp -o native_records_fuzz
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/native/native_records.h"

using namespace kvrtc;

// Hands the whole input, from byte 0, to one decoder after another as if it were that record's
// payload. Most results are dropped, because the sanitizers do the judging. Some flags come from
// the input size, so a saved input replays the same way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes payload{data, size};
    HeaderRecord header;
    DecodeHeader(payload, header);
    Resolution dpi;
    DecodeResolution(payload, dpi);
    uint16_t units = 0;
    DecodeUnit(payload, units);
    PageRecord page;
    DecodePage(payload, page);
    StoredFont font;
    DecodeFont(payload, font);
    DecodeScreenFont(payload, font);
    DecodeLegacyFont(payload, font);
    std::vector<uint32_t> colors;
    DecodeColors(payload, colors);
    FieldDefRecord def;
    DecodeFieldDef(payload, def);
    FieldNameRecord name;
    DecodeFieldName(payload, name);
    LineHead line;
    DecodeLine(payload, line);
    RunRecord run;
    DecodeRun(payload, run);
    ObjectRunRecord object;
    if (DecodeObjectRun(payload, object) && !object.text.empty()) {
        // Reading the last byte lets the sanitizer notice a text that reaches past its memory.
        // Volatile keeps the compiler from dropping the read, and back() needs the non-empty test
        // above.
        volatile uint8_t last = object.text.back();
        (void)last;
    }
    DecodeOldObject(payload, object);
    LegacyRunRecord legacyRun;
    DecodeLegacyRun(payload, size % 2 == 0, legacyRun);
    LegacyObjectRecord legacyObject;
    if (DecodeLegacyObject(payload, size % 3 == 0, size % 2 == 0, legacyObject) &&
        !legacyObject.object.text.empty()) {
        volatile uint8_t last = legacyObject.object.text.back();
        (void)last;
    }
    ByteReader in{payload};
    PictureBytesArray picture;
    DecodePicture(in, size % 2 ? OldPictureBytes : PictureBytes, picture);
    DibExpectedBytes(payload);
    // Starts again at byte 0, whatever the picture decoder consumed from the first reader.
    ByteReader legacy{payload};
    uint8_t slot = 0;
    StoredBitmap bitmap;
    // The bitmap is decoded from where the head left this reader, and only once the head was
    // accepted.
    if (DecodeLegacyPictureHead(legacy, picture, slot) && DecodeBitmap(legacy, bitmap)) {
        volatile uint32_t bytes = bitmap.BitsBytes();
        (void)bytes;
    }
    TabsRecord tabs;
    DecodeTabs(payload, true, tabs);
    DecodeTabs(payload, false, tabs);
    return 0;
}
