/*
 * Builds a small document with printer settings, a font table and a printer information context,
 * so that layout code can run on known measures. The constructor sets these up in order of
 * dependence and enters the default font. Tests then add fonts and lines through the bed, run a
 * layout function and compare what Dump() returns.
 */
#include "layout_bed.h"

#include <doctest/doctest.h>

#include <cstring>

#include "kvrtc/char_format.h"
#include "layout/line_height.h"
#include "store/font_table.h"
#include "store/line_access.h"

namespace kvrtc::test {

BedPrinter::BedPrinter() : ic_(CreateICA("WINSPOOL", "KV PostScript 600", nullptr, nullptr)) {}

std::ostream& operator<<(std::ostream& out, const LineDump& line) {
    out << '"' << line.text << "\" flags " << line.flags << " runs";
    for (const RunSpec& run : line.runs) out << ' ' << run;
    return out;
}

LayoutBed::LayoutBed() {
    REQUIRE(printer.PrinterIC());
    settings.DpiX = settings.DpiY = BedDpi;
    settings.RatioX = settings.RatioY = BedRatioX;
    // 600 * 12 / 72 = 100 printer pixels for 12 points. The 16 given to the document is the same
    // height at 96 dpi.
    settings.Pt12Height = BedDpi * 12 / 72;
    doc.e.printer = &settings;
    doc.rec.Pt12Height = 16;
    doc.rec.DefTabPx = BedDpi / 2;
    doc.rec.TextRect = {0, 0, 600, 400};
    // The order matters: the table must exist before it can be given its printer source, and
    // Font() needs that source because it requires the font to be realized on the printer.
    REQUIRE(FontTableInit(doc.rec.Doc));
    doc.rec.Doc.Fonts->printerSource = &printer;
    // Entry 0, the default font, as the fixture's runs name it.
    REQUIRE(Font("Arial", 40) == 0);
}

// Sizes are in quarter points, so 40 asks for 10 points. A test stops here if the font is not
// entered or not realized on both devices, rather than failing later on wrong widths.
uint16_t LayoutBed::Font(const char* face, uint16_t quarterPoints, uint8_t style) {
    FontRequest request;
    request.size = quarterPoints;
    request.font.lfWeight = FW_NORMAL;
    request.font.lfCharSet = DEFAULT_CHARSET;
    request.font.lfOutPrecision = OUT_TT_PRECIS;
    std::strncpy(request.font.lfFaceName, face, LF_FACESIZE - 1);
    const uint16_t index = FontTableGetIndex(e(), &request, style, VXCF_UNIT_POINTS);
    REQUIRE(index < FontNotFound);
    const FontRecord* record = FontTableGet(e(), index);
    REQUIRE(record);
    REQUIRE(record->printer.realized);
    REQUIRE(record->screen.realized);
    return index;
}

void LayoutBed::MeasureHeights() {
    Pos64 total{};
    for (const LineRef ref : doc.Lines()) {
        auto line = LockLine(e(), ref);
        REQUIRE(line);
        CalcLineHeight(e(), *line);
        // Lines that are not displayed are measured too, but add nothing to the document's height.
        if (line->flags & static_cast<uint16_t>(LineFlag::Displayed)) total.value += line->Height();
    }
    doc.rec.DocHeight = total;
}

std::vector<LineDump> LayoutBed::Dump() {
    std::vector<LineDump> lines;
    for (const LineRef ref : doc.Lines()) {
        LineDump dump{doc.Text(ref), doc.Runs(ref), 0};
        if (const auto line = LockLine(e(), ref)) dump.flags = line->flags;
        lines.push_back(dump);
    }
    return lines;
}

int32_t LayoutBed::PrinterWidth(uint16_t font, const std::string& text) {
    const FontRecord* record = FontTableGet(e(), font);
    REQUIRE(record);
    int32_t width = 0;
    // The cast keeps characters above 127 inside the table: where char is signed, byte 0xE9 would
    // otherwise index at -23 and not at 233.
    for (const char c : text) width += record->printer.widths[static_cast<uint8_t>(c)];
    return width;
}

}  // namespace kvrtc::test
