/*
 * Builds small documents directly in an engine's page store, and turns documents and native
 * streams into plain values that tests can compare. AddLine puts a line before the closing one and
 * gets the records behind its pictures and fields from two helpers; DocumentImage reads the result
 * back along the same links. SaveImage and LoadImage go through the window's messages and free the
 * global memory that carries the stream. Fixture and the byte helpers compose a stream by hand,
 * low byte first, and Records splits one into its tagged records.
 */
#include "native_docs.h"

#include <doctest/doctest.h>

#include <cstring>

#include "engine/engine_window.h"
#include "kvrtc/engine_messages.h"
#include "base/handle_lists.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/line_text.h"
#include "store/object_records.h"
#include "store/run_objects.h"
#include "store/tab_table.h"
#include "objects/field_table.h"

namespace kvrtc::test {

ByteString SmallDib(int width, int height) {
    // Rows are padded to a multiple of 4 bytes: a width of 2 needs 6 bytes and takes 8, so a 2 by
    // 2 image is 56 bytes with its header.
    const int stride = (width * 3 + 3) / 4 * 4;
    ByteString dib(40 + static_cast<size_t>(stride) * height, 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(dib.data(), &header, sizeof header);
    // Byte 40 becomes 200 and byte 41 becomes 237. Neighbours differ, so bits that are shifted or
    // cut show up in a comparison.
    for (size_t i = 40; i < dib.size(); ++i) dib[i] = static_cast<uint8_t>(i * 37);
    return dib;
}

HMETAFILE SmallMetafile() {
    // A null name keeps the metafile in memory, with no file to delete.
    HDC dc = CreateMetaFileA(nullptr);
    Rectangle(dc, 1, 2, 30, 40);
    return CloseMetaFile(dc);
}

namespace {

PageHandle PictureRecord(Engine& e, const RunSpec& run, const ByteString& dib, HMETAFILE metafile) {
    // The record is filled by byte offsets and starts as zeros, so the token of the kind of image
    // not given stays zero.
    uint8_t record[PictureRecordBytes] = {};
    ObjectHead head{run.style, run.color, run.font, run.width};
    std::memcpy(record, &head, sizeof head);
    const uint16_t heights[] = {30, 4};
    std::memcpy(record + 6, heights, sizeof heights);
    const uint16_t natural[] = {2, 2, 0, 0, 1};
    std::memcpy(record + 14, natural, sizeof natural);
    if (metafile) {
        if (!e.doc.Metafiles) e.doc.Metafiles = std::make_unique<MetafileList>();
        e.doc.Metafiles->Insert(metafile);
        // The record holds a token while the document's list holds the handle itself, so both have
        // to be filled.
        const HandleToken token = TokenFor(metafile);
        std::memcpy(record + 24, &token, sizeof token);
    } else {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dib.size());
        std::memcpy(GlobalLock(block), dib.data(), dib.size());
        GlobalUnlock(block);
        if (!e.doc.Dibs) e.doc.Dibs = std::make_unique<DibList>();
        e.doc.Dibs->Insert(block);
        const HandleToken token = TokenFor(block);
        std::memcpy(record + 10, &token, sizeof token);
    }
    const PageHandle stored = e.store.Alloc(PictureRecordBytes);
    const PageLock lock(e.store, stored);
    std::memcpy(lock.Data(), record, sizeof record);
    return stored;
}

PageHandle FieldRecordFor(Engine& e, const RunSpec& run, std::string_view name) {
    // The name follows the head directly and has no closing zero; nameLen tells where it ends.
    const auto bytes = static_cast<uint32_t>(sizeof(FieldHead) + name.size());
    const PageHandle stored = e.store.Alloc(bytes);
    const PageLock lock(e.store, stored);
    FieldHead head{};
    head.head = {run.style, run.color, run.font, run.width};
    head.nameLen = static_cast<uint16_t>(name.size());
    head.flags = static_cast<uint16_t>(FieldFlag::ShowsData);
    head.lines = 1;
    std::memcpy(lock.Data(), &head, sizeof head);
    std::memcpy(lock.Data() + sizeof head, name.data(), name.size());
    // The run's type also serves as the field's number: the name and then the value are entered in
    // the table under it.
    REQUIRE(FieldTableSet(e, name.data(), static_cast<int>(name.size()), run.type));
    const std::string value = "value of " + std::string(name);
    REQUIRE(FieldTableStoreData(e, run.type, value.c_str(), value.size()));
    return stored;
}

}  // namespace

LineRef AddLine(Engine& e, const LineSpec& spec, const ByteString& dib, HMETAFILE metafile,
                std::string_view fieldName) {
    std::vector<RunSpec> runs = spec.runs;
    // A line given without runs gets one text run over its whole text.
    if (runs.empty()) runs.push_back(Text(static_cast<uint16_t>(spec.text.size())));
    LineRef previous;
    {
        const auto last = LockLine(e, LastLineRef);
        REQUIRE(last);
        // Read before the insert, which changes the closing line's links. The new line goes
        // between this one and the closing line.
        previous = last->Prev();
    }
    LineRef added;
    REQUIRE(LineInsertRecord(e, previous, LastLineRef, added));
    PageHandle block = NullPageHandle;
    if (!spec.text.empty()) {
        block = TextBufAlloc(e, NullPageHandle, static_cast<uint32_t>(spec.text.size()));
        const PageLock bytes(e.store, block);
        std::memcpy(bytes.Data(), spec.text.data(), spec.text.size());
    }
    PageHandle tabs = NullPageHandle;
    if (!spec.tabs.empty()) {
        TabList list;
        list.entries = spec.tabs;
        bool failed = false;
        tabs = TabTableWrite(e.store, list, failed);
        REQUIRE(tabs);
    }
    auto line = LockLine(e, added);
    REQUIRE(line);
    line->usedLen = static_cast<uint16_t>(spec.text.size());
    line->text = block;
    // The flag follows from having a table, but one set in the spec stays even without a table,
    // which lets a test build a line whose flag and table disagree.
    line->flags = spec.flags | (tabs ? static_cast<uint16_t>(LineFlag::Tabs) : 0);
    line->tabTable = tabs;
    line->ascent = TestAscent;
    line->descent = TestDescent;
    RunRef previousRun{};
    for (size_t i = 0; i < runs.size(); ++i) {
        RunRef run;
        // Each run is linked behind the one before it; the last argument marks the first, which
        // has none before it.
        REQUIRE(RunInsertRecord(e, *line, previousRun, previousRun, run, i == 0));
        auto record = LockRun(e, run);
        record->type = runs[i].type;
        record->length = runs[i].length;
        if (runs[i].type == RUN_PICTURE) {
            record->object = PictureRecord(e, runs[i], dib, metafile);
        } else if (record->IsObject()) {
            record->object = FieldRecordFor(e, runs[i], fieldName);
        } else {
            record->text.style = runs[i].style;
            record->text.color = runs[i].color;
            record->text.font = runs[i].font;
        }
        previousRun = run;
    }
    // The records were inserted directly, so the line count and the caret's line number are kept
    // in step by hand.
    ++e.rec.LineCount;
    ++e.rec.CaretLine;
    return added;
}

std::ostream& operator<<(std::ostream& out, const LineImage& line) {
    out << "{flags " << std::hex << line.flags << std::dec << ", \"";
    // The cast keeps bytes from 128 up from counting as negative and printing as dots; a tab, 9,
    // does print as one.
    for (char c : line.text) out << (static_cast<uint8_t>(c) < 32 ? '.' : c);
    out << "\"";
    for (const RunSpec& run : line.runs) out << ' ' << run;
    return out << '}';
}

std::ostream& operator<<(std::ostream& out, const FramedRecord& record) {
    out << '{' << std::hex << record.tag << ':';
    for (uint8_t b : record.payload) out << ' ' << int{b};
    return out << std::dec << '}';
}

// The closing line is included, so even a document without added lines gives one image.
std::vector<LineImage> DocumentImage(Engine& e) {
    std::vector<LineImage> lines;
    LineRef first;
    {
        const auto last = LockLine(e, LastLineRef);
        REQUIRE(last);
        first = last->Next();
    }
    for (LineWalker walk(e, first); walk; walk.Next()) {
        LineImage image;
        image.flags = walk->flags;
        const TextLock text = LockLineText(e, *walk);
        image.text.assign(reinterpret_cast<const char*>(text.data()), text.size());
        for (RunWalker run(e, *walk); run; run.Next()) {
            RunSpec spec{run->type, run->length};
            ObjectHead head{};
            RunAttributes(e.store, *run, head);
            spec.style = head.style;
            spec.color = head.color;
            spec.font = head.font;
            // Width is copied for objects alone, so text runs compare equal to specs that leave it
            // at its default.
            if (run->IsObject()) spec.width = head.width;
            image.runs.push_back(spec);
        }
        lines.push_back(image);
    }
    return lines;
}

ByteString SaveImage(LinkedEngine& engine) {
    HGLOBAL image = nullptr;
    REQUIRE(engine.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&image)) == 1);
    REQUIRE(image);
    const auto size = static_cast<size_t>(engine.Send(VXM_GETSAVEDSIZE));
    // The block may be larger than the stream, since GlobalAlloc can round sizes up. The length
    // therefore comes from the window, not from the block.
    REQUIRE(GlobalSize(image) >= size);
    const auto* data = static_cast<const uint8_t*>(GlobalLock(image));
    ByteString bytes(data, data + size);
    GlobalUnlock(image);
    GlobalFree(image);
    return bytes;
}

