// Input fields on paper: the text a field prints, its box and its alignment, as the page
// formatter hands them to the player, and a document of several pages with panes, fields,
// rules and both kinds of picture read back page by page.
#include <doctest/doctest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/field_records.h"
#include "kvrtc/print_records.h"
#include "base/global_block.h"
#include "state/engine_record.h"
#include "store/font_table.h"
#include "store/object_records.h"
#include "store/page_store.h"
#include "store/printer_table.h"
#include "support/painted_view.h"
#include "support/printed_job.h"
#include "support/printed_objects.h"
#include "support/screenshot.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

constexpr uint16_t Printed = IFF_ENABLED;
constexpr uint16_t FixedBox = Printed | IFF_FIXEDSIZE;
constexpr uint16_t ShowsData = Printed | IFF_TABLEVALUE;

int32_t PrinterWidth(PaintedView& view, uint16_t font, const std::string& text) {
    const FontRecord* record = FontTableGet(view.E(), font);
    REQUIRE(record);
    int32_t width = 0;
    for (const char c : text) width += record->printer.widths[static_cast<uint8_t>(c)];
    return width;
}

struct FieldElement {
    uint8_t kind;
    std::string text;
    int32_t x, width, clipWidth, wrapMode, shift;
};

// The elements the formatter makes of the document's field runs, in order.
std::vector<FieldElement> FormatFields(PaintedView& view) {
    std::vector<FieldElement> fields;
    REQUIRE(view.Send(VXM_PRINTCMD, PRN_BEGIN) == 1);
    while (auto* el = reinterpret_cast<PageElement*>(view.Send(VXM_FORMATPAGE))) {
        if (el->runType < RUN_FIELD || el->kind == PE_LINEEND || el->kind == PE_PAGEEND) continue;
        const char* text = reinterpret_cast<const char*>(el) + sizeof(PageElement);
        fields.push_back({el->kind, std::string(text, el->textLength), el->x, el->width, el->clipWidth,
                          el->wrapMode, el->shift});
    }
    view.Send(VXM_PRINTCMD, PRN_END);
    return fields;
}

}  // namespace

TEST_CASE("a field prints its own or its data text, within its box and aligned once") {
    PaintedView view(500, 300);
    const uint16_t sans = view.Font("Arial", 12);
    const std::vector<FieldSpec> specs = {
        {10, FixedBox, "own text", ""},
        {11, Printed | IFF_ALIGNRIGHT, "first\rsecond", ""},
        {12, ShowsData | IFF_MULTILINE | IFF_ALIGNRIGHT, "amount", "short\rthe longer line"},
        {13, ShowsData, "price", "12.50\rnot shown"},
        {14, FixedBox & ~Printed, "not printed", ""},
        {15, ShowsData | IFF_MULTILINE | 2, "centred", "two\rlines"},
    };
    for (const FieldSpec& spec : specs) {
        const LineRef line = view.Line("\x01", {Field(spec.id)});
        AttachField(view, line, sans, spec);
    }
    view.Show();
    const std::vector<FieldElement> fields = FormatFields(view);
    REQUIRE(fields.size() == specs.size());

    // Own text in a fixed box.
    CHECK(fields[0].kind == PE_TEXT);
    CHECK(fields[0].text == "own text");
    CHECK(fields[0].width == FieldBoxWidth);
    CHECK(fields[0].clipWidth == FieldBoxWidth);
    CHECK(fields[0].shift == 0);
    // A single line ends at its CR; right-aligned, it is shifted once, by what the box leaves.
    const int32_t first = PrinterWidth(view, sans, "first");
    CHECK(fields[1].text == "first");
    CHECK(fields[1].wrapMode == PE_SINGLELINE);
    CHECK(fields[1].shift == FieldBoxWidth - first);
    CHECK(fields[1].x == FieldBoxWidth - first);
    // A wrapped data field without a fixed box is as wide as its widest line, and each of
    // its lines is aligned by the player alone.
    const int32_t widest = PrinterWidth(view, sans, "the longer line");
    CHECK(fields[2].text == "short\rthe longer line");
    CHECK(fields[2].wrapMode == PE_WRAPRIGHT);
    CHECK(fields[2].width == widest);
    CHECK(fields[2].clipWidth == widest);
    CHECK(fields[2].shift == 0);
    // A single-line data field is as wide as its text and not clipped.
    CHECK(fields[3].text == "12.50");
    CHECK(fields[3].width == PrinterWidth(view, sans, "12.50"));
    CHECK(fields[3].clipWidth == PE_NOCLIP);
    // A field that does not print its text keeps its room.
    CHECK(fields[4].kind == PE_BLANK);
    CHECK(fields[4].text.empty());
    CHECK(fields[4].width == FieldBoxWidth);
    // Alignments other than left and right wrap as left-aligned text.
    CHECK(fields[5].wrapMode == PE_WRAPLEFT);
    CHECK(PrintJobCount() == 0);
}

