// Printed field text wrapped within its width: what goes out where, read back from the
// text records of an enhanced metafile that the wrapper drew into.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "kvrtc/print_records.h"
#include "print/element_play.h"

using namespace kvrtc;

namespace {

// Draws wrapped text into an enhanced metafile and compares what was put out, piece by piece, with
// the expected strings and positions. Wrapped hands the wrapper a metafile device context, then
// CollectText walks the finished metafile and turns its text records into segments. The comparison
// covers order as well as content, because segments are collected in the order of the records.
struct Segment {
    std::string text;
    int x;
    int y;
    bool operator==(const Segment&) const = default;
};

int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) {
    auto& segments = *reinterpret_cast<std::vector<Segment>*>(out);
    const auto* bytes = reinterpret_cast<const char*>(record);
    // Text can be stored as a narrow or a wide record, so both kinds are read. offString counts
    // bytes from the start of the record, hence the base pointer in bytes.
    if (record->iType == EMR_EXTTEXTOUTA) {
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
        segments.push_back({std::string(bytes + text->emrtext.offString, text->emrtext.nChars),
                            static_cast<int>(text->emrtext.ptlReference.x),
                            static_cast<int>(text->emrtext.ptlReference.y)});
    } else if (record->iType == EMR_EXTTEXTOUTW) {
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        std::string narrow;
        const auto* wide = reinterpret_cast<const wchar_t*>(bytes + text->emrtext.offString);
        for (DWORD i = 0; i < text->emrtext.nChars; ++i) narrow.push_back(static_cast<char>(wide[i]));
        segments.push_back({narrow, static_cast<int>(text->emrtext.ptlReference.x),
                            static_cast<int>(text->emrtext.ptlReference.y)});
    }
    return 1;
}

// The segments the wrapper puts out for `text`, every byte 10 units wide.
std::vector<Segment> Wrapped(int32_t mode, int32_t width, const std::string& text) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    REQUIRE(dc);
    const std::vector<uint32_t> widths(text.size(), 10);
    PaintTextOutWrap(mode, width, dc, 100, 200, text.data(), text.size(), 30, widths.data());
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    std::vector<Segment> segments;
    EnumEnhMetaFile(nullptr, metafile, CollectText, &segments, nullptr);
    DeleteEnhMetaFile(metafile);
    return segments;
}

}  // namespace

TEST_CASE("printed field text breaks at CR and blanks, and leaves out line feeds wherever they stand") {
    struct Case {
        int32_t mode;
        const char* text;
        std::vector<Segment> expected;
    };
    // At 10 units a byte, width 50 holds five bytes, and each further line lies 30 lower. With
    // PE_WRAPRIGHT a line starts at 100 + 50 less its own width: "ab " takes 30 and starts at 120,
    // "cdef" takes 40 and starts at 110.
    const Case cases[] = {
        {PE_WRAPLEFT, "ab\ncd\r\nefgh ijkl", {{"abcd", 100, 200}, {"efgh ", 100, 230}, {"ijkl", 100, 260}}},
        {PE_WRAPLEFT, "\nabcdefg", {{"abcde", 100, 200}, {"fg", 100, 230}}},  // no blank: cut at the width
        {PE_WRAPRIGHT, "ab cd\nef", {{"ab ", 120, 200}, {"cdef", 110, 230}}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CHECK(Wrapped(c.mode, 50, c.text) == c.expected);
    }
}
