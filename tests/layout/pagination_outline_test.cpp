// Pagination of outline headings: a heading keeps the lines under it on its page when
// they fit on one, and the host may ask for a new page before any heading.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "state/engine_record.h"
#include "support/outline_doc.h"

using namespace kvrtc;
using namespace kvrtc::test;

TEST_CASE("a heading begins the next page when its section does not fit on the rest of this one") {
    struct Case {
        const char* name;
        const char* words;  // as OutlineDoc reads them
        std::vector<uint32_t> starts;
    };
    // Four lines to a page.
    const Case cases[] = {
        {"a section that does not fit", "p p p h1 p p", {0, 3}},
        {"a heading of the same level ends the section", "p p h1 p h1 p", {0, 4}},
        {"a deeper heading belongs to the section", "p p h1 p h2 p", {0, 2}},
        {"a line that ends the outline ends the section", "p p p h1 k p", {0, 4}},
        {"a section longer than a page breaks where its lines stop fitting", "p h1 p p p p p", {0, 1, 5}},
        {"a hard break in the section ends the page before the section would", "p p h1 p| p", {0, 4}},
        {"a section that fills the last page exactly", "p p h1 p", {0}},
        {"a heading the host wants on a new page counts on that page", "p h1! p p p p", {0, 1, 5}},
        {"a deeper heading the host wants on a new page", "p h1 p h2! p", {0, 3}},
        {"after a hard break the heading the host wants on a new page is on one", "p| h1! p", {0, 1}},
        {"the first line begins the first page whatever the host answers", "h1! p p", {0}},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        OutlineDoc doc(c.words);
        EngineRecord& rec = doc.view.Rec();
        // With the caret on the last line, its page has to be the last page, which the CaretPage
        // check below relies on.
        doc.PlaceCaret(static_cast<uint32_t>(doc.Lines() - 1));
        // Pages of three lines first: the breaks they leave must give way.
        doc.SetBody(3);
        // The result is dropped on purpose: this pass only leaves breaks in places where four-line
        // pages do not want them.
        doc.Paginate();
        doc.SetBody(4);
        const std::vector<uint32_t> starts = doc.Paginate();
        CHECK(starts == c.starts);
        // PageCount is a count, while PgnPage and CaretPage are numbered from 0, hence the + 1 in
        // the next two checks.
        CHECK(rec.PageCount == starts.size());
        // Each page end counts once, wherever it came from.
        CHECK(rec.PgnPage + 1u == rec.PageCount);
        CHECK(rec.CaretPage + 1u == rec.PageCount);
    }
}

TEST_CASE("VXN_PAGINATED reports the page of a heading that begins one") {
    struct Case {
        const char* name;
        const char* words;
        std::vector<uint16_t> reported;
    };
    // Four lines to a page.
    const Case cases[] = {
        {"after the step, for headings moved to a new page", "p h1! p p h1 p", {1, 2}},
        {"at once, for a heading that begins a page already", "p| h1 p", {1}},
        {"not for a heading in the middle of a page", "p h1 p", {}},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        OutlineDoc doc(c.words);
        doc.SetBody(4);
        std::vector<uint16_t> reported;
        doc.view.Parent().OnEvery(VXN_PAGINATED, [&](HWND engine) {
            // Asked for inside the notification, while the engine is still paginating, so the
            // number belongs to the heading being reported.
            reported.push_back(static_cast<uint16_t>(SendMessageA(engine, VXM_GETPAGINATEARG, 0, 0)));
            return LRESULT{0};
        });
        doc.Paginate();
        CHECK(reported == c.reported);
    }
}

TEST_CASE("a parent that replaces the document while asked about a heading leaves pagination sound") {
    OutlineDoc doc("p p h1 p p");
    doc.SetBody(4);
    int renewed = 0;
    // The handler swaps the document in the middle of a pagination step, so the answer 1 concerns
    // a heading that is gone by the time the engine gets it.
    doc.view.Parent().OnNext(VXN_IFTEXTAT2, [&](HWND engine) {
        ++renewed;
        SendMessageA(engine, VXM_NEWDOCUMENT, 0, 0);
        return LRESULT{1};
    });
    doc.view.Send(VXM_PAGINATE);
    CHECK(renewed == 1);
    EngineRecord& rec = doc.view.Rec();
    CHECK(doc.view.Send(VXM_GETLINECOUNT) == 1);
    // A second run has to work from the new, single-line document: any page count or position kept
    // from the old one would show in the two checks below.
    doc.view.Send(VXM_PAGINATE);
    CHECK(rec.PageCount == 1);
    CHECK(rec.PgnPage == 0);
}