TEST_CASE("a document with panes, fields, rules and both kinds of picture prints page by page") {
    const UniqueGlobal dib = TwoColourDib(96, 48);
    HMETAFILE metafile = GreenBox();
    {
        PaintedView view(500, 400);
        const uint16_t serif = view.Font("Times New Roman", 16, Bold);
        const uint16_t sans = view.Font("Arial", 12);
        const uint16_t mono = view.Font("Courier New", 10);
        constexpr int Pages = 3;
        constexpr size_t LinesPerPage = 7;
        for (int page = 1; page <= Pages; ++page) {
            const std::string n = std::to_string(page);
            const auto id = [&](int base) { return static_cast<uint16_t>(base + page); };
            const std::string heading = "Section " + n;
            view.Line(heading, {Text(static_cast<uint16_t>(heading.size()), 0, 0, serif)});
            // A rule under the heading, two inches long.
            AttachSegments(view, view.Line("\x05", {{RUN_SEGMENT, 1, 0, 0, 0, 0}}), 192, 8, 0,
                           {{0, 20, 1200, 20}});
            const std::string row = "Item\t" + n;
            view.Line(row, {Text(4, 0, 0, sans), Tab(), Text(static_cast<uint16_t>(n.size()), 0, 0, mono)});
            AttachField(view, view.Line("\x01", {Field(id(20))}), sans,
                        {id(20), FixedBox, "own field " + n, ""});
            AttachField(view, view.Line("\x01", {Field(id(30))}), mono,
                        {id(30), ShowsData, "v" + n, "data field " + n});
            AttachPicture(view, view.Line("\x04 bitmap", {Picture(), Text(7, 0, 0, sans)}), dib.get(), 96, 48,
                          PICT_ORIGINAL);
            AttachMetafile(view, view.Line("\x04 drawing", {Picture(), Text(8, 0, 0, sans)}), metafile, 192,
                           48, PICT_KEEPRATIO);
        }
        view.Show();
        PaintedView header(400, 60);
        header.Line("the page header", {Text(15, 0, 0, header.Font("Arial", 10))});
        header.Show();
        PaintedView footer(400, 60);
        footer.Line("the page footer", {Text(15, 0, 0, footer.Font("Arial", 10, Italic))});
        footer.Show();
        for (PaintedView* v : {&view, &header, &footer}) {
            v->SetPrinterPage(2000);
            EngineRecord& r = v->Rec();
            r.LeftMargin = r.UnitsPerInch;
            r.TextWidth = static_cast<uint16_t>(r.UnitsPerInch * 13 / 2);
        }
        EngineRecord& rec = view.Rec();
        int32_t body = header.PrinterHeight(0) + footer.PrinterHeight(0);
        for (size_t i = 0; i < LinesPerPage; ++i) body += view.PrinterHeight(i);
        rec.TextHeightPx = static_cast<int16_t>(body);
        rec.Panes.Set(Pane::Owner);
        rec.HeaderPane = header.Handle();
        rec.FooterPane = footer.Handle();
        view.Send(VXM_PAGINATE);
        CHECK(rec.PageCount == Pages);

        for (uint16_t page = 1; page <= Pages; ++page) {
            CAPTURE(page);
            PrintedJob job("print\\mixed-page" + std::to_string(page));
            PrintRangeInfo range{};
            range.firstPage = page;
            range.lastPage = page;
            range.firstPageNumber = page;
            CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT, reinterpret_cast<LPARAM>(&range)) == 1);
            CHECK(job.Collect("own field " + std::to_string(page)) == 1);
        }
        for (const char* expected : {"data field 3", "the page footer"}) {
            PrintedJob job(std::string("print\\mixed-document-") + (expected[0] == 'd' ? "data" : "footer"));
            CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
            CHECK(job.Collect(expected) == Pages);
        }
        // A host numbers its headers and footers with the page the formatter is at.
        std::vector<uint32_t> headers, footers;
        const auto numbering = [&](PaintedView& pane, std::vector<uint32_t>& numbers, const char* format) {
            return [&pane, &numbers, format](HWND engine) {
                const auto* position =
                    reinterpret_cast<const uint32_t*>(SendMessageA(engine, VXM_GETPRINTPOS, 0, 0));
                numbers.push_back(position[0]);
                char text[64];
                std::snprintf(text, sizeof text, format, static_cast<unsigned>(position[0]), Pages);
                SetWindowTextA(pane.Handle(), text);
                return LRESULT{0};
            };
        };
        view.Parent().OnEvery(VXN_PRINTPAGESTART, numbering(header, headers, "header of page %u"));
        view.Parent().OnEvery(VXN_PRINTPAGEEND, numbering(footer, footers, "page %u of %d"));
        {
            PrintedJob job("print\\mixed-document-numbered");
            CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
            CHECK(job.Collect("page 3 of 3") == Pages);
            CHECK(headers == std::vector<uint32_t>{1, 2, 3});
            CHECK(footers == std::vector<uint32_t>{1, 2, 3});
        }
        {
            // The pages before a range are counted before its first header is asked for.
            headers.clear();
            footers.clear();
            PrintedJob job("print\\mixed-page2-numbered");
            PrintRangeInfo range{};
            range.firstPage = range.lastPage = range.firstPageNumber = 2;
            CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT, reinterpret_cast<LPARAM>(&range)) == 1);
            CHECK(job.Collect("header of page 2") == 1);
            CHECK(headers == std::vector<uint32_t>{2});
            CHECK(footers == std::vector<uint32_t>{2});
        }
        {
            // A range beyond the document's end prints neither pane: at most the blank sheet
            // that closes the printer document.
            headers.clear();
            footers.clear();
            PrintedJob job("print\\mixed-beyond-end");
            PrintRangeInfo range{};
            range.firstPage = range.lastPage = range.firstPageNumber = Pages + 2;
            view.Send(VXM_PRINTCMD, PRN_DOCUMENT, reinterpret_cast<LPARAM>(&range));
            CHECK(job.Pages() <= 1);
            CHECK(headers.empty());
            CHECK(footers.empty());
        }
        rec.HeaderPane = nullptr;
        rec.FooterPane = nullptr;
        rec.Panes.Clear(Pane::Owner);
        CHECK(PrintJobCount() == 0);
    }
    DeleteMetaFile(metafile);
}