HGLOBAL GlobalCopy(const ByteString& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    // For 0 bytes GlobalAlloc gives a handle whose block cannot be locked. The copy is then
    // skipped and the handle still returned, which the cut at byte 0 relies on.
    if (void* data = GlobalLock(block)) {
        std::memcpy(data, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

LRESULT LoadImage(LinkedEngine& engine, const ByteString& bytes, UINT message) {
    HGLOBAL block = GlobalCopy(bytes);
    const LRESULT result = engine.Send(message, 0, reinterpret_cast<LPARAM>(block));
    // The window does not take the block over, so it is freed here whether the load succeeded or
    // not.
    GlobalFree(block);
    return result;
}

Fixture& Fixture::Record(uint16_t tag, const ByteString& payload) {
    // The length has 16 bits, so a payload may hold at most 65535 bytes.
    const ByteString frame = U16s({tag, static_cast<uint16_t>(payload.size())});
    bytes_.insert(bytes_.end(), frame.begin(), frame.end());
    bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    return *this;
}

ByteString U16s(std::initializer_list<uint16_t> values) {
    ByteString out;
    for (uint16_t v : values) {
        // 0x0114 goes out as 0x14, 0x01.
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    return out;
}

ByteString U32s(std::initializer_list<uint32_t> values) {
    ByteString out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

ByteString Concat(std::initializer_list<ByteString> parts) {
    ByteString out;
    for (const ByteString& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

ByteString Chars(std::string_view text) { return ByteString(text.begin(), text.end()); }

std::vector<FramedRecord> Records(const ByteString& image) {
    std::vector<FramedRecord> records;
    size_t at = 0;
    // Payloads of 3 and 0 bytes make an 11-byte stream with records at 0 and 7. Fewer than four
    // bytes at the end are ignored, but a length that runs past the end fails the test.
    while (at + 4 <= image.size()) {
        const uint16_t tag = static_cast<uint16_t>(image[at] | image[at + 1] << 8);
        const size_t length = image[at + 2] | image[at + 3] << 8;
        REQUIRE(at + 4 + length <= image.size());
        records.push_back({tag, ByteString(image.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                           image.begin() + static_cast<std::ptrdiff_t>(at + 4 + length))});
        at += 4 + length;
    }
    return records;
}

}  // namespace kvrtc::test
