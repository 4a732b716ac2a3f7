// The font table: entries keyed by face, size and style, their atom references, and the
// realization of both halves on the printer's information context and the screen. Faces
// are never pinned down: the test bed's printer substitutes what it lacks.
#include <doctest/doctest.h>

#include <windows.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "store/default_font.h"
#include "store/font_devices.h"
#include "store/font_table.h"
#include "store/line_record.h"
#include "support/doc_fixture.h"

namespace kvrtc {
namespace {

using test::DocFixture;

// A printer information context for the font table, in place of the printer table.
class TestPrinter final : public PrinterContextSource {
public:
    // CreateICA gives null when the named printer is not installed, so tests that depend on the
    // device check get() before they measure. An information context answers questions about fonts
    // without starting a print job.
    explicit TestPrinter(const char* device) : ic_(CreateICA("WINSPOOL", device, nullptr, nullptr)) {}
    // The handle is only lent: ic_ goes on owning it and deletes it with this object, so a caller
    // must not.
    HDC PrinterIC() override { return ic_.get(); }
    HDC get() const { return ic_.get(); }

private:
    UniqueDC ic_;
};

// Gives no context at all, which makes the table measure the printer half on the screen. Tests of
// keys, atoms and sizes use it to run without an installed printer.
class NoPrinter final : public PrinterContextSource {
public:
    HDC PrinterIC() override { return nullptr; }
};

// A document with an empty font table, measured against the given printer.
struct FontBed {
    // The table exists only after FontTableInit, so the source is set afterwards. The table keeps
    // a bare pointer to it, which is why the tests declare the printer before the bed: locals are
    // destroyed in reverse order, and the printer outlives the table.
    explicit FontBed(PrinterContextSource& printer) {
        REQUIRE(FontTableInit(doc.rec.Doc));
        fonts().printerSource = &printer;
    }
    FontTable& fonts() { return *doc.rec.Doc.Fonts; }
    Engine& e() { return doc.e; }

