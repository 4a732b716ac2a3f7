// The payload decoder on bytes from outside: a real payload damaged byte by byte and cut
// at every length is decoded or refused, never read beyond its blocks.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <span>
#include <vector>

#include <kvrtc/engine_messages.h>

#include "engine/packet.h"
#include "support/editor.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

std::vector<uint8_t> BytesOf(HGLOBAL block) {
    std::vector<uint8_t> bytes(GlobalSize(block));
    if (void* data = GlobalLock(block)) {
        std::memcpy(bytes.data(), data, bytes.size());
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return bytes;
}

}  // namespace

TEST_CASE("a payload damaged anywhere is decoded or refused, never overrun") {
    Editor editor;
    const char text[] = "first\tline\r\n\r\nthird line with more words\r\nlast";
    editor.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    editor.Send(VXM_SELECTALL);
    HGLOBAL blocks[2] = {};
    REQUIRE(editor.Send(VXM_COPYSELTOHANDLES, 0, reinterpret_cast<LPARAM>(blocks)) != 0);
    const std::vector<uint8_t> stream = BytesOf(blocks[0]);
    const std::vector<uint8_t> native = BytesOf(blocks[1]);

    const auto whole = PayloadDecode(native, stream);
    REQUIRE(whole);
    REQUIRE(whole->lines.size() == 4);
    CHECK(whole->lines[1].runs.empty());
    CHECK(whole->lines[3].runs.at(0).text == "last");

    // Exact copies in blocks of their own size, so that a read past the end is a read
    // past the allocation.
    for (size_t cut = 0; cut < native.size(); ++cut) {
        const std::vector<uint8_t> part(native.begin(), native.begin() + static_cast<ptrdiff_t>(cut));
        PayloadError error = PayloadError::None;
        CHECK_FALSE(PayloadDecode(part, stream, &error));
        CHECK(error != PayloadError::None);
    }
    for (size_t cut = 0; cut + 1 < stream.size(); ++cut) {
        const std::vector<uint8_t> part(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(cut));
        CHECK_FALSE(PayloadDecode(native, part));
    }
    for (size_t at = 0; at < native.size(); ++at) {
        for (uint8_t value : {uint8_t{0}, uint8_t{0xFF}, static_cast<uint8_t>(native[at] ^ 0x80)}) {
            std::vector<uint8_t> damaged = native;
            damaged[at] = value;
            const auto decoded = PayloadDecode(damaged, stream);
            // What decodes holds only lines whose runs the text stream could fill.
            if (decoded)
                for (const PayloadLine& line : decoded->lines)
                    for (const PayloadRun& run : line.runs) CHECK(run.text.size() <= stream.size());
        }
    }
}
