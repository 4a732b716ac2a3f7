// The test bed's printers: a job on the default printer reaches a file whose text
// reads back, and both resolutions are there to measure against.
#include <doctest/doctest.h>

#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <string>

#include "support/test_output.h"

namespace {

HDC PrinterDC(const char* device) { return CreateDCA("WINSPOOL", device, nullptr, nullptr); }

}  // namespace

TEST_CASE("the test bed has a 600 dpi default printer and a 300 dpi one beside it") {
    struct Case {
        const char* device;
        int dpi;
    };
    for (const Case c : {Case{"KV PostScript 600", 600}, Case{"KV PostScript 300", 300}}) {
        CAPTURE(c.device);
        HDC dc = PrinterDC(c.device);
        REQUIRE(dc);
        CHECK(GetDeviceCaps(dc, LOGPIXELSX) == c.dpi);
        CHECK(GetDeviceCaps(dc, PHYSICALWIDTH) == c.dpi * 85 / 10);
        CHECK(GetDeviceCaps(dc, PHYSICALHEIGHT) == c.dpi * 11);
        DeleteDC(dc);
    }
}

TEST_CASE("a page printed on the default printer reads back from its file") {
    char device[256] = {};
    DWORD size = sizeof device;
    REQUIRE(GetDefaultPrinterA(device, &size));
    HDC dc = PrinterDC(device);
    REQUIRE(dc);

    const std::string base = kvrtc::test::OutputPath("print\\testbed-page");
    const std::string output = base + ".ps";
    DOCINFOA job{};
    job.cbSize = sizeof job;
    job.lpszDocName = "test bed page";
    job.lpszOutput = output.c_str();
    REQUIRE(StartDocA(dc, &job) > 0);
    REQUIRE(StartPage(dc) > 0);
    HFONT font = CreateFontA(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    const char text[] = "Printed by the test bed";
    CHECK(TextOutA(dc, 600, 600, text, static_cast<int>(sizeof text - 1)));
    SelectObject(dc, old);
    DeleteObject(font);
    CHECK(EndPage(dc) > 0);
    CHECK(EndDoc(dc) > 0);
    DeleteDC(dc);

    std::ifstream ps(output, std::ios::binary);
    REQUIRE(ps.good());
    std::string first;
    std::getline(ps, first);
    CHECK(first.rfind("%!PS", 0) == 0);
    // The script reads the job back as text and compares it with this.
    std::ofstream(base + ".expect") << text;
}
