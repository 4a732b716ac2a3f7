// The pieces of RTF that the converter writes, each appended to a string. The two
// outputs differ a little: line breaks go to files only, a run's raise and lowering are
// written by different rules, and colour-table entries are ended by ";" in files and
// separated by it in memory.
//
// Pure code: nothing here calls the platform.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/rtf/rtf_reader_events.h"

namespace kvrtc::rtf {

enum class Sink : uint8_t { File, Memory };

inline constexpr std::string_view DocumentStart = "{\\rtf1\\ansi";

// How a run stands among its neighbours.
enum class RunPiece : uint8_t {
    Group,  // "{" run "}"
    Tab,    // "{" run "\tab}"; without a run "\tab"
    Par,    // "{" run, a line break, "\par}"; without a run "{", a line break, "\par}"
    Line,   // "{" run "\line}"; without a run "{\line}"
    Cell,   // run "\cell", no group
};

void WriteLineBreak(std::string& out, Sink sink);
void WriteWord(std::string& out, std::string_view word);
void WriteNumber(std::string& out, int32_t n);
void WriteWordNumber(std::string& out, std::string_view word, int32_t n);

// Text with the few replacements that files of ours have always had: backslash and
// braces escaped, seven German letters as "\'hh", CR as "\par " (CR LF counts once), LF
// as "\line ". Every other byte is written as it is.
void WriteEscaped(std::string& out, std::string_view text);

// The format words of a run, then a space and its text when it has text.
void WriteRun(std::string& out, Sink sink, const TextRun& run);
// Answers false, writing nothing, when the piece needs a run and there is none.
bool WriteRunPiece(std::string& out, Sink sink, RunPiece piece, const TextRun* run);
// "{" + destination + the run in its own group + "}", as for "\headerl" or "\*\fldinst".
void WriteDestinationRun(std::string& out, Sink sink, std::string_view destination, const TextRun& run);

// Answers false, writing nothing, for a family outside RTF_FAMILY_SWISS to RTF_FAMILY_NIL.
bool WriteFontEntry(std::string& out, const FontEntry& font);
// `nextIndex` is the index the table expects next; skipped indices get empty entries.
void WriteColorEntry(std::string& out, Sink sink, const ColorEntry& colour, int32_t& nextIndex);
void WriteStyleEntry(std::string& out, const StyleEntry& style);
void WriteInfoText(std::string& out, std::string_view word, std::string_view text);
void WriteDate(std::string& out, std::string_view word, const Date& date);

struct PictureSize {
    int32_t width = 0, height = 0;
    int32_t goalWidth = 0, goalHeight = 0;
    int32_t scaleX = 0, scaleY = 0;  // percent; 0 is not written
};
// A metafile picture: its header words, then every byte as two lower-case hex digits.
void WriteMetafilePicture(std::string& out, const PictureSize& size, std::span<const uint8_t> bits);

}  // namespace kvrtc::rtf
