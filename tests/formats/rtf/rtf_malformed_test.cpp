// Input that is cut short, unbalanced, deeply nested or random is read to its end without
// a crash, a hang or memory beyond its size.
#include <doctest/doctest.h>

#include <random>
#include <string>

#include "formats/rtf/rtf_reader.h"
#include "support/rtf_events.h"
#include "support/rtf_fixtures.h"

using namespace kvrtc::rtf;
using kvrtc::test::ReadPure;
using kvrtc::test::ReadRtfFixture;

TEST_CASE("every prefix of a document reads as cut short, and only the whole as complete") {
    for (const char* name : {"document.rtf", "pictures.rtf"}) {
        CAPTURE(name);
        const std::string rtf = ReadRtfFixture(name);
        REQUIRE(!rtf.empty());
        const size_t closing = rtf.rfind('}');
        for (size_t length = 0; length <= rtf.size(); ++length) {
            const auto read = ReadPure(std::string_view(rtf).substr(0, length));
            if (length < 5)
                CHECK(read.result == ReadResult::NotRtf);
            else if (length <= closing)
                CHECK(read.result == ReadResult::Truncated);
            else
                CHECK(read.result == ReadResult::Complete);
        }
    }
}

TEST_CASE("a file cut short keeps the text it has") {
    const auto read = ReadPure(ReadRtfFixture("truncated.rtf"), ReadOptions{FileInitialSize});
    CHECK(read.result == ReadResult::Truncated);
    CHECK(read.log.text == "Text that stops in a group");
    CHECK(read.log.Has("TEXT \"in a group\" st=2 f=0 fs=20"));
}

TEST_CASE("unbalanced braces: the outer group's brace ends the read, open groups end with the input") {
    const auto closed = ReadPure("{\\rtf1 a}}}} b {\\par");
    CHECK(closed.result == ReadResult::Complete);
    CHECK(closed.log.stream == "a");

    const auto open = ReadPure("{\\rtf1 {{{{{\\fonttbl{\\f0 A;} x");
    CHECK(open.result == ReadResult::Truncated);
    CHECK(open.log.Only("FONTENTRY").size() == 1);
    CHECK(open.log.Only("FONTTBLEND").empty());
    CHECK(open.log.text.empty());
}

TEST_CASE("100,000 groups opened and never closed, or closed, need no recursion") {
    const int depth = 100000;
    std::string open = "{\\rtf1 ";
    for (int i = 0; i < depth; ++i) open += "{\\*\\x ";
    const auto openRead = ReadPure(open);
    CHECK(openRead.result == ReadResult::Truncated);
    CHECK(openRead.log.Only("IGNORABLEBEGIN").size() == 1);

    std::string balanced = "{\\rtf1 ";
    balanced.append(depth, '{');
    balanced += "\\b deep";
    balanced.append(depth, '}');
    balanced += " top}";
    const auto read = ReadPure(balanced);
    CHECK(read.result == ReadResult::Complete);
    CHECK(read.log.lines == std::vector<std::string>{R"(TEXT "deep" st=2)", R"(TEXT " top")"});
}

TEST_CASE("numbers beyond 32 bits, huge binary counts and empty words are taken in their stride") {
    const auto read =
        ReadPure("{\\rtf1 \\fs99999999999999999999 a\\paperw-99999999999 \\bin99999999999999 rest");
    CHECK(read.result == ReadResult::Truncated);
    CHECK(read.log.Has("TEXT \"a\" fs=2147483647"));
    CHECK(read.log.Has("PAPERW -2147483648"));
    CHECK(read.log.text == "a");
}

TEST_CASE("random bytes from a fixed seed never crash or hang the reader") {
    std::mt19937 random{20240607};
    // Mostly the characters that steer the reader, so that the input reaches deep states.
    const std::string steering = "{}\\\\\\;'*-0123456789 abfinprstuvwxl\r\n\t";
    const char* prefixes[] = {"{\\rtf1 ",
                              "{\\rtf1 {\\pict\\wmetafile8 ",
                              "{\\rtf1 {\\fonttbl ",
                              "{\\rtf1 {\\colortbl ",
                              "{\\rtf1 {\\stylesheet{",
                              "{\\rtf1 {\\info{\\title ",
                              "{\\rtf1 {\\field{\\*\\fldinst "};
    int complete = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string input = prefixes[round % std::size(prefixes)];
        const int length = static_cast<int>(random() % 600);
        const bool raw = round % 5 == 0;
        for (int i = 0; i < length; ++i) {
            const auto r = random();
            input += raw ? static_cast<char>(r & 0xFF) : steering[r % steering.size()];
        }
        const auto read = ReadPure(input, ReadOptions{FileInitialSize, input.size()});
        CHECK(read.result != ReadResult::OutOfMemory);
        if (read.result == ReadResult::Complete) ++complete;
    }
    // Some inputs close their outer group; reading then ends at that brace.
    CHECK(complete > 0);
}
