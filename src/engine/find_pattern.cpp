/*
 * Compiles a search pattern into 16-bit codes and finds it in the bytes of one line, forward or
 * backward. Compile splits the codes at an inner star into head and tail and builds the skip
 * tables for the head alone. Search slides the head along the line by those tables; wherever it
 * fits, MatchAt looks for the tail, widens the match and applies the word and start tests. A
 * refusal there sends Search on to the next place.
 */
#include "engine/find_pattern.h"

#include <windows.h>

#include <algorithm>

namespace kvrtc {

namespace {

using ByteTable = std::array<uint8_t, 256>;

// CharLowerA folds one character when its address has a zero high word.
uint8_t LowerOf(uint8_t byte) {
    // The result comes back in the pointer itself, so its low byte is the folded character.
    const auto folded = reinterpret_cast<uintptr_t>(CharLowerA(reinterpret_cast<LPSTR>(uintptr_t{byte})));
    return static_cast<uint8_t>(folded);
}

const ByteTable& LowerTable() {
    static const ByteTable table = [] {
        ByteTable t{};
        for (size_t b = 0; b < t.size(); ++b) t[b] = LowerOf(static_cast<uint8_t>(b));
        return t;
    }();
    return table;
}

}  // namespace

bool IsWordByte(uint8_t byte) { return byte != 0 && IsCharAlphaNumericA(static_cast<CHAR>(byte)); }

FindCompile FindPattern::Compile(std::string_view pattern, FindCase caseRule) {
    *this = FindPattern{};
    size_t stars = 0;
    bool literal = false;
    auto add = [this](uint16_t code) {
        if (count_ == MaxCodes) return false;
        codes_[count_++] = code;
        return true;
    };
    // Resetting leaves Compiled() false, so a refused pattern also discards the one compiled
    // before it.
    auto invalid = [this] {
        *this = FindPattern{};
        return FindCompile::Invalid;
    };
    for (size_t i = 0; i < pattern.size(); ++i) {
        const auto byte = static_cast<uint8_t>(pattern[i]);
        const bool wildcard = byte == '*' || byte == '?';
        // Pairs are taken from the left: in `***` the first two give a literal star and the third
        // is a trailing wildcard.
        if (wildcard && i + 1 < pattern.size() && pattern[i + 1] == pattern[i]) {
            ++i;  // a doubled wildcard is the character itself
        } else if (byte == '*') {
            if (++stars > 1) return invalid();
            if (i == 0) {
                leadingStar_ = true;
            } else if (i + 1 == pattern.size()) {
                trailingStar_ = true;
            } else {
                innerStar_ = true;
                headCount_ = count_;
            }
            continue;
        } else if (byte == '?') {
            if (!add(Any)) return invalid();
            continue;
        }
        literal = true;
        // The code holds the lower-case letter, so `W` becomes 0x277 when case is ignored. Bytes
        // that are not letters stay plain literals and are compared exactly.
        const bool fold = caseRule == FindCase::Ignore && IsCharAlphaA(static_cast<CHAR>(byte));
        if (!add(fold ? uint16_t(Folded | LowerTable()[byte]) : byte)) return invalid();
    }
    // Wildcards alone would match anything, or nothing sensible.
    if (!literal) return invalid();
    if (!innerStar_) headCount_ = count_;
    // Needs the final headCount_, since the shifts are measured from the ends of the head.
    BuildSkipTables();
    return FindCompile::Ok;
}

bool FindPattern::CodeMatches(uint16_t code, uint8_t byte) const {
    if (code == Any) return true;
    if (code & Folded) return LowerTable()[byte] == (code & 0xFF);
    return code == byte;
}

bool FindPattern::PartMatches(size_t first, size_t count, std::span<const uint8_t> line, size_t at) const {
    for (size_t i = 0; i < count; ++i)
        if (!CodeMatches(codes_[first + i], line[at + i])) return false;
    return true;
}

// Every shift is the distance to the nearest code that could stand over the byte, so it
// is at least 1 and never skips a match: a `?` caps the shifts at its own distance.
void FindPattern::BuildSkipTables() {
    // At most MaxCodes, 128, so each shift fits a byte.
    const size_t n = headCount_;
    skipForward_.fill(static_cast<uint8_t>(n));
    skipBackward_.fill(static_cast<uint8_t>(n));
    // The last code is left out, as it would give a shift of 0. For `walk` the shifts are w 3, a
    // 2, l 1 and 4 for other bytes; later codes overwrite earlier ones with the smaller distance.
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t b = 0; b < 256; ++b)
            if (CodeMatches(codes_[i], static_cast<uint8_t>(b)))
                skipForward_[b] = static_cast<uint8_t>(n - 1 - i);
    // The mirror image, leaving out the first code: for `walk` k gives 3, l 2, a 1 and other bytes
    // 4.
    for (size_t i = n; i-- > 1;)
        for (size_t b = 0; b < 256; ++b)
            if (CodeMatches(codes_[i], static_cast<uint8_t>(b))) skipBackward_[b] = static_cast<uint8_t>(i);
}

