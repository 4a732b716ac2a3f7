// A document laid out against the test bed's 600 dpi printer: the fixture's pools, a font
// table realized on the printer's information context and the screen, and printer
// settings for a 96 dpi screen. Helpers read the lines back in a form tests compare.
//
//     LayoutBed bed;
//     const uint16_t serif = bed.Font("Times New Roman", 48, Bold);
//     bed.doc.AppendLine("one two", {Text(3), Text(4, Bold, 0, serif)});
//     bed.SetWidth(900);
//     FmtReformatAll(bed.e());
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/device_context.h"
#include "store/font_devices.h"
#include "store/printer_table.h"
#include "support/doc_fixture.h"

namespace kvrtc::test {

inline constexpr uint32_t BedRatioX = 6250;  // 600 dpi over 96 dpi
inline constexpr uint16_t BedDpi = 600;

class BedPrinter final : public PrinterContextSource {
public:
    BedPrinter();
    HDC PrinterIC() override { return ic_.get(); }

private:
    UniqueDC ic_;
};

struct LineDump {
    std::string text;
    std::vector<RunSpec> runs;
    uint16_t flags = 0;
    bool operator==(const LineDump&) const = default;
};
std::ostream& operator<<(std::ostream& out, const LineDump& line);

class LayoutBed {
public:
    LayoutBed();
    Engine& e() { return doc.e; }

    // The index of a font entered and realized on both devices.
    uint16_t Font(const char* face, uint16_t quarterPoints, uint8_t style = 0);
    // The text width in printer pixels: the right indent of lines without a tab table.
    void SetWidth(int16_t printerPixels) { doc.rec.TextWidthPx = printerPixels; }
    // Measures every line's height and makes DocHeight their sum.
    void MeasureHeights();

    std::vector<LineDump> Dump();
    // The printer width of the text in a font, from its width table.
    int32_t PrinterWidth(uint16_t font, const std::string& text);

    BedPrinter printer;
    PrinterSettings settings;
    DocFixture doc;
};

}  // namespace kvrtc::test
