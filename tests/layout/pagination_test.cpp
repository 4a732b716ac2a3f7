/*
 * Paginates plain documents against a printer's metrics and checks which lines end up carrying the
 * soft page break flag. PagedDoc ties a printer to a document, adds lines to it, sets the body
 * height in pixels and runs the whole pagination at once. Expected breaks are worked out from the
 * measured line height, so they do not depend on exact font metrics. Page count, caret page and
 * the mark where pagination stopped are checked beside the breaks.
 */
#include <doctest/doctest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "base/device_context.h"
#include "base/flags.h"
#include "kvrtc/char_format.h"
#include "layout/line_height.h"
#include "layout/pagination.h"
#include "store/font_devices.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "support/doc_fixture.h"
#include "support/test_printers.h"

using namespace kvrtc;
using kvrtc::test::DocFixture;

namespace {

constexpr uint16_t PageBreakEnd = kvrtc::test::ParagraphEnd | 0x0020;  // LINE_PAGEBREAK

// Owns an information context, which can be measured against but not printed on. PrinterIC lends
// the handle out; it stays valid only as long as this object lives.
class DevicePrinter final : public PrinterContextSource {
public:
    explicit DevicePrinter(const char* device) : ic_(CreateICA("WINSPOOL", device, nullptr, nullptr)) {}
    HDC PrinterIC() override { return ic_.get(); }
    explicit operator bool() const { return static_cast<bool>(ic_); }

private:
    UniqueDC ic_;
};

// A document in 12-point text, measured against one of the test bed's printers.
struct PagedDoc {
    // The order matters: the font table has to exist before the printer can be attached to it, and
    // the printer has to be attached before the first font is requested.
    explicit PagedDoc(const char* device) : printer(device) {
        REQUIRE(printer);
        REQUIRE(FontTableInit(doc.rec.Doc));
        doc.rec.Doc.Fonts->printerSource = &printer;
        font = Font(12);
    }
    uint16_t Font(int points) {
        FontRequest request;
        // Sizes go in at four units to the point, so 12 points become 48.
        request.size = static_cast<uint16_t>(points * 4);
        request.font.lfWeight = FW_NORMAL;
        request.font.lfCharSet = DEFAULT_CHARSET;
        std::strncpy(request.font.lfFaceName, "Arial", LF_FACESIZE - 1);
        const uint16_t index = FontTableGetIndex(doc.e, &request, 0, VXCF_UNIT_POINTS);
        REQUIRE(index < FontNotFound);
        return index;
    }
    // Lines of text before the last line, each its own paragraph unless flags say else.
    void Lines(int count, uint16_t flags = kvrtc::test::ParagraphEnd, std::optional<uint16_t> in = {}) {
        for (int i = 0; i < count; ++i) {
            doc.AppendLine("line", {kvrtc::test::Text(4, 0, 0, in.value_or(font))}, flags);
            // The record's line count is kept in step by hand with the lines appended here.
            ++doc.rec.LineCount;
        }
    }
    int32_t LineHeight(uint32_t number = 0) {
        // The named variable holds the lock until the height has been worked out.
        auto line = LockLine(doc.e, doc.LineAt(number));
        return static_cast<int32_t>(LayoutLineHeight(doc.e, *line).height);
    }
    // The numbers of the lines that end a page by pagination.
    std::vector<uint32_t> SoftBreaks() {
        std::vector<uint32_t> found;
        const auto lines = doc.Lines();
        for (uint32_t n = 0; n < lines.size(); ++n)
            if (LockLine(doc.e, lines[n])->flags & static_cast<uint16_t>(LineFlag::SoftPageBreak))
                found.push_back(n);
        return found;
    }
    void Paginate(int32_t body) {
        // The body height is stored in 16 bits, so it has to stay below 32768 pixels.
        doc.rec.TextHeightPx = static_cast<int16_t>(body);
        PgnPaginateAll(doc.e, 0, 0);
    }

    // Declared before doc and so destroyed after it, because the document's font table keeps a
    // plain pointer to this printer. For the same reason a PagedDoc must not be copied or moved.
    DevicePrinter printer;
    DocFixture doc;
    uint16_t font = 0;
};

}  // namespace

