// The print formatter's look-ahead from a heading: why it stops, where, and where the
// next page must begin.
#include <doctest/doctest.h>

#include <string>

#include "layout/line_height.h"
#include "layout/page_pass.h"
#include "store/line_access.h"
#include "support/outline_doc.h"

using namespace kvrtc;
using namespace kvrtc::test;

TEST_CASE("the look-ahead from a heading tells why the page ends and where the next begins") {
    struct Case {
        const char* name;
        const char* words;  // as OutlineDoc reads them
        int usedLines;      // on the page above the heading; the page holds four
        PagePassEnd end;
        uint32_t stop;      // the document's last line, after the words, holds the end mark
        int64_t nextStart;  // -1: none
    };
    const Case cases[] = {
        {"the document ends within the page", "h1 p p", 0, PagePassEnd::GroupEnd, 3, -1},
        {"a heading of the group's level", "h1 p h1 p", 0, PagePassEnd::GroupEnd, 2, -1},
        {"a line that ends the outline", "h1 p k p", 0, PagePassEnd::GroupEnd, 2, -1},
        {"the page fills below lines already on it", "h1 p p p p p", 1, PagePassEnd::PageFull, 3, 0},
        {"the page that the heading begins fills", "h1 p p p p p", 0, PagePassEnd::PageFull, 4, -1},
        {"a hard page break", "h1 p| p", 0, PagePassEnd::HardBreak, 1, 2},
        {"the host wants a new page before a deeper heading", "h1 p h2! p", 0, PagePassEnd::HostBreak, 2, 2},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        OutlineDoc doc(c.words);
        Engine& e = doc.view.E();
        const auto lineHeight =
            static_cast<int32_t>(LayoutLineHeight(e, *LockLine(e, doc.view.LineAt(0))).height);
        REQUIRE(lineHeight > 0);
        PagePass pass;
        pass.start = doc.view.LineAt(0);
        pass.used = c.usedLines * lineHeight;
        pass.bodyHeight = 4 * lineHeight;
        CHECK(LayoutPagePass(e, 1, pass) == c.end);
        CHECK(pass.stopNumber == c.stop);
        CHECK((pass.nextStart ? int64_t{pass.nextStartNumber} : -1) == c.nextStart);
        if (pass.nextStart) CHECK(doc.NumberOf(*pass.nextStart) == c.nextStart);
    }
}