namespace {

// A document of `Pages` pages, each a line and a data field, with a header pane of its own.
struct FieldPages {
    static constexpr int Pages = 3;

    FieldPages() : view(500, 400), header(400, 60) {
        const uint16_t sans = view.Font("Arial", 12);
        for (int page = 1; page <= Pages; ++page) {
            const std::string text = "body of page " + std::to_string(page);
            view.Line(text, {Text(static_cast<uint16_t>(text.size()), 0, 0, sans)});
            AttachField(view, view.Line("\x01", {Field(FieldId(page))}), sans,
                        {FieldId(page), ShowsData, "v" + std::to_string(page), "unset"});
        }
        view.Show();
        header.Line("the page header", {Text(15, 0, 0, header.Font("Arial", 10))});
        header.Show();
        for (PaintedView* v : {&view, &header}) {
            v->SetPrinterPage(2000);
            EngineRecord& r = v->Rec();
            r.LeftMargin = r.UnitsPerInch;
            r.TextWidth = static_cast<uint16_t>(r.UnitsPerInch * 13 / 2);
        }
        EngineRecord& rec = view.Rec();
        rec.TextHeightPx =
            static_cast<int16_t>(header.PrinterHeight(0) + view.PrinterHeight(0) + view.PrinterHeight(1));
        rec.Panes.Set(Pane::Owner);
        rec.HeaderPane = header.Handle();
        view.Send(VXM_PAGINATE);
        REQUIRE(rec.PageCount == Pages);
    }
    ~FieldPages() {
        EngineRecord& rec = view.Rec();
        rec.HeaderPane = nullptr;
        rec.Panes.Clear(Pane::Owner);
    }
    static uint16_t FieldId(int page) { return static_cast<uint16_t>(40 + page); }

