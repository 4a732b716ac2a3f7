// How wide a run or a part of a run is, where a line may break in it, which byte lies
// under an x, and where a decimal tab aligns. Widths come from the width tables of the
// font records and the sizes held in object records; nothing here asks a device or
// allocates, except painting's table of character widths.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "state/engine.h"
#include "store/font_table.h"
#include "store/line_record.h"
#include "store/object_records.h"

namespace kvrtc {

enum class MeasureMode : uint8_t {
    Plain,    // widths of the run's first bytes
    Paint,    // as Plain, storing each byte's screen width; stops at the screen limit
    Hit,      // bytes up to a screen x
    HitPast,  // as Hit, also past the end of the line
    FitNext,  // break search for pulling bytes up into the line above (printer limit)
    Fit,      // break search for a line of its own (printer limit)
    Decimal,  // up to the decimal alignment point
};
constexpr bool IsBreakSearch(MeasureMode mode) {
    return mode == MeasureMode::FitNext || mode == MeasureMode::Fit;
}

// The stretched blanks of one justified line, built for it alone.
struct JustifyEntry {
    int32_t screen = 0;
    int32_t stretchedScreen = 0;
    int32_t printer = 0;
    int32_t stretchedPrinter = 0;
    uint16_t position = 0;  // byte offset in the line
};
struct JustifyTable {
    int32_t screenSum = 0;
    int32_t screenSpace = 0;
    int32_t printerSum = 0;
    int32_t printerSpace = 0;
    std::vector<JustifyEntry> entries;  // by position

    void Clear();
    // The entry of the blank at `position`. Walks ask for rising positions, so the search
    // goes on from where the last one ended and a whole line costs one pass.
    const JustifyEntry* At(uint16_t position) const;

private:
    mutable size_t cursor_ = 0;
};

// The line whose runs are being measured.
struct MeasureLine {
    Engine& e;
    uint32_t ratioX;
    const LineRecord& line;
    std::span<const uint8_t> text;               // its used bytes
    const JustifyTable* justify = nullptr;       // this line's stretched blanks, or none
    std::vector<int32_t>* charWidths = nullptr;  // filled in Paint mode
    bool pastEnd = false;                        // hit modes go on past the end of the line
};

struct RunStartAt {
    uint16_t offset = 0;  // of the run's first byte in the line
    int32_t screenX = 0;
    int32_t printerX = 0;
};

inline constexpr uint16_t NoDecimalPosition = 0xFFFF;

struct RunMeasureResult {
    int32_t screen = 0;
    int32_t printer = 0;
    uint16_t bytes = 0;
    // Break search: 1-based; p keeps the run's first p - 1 bytes on the line; 0 none.
    // Decimal mode: the byte index of the alignment point, NoDecimalPosition for none.
    uint16_t breakPos = 0;
    bool stop = false;
    bool object = false;  // an object or input-field run
    int32_t decimalScreen = 0;
    int32_t decimalPrinter = 0;
};

// Measures one run from `at`. `maxBytes` bounds Plain, Paint and Decimal; `limit` is a
// screen x in Paint and the hit modes and a printer x in the break searches.
RunMeasureResult RunMeasure(const MeasureLine& m, const StyleRun& run, RunStartAt at, uint16_t maxBytes,
                            int32_t limit, MeasureMode mode);

// The printer width of the tab run `tab` that starts at `at`: to the next stop of the
// paragraph (right, centre and decimal stops align the text after the tab), or to the
// default grid.
int32_t TabMeasureSegment(const MeasureLine& m, const StyleRun& tab, RunStartAt at);

struct Widths {
    int32_t screen = 0;
    int32_t printer = 0;
};

// The size of an input field on the line, from its record head and its font.
Widths RunMeasureField(Engine& e, uint32_t ratioX, const StyleRun& run);
// Picture, segment and embedded-object runs: their width held in screen pixels.
Widths RunWidthObject(Engine& e, uint32_t ratioX, const StyleRun& run);

// A text of several lines in one font: CR ends a line, LF is skipped, and a line that
// would pass the printer limit (0: none) wraps at its last blank or hyphen.
struct WrapTextSize {
    int32_t widestScreen = 0;
    int32_t widestPrinter = 0;
    int32_t screenHeight = 0;
    int32_t printerHeight = 0;
    uint8_t lines = 1;  // saturates at 255
};
WrapTextSize LayoutWrapTextMeasure(const FontRecord& font, std::span<const uint8_t> text, uint8_t style,
                                   int32_t printerLimit);

}  // namespace kvrtc
