#include "formats/rtf/rtf_writer.h"

#include <array>
#include <charconv>

#include <kvrtc/rtf_values.h>

namespace kvrtc::rtf {

namespace {

constexpr std::string_view LineBreak = "\r\n";
constexpr char HexDigits[] = "0123456789abcdef";

struct StyleWord {
    int32_t bit;
    std::string_view word;
};
// The order in which a format's style words are written.
constexpr StyleWord StyleWords[] = {
    {RTF_BOLD, "b"},    {RTF_ITALIC, "i"}, {RTF_STRIKE, "strike"}, {RTF_SMALLCAPS, "scaps"},
    {RTF_CAPS, "caps"}, {RTF_HIDDEN, "v"}, {RTF_UNDERLINE, "ul"},
};

constexpr std::string_view FamilyWords[] = {"fswiss", "fmodern", "froman", "fscript",
                                            "fdecor", "ftech",   "fnil"};
constexpr std::string_view AlignmentWords[] = {"ql", "qr", "qc", "qj"};

struct Replacement {
    unsigned char byte;
    std::string_view text;
};
constexpr Replacement Replacements[] = {
    {0xE4, "\\'e4"}, {0xF6, "\\'f6"}, {0xFC, "\\'fc"}, {0xC4, "\\'c4"}, {0xD6, "\\'d6"},
    {0xDC, "\\'dc"}, {0xDF, "\\'df"}, {'\\', "\\\\"},  {'{', "\\{"},    {'}', "\\}"},
};

// The bytes that do not stand for themselves: line ends and the replacements.
constexpr std::array<bool, 256> SpecialBytes = [] {
    std::array<bool, 256> special{};
    special['\r'] = special['\n'] = true;
    for (const Replacement& r : Replacements) special[r.byte] = true;
    return special;
}();

bool IsSpecial(char c) { return SpecialBytes[static_cast<unsigned char>(c)]; }

// Where the stretch of plain bytes that starts at `from` ends.
size_t PlainStretchEnd(std::string_view text, size_t from) {
    while (from < text.size() && !IsSpecial(text[from])) ++from;
    return from;
}

std::string_view ReplacementOf(unsigned char byte) {
    for (const Replacement& r : Replacements)
        if (r.byte == byte) return r.text;
    return {};
}

// Writes the style words of `flags`; answers whether any was written.
bool WriteStyleWords(std::string& out, int32_t flags) {
    bool any = false;
    for (const StyleWord& style : StyleWords) {
        if (!(flags & style.bit)) continue;
        WriteWord(out, style.word);
        any = true;
    }
    return any;
}

// Writes "\word<n>" when n is not negative; answers whether it did.
bool WriteIfPresent(std::string& out, std::string_view word, int32_t n) {
    if (n < 0) return false;
    WriteWordNumber(out, word, n);
    return true;
}

// Writes the format words of a run; answers whether any was written, and so whether a
// space must part them from text.
bool WriteFormat(std::string& out, Sink sink, const RunFormat& format) {
    bool any = WriteStyleWords(out, format.flags);
    any |= WriteIfPresent(out, "f", format.font);
    any |= WriteIfPresent(out, "fs", format.size);
    any |= WriteIfPresent(out, "cf", format.colour);
    if (sink == Sink::File) {
        const bool neither = format.up == 0 && format.down == 0;
        if (format.up >= 1 || neither) any |= WriteIfPresent(out, "up", format.up);
        if (format.down >= 1 || neither) any |= WriteIfPresent(out, "dn", format.down);
    } else {
        any |= WriteIfPresent(out, "up", format.up);
        any |= WriteIfPresent(out, "dn", format.down);
    }
    return any;
}

// The structural characters of a name; the rest of it is written as it is.
void WriteNameEscaped(std::string& out, std::string_view name) {
    for (char c : name) {
        if (c == '\\' || c == '{' || c == '}') out.push_back('\\');
        out.push_back(c);
    }
}

}  // namespace

void WriteLineBreak(std::string& out, Sink sink) {
    if (sink == Sink::File) out.append(LineBreak);
}

void WriteWord(std::string& out, std::string_view word) {
    out.push_back('\\');
    out.append(word);
}

void WriteNumber(std::string& out, int32_t n) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, result.ptr);
}

void WriteWordNumber(std::string& out, std::string_view word, int32_t n) {
    WriteWord(out, word);
    WriteNumber(out, n);
}

void WriteEscaped(std::string& out, std::string_view text) {
    // Most bytes stand as they are: they go out a stretch at a time.
    for (size_t i = 0; i < text.size();) {
        const size_t special = PlainStretchEnd(text, i);
        out.append(text.substr(i, special - i));
        if (special == text.size()) break;
        i = special + 1;
        const auto byte = static_cast<unsigned char>(text[special]);
        if (byte == '\r') {
            out.append("\\par ");
            if (i < text.size() && text[i] == '\n') ++i;
        } else if (byte == '\n') {
            out.append("\\line ");
        } else {
            out.append(ReplacementOf(byte));
        }
    }
}