std::optional<FindMatch> FindPattern::MatchAt(std::span<const uint8_t> line, size_t at, size_t to,
                                              const FindOptions& options) const {
    size_t start = at;
    size_t end = at + headCount_;
    if (innerStar_) {
        const size_t tailCount = count_ - headCount_;
        bool found = false;
        // The shortest stretch that passes wins. For whole words a longer one is tried when the
        // match would end inside a word: `a*b` on `axbxb` refuses the b at 2, since x follows, and
        // takes the b at 4.
        for (size_t stretch = MinStretch; stretch <= MaxStretch && !found; ++stretch) {
            const size_t tailAt = end + stretch;
            if (tailAt + tailCount > to) break;
            if (!PartMatches(headCount_, tailCount, line, tailAt)) continue;
            // A whole word holds the stretch and the tail inside itself.
            if (options.wholeWord) {
                bool inWord = true;
                for (size_t i = end; i < tailAt + tailCount && inWord; ++i) inWord = IsWordByte(line[i]);
                if (!inWord) continue;
                const size_t after = tailAt + tailCount;
                if (after < line.size() && IsWordByte(line[after])) continue;
            }
            end = tailAt + tailCount;
            found = true;
        }
        if (!found) return std::nullopt;
    }
    // Widening comes before the word tests, which therefore judge the widened ends.
    if (leadingStar_)
        while (start > 0 && IsWordByte(line[start - 1])) --start;
    if (trailingStar_)
        while (end < line.size() && IsWordByte(line[end])) ++end;
    if (options.wholeWord) {
        if (start > 0 && IsWordByte(line[start - 1])) return std::nullopt;
        if (end < line.size() && IsWordByte(line[end])) return std::nullopt;
    }
    if (!options.backward && start < options.earliestStart) return std::nullopt;
    return FindMatch{start, end - start};
}

std::optional<FindMatch> FindPattern::Search(std::span<const uint8_t> line, size_t from, size_t to,
                                             const FindOptions& options) const {
    if (!Compiled()) return std::nullopt;
    to = std::min(to, line.size());
    const size_t core = count_ + (innerStar_ ? MinStretch : 0);
    // The first test must come first: the sizes are unsigned, and to - from would wrap if from
    // were larger.
    if (from >= to || to - from < core) return std::nullopt;
    // At least 1, because Compile demands a literal and an inner star has a code before it; at + n
    // - 1 is thus a valid index up to lastAt.
    const size_t n = headCount_;
    // The head part may stand where the whole core still fits behind it.
    const size_t lastAt = to - core;
    if (!options.backward) {
        for (size_t at = from; at <= lastAt; at += skipForward_[line[at + n - 1]]) {
            if (!PartMatches(0, n, line, at)) continue;
            if (auto match = MatchAt(line, at, to, options)) return match;
        }
    } else {
        for (size_t at = lastAt;;) {
            if (PartMatches(0, n, line, at))
                if (auto match = MatchAt(line, at, to, options)) return match;
            const size_t shift = skipBackward_[line[at]];
            // Tested before subtracting, so that at neither passes below from nor wraps under 0.
            if (at < from + shift) break;
            at -= shift;
        }
    }
    return std::nullopt;
}

}  // namespace kvrtc
