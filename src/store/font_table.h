// The document's fonts. Runs refer to fonts by their index in the table; an entry is a
// face, a size and style bits, and each is realized twice: for the printer, against which
// all layout is measured, and for the screen, on which the document is painted. The
// screen font follows the face and pitch that the printer really delivered, so that the
// screen breaks lines where the page does, unless screen fonts are taken as requested.
// Realization also records the metrics and the width of all 256 byte values, so that
// measuring text never asks a device.
//
// Entries are keyed by face, size and style alone (the character set is no part of the
// key), are appended and never removed one by one; index 0 is the document's default font.
// Each entry holds its own reference to the face name's atom in the process atom table.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kvrtc/char_format.h"
#include "state/engine.h"

namespace kvrtc {

class PrinterContextSource;

// Index results: not in the table, and no entry could be made.
inline constexpr uint16_t FontNotFound = 0xFFFD;
inline constexpr uint16_t FontFailed = 0xFFFF;
// The index that stands for the caret's font in requests.
inline constexpr uint16_t CaretFontIndex = 0xFFFF;

inline constexpr size_t FontFaceSize = LF_FACESIZE;  // 32, with the terminator
inline constexpr size_t FontWidthCount = 256;

inline constexpr LONG BoldWeight = FW_BOLD;  // only exactly 700 reads as bold in a format
inline constexpr LONG NormalWeight = FW_NORMAL;

enum class FontHalfKind : uint8_t { Screen = 0, Printer = 1 };

// One device's realization of a font.
struct FontHalf {
    TEXTMETRICA metrics{};
    LOGFONTA font{};  // lfHeight negative: the character height in the device's pixels
    bool realized = false;
    std::array<uint16_t, FontWidthCount> widths{};  // advance of each byte value, device pixels
};

struct FontRecord {
    FontHalf screen;
    FontHalf printer;
    bool asRequested = false;  // the screen font is the request, not the printer's match

    FontHalf& Half(FontHalfKind kind) { return kind == FontHalfKind::Printer ? printer : screen; }
    const FontHalf& Half(FontHalfKind kind) const { return kind == FontHalfKind::Printer ? printer : screen; }
};

struct FontEntry {
    uint16_t size = 0;  // quarter points
    ATOM face = 0;
    uint8_t style = 0;  // CharStyle bits Bold, Underline, Italic, Strikeout
    std::unique_ptr<FontRecord> record;
};

// A font request: a character format in native layout, its face name terminated.
struct FontRequest {
    uint16_t size = 0;
    LOGFONTA font{};
    COLORREF color = 0;
};
// Copies a caller's format, reading no more than its 32 face bytes.
FontRequest FontRequestFrom(const CharFormat& format);
CharFormat CharFormatFrom(const FontRequest& request);

class FontTable {
public:
    FontTable() = default;
    ~FontTable();
    FontTable(const FontTable&) = delete;
    FontTable& operator=(const FontTable&) = delete;