void WriteRun(std::string& out, Sink sink, const TextRun& run) {
    const bool words = WriteFormat(out, sink, run.format);
    if (run.text.empty()) return;
    if (words) out.push_back(' ');
    WriteEscaped(out, run.text);
}

bool WriteRunPiece(std::string& out, Sink sink, RunPiece piece, const TextRun* run) {
    switch (piece) {
        case RunPiece::Group:
            if (!run) return false;
            out.push_back('{');
            WriteRun(out, sink, *run);
            out.push_back('}');
            return true;
        case RunPiece::Tab:
            if (!run) {
                WriteWord(out, "tab");
                return true;
            }
            out.push_back('{');
            WriteRun(out, sink, *run);
            out.append("\\tab}");
            return true;
        case RunPiece::Par:
            out.push_back('{');
            if (run) WriteRun(out, sink, *run);
            WriteLineBreak(out, sink);
            out.append("\\par}");
            return true;
        case RunPiece::Line:
            out.push_back('{');
            if (run) WriteRun(out, sink, *run);
            out.append("\\line}");
            return true;
        case RunPiece::Cell:
            if (!run) return false;
            WriteRun(out, sink, *run);
            WriteWord(out, "cell");
            return true;
    }
    return false;
}

void WriteDestinationRun(std::string& out, Sink sink, std::string_view destination, const TextRun& run) {
    out.push_back('{');
    out.append(destination);
    WriteRunPiece(out, sink, RunPiece::Group, &run);
    out.push_back('}');
}

bool WriteFontEntry(std::string& out, const FontEntry& font) {
    if (font.family < RTF_FAMILY_SWISS || font.family > RTF_FAMILY_NIL) return false;
    out.push_back('{');
    WriteWordNumber(out, "f", font.number);
    WriteWord(out, FamilyWords[font.family - RTF_FAMILY_SWISS]);
    out.push_back(' ');
    WriteNameEscaped(out, font.name);
    out.append(";}");
    return true;
}

void WriteColorEntry(std::string& out, Sink sink, const ColorEntry& colour, int32_t& nextIndex) {
    for (; nextIndex < colour.index; ++nextIndex) out.push_back(';');
    WriteWordNumber(out, "red", colour.red);
    WriteWordNumber(out, "green", colour.green);
    WriteWordNumber(out, "blue", colour.blue);
    if (sink == Sink::File) {
        out.push_back(';');
        nextIndex = colour.index + 1;
    } else {
        nextIndex = colour.index;
    }
}

void WriteStyleEntry(std::string& out, const StyleEntry& style) {
    out.push_back('{');
    bool words = WriteIfPresent(out, "s", style.number);
    words |= WriteStyleWords(out, style.flags);
    if (style.alignment >= RTF_ALIGN_LEFT && style.alignment <= RTF_ALIGN_JUSTIFY) {
        WriteWord(out, AlignmentWords[style.alignment - RTF_ALIGN_LEFT]);
        words = true;
    }
    words |= WriteIfPresent(out, "f", style.font);
    words |= WriteIfPresent(out, "fs", style.size);
    words |= WriteIfPresent(out, "sbasedon", style.basedOn);
    words |= WriteIfPresent(out, "snext", style.next);
    words |= WriteIfPresent(out, "li", style.leftIndent);
    words |= WriteIfPresent(out, "ri", style.rightIndent);
    if (words) out.push_back(' ');
    WriteNameEscaped(out, style.name);
    out.push_back('}');
}

void WriteInfoText(std::string& out, std::string_view word, std::string_view text) {
    out.push_back('{');
    WriteWord(out, word);
    out.push_back(' ');
    WriteEscaped(out, text);
    out.push_back('}');
}

void WriteDate(std::string& out, std::string_view word, const Date& date) {
    out.push_back('{');
    WriteWord(out, word);
    WriteIfPresent(out, "yr", date.year);
    WriteIfPresent(out, "mo", date.month);
    WriteIfPresent(out, "dy", date.day);
    WriteIfPresent(out, "hr", date.hour);
    WriteIfPresent(out, "min", date.minute);
    WriteIfPresent(out, "sec", date.second);
    out.push_back('}');
}

void WriteMetafilePicture(std::string& out, const PictureSize& size, std::span<const uint8_t> bits) {
    out.append("{\\pict\\wmetafile8");
    WriteWordNumber(out, "picw", size.width);
    WriteWordNumber(out, "pich", size.height);
    WriteWordNumber(out, "picwgoal", size.goalWidth);
    WriteWordNumber(out, "pichgoal", size.goalHeight);
    out.push_back(' ');
    if (size.scaleX != 0) {
        WriteWordNumber(out, "picscalex", size.scaleX);
        out.push_back(' ');
    }
    if (size.scaleY != 0) {
        WriteWordNumber(out, "picscaley", size.scaleY);
        out.push_back(' ');
    }
    out.reserve(out.size() + 2 * bits.size() + 1);
    for (uint8_t byte : bits) {
        out.push_back(HexDigits[byte >> 4]);
        out.push_back(HexDigits[byte & 0x0F]);
    }
    out.push_back('}');
}

}  // namespace kvrtc::rtf