    // As a report does with its computed fields: every field is set as a page begins.
    void SetFieldsAtPageStart() {
        view.Parent().OnEvery(VXN_PRINTPAGESTART, [](HWND engine) {
            const auto* position =
                reinterpret_cast<const uint32_t*>(SendMessageA(engine, VXM_GETPRINTPOS, 0, 0));
            const std::string text = "set at page " + std::to_string(position[0]);
            for (int page = 1; page <= Pages; ++page)
                SendMessageA(engine, VXM_IFSETDATA, FieldId(page), reinterpret_cast<LPARAM>(text.c_str()));
            return LRESULT{0};
        });
    }

    PaintedView view;
    PaintedView header;
};

}  // namespace

TEST_CASE("field data that the parent sets as a page begins prints on that page") {
    FieldPages doc;
    EngineRecord& rec = doc.view.Rec();
    SUBCASE("the whole document") {
        doc.SetFieldsAtPageStart();
        PrintedJob job("print\\fields-set-at-page-start");
        CHECK(doc.view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
        CHECK(job.Collect("set at page 3") == FieldPages::Pages);
    }
    SUBCASE("a page after pages counted without output") {
        doc.SetFieldsAtPageStart();
        PrintedJob job("print\\fields-set-at-page2-start");
        PrintRangeInfo range{};
        range.firstPage = range.lastPage = range.firstPageNumber = 2;
        CHECK(doc.view.Send(VXM_PRINTCMD, PRN_DOCUMENT, reinterpret_cast<LPARAM>(&range)) == 1);
        CHECK(job.Collect("set at page 2") == 1);
    }
    SUBCASE("the page that the preview shows") {
        doc.SetFieldsAtPageStart();
        REQUIRE(doc.view.Send(VXM_SHOWPREVIEW) == 1);
        HWND preview = FindWindowExA(doc.view.Handle(), nullptr, "DU70Preview", nullptr);
        HWND monitor = FindWindowExA(preview, nullptr, "DU70PreviewMonitor", nullptr);
        REQUIRE(monitor);
        InvalidateRect(monitor, nullptr, TRUE);
        UpdateWindow(monitor);
        // The monitor's own device context maps printer pixels: the page is read through
        // the engine window's client area, which the monitor lies in.
        const WindowImage client = SaveScreenshot(doc.view.Handle(), "print\\preview-fields-set.bmp");
        RECT page{};
        GetClientRect(monitor, &page);
        MapWindowPoints(monitor, doc.view.Handle(), reinterpret_cast<POINT*>(&page), 2);
        // Below the header's band the page body shows ink. The monitor shows the whole
        // letter sheet, 6600 printer pixels high.
        constexpr int64_t SheetHeight = 6600;
        const int64_t headerBottom = rec.TopMarginPx + doc.header.PrinterHeight(0);
        const int bodyTop =
            page.top + static_cast<int>(headerBottom * (page.bottom - page.top) / SheetHeight) + 2;
        int ink = 0;
        for (int y = bodyTop; y < page.bottom; ++y)
            for (int x = page.left; x < page.right; ++x)
                if (client.At(x, y) != RGB(255, 255, 255)) ++ink;
        CHECK(ink > 0);
        REQUIRE(doc.view.Send(VXM_SHOWPREVIEW) == 1);
    }
    SUBCASE("a new document still stops the job") {
        doc.view.Parent().OnEvery(VXN_PRINTPAGESTART, [&rec](HWND) {
            ++rec.DocumentSerial;  // what loading a document does
            return LRESULT{0};
        });
        PrintedJob job("print\\document-replaced-at-page-start");
        CHECK(doc.view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 0);
        CHECK(job.Pages() == 0);
    }
    CHECK(PrintJobCount() == 0);
}

TEST_CASE("a header pane taller than the page prints nowhere and feeds no sheet of its own") {
    FieldPages doc;
    // A header of many lines: more than the whole page holds.
    const uint16_t font = doc.header.Font("Arial", 10);
    for (int i = 0; i < 60; ++i) doc.header.Line("tall header line", {Text(16, 0, 0, font)});
    doc.header.Send(VXM_PAGINATE);
    REQUIRE(doc.header.Send(VXM_GETTEXTHEIGHT) > doc.view.Rec().TextHeightPx);
    PrintedJob job("print\\header-taller-than-page");
    CHECK(doc.view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
    // The body needs more room without the header: fewer pages than before, never more.
    CHECK(job.Collect("body of page 3") <= FieldPages::Pages);
    CHECK(PrintJobCount() == 0);
}