    // The fixture owns the font table. When a bed goes out of scope the table goes with it and
    // gives back its face atoms, which the reference tests rely on.
    DocFixture doc;
};

// Sizes are in quarter points, so 40 is 10 pt. A size of 0 leaves the height to decide, read in
// the unit passed to Enter. The copy stops one short of the array's length, which keeps the last
// byte for the terminator.
FontRequest Request(const char* face, uint16_t size, LONG height = 0) {
    FontRequest request;
    request.size = size;
    request.font.lfHeight = height;
    request.font.lfWeight = FW_NORMAL;
    request.font.lfCharSet = DEFAULT_CHARSET;
    request.font.lfOutPrecision = OUT_TT_PRECIS;
    std::strncpy(request.font.lfFaceName, face, LF_FACESIZE - 1);
    return request;
}

// Returns the index of the entry that matches, making one when there is none. A result of
// FontNotFound or above is no index, so tests compare with it before using the value.
uint16_t Enter(FontBed& bed, const FontRequest& request, uint8_t style = 0,
               unsigned unit = VXCF_UNIT_POINTS) {
    return FontTableGetIndex(bed.e(), &request, style, unit);
}

// The checked at() makes a bad index fail the test by an exception instead of reading past the
// entries.
std::string FaceOf(FontBed& bed, uint16_t index) {
    return FontFaceName(bed.fonts().entries.at(index).face).data();
}

// Read from the device because the tests may run at any display scaling; expected screen heights
// are worked out from this value, not from a fixed 96.
int ScreenDpi() {
    WindowDC screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

// The advance of a string on a device in a font, as GDI measures it.
LONG ExtentOn(HDC dc, const LOGFONTA& font, const char* text) {
    UniqueFont created{CreateFontIndirectA(&font)};
    // Declared after the font, so it is destroyed first: the device gets its old font back before
    // the new one is deleted. GDI cannot properly delete a font that is still selected.
    SelectedObject selected(dc, created.get());
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    return size.cx;
}

// Every byte's advance on a device in the font of a half, one byte at a time.
std::array<uint16_t, FontWidthCount> WidthsOn(HDC dc, const FontHalf& half) {
    UniqueFont created{CreateFontIndirectA(&half.font)};
    SelectedObject selected(dc, created.get());
    std::array<uint16_t, FontWidthCount> widths{};
    for (size_t byte = 0; byte < widths.size(); ++byte) {
        const char text = static_cast<char>(byte);
        SIZE size{};
        GetTextExtentPoint32A(dc, &text, 1, &size);
        // The overhang that GDI adds to a string's extent is taken off, as it is no part of the
        // advance. The floor of 0 keeps a narrow character from wrapping round to a huge unsigned
        // width.
        widths[byte] = static_cast<uint16_t>(std::max<LONG>(size.cx - half.metrics.tmOverhang, 0));
    }
    return widths;
}

LONG ExtentFromTable(const FontHalf& half, const char* text) {
    LONG sum = 0;
    // The cast matters for bytes above 127: where char is signed they would index before the start
    // of the table.
    for (const char* c = text; *c; ++c) sum += half.widths[static_cast<unsigned char>(*c)];
    return sum;
}

}  // namespace

// A size is in quarter points, 288 to the inch, so a height is size * dpi / 288: 40 * 300 / 288 is
// 41.67 and becomes -41. The result is negative whatever the sign of the size, since a negative
// lfHeight asks for a character height.
TEST_CASE("font heights convert between sizes and pixels as documents expect") {
    struct Case {
        int size;
        int dpi;
        LONG height;
    };
    // 10 pt is 41 pixels at 300 dpi, not 42: the conversion truncates, and stored
    // layouts depend on it.
    for (const Case c : {Case{40, 96, -13}, Case{40, 120, -16}, Case{40, 300, -41}, Case{40, 600, -83},
                         Case{48, 96, -16}, Case{-40, 600, -83}}) {
        CAPTURE(c.size);
        CAPTURE(c.dpi);
        CHECK(FontSizeToHeight(c.size, c.dpi) == c.height);
    }
    // The way back goes through whole points: 13 pixels at 96 dpi are 9.75 pt, rounded to 10 and
    // stored as 40, while 11 pixels are 8.25 pt and give 32.
    struct Back {
        LONG pixels;
        int dpi;
        uint16_t size;
    };
    // Whole points only: a fraction of .38 and more rounds up.
    for (const Back c :
         {Back{13, 96, 40}, Back{-13, 96, 40}, Back{11, 96, 32}, Back{83, 600, 40}, Back{0, 96, 0}}) {
        CAPTURE(c.pixels);
        CHECK(FontPixelsToSizeAt(c.pixels, c.dpi) == c.size);
    }
    // Scaling drops the sign and the fraction: 13 * 600 / 96 is 81.25, and 83 * 96 / 600 is 13.28.
    CHECK(FontScalePixels(-13, 96, 600) == 81);
    CHECK(FontScalePixels(83, 600, 96) == 13);
}

TEST_CASE("one face, size and style is one entry; another style or size is another") {
    NoPrinter none;
    FontBed bed(none);
    const uint16_t regular = Enter(bed, Request("Tms Rmn", 40));
    REQUIRE(regular == 0);
    CHECK(Enter(bed, Request("Tms Rmn", 40)) == regular);
    CHECK(Enter(bed, Request("TMS RMN", 40)) == regular);  // face names ignore case
    const uint16_t bold = Enter(bed, Request("Tms Rmn", 40), 0x01);
    const uint16_t larger = Enter(bed, Request("Tms Rmn", 48));
    CHECK(bold == 1);
    CHECK(larger == 2);
    CHECK(bed.fonts().entries.size() == 3);

    // The character set is no part of the key.
    FontRequest greek = Request("Tms Rmn", 40);
    greek.font.lfCharSet = GREEK_CHARSET;
    CHECK(Enter(bed, greek) == regular);

    // The comparison returns a set of bits, one for each part of the key that differs, so several
    // differences add up in one result.
    CHECK(FontTableCompare(bed.fonts(), regular, regular) == 0);
    CHECK(FontTableCompare(bed.fonts(), regular, bold) == FONT_DIFF_STYLE);
    CHECK(FontTableCompare(bed.fonts(), regular, larger) == FONT_DIFF_SIZE);
    const uint16_t other = Enter(bed, Request("Kv Other Face", 48), 0x01);
    CHECK(FontTableCompare(bed.fonts(), regular, other) ==
          (FONT_DIFF_FACE | FONT_DIFF_SIZE | FONT_DIFF_STYLE));
    // An index outside the table counts as different in every part, so a caller needs no range
    // check of its own.
    CHECK(FontTableCompare(bed.fonts(), regular, 99) == (FONT_DIFF_FACE | FONT_DIFF_SIZE | FONT_DIFF_STYLE));

    // A bold entry made from the caret font is realized bold.
    bed.doc.rec.CaretFont = static_cast<int16_t>(larger);
    // CaretFontIndex stands for the entry in CaretFont, here the one of size 48. The new entry
    // takes over its face and size, and asking again finds that entry instead of adding a second.
    const uint16_t largerBold = FontTableStyleIndex(bed.e(), CaretFontIndex, 0x01);
    REQUIRE(largerBold < FontNotFound);
    CHECK(bed.fonts().entries[largerBold].size == 48);
    CHECK(bed.fonts().entries[largerBold].face == bed.fonts().entries[larger].face);
    const FontRecord* record = FontTableGet(bed.e(), largerBold);
    REQUIRE(record);
    CHECK(record->printer.font.lfWeight == FW_BOLD);
    CHECK(record->screen.font.lfWeight == FW_BOLD);
    CHECK(FontTableStyleIndex(bed.e(), CaretFontIndex, 0x01) == largerBold);
}

// Face names are kept as atoms, which Windows counts: a name vanishes when its last reference is
// given back. FindAtomA therefore shows both mistakes, a name gone too early and one left behind.
// The face names are made up so that no other font entry holds them.
TEST_CASE("every entry holds its own reference to its face name") {
    constexpr char face[] = "Kv Shared Face Name";
    NoPrinter none;
    {
        FontBed first(none);
        REQUIRE(Enter(first, Request(face, 40)) == 0);
        {
            // Another document makes an entry from the first one's atom, and goes first.
            FontBed second(none);
            // The second table receives the bare atom, not the name, and must add a reference of
            // its own. Without it, the end of the inner scope would take the name away from the
            // first table.
            REQUIRE(FontTableAddAtom(second.fonts(), first.fonts().entries[0].face, 40, 0x04) == 0);
            CHECK(FaceOf(second, 0) == face);
        }
        CHECK(FaceOf(first, 0) == face);
        CHECK(FontTableFindFace(first.fonts(), face, 40, 0) == 0);
    }
    // Both tables are gone here, so a name still found would mean a reference was never returned.
    // doctest runs the case afresh for each subcase, so this part comes before either of them.
    CHECK(FindAtomA(face) == 0);

    SUBCASE("freeing a table gives back all its references") {
        {
            FontBed bed(none);
            REQUIRE(Enter(bed, Request(face, 40)) < FontNotFound);
            REQUIRE(Enter(bed, Request(face, 40), 0x01) < FontNotFound);
            // This entry is derived from entry 0 and not from a request, a separate path that has
            // to take its reference as well. The table now holds three for one name.
            REQUIRE(FontTableStyleIndex(bed.e(), 0, 0x04) < FontNotFound);
        }
        CHECK(FindAtomA(face) == 0);
    }
    SUBCASE("a new default font releases the face it replaces") {
        FontBed bed(none);
        LOGFONTA first{};
        first.lfHeight = -16;
        std::strcpy(first.lfFaceName, "Kv Default Face One");
        LOGFONTA second = first;
        std::strcpy(second.lfFaceName, "Kv Default Face Two");
        UniqueFont one{CreateFontIndirectA(&first)};
        UniqueFont two{CreateFontIndirectA(&second)};
        FontSetDefault(bed.e(), one.get(), false, 0);
        CHECK(FindAtomA(first.lfFaceName) != 0);
        // The default font is entry 0 and is replaced in place: the first face loses its last
        // reference, the second takes over, and the table stays at one entry.
        FontSetDefault(bed.e(), two.get(), false, 0);
        CHECK(FindAtomA(first.lfFaceName) == 0);
        CHECK(FaceOf(bed, 0) == second.lfFaceName);
        CHECK(bed.fonts().entries.size() == 1);
    }
}

TEST_CASE("both halves are realized against their devices and measure as GDI does") {
    TestPrinter printer("KV PostScript 600");
    REQUIRE(printer.get());
    FontBed bed(printer);
    WindowDC screen(nullptr);
    // The fonts selected at the start are noted so that the end of the test can tell whether
    // measuring put them back.
    const HGDIOBJ screenFont = GetCurrentObject(screen.get(), OBJ_FONT);
    const HGDIOBJ printerFont = GetCurrentObject(printer.get(), OBJ_FONT);

    const uint16_t index = Enter(bed, Request("Tms Rmn", 40));
    const FontRecord* record = FontTableGet(bed.e(), index);
    REQUIRE(record);
    CHECK(record->printer.realized);
    CHECK(record->screen.realized);

    // The printer height is corrected to the character height the device gave.
    const TEXTMETRICA& pm = record->printer.metrics;
    // tmHeight less the internal leading is the character height. lfHeight carries it as a
    // negative number, hence the reversed subtraction.
    CHECK(record->printer.font.lfHeight == pm.tmInternalLeading - pm.tmHeight);
    // 40 quarter points at 600 dpi are 83 pixels. The three pixels of play allow for the device's
    // own rounding; the screen height below is not corrected and has to match exactly.
    CHECK(std::abs(record->printer.font.lfHeight + 83) <= 3);
    CHECK(record->screen.font.lfHeight == FontSizeToHeight(40, ScreenDpi()));
    // The screen follows the face the printer delivered.
    {
        UniqueFont delivered{CreateFontIndirectA(&record->printer.font)};
        SelectedObject selected(printer.get(), delivered.get());
        char face[LF_FACESIZE] = {};
        GetTextFaceA(printer.get(), LF_FACESIZE, face);
        CHECK(std::string(record->screen.font.lfFaceName) == face);
    }

    const char sample[] = "Widths, measured: 0123456789 WMil";
    const LONG onPrinter = ExtentOn(printer.get(), record->printer.font, sample);
    const LONG onScreen = ExtentOn(screen.get(), record->screen.font, sample);
    CHECK(onPrinter > onScreen * 4);  // 600 dpi against a screen of about 96
    // The table adds up whole pixels byte by byte, while GDI measures the string in one go. One
    // pixel for each byte of the sample is allowed for the rounding, 34 with the terminator.
    CHECK(std::abs(ExtentFromTable(record->printer, sample) - onPrinter) <= static_cast<LONG>(sizeof sample));
    CHECK(std::abs(ExtentFromTable(record->screen, sample) - onScreen) <= static_cast<LONG>(sizeof sample));
    // In a proportional face W is wider than i; equal widths would suggest that the table was
    // filled with one average value.
    CHECK(record->screen.widths['W'] > record->screen.widths['i']);

    // Realizing left the devices with the fonts they had.
    CHECK(GetCurrentObject(screen.get(), OBJ_FONT) == screenFont);
    CHECK(GetCurrentObject(printer.get(), OBJ_FONT) == printerFont);
}

TEST_CASE("a printer of twice the resolution gives fonts twice the height") {
    struct Measured {
        LONG printerHeight;
        LONG screenHeight;
    };
    // Printer and bed are made anew for each device, so nothing realized for one resolution is
    // carried over in a table to the other. The heights are negated to give plain pixel counts.
    auto measure = [](const char* device) {
        TestPrinter printer(device);
        REQUIRE(printer.get());
        FontBed bed(printer);
        const FontRecord* record = FontTableGet(bed.e(), Enter(bed, Request("Tms Rmn", 40)));
        REQUIRE(record);
        return Measured{-record->printer.font.lfHeight, -record->screen.font.lfHeight};
    };
    const Measured at600 = measure("KV PostScript 600");
    const Measured at300 = measure("KV PostScript 300");
    CHECK(std::abs(at600.printerHeight - 83) <= 3);
    CHECK(std::abs(at300.printerHeight - 41) <= 3);
    // Truncation makes the two differ slightly from an exact double: 83 against 2 * 41, which is
    // 82.
    CHECK(std::abs(at600.printerHeight - 2 * at300.printerHeight) <= 3);
    // The screen half depends on the size and the screen's own resolution, so the printer must not
    // influence it.
    CHECK(at600.screenHeight == at300.screenHeight);
}

TEST_CASE("after a printer change every realized entry is measured for the new printer") {
    TestPrinter at600("KV PostScript 600");
    TestPrinter at300("KV PostScript 300");
    FontBed bed(at600);
    const uint16_t index = Enter(bed, Request("Tms Rmn", 40));
    // These are copied as values because the record is measured again below; a pointer kept from
    // here would show the new numbers or no longer be valid.
    const LONG before = FontTableGet(bed.e(), index)->printer.font.lfHeight;
    const uint16_t widthBefore = FontTableGet(bed.e(), index)->printer.widths['W'];
    bed.fonts().printerSource = &at300;
    // Realizing everything again keeps the indexes, so text that refers to a font by its index
    // needs no change when the printer does.
    REQUIRE(FontTableRealizeAll(bed.e()));
    const FontRecord* record = FontTableGet(bed.e(), index);
    // Both heights are negative, so doubling the new one and taking off the old one leaves a small
    // remainder: 2 * -41 + 83 is 1.
    CHECK(std::abs(2 * record->printer.font.lfHeight - before) <= 3);
    CHECK(std::abs(2 * record->printer.widths['W'] - widthBefore) <= 3);
}

TEST_CASE("a font taken again, in another document or for another printer, has the widths its devices give") {
    WindowDC screen(nullptr);
    // The 600 dpi printer comes twice with another in between. Widths remembered from an earlier
    // round must be right for the device in use, whether it has just changed or come back.
    for (const char* device : {"KV PostScript 600", "KV PostScript 300", "KV PostScript 600"}) {
        CAPTURE(device);
        TestPrinter printer(device);
        REQUIRE(printer.get());
        FontBed bed(printer);
        for (const bool bold : {false, true}) {
            CAPTURE(bold);
            FontRequest request = Request("Tms Rmn", 40);
            // Boldness is given twice, as weight in the request and as style in the key; the entry
            // is found by the style.
            if (bold) request.font.lfWeight = FW_BOLD;
            const uint8_t style = bold ? static_cast<uint8_t>(CharStyle::Bold) : uint8_t{0};
            const FontRecord* record = FontTableGet(bed.e(), Enter(bed, request, style));
            REQUIRE(record);
            // No tolerance here: both sides measure single bytes in the same font on the same
            // device, so a difference in any byte means widths that belong to another font or
            // device.
            CHECK(record->printer.widths == WidthsOn(printer.get(), record->printer));
            CHECK(record->screen.widths == WidthsOn(screen.get(), record->screen));
        }
    }
}

TEST_CASE("without a printer a request of size 0 takes its size from the screen") {
    NoPrinter none;
    FontBed bed(none);
    const int dpi = ScreenDpi();
    struct Case {
        unsigned unit;
        uint8_t style;
    };
    // Heights in printer pixels are screen pixels here: the screen stands in for the printer.
    for (const Case c : {Case{VXCF_UNIT_SCREEN, 0}, Case{VXCF_UNIT_PRINTER, 0x05}}) {
        CAPTURE(c.unit);
        // At 96 dpi, 21 pixels are 15.75 pt, rounded to 16 and stored as 64. Both units must lead
        // to that size.
        const uint16_t index = Enter(bed, Request("Tms Rmn", 0, -21), c.style, c.unit);
        REQUIRE(index < FontNotFound);
        CHECK(bed.fonts().entries[index].size == FontPixelsToSizeAt(21, dpi));
    }
    // A face left empty is the caret font's.
    bed.doc.rec.CaretFont = 0;
    const uint16_t unnamed = Enter(bed, Request("", 60));
    REQUIRE(unnamed < FontNotFound);
    CHECK(FaceOf(bed, unnamed) == "Tms Rmn");

    SUBCASE("the default font from WM_SETFONT gets a real height") {
        REQUIRE(FontTableGet(bed.e(), 0));  // realized before it is replaced
        LOGFONTA font{};
        font.lfHeight = -21;
        font.lfWeight = 600;  // anything above normal counts as bold here
        std::strcpy(font.lfFaceName, "Tms Rmn");
        UniqueFont handle{CreateFontIndirectA(&font)};
        CHECK(FontOnSetFont(bed.e(), reinterpret_cast<WPARAM>(handle.get()), 0) == 0);
        // The font set by the message takes the place of entry 0, although that entry had already
        // been realized.
        const FontEntry& entry = bed.fonts().entries[0];
        CHECK(entry.size == FontPixelsToSizeAt(21, dpi));
        CHECK(entry.style == 0x01);
        const FontRecord* record = FontTableGet(bed.e(), 0);
        // With no printer the printer half is computed at the screen's resolution: size 64 at 96
        // dpi gives -21 again.
        CHECK(record->printer.font.lfHeight == FontSizeToHeight(entry.size, dpi));
        // A height of 0 would let GDI choose a default size, so the metrics are checked as well as
        // the requested height.
        CHECK(record->printer.metrics.tmHeight > 12);
        CHECK(record->screen.metrics.tmHeight > 12);
    }
}

TEST_CASE("a size beyond the largest is made at the largest, whatever unit the request uses") {
    struct Case {
        const char* name;
        uint16_t size;
        LONG height;
        unsigned unit;
        bool asRequested;
    };
    const int screenDpi = ScreenDpi();
    // The height cases leave the size at 0 so that the limit has to act on the converted height.
    // In the last case the size is given and wins over the small height, even with screen fonts
    // taken as requested.
    for (const Case c : {Case{"quarter points", 0xFF60, 0xFF60, VXCF_UNIT_POINTS, false},
                         Case{"a height in screen pixels", 0, -100000, VXCF_UNIT_SCREEN, false},
                         Case{"a height in printer pixels", 0, -100000, VXCF_UNIT_PRINTER, false},
                         Case{"a screen font as requested", 0, -100000, VXCF_UNIT_SCREEN, true},
                         Case{"a large size with a small height", 4000, -13, VXCF_UNIT_SCREEN, true}}) {
        CAPTURE(c.name);
        TestPrinter printer("KV PostScript 600");
        REQUIRE(printer.get());
        FontBed bed(printer);
        // The mode is set before the entry is made, so that the entry is created and realized
        // under it.
        FontOnSetScreenFonts(bed.e(), c.asRequested ? 1 : 0, 0);
        const uint16_t index = Enter(bed, Request("Tms Rmn", c.size, c.height), 0, c.unit);
        REQUIRE(index < FontNotFound);
        CHECK(bed.fonts().entries[index].size == MaxFontSize);
        // The same font asked for again, or at the largest size itself, is the same entry.
        CHECK(Enter(bed, Request("Tms Rmn", c.size, c.height), 0, c.unit) == index);
        CHECK(Enter(bed, Request("Tms Rmn", MaxFontSize, MaxFontSize)) == index);

        const FontRecord* record = FontTableGet(bed.e(), index);
        REQUIRE(record);
        const LONG printerLimit = -FontSizeToHeight(MaxFontSize, GetDeviceCaps(printer.get(), LOGPIXELSY));
        CHECK(std::abs(record->printer.font.lfHeight) <= printerLimit + 3);  // the device's correction
        // The screen half is held to the limit at the screen's resolution, with no play, also
        // where the requested height was far larger.
        CHECK(std::abs(record->screen.font.lfHeight) <= -FontSizeToHeight(MaxFontSize, screenDpi));
        CHECK(record->screen.metrics.tmHeight > 0);
    }
}

TEST_CASE("screen fonts taken as requested keep the requested face and height") {
    NoPrinter none;
    FontBed bed(none);
    const int dpi = ScreenDpi();
    // A height that survives the round trip through the entry's size at this screen.
    LONG height = 16;
    while (FontSizeToHeight(FontPixelsToSizeAt(height, dpi), dpi) != -16 && height < 40) ++height;
    REQUIRE(FontSizeToHeight(FontPixelsToSizeAt(height, dpi), dpi) == -16);

    REQUIRE(FontOnSetScreenFonts(bed.e(), 1, 0) == 0);
    CHECK(FontOnGetScreenFonts(bed.e(), 0, 0) == 1);
    const uint16_t index = Enter(bed, Request("Courier", 0, -height), 0, VXCF_UNIT_SCREEN);
    const FontRecord* record = FontTableGet(bed.e(), index);
    REQUIRE(record);
    CHECK(std::string(record->screen.font.lfFaceName) == "Courier");
    CHECK(record->screen.font.lfHeight == -16);
    CHECK(FontOnIsFontAsRequested(bed.e(), index, 0) == 1);
    // The screen's Courier at 16 pixels keeps its classic line.
    CHECK(record->screen.metrics.tmAscent == 14);
    CHECK(record->screen.metrics.tmDescent == 5);

    // There is no entry 7, and the answer for an index outside the table is a plain no.
    CHECK(FontOnIsFontAsRequested(bed.e(), 7, 0) == 0);
    FontOnSetScreenFonts(bed.e(), 0, 0);
    // The same index now answers differently, so turning the mode off reaches entries that were
    // made while it was on.
    CHECK(FontOnIsFontAsRequested(bed.e(), index, 0) == 0);
    // The style differs from the first request, so this makes a new entry under the changed mode
    // instead of finding the old one.
    const uint16_t matched = Enter(bed, Request("Courier", 0, -height), 0x01, VXCF_UNIT_SCREEN);
    CHECK_FALSE(FontTableGet(bed.e(), matched)->asRequested);
}

TEST_CASE("font handles come from either half, and none from outside the table") {
    TestPrinter printer("KV PostScript 600");
    FontBed bed(printer);
    const uint16_t index = Enter(bed, Request("Tms Rmn", 40));
    bed.doc.rec.CaretFont = static_cast<int16_t>(index);
    struct Case {
        WPARAM index;
        LPARAM half;
    };
    // A half of 0 asks for the screen font and 1 for the printer font. An index of all ones, in 16
    // or 32 bits, stands for the caret font, which is the same entry here.
    for (const Case c : {Case{index, 0}, Case{index, 1}, Case{0xFFFF, 1}, Case{0xFFFFFFFF, 0}}) {
        CAPTURE(c.index);
        CAPTURE(c.half);
        // The handle returned belongs to the caller, so it is wrapped at once and deleted at the
        // end of each round, even when a check below fails.
        UniqueFont handle{reinterpret_cast<HFONT>(FontOnGetFontHandle(bed.e(), c.index, c.half))};
        REQUIRE(handle);
        LOGFONTA got{};
        REQUIRE(GetObjectA(handle.get(), sizeof got, &got) == sizeof got);
        const FontRecord* record = FontTableGet(bed.e(), index);
        CHECK(got.lfHeight == (c.half ? record->printer : record->screen).font.lfHeight);
    }
    UniqueFont caret{reinterpret_cast<HFONT>(FontOnGetFont(bed.e(), 0, 0))};
    CHECK(caret);
    CHECK(FontOnGetFontHandle(bed.e(), 5, 0) == 0);
    // The caret font itself can point past the table's single entry, and the answer must then be
    // no handle.
    bed.doc.rec.CaretFont = 5;
    CHECK(FontOnGetFont(bed.e(), 0, 0) == 0);
}

TEST_CASE("a low of free resources is reported once, until resources recover") {
    struct Step {
        uint16_t percent;
        bool reported;
        uint16_t level;
    };
    // The level remembers the lowest percentage reported so far, and NoResourceLevel means nothing
    // is outstanding. The function updates it in place, so the steps build on each other and their
    // order matters.
    uint16_t level = NoResourceLevel;
    // 24 is reported and repeated without a report; 20 is lower and reported again; 22 is above
    // the last report and stays silent. 25 counts as recovered and clears the level, so the
    // following 22 is news once more.
    for (const Step s : {Step{60, false, NoResourceLevel}, Step{24, true, 24}, Step{24, false, 24},
                         Step{20, true, 20}, Step{22, false, 20}, Step{25, false, NoResourceLevel},
                         Step{22, true, 22}, Step{NoResourceLevel, false, NoResourceLevel}}) {
        CAPTURE(s.percent);
        CHECK(FontResourceLevelDrops(level, s.percent) == s.reported);
        CHECK(level == s.level);
    }
}

}  // namespace kvrtc
