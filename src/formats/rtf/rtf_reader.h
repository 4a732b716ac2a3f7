// Reads RTF and reports what it holds: text with its character format, paragraph and page
// settings, the font and colour tables, stylesheet entries, document information, fields,
// headers and footers, and pictures. It builds no document; the listener decides what
// each event means.
//
// Every group is one entry on a heap stack, so nesting costs memory and never recursion.
// Text and words in the font table, colour table, stylesheet and information group never
// reach the body; a "\*" group is passed over to its own closing brace unless it is a
// field instruction.
//
// Pure code over bytes: nothing here calls the platform.
#pragma once

#include <cstdint>
#include <string_view>

#include "formats/rtf/rtf_reader_events.h"
#include "formats/rtf/rtf_tokenizer.h"

namespace kvrtc::rtf {

enum class ReadResult : uint8_t {
    NotRtf,       // empty, or not beginning with "{\rtf"; nothing was reported
    Truncated,    // the input ended before the outer group's closing brace
    Complete,     // the outer group's closing brace was read
    OutOfMemory,  // reading stopped part-way
    Stopped,      // the listener asked to stop
};

struct ReadOptions {
    int32_t initialSize = 0;     // the run's size at the start, in half points
    uint64_t progressTotal = 0;  // input size for progress events; 0 reports none
};

// Run size at the start of a file read; a read from memory starts at 0, the parent's default.
inline constexpr int32_t FileInitialSize = 24;

ReadResult ReadRtf(ByteSource& source, ReaderEvents& events, const ReadOptions& options = {});

// Whether a text begins as RTF does, with "{" and "\rtf"; what follows is not looked at.
bool BeginsAsRtf(std::string_view text);

}  // namespace kvrtc::rtf
