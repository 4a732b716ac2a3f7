// What an RTF read reports, written down as lines, so that tests compare reads by text.
// The reader's own events and the converter window's notifications are described alike:
//
//     TEXT "bold" st=2 f=0 fs=24         a run: its text, then the format fields that are set
//     PAR                                an event without a value
//     PAPERW 12240                       an event with a number
//     FONTENTRY 0 3 "Times New Roman;"   number, family, name
//
// A stream is the same read in short: the text of the runs, and other events as <NAME>;
// progress is left out of both unless asked for.
#pragma once

#include <windows.h>

#include <kvrtc/rtf_converter.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/rtf/rtf_reader.h"

namespace kvrtc::test {

// The protocol's name of a notification code or reader event, as "TEXT" for IXN_TEXT.
std::string NameOfCode(WORD code);
std::string NameOfEvent(rtf::Event event);
WORD CodeOfEvent(rtf::Event event);

std::string DescribeRun(const std::string& name, const rtf::RunFormat& format, std::string_view text);
std::string DescribeFont(int32_t number, int32_t family, std::string_view name);
std::string DescribeColor(int32_t index, COLORREF colour);
std::string DescribeInfo(const std::string& name, std::string_view text);
std::string DescribeDate(const std::string& name, const rtf::Date& date);
std::string DescribeStyle(const rtf::StyleEntry& style);
// Pictures: their sizes and a checksum of their data.
std::string DescribePicture(const std::string& name, const RtfPictureRecord& picture, size_t bitsSize,
                            uint32_t bitsSum);

uint32_t Checksum(std::span<const uint8_t> bytes);
std::string Joined(const std::vector<std::string>& lines);

// Lines and stream of one read, as both recorders keep them.
struct ReadLog {
    std::vector<std::string> lines;
    std::string stream;
    std::string text;  // the text of the runs alone

    void Add(std::string line) { lines.push_back(std::move(line)); }
    void AddEvent(const std::string& name) { stream += "<" + name + ">"; }
    // The lines whose name is one of `names` (space-separated).
    std::vector<std::string> Only(std::string_view names) const;
    bool Has(std::string_view line) const;
};

// Records the reader's events directly, without a window.
class ReaderLog : public rtf::ReaderEvents, public ReadLog {
public:
    void Signal(rtf::Event event) override;
    void Number(rtf::Event event, int32_t value) override;
    void Run(rtf::Event event, const rtf::TextRun& run) override;
    void Font(const rtf::FontEntry& font) override;
    void Color(const rtf::ColorEntry& colour) override;
    void Info(rtf::Event event, std::string_view text) override;
    void DateTime(rtf::Event event, const rtf::Date& date) override;
    void Style(const rtf::StyleEntry& style) override;
    void Image(rtf::Event event, const rtf::Picture& picture) override;

    bool keepProgress = false;  // progress events are left out unless asked for
};

// Reads `rtf` from memory with the reader alone.
struct PureRead {
    rtf::ReadResult result{};
    ReaderLog log;
};
PureRead ReadPure(std::string_view rtf, const rtf::ReadOptions& options = {});

}  // namespace kvrtc::test
