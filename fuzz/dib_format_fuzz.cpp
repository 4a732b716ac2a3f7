// libFuzzer target for the picture readers, built natively since they make no Windows calls:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
//       fuzz/dib_format_fuzz.cpp src/objects/dib_format.cpp -o dib_format_fuzz
// Every input is read as a BMP file, a packed DIB and metafile bits; whatever is accepted
// must pass the check that drawing makes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "objects/dib_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (const auto& packed : {kvrtc::DibFromBmpFile(bytes), kvrtc::DibNormalizePacked(bytes)})
        if (packed && !kvrtc::DibCheckNormalized(*packed)) std::abort();
    std::array<uint16_t, 3> params{};
    kvrtc::PictFindMetaRecord(bytes, kvrtc::MetaSetWindowExt, params);
    kvrtc::MetaCheckBits(bytes);
    kvrtc::MetaReadPlaceable(bytes);
    return 0;
}
