// The find matcher: compiling patterns with wildcards, and matching them in one line,
// checked against a plain scan that tries every start and every stretch.
#include <doctest/doctest.h>

#include <windows.h>

#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "engine/find_pattern.h"

using namespace kvrtc;

namespace {

// Compiles patterns and searches byte strings, comparing either the matched text or its start and
// length. Most cases go through helpers that insist on a successful compile and search the whole
// text; cases about bad patterns or partial ranges use FindPattern directly. The last test sets
// the matcher against a simple model that tries each start in turn, on random patterns and texts.
std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::optional<FindMatch> Find(std::string_view pattern, std::string_view text, FindOptions options = {},
                              FindCase caseRule = FindCase::Exact) {
    FindPattern compiled;
    REQUIRE(compiled.Compile(pattern, caseRule) == FindCompile::Ok);
    return compiled.Search(Bytes(text), 0, text.size(), options);
}

std::string Found(std::string_view pattern, std::string_view text, FindOptions options = {},
                  FindCase caseRule = FindCase::Exact) {
    // The match is cut out of the searched text, so a case-insensitive hit shows the text's own
    // letters and not the pattern's.
    const auto match = Find(pattern, text, options, caseRule);
    return match ? std::string(text.substr(match->start, match->length)) : "<none>";
}

// A pattern made only of literals and `?`, and an inner `*`, as a plain scan sees it.
struct Plain {
    std::string head, tail;  // `?` in either stands for any byte
    bool star = false;
};

bool PlainPart(const std::string& part, std::string_view text, size_t at) {
    // Makes a `?` need a real byte: "ab?" at position 1 of "xab" would end at 4, past the size of
    // 3, and fails.
    if (at + part.size() > text.size()) return false;
    for (size_t i = 0; i < part.size(); ++i)
        if (part[i] != '?' && part[i] != text[at + i]) return false;
    return true;
}

std::optional<FindMatch> PlainScan(const Plain& p, std::string_view text, bool backward) {
    // Going forward, the first start that matches is returned at once. Going backward, each later
    // match replaces this one, so the last start wins.
    std::optional<FindMatch> best;
    for (size_t start = 0; start < text.size(); ++start) {
        if (!PlainPart(p.head, text, start)) continue;
        std::optional<FindMatch> here;
        if (!p.star) {
            here = FindMatch{start, p.head.size()};
        } else {
            // Tries short stretches first and stops at the first fit. For "a*c" in "abcbc", a
            // stretch of 1 puts the tail at index 2, giving length 1 + 1 + 1 = 3.
            for (size_t stretch = 1; stretch <= 10 && !here; ++stretch)
                if (PlainPart(p.tail, text, start + p.head.size() + stretch))
                    here = FindMatch{start, p.head.size() + stretch + p.tail.size()};
        }
        if (!here) continue;
        if (!backward) return here;
        best = here;
    }
    return best;
}

}  // namespace

TEST_CASE("patterns that cannot be compiled") {
    FindPattern pattern;
    // Each of these is empty, made only of wildcards, or has two separate stars.
    for (const char* bad : {"", "*", "?", "*?", "?*", "a*b*c", "*a*"}) {
        CAPTURE(bad);
        CHECK(pattern.Compile(bad, FindCase::Exact) == FindCompile::Invalid);
        CHECK_FALSE(pattern.Compiled());
    }
    // The limit is inclusive: exactly MaxCodes literals compile, and one more is refused.
    CHECK(pattern.Compile(std::string(FindPattern::MaxCodes, 'x'), FindCase::Exact) == FindCompile::Ok);
    CHECK(pattern.Compile(std::string(FindPattern::MaxCodes + 1, 'x'), FindCase::Exact) ==
          FindCompile::Invalid);
}

TEST_CASE("doubled wildcards are literal characters, single ones stand for bytes") {
    CHECK(Found("a??b", "xa?b aXb") == "a?b");
    CHECK(Found("a**b", "aXb a*b") == "a*b");
    CHECK(Found("a?c", "abd abc") == "abc");
    // A leading or trailing `?` matches one byte that is there, and counts in the match.
    CHECK(Found("?bc", "abc") == "abc");
    // The first "ab" is at index 1, and the `?` takes the space behind it, so the later "abc" is
    // not reached.
    CHECK(Found("ab?", "xab abc") == "ab ");
    CHECK(Found("ab?", "xab") == "<none>");
}

