// Documents for the file tests: lines, runs, pictures and fields built straight into the
// store of an engine window, the way a loaded document holds them, and native images
// taken out of and put into a window through its messages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "state/engine.h"
#include "kvrtc/tab_records.h"
#include "support/doc_fixture.h"
#include "support/linked_engine.h"

namespace kvrtc::test {

using ByteString = std::vector<uint8_t>;

// A packed 24-bit DIB of the given size, its pixels a pattern.
ByteString SmallDib(int width, int height);
// A metafile that draws one rectangle; the caller owns it.
HMETAFILE SmallMetafile();

// Appends a line before the document's last line. Picture runs get a record holding
// `dib` (a copy) or `metafile` (taken over) through the document's lists; field runs a
// record with `fieldName` as own text, shown as the field's data.
struct LineSpec {
    std::string text;
    std::vector<RunSpec> runs;
    uint16_t flags = ParagraphEnd;
    std::vector<TabEntry> tabs;
};
LineRef AddLine(Engine& e, const LineSpec& spec, const ByteString& dib = {}, HMETAFILE metafile = nullptr,
                std::string_view fieldName = "NAME");

// The document as text and runs, line by line, the last line included.
struct LineImage {
    std::string text;
    std::vector<RunSpec> runs;
    uint16_t flags = 0;
    bool operator==(const LineImage&) const = default;
};
std::ostream& operator<<(std::ostream& out, const LineImage& line);
std::vector<LineImage> DocumentImage(Engine& e);

// VXM_SAVENATIVEMEM's image, copied out.
ByteString SaveImage(LinkedEngine& engine);
// A movable block holding the bytes; the caller frees it.
HGLOBAL GlobalCopy(const ByteString& bytes);
LRESULT LoadImage(LinkedEngine& engine, const ByteString& bytes, UINT message);

// Little-endian record building for hand-made fixtures.
class Fixture {
public:
    Fixture& Record(uint16_t tag, const ByteString& payload);
    ByteString Bytes() const { return bytes_; }

private:
    ByteString bytes_;
};
ByteString U16s(std::initializer_list<uint16_t> values);
ByteString U32s(std::initializer_list<uint32_t> values);
ByteString Concat(std::initializer_list<ByteString> parts);
ByteString Chars(std::string_view text);

// The records of a native image as (tag, payload), for comparing images.
struct FramedRecord {
    uint16_t tag;
    ByteString payload;
    bool operator==(const FramedRecord&) const = default;
};
std::ostream& operator<<(std::ostream& out, const FramedRecord& record);
std::vector<FramedRecord> Records(const ByteString& image);

}  // namespace kvrtc::test