    std::vector<FontEntry> entries;
    // Clear while entries are being added or realized: FontTableGet then hands out records
    // as they stand and realizes nothing, so no nested call works on a half-filled record.
    bool realize = true;
    // Where the printer's information context comes from; null: the printer table.
    PrinterContextSource* printerSource = nullptr;
};

// The entry count stays within a signed 16-bit count.
inline constexpr size_t MaxFontEntries = 0x7FFF;

// Sizes run up to 127.75 points, the most that the size boxes take. A larger size from
// outside (a file, the clipboard, a caller's format) stands for this one: fonts of
// thousands of points cannot be drawn, and the display refuses to hold their glyphs.
inline constexpr uint16_t MaxFontSize = 511;
constexpr uint16_t FontSizeInRange(uint16_t size) { return size > MaxFontSize ? MaxFontSize : size; }

// Creates the document's empty table; false when no memory could be had.
bool FontTableInit(DocContext& doc);
// Releases every entry's atom reference and empties the table.
void FontTableFree(FontTable& table);

// Sizes above MaxFontSize are taken as MaxFontSize, here and wherever an entry is made.
uint16_t FontTableFind(const FontTable& table, ATOM face, uint16_t size, uint8_t style);
uint16_t FontTableFindFace(const FontTable& table, const char* face, uint16_t size, uint8_t style);
// Appends an unrealized entry holding its own atom reference; the index, or FontFailed.
uint16_t FontTableAdd(FontTable& table, const char* face, uint16_t size, uint8_t style);
uint16_t FontTableAddAtom(FontTable& table, ATOM face, uint16_t size, uint8_t style);

// Bits of what differs between two entries; 0 for the same index.
enum FontDifference : int { FONT_DIFF_FACE = 1, FONT_DIFF_SIZE = 2, FONT_DIFF_STYLE = 4 };
int FontTableCompare(const FontTable& table, uint16_t a, uint16_t b);

// The entry at an index (CaretFontIndex: the caret's), null outside the table.
const FontEntry* FontTableEntry(const Engine& e, uint16_t index);
// Its face name; empty outside the table.
std::array<char, FontFaceSize> FontFaceName(ATOM face);

// The entry's record, realizing each half not yet realized unless the table's realize
// flag is clear; null outside the table. The record lives as long as the table.
const FontRecord* FontTableGet(Engine& e, uint16_t index);

// The index of the font for a request (null: the caret font) with style bits; the unit
// (VXCF_UNIT_*) says what the request's lfHeight holds. Adds and realizes an entry when
// none matches; FontFailed when none could be made.
uint16_t FontTableGetIndex(Engine& e, const CharFormat* request, uint8_t style, unsigned unit);
uint16_t FontTableGetIndex(Engine& e, const FontRequest* request, uint8_t style, unsigned unit);
// The font of entry `base` (CaretFontIndex: the caret's) with other style bits, added
// when the table lacks it; FontFailed when none could be made.
uint16_t FontTableStyleIndex(Engine& e, uint16_t base, uint8_t style);

// Makes the entry at `index` (or a new one, at the end) these values; the entry takes a
// reference to the new face and gives back the one it had. False when the face cannot be
// entered, changing nothing.
bool FontTableSetEntry(FontTable& table, uint16_t index, const char* face, uint16_t size, uint8_t style);

// Decides both halves of a record from a request whose lfHeight is in `unit`: the printer
// half at the printer's resolution with the face asked for, the screen half with the face
// the printer delivered, or the request itself while screen fonts are taken as requested.
// Halves already realized are measured again; a new record is measured at its first
// FontTableGet, from the entry's size.
void FontRealize(Engine& e, FontRecord& record, const FontRequest& request, uint16_t size, unsigned unit);

// Realizes every entry again for a new printer; false without a table.
bool FontTableRealizeAll(Engine& e);

// A font from the host's font service.
HFONT FontCreate(Engine& e, const LOGFONTA& font);
// Weight, italic, underline and strike-out as style bits say.
void FontSetStyleFields(LOGFONTA& font, uint8_t style);
// Metrics and widths of the font selected into dc, into one half of a record.
void FontMeasure(HDC dc, FontRecord& record, FontHalfKind half);

// Height conversions, truncating toward zero. Sizes are quarter points.
constexpr LONG FontSizeToHeight(int size, int dpi) {
    const int64_t magnitude = size < 0 ? -int64_t{size} : size;
    return -static_cast<LONG>(((magnitude * dpi * 10) / 4 + 5) / 72 / 10);
}
constexpr LONG FontScalePixels(LONG pixels, int fromDpi, int toDpi) {
    const int64_t magnitude = pixels < 0 ? -int64_t{pixels} : pixels;
    return fromDpi > 0 ? static_cast<LONG>(((magnitude * toDpi * 10 + 5) / fromDpi) / 10) : 0;
}
// Whole points: a fraction of .38 and more rounds up.
constexpr uint16_t FontPixelsToSizeAt(LONG pixels, int dpi) {
    if (dpi <= 0) return 0;
    const int64_t magnitude = pixels < 0 ? -int64_t{pixels} : pixels;
    const int64_t hundredths = magnitude * 7200 / dpi;
    const int64_t size = hundredths / 100 * 4 + (hundredths % 100 >= 38 ? 4 : 0);
    return size > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(size);
}
uint16_t FontPixelsToSize(HDC dc, LONG pixels);

// Whether the first font the device lists for a face is a device font.
bool FontIsDeviceFont(HDC dc, const char* face);

// A new font (the caller deletes it) from one half of an entry; null outside the table.
HFONT FontGetHandle(Engine& e, uint16_t index, FontHalfKind half);
// Whether the entry's screen font was taken as requested; false while that option is off.
bool FontIsAsRequested(Engine& e, uint16_t index);

// Message handlers.
LRESULT FontOnGetFont(Engine& e, WPARAM wParam, LPARAM lParam);            // WM_GETFONT
LRESULT FontOnGetFontHandle(Engine& e, WPARAM wParam, LPARAM lParam);      // VXM_GETFONTHANDLE
LRESULT FontOnSetScreenFonts(Engine& e, WPARAM wParam, LPARAM lParam);     // VXM_SETSCREENFONTS
LRESULT FontOnGetScreenFonts(Engine& e, WPARAM wParam, LPARAM lParam);     // VXM_GETSCREENFONTS
LRESULT FontOnIsFontAsRequested(Engine& e, WPARAM wParam, LPARAM lParam);  // VXM_ISFONTASREQUESTED

// The free-resources check made before each font: a percentage below 25 that is a new
// low is stored and answered true, to be reported once; 25 or more resets the level.
inline constexpr uint16_t NoResourceLevel = 0xFFFF;
inline constexpr uint16_t LowResourcesPercent = 25;
bool FontResourceLevelDrops(uint16_t& level, uint16_t percent);

}  // namespace kvrtc