TEST_CASE("pagination breaks where the next line no longer fits") {
    PagedDoc paged(kvrtc::test::Printer600);
    paged.Lines(10);
    const int32_t h = paged.LineHeight();
    REQUIRE(h > 0);
    paged.doc.PlaceCaret(7);

    SUBCASE("three lines to a page, the page exactly filled") {
        paged.Paginate(3 * h);
        CHECK(paged.SoftBreaks() == std::vector<uint32_t>{2, 5, 8});
        CHECK(paged.doc.rec.PageCount == 4);
        CHECK(paged.doc.rec.CaretPage == 2);
        CHECK(paged.doc.rec.PgnMarkRef == LastLineRef);
        CHECK(paged.doc.rec.PgnMarkLine == 10);

        SUBCASE("a taller body clears the breaks that no longer apply") {
            paged.Paginate(5 * h);
            CHECK(paged.SoftBreaks() == std::vector<uint32_t>{4});
            CHECK(paged.doc.rec.PageCount == 2);
            CHECK(paged.doc.rec.CaretPage == 1);
        }
        SUBCASE("steps after completion change nothing, in either mode") {
            for (bool background : {false, true})
                for (int i = 0; i < 3; ++i) PgnStep(paged.doc.e, background, true);
            CHECK(paged.doc.rec.PgnMarkRef == LastLineRef);
            CHECK(paged.doc.rec.PgnMarkLine == 10);
            CHECK(paged.doc.rec.PageCount == 4);
            CHECK(paged.SoftBreaks() == std::vector<uint32_t>{2, 5, 8});
        }
    }
    // One missing pixel costs a whole line: two fit on a page, which gives breaks after 1, 3, 5
    // and 7.
    SUBCASE("one pixel short of three lines") {
        paged.Paginate(3 * h - 1);
        CHECK(paged.SoftBreaks() == std::vector<uint32_t>{1, 3, 5, 7});
        CHECK(paged.doc.rec.PageCount == 5);
    }
}

TEST_CASE("a line higher than the body stays on its page, and the next line begins one") {
    PagedDoc paged(kvrtc::test::Printer600);
    paged.Lines(3);
    paged.Lines(1, kvrtc::test::ParagraphEnd, paged.Font(48));
    paged.Lines(2);
    const int32_t h = paged.LineHeight();
    // Makes sure that the 48-point line is higher than the whole body, or the case would test
    // ordinary breaking.
    REQUIRE(paged.LineHeight(3) > 2 * h);
    paged.Paginate(2 * h);
    CHECK(paged.SoftBreaks() == std::vector<uint32_t>{1, 3});
    CHECK(paged.doc.rec.PageCount == 3);
}

TEST_CASE("a hard page break starts the next page with nothing used") {
    PagedDoc paged(kvrtc::test::Printer600);
    paged.Lines(1);
    paged.Lines(1, PageBreakEnd);
    ++paged.doc.rec.PageCount;  // the hard break counts as the line that adds it does
    paged.Lines(4);
    paged.Paginate(3 * paged.LineHeight());
    CHECK(paged.SoftBreaks() == std::vector<uint32_t>{4});
    CHECK(paged.doc.rec.PageCount == 3);
}

TEST_CASE("the printer's resolution decides the breaks") {
    // The same body of 1.5 inches at 600 dpi, and half as many pixels at 300 dpi: text
    // measured at either resolution puts the same lines on a page as its heights allow.
    for (const auto& run :
         {std::pair{kvrtc::test::Printer600, 900}, std::pair{kvrtc::test::Printer300, 450}}) {
        const auto device = run.first;
        const int body = run.second;
        CAPTURE(device);
        PagedDoc paged(device);
        paged.Lines(40);
        const int32_t h = paged.LineHeight();
        REQUIRE(h > 0);
        paged.Paginate(body);
        const uint32_t perPage = static_cast<uint32_t>(body / h);
        std::vector<uint32_t> expected;
        // Whole lines per page, by integer division. If a line were 100 pixels high, 900 would
        // hold 9, with breaks after 8, 17, 26 and 35 and five pages. The loop stops short of 39,
        // the last text line, as no page begins after it.
        for (uint32_t end = perPage - 1; end < 39; end += perPage) expected.push_back(end);
        CHECK(paged.SoftBreaks() == expected);
        CHECK(paged.doc.rec.PageCount == expected.size() + 1);
    }
    // The same body in pixels holds more 300 dpi lines than 600 dpi ones.
    PagedDoc fine(kvrtc::test::Printer600);
    PagedDoc coarse(kvrtc::test::Printer300);
    fine.Lines(40);
    coarse.Lines(40);
    fine.Paginate(900);
    coarse.Paginate(900);
    // The same 12 points take about half as many pixels at 300 dpi as at 600, so more lines fit
    // into 900 pixels and fewer pages result.
    CHECK(coarse.doc.rec.PageCount < fine.doc.rec.PageCount);
}
