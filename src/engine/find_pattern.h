// A search pattern compiled once and matched against the text of one line at a time.
//
// Patterns are literal bytes with two wildcards: `?` stands for any one byte and one `*`
// for a stretch of a word. Doubling either (`??`, `**`) gives the literal character.
// A `*` at the start widens a match leftward over the letters and digits before it, one
// at the end widens it rightward, and one inside stands for 1 to 10 bytes between the
// two parts. Lines are scanned with bad-character skip tables (Horspool), so that long
// lines are searched in less than one comparison per byte.
//
//     FindPattern pattern;
//     if (pattern.Compile("walk*", FindCase::Ignore) != FindCompile::Ok) ...
//     if (auto match = pattern.Search(line, 0, line.size(), {})) ...
//
// Letters fold and words end by the ANSI code page's character classes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kvrtc {

enum class FindCase : uint8_t { Exact, Ignore };

enum class FindCompile : uint8_t {
    Ok,
    Invalid,  // empty, wildcards alone, two single `*`, or more codes than the pattern holds
};

struct FindMatch {
    size_t start = 0;
    size_t length = 0;
    bool operator==(const FindMatch&) const = default;
};

struct FindOptions {
    bool backward = false;
    bool wholeWord = false;
    // Forward only: a match whose start, widened, lies before this is passed over, so
    // that find-next never finds again the word that a leading `*` widened to.
    size_t earliestStart = 0;
};

class FindPattern {
public:
    // The most codes a compiled pattern holds.
    static constexpr size_t MaxCodes = 128;
    // The lengths a `*` between two parts stands for.
    static constexpr size_t MinStretch = 1;
    static constexpr size_t MaxStretch = 10;

    FindCompile Compile(std::string_view pattern, FindCase caseRule);
    bool Compiled() const { return count_ != 0; }

    // The first match (forward) or last match (backward) whose core lies within
    // line[from, to); widening and word tests may look at the rest of the line.
    std::optional<FindMatch> Search(std::span<const uint8_t> line, size_t from, size_t to,
                                    const FindOptions& options) const;

private:
    // A code is a literal byte, a folded letter, or the one-byte wildcard; an inner `*`
    // is no code but the boundary between the two parts.
    static constexpr uint16_t Any = 0x101;
    static constexpr uint16_t Folded = 0x200;  // OR the letter in lower case

    bool CodeMatches(uint16_t code, uint8_t byte) const;
    bool PartMatches(size_t first, size_t count, std::span<const uint8_t> line, size_t at) const;
    void BuildSkipTables();
    // The whole match around a core whose first part stands at `at`, or none.
    std::optional<FindMatch> MatchAt(std::span<const uint8_t> line, size_t at, size_t to,
                                     const FindOptions& options) const;

    std::array<uint16_t, MaxCodes> codes_{};
    size_t count_ = 0;
    size_t headCount_ = 0;  // codes before the inner `*`, or all of them
    bool innerStar_ = false;
    bool leadingStar_ = false;
    bool trailingStar_ = false;
    // Shifts for the head part: forward aligned on its last code, backward on its first.
    std::array<uint8_t, 256> skipForward_{};
    std::array<uint8_t, 256> skipBackward_{};
};

// Whether the byte is a letter or digit of the ANSI code page.
bool IsWordByte(uint8_t byte);

}  // namespace kvrtc
