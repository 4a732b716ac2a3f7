// The payload decoder on bytes from outside: a real payload damaged byte by byte and cut
// at every length is decoded or refused, never read beyond its blocks.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <span>
#include <vector>

#include <kvrtc/engine_messages.h>

#include "engine/engine_window.h"
#include "engine/packet.h"
#include "store/line_access.h"
#include "store/line_walk.h"
#include "store/page_store.h"
#include "support/editor.h"
#include "support/linked_engine.h"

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

HGLOBAL BlockOf(const std::vector<uint8_t>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (void* data = GlobalLock(block)) {
        std::memcpy(data, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

LineRef LineAt(Engine& e, uint32_t number) {
    LineWalker walk(e, e.rec.CaretLineRef);
    for (uint32_t at = e.rec.CaretLine; walk && at > 0; --at) walk.Prev();
    for (uint32_t at = 0; walk && at < number; ++at) walk.Next();
    return walk.Ref();
}

struct ParagraphFacts {
    uint8_t level = 0, kind = 0;
    bool flagged = false;
    std::string data;
};
ParagraphFacts FactsOf(Engine& e, uint32_t number) {
    ParagraphFacts facts;
    auto line = LockLine(e, LineAt(e, number));
    REQUIRE(line);
    facts.level = line->outlineLevel;
    facts.kind = line->outlineKind;
    facts.flagged = (line->flags & static_cast<uint16_t>(LineFlag::ExtraData)) != 0;
    if (line->extraData) {
        const PageLock block(e.store, line->extraData);
        uint32_t length = 0;
        std::memcpy(&length, block.Data(), sizeof length);
        facts.data.assign(reinterpret_cast<const char*>(block.Data()) + sizeof length, length);
    }
    return facts;
}

}  // namespace

TEST_CASE("paragraph data and outline levels travel with their lines") {
    LinkedEngine from;
    from.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one\r\ntwo\r\nthree"));
    Engine source = EngineFor(from.Handle(), *from.Record());
    {
        auto line = LockLine(source, LineAt(source, 1));
        REQUIRE(line);
        const char numbering[] = "\x04\0\0\0(b) ";
        const PageHandle block = source.store.Alloc(sizeof numbering - 1);
        REQUIRE(block);
        std::memcpy(PageLock(source.store, block).Data(), numbering, sizeof numbering - 1);
        line->extraData = block;
        line->flags = static_cast<uint16_t>(line->flags | static_cast<uint16_t>(LineFlag::ExtraData));
        line->outlineLevel = 3;
        line->outlineKind = 1;
    }
    from.Send(VXM_SELECTALL);
    HGLOBAL blocks[2] = {};
    REQUIRE(from.Send(VXM_COPYSELTOHANDLES, 0, reinterpret_cast<LPARAM>(blocks)) != 0);
    const std::vector<uint8_t> stream = BytesOf(blocks[0]);
    std::vector<uint8_t> native = BytesOf(blocks[1]);
    const auto decoded = PayloadDecode(native, stream);
    REQUIRE(decoded);
    CHECK(decoded->lines.at(1).extraData.size() == 8);

    const auto pasted = [&](uint8_t outlineMode) {
        native[12] = outlineMode;
        auto to = std::make_unique<LinkedEngine>(from.Parent().Handle(), 0, 2);
        HGLOBAL handles[2] = {BlockOf(stream), BlockOf(native)};
        CHECK(to->Send(VXM_INSERTHANDLES, 1, reinterpret_cast<LPARAM>(handles)) == 1);
        GlobalFree(handles[0]);
        GlobalFree(handles[1]);
        return to;
    };
    {
        // Outline mode 2: the target's outline stays; the data comes all the same.
        const auto to = pasted(2);
        Engine e = EngineFor(to->Handle(), *to->Record());
        const ParagraphFacts facts = FactsOf(e, 1);
        CHECK(facts.flagged);
        CHECK(facts.data == "(b) ");
        CHECK(facts.level == 0);
        CHECK(facts.kind == 0);
    }
    {
        const auto to = pasted(1);
        Engine e = EngineFor(to->Handle(), *to->Record());
        const ParagraphFacts facts = FactsOf(e, 1);
        CHECK(facts.level == 3);
        CHECK(facts.kind == 1);
        CHECK_FALSE(FactsOf(e, 0).flagged);
    }
}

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
