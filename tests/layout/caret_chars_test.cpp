#include <doctest/doctest.h>

#include "layout/caret_chars.h"
#include "support/doc_fixture.h"

using namespace kvrtc;
using kvrtc::test::DocFixture;

TEST_CASE("the characters around the caret read line ends as their characters") {
    DocFixture doc;
    doc.AppendLine("ab");                                // paragraph end
    doc.AppendLine("cd", {}, 0x0004 | 0x0010 | 0x0008);  // hard line break
    doc.AppendLine("ef", {}, 0x0004 | 0x0008);           // wrapped at a word
    doc.AppendLine("", {}, kvrtc::test::ParagraphEnd);   // empty paragraph
    struct Case {
        uint32_t line;
        uint16_t column;
        uint8_t before, at;
    };
    for (const Case c : {Case{0, 0, 0, 'a'}, Case{0, 1, 'a', 'b'}, Case{0, 2, 'b', 13}, Case{0, 3, 13, 0},
                         Case{0, 4, 0, 0}, Case{1, 2, 'd', 10}, Case{1, 3, 10, 0}, Case{2, 2, 'f', 0},
                         Case{2, 3, 0, 0}, Case{3, 0, 0, 13}, Case{3, 1, 13, 0}, Case{3, 2, 0, 0}}) {
        CAPTURE(c.line);
        CAPTURE(c.column);
        doc.PlaceCaret(c.line, c.column);
        const uint16_t chars = CaretGetChars(doc.e);
        CHECK((chars & 0xFF) == c.before);
        CHECK((chars >> 8) == c.at);
    }
}