TEST_CASE("an inner star stands for one to ten bytes") {
    CHECK(Found("ab*cd", "abXYcd") == "abXYcd");
    CHECK(Found("ab*cd", "abcd") == "<none>");
    // Eleven bytes lie between "ab" and "cd", one too many; the next case has ten and matches.
    CHECK(Found("ab*cd", "ab0123456789Xcd") == "<none>");
    CHECK(Found("ab*cd", "ab0123456789cd") == "ab0123456789cd");
    // The shortest stretch wins.
    CHECK(Found("a*c", "abcbc") == "abc");
    // A `?` just before the star once gave shift 0 and looped.
    CHECK(Found("a?*b", "xxaz1b") == "az1b");
    CHECK(Found("a?*", "xxazzz yy") == "azzz");
}

TEST_CASE("stars at the ends widen the match over the word") {
    CHECK(Found("*ing", "walking home") == "walking");
    CHECK(Found("walk*", "sidewalking") == "walking");
    // A continued search must not find the word that widened leftward before its start.
    FindOptions after;
    // The first "ing" widens left to index 0, which is before 1, so that match is refused and the
    // next one, at index 8, is taken.
    after.earliestStart = 1;
    CHECK(Found("*ing", "walking talking", after) == "talking");
}

TEST_CASE("case is ignored only when asked") {
    CHECK(Found("HELLO", "say hello", {}, FindCase::Ignore) == "hello");
    CHECK(Found("HELLO", "say Hello", {}, FindCase::Ignore) == "Hello");
    CHECK(Found("HELLO", "say hello") == "<none>");
    CHECK(Found("hello", "HELLO hello") == "hello");
    CHECK(Found("h?LLo", "HeLLO", {}, FindCase::Ignore) == "HeLLO");
}

TEST_CASE("whole words") {
    FindOptions word;
    word.wholeWord = true;
    CHECK(Found("cat", "the cat.", word) == "cat");
    CHECK(Found("cat", "cat sat", word) == "cat");
    // One "cat" runs on into an "s" and the other follows an "n", so neither stands alone.
    CHECK(Found("cat", "cats concat", word) == "<none>");
    CHECK(Found("cat", "concat cat", word) == "cat");
    // The hyphen ends the word, so the match stops at the first "cd".
    CHECK(Found("ab*cd", "abxcd-cd abzzcd", word) == "abxcd");
    // The stretch stays inside the word, and the tail must end it.
    CHECK(Found("ab*cd", "ab cd abxcdcd", word) == "abxcdcd");
    CHECK(Found("*ing", "walkings walking", word) == "walking");
}

TEST_CASE("backward finds the last match, within the stretch only") {
    FindOptions back;
    back.backward = true;
    CHECK(Find("ab", "ab ab ab", back) == FindMatch{6, 2});
    FindPattern pattern;
    REQUIRE(pattern.Compile("ab", FindCase::Exact) == FindCompile::Ok);
    // The range ends at 7, and the "ab" at 6 would need bytes 6 and 7, so the one at 3 is the last
    // that fits.
    CHECK(pattern.Search(Bytes("ab ab ab"), 0, 7, back) == FindMatch{3, 2});
    CHECK(pattern.Search(Bytes("ab ab ab"), 1, 8, {}) == FindMatch{3, 2});
    CHECK(pattern.Search(Bytes("ab ab ab"), 7, 8, {}) == std::nullopt);
}

TEST_CASE("skip tables agree with a plain scan on random texts") {
    // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
    std::mt19937 random(20260101);
    const std::string alphabet = "ab?";
    // Without wild only "a" and "b" are drawn, so the text never holds a `?`. So few letters make
    // full and partial matches frequent.
    auto word = [&](size_t length, bool wild) {
        std::string s;
        for (size_t i = 0; i < length; ++i) s += alphabet[random() % (wild ? 3 : 2)];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        Plain plain;
        plain.head = word(1 + random() % 4, true);
        plain.star = random() % 3 == 0;
        if (plain.star) plain.tail = word(1 + random() % 3, true);
        std::string pattern = plain.head + (plain.star ? "*" + plain.tail : "");
        // Compile refuses patterns made only of wildcards, such as "?*?", and the REQUIRE below
        // would then fail.
        if (pattern.find_first_not_of("?*") == std::string::npos) continue;
        // A doubled `?` is a literal one; keep the wildcards single.
        if (pattern.find("??") != std::string::npos) continue;
        const std::string text = word(random() % 40, false);
        const bool backward = random() % 2 == 0;
        CAPTURE(pattern);
        CAPTURE(text);
        CAPTURE(backward);
        FindPattern compiled;
        REQUIRE(compiled.Compile(pattern, FindCase::Exact) == FindCompile::Ok);
        FindOptions options;
        options.backward = backward;
        // Both sides must find nothing, or agree on start and length alike.
        CHECK(compiled.Search(Bytes(text), 0, text.size(), options) == PlainScan(plain, text, backward));
    }
}
