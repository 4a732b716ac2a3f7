/*
 * Checks the conversions between stored numbers and dialog text, the font lists, and the exact
 * search in a combo box. The conversions are called directly, with the decimal separator fixed by
 * a scope wherever it matters. The font tests feed made-up fonts to the enumeration callbacks,
 * which collect faces and sizes in one FontList passed through the LPARAM. That list's pass,
 * resolutions and text capabilities then decide which sizes are offered and how a selected one
 * becomes a height, so they must be set before the sizes are asked for.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/dialog_driver.h"
#include "tools/dialog_helpers.h"
#include "tools/font_list.h"

using namespace kvrtc::tools;
using kvrtc::test::DecimalSeparatorScope;

TEST_CASE("thousandths are shown with three decimals and read back with the user's separator") {
    DecimalSeparatorScope comma{","};
    struct Shown {
        int32_t value;
        const char* text;
    };
    // The whole part of -500 is 0 and carries no sign of its own, so the minus has to be written
    // separately to get "-0,500".
    for (const Shown s : {Shown{0, "0,000"}, Shown{1250, "1,250"}, Shown{-1500, "-1,500"},
                          Shown{-500, "-0,500"}, Shown{2540, "2,540"}}) {
        CAPTURE(s.value);
        CHECK(DlgThousandthsToText(s.value) == s.text);
    }
    struct Read {
        const char* text;
        int32_t value;
    };
    // Extra digits are cut towards zero, so "-1,2345" gives -1234. With a comma as separator the
    // point in "1.5" is skipped and the digits read as 15, hence 15000. Values out of range stop
    // at the int32_t limits instead of wrapping.
    for (const Read r : {Read{"2,5", 2500}, Read{"2", 2000}, Read{"abc", 0}, Read{"1,2345", 1234},
                         Read{"-0,5", -500}, Read{"-1,2345", -1234}, Read{"", 0}, Read{"1.5", 15000},
                         Read{"99999999999999999999", INT32_MAX}, Read{"-99999999999", INT32_MIN}}) {
        CAPTURE(r.text);
        CHECK(DlgTextToThousandths(r.text) == r.value);
    }
    // This scope nests inside the comma's. Scopes end in reverse order, so the comma is back
    // before the user's own setting is.
    DecimalSeparatorScope point{"."};
    CHECK(DlgThousandthsToText(1250) == "1.250");
    CHECK(DlgTextToThousandths("1.5") == 1500);
}

TEST_CASE(
    "font sizes in quarter points are written with at most two decimals and read to the nearest quarter") {
    DecimalSeparatorScope comma{","};
    CHECK(DlgQuarterPointsToText(4) == "1");
    CHECK(DlgQuarterPointsToText(6) == "1,50");
    CHECK(DlgQuarterPointsToText(41) == "10,25");
    CHECK(DlgQuarterPointsToText(43) == "10,75");
    struct Read {
        const char* text;
        int32_t quarters;
    };
    // The text is multiplied by 4 and rounded: 1,62 is 6.48 quarters and gives 6, 1,63 is 6.52 and
    // gives 7. Four times 1073741834 is 2^32 + 40, which would wrap to a plausible 40 in 32 bits,
    // so the result must stop at INT32_MAX.
    for (const Read r : {Read{"1,62", 6}, Read{"1,63", 7}, Read{"10,3", 41}, Read{"10,12", 40},
                         Read{"10,88", 44}, Read{"10,5", 42}, Read{"1073741834", INT32_MAX}}) {
        CAPTURE(r.text);
        CHECK(DlgTextToQuarterPoints(r.text) == r.quarters);
    }
}

TEST_CASE("the engine's date texts are written in the user's date order") {
    const char* stamp = "2024-05-06-10.11.12";
    // The second argument picks the order: 0 puts the month first, 1 the day, 2 the year. An
    // unknown order such as 5 drops the date but keeps the space and the time.
    CHECK(DlgFormatDate(stamp, 1, '.', ':') == "06.05.2024 10:11:12");
    CHECK(DlgFormatDate(stamp, 0, '/', ':') == "05/06/2024 10:11:12");
    CHECK(DlgFormatDate(stamp, 2, '.', ':') == "2024.05.06 10:11:12");
    CHECK(DlgFormatDate(stamp, 5, '.', ':') == " 10:11:12");
    CHECK(DlgFormatDate("", 1, '.', ':').empty());
    CHECK(DlgFormatDate(nullptr, 1, '.', ':').empty());
    CHECK(DlgFormatDate("2024-05", 1, '.', ':') == "00.05.2024 00:00:00");  // a short text reads as zeros
}

TEST_CASE("pixel heights and quarter points convert with rounding, and a resolution of 0 converts nothing") {
    // Four quarters make a point and 72 points an inch: 40 quarters at 96 dpi are 10 * 96 / 72 =
    // 13.33, so 13 pixels. At 600 dpi, 56 quarters are 116.67, so 117.
    CHECK(DlgQuarterPointsToHeight(96, 40) == 13);
    CHECK(DlgQuarterPointsToHeight(600, 56) == 117);
    CHECK(DlgQuarterPointsToHeight(0, 40) == 0);
    // The arguments are the old resolution, the new one and the height: 117 * 96 / 600 = 18.72, so
    // 19. An old resolution of 0 returns the height unchanged instead of dividing by it.
    CHECK(DlgRescaleHeight(600, 96, 117) == 19);
    CHECK(DlgRescaleHeight(0, 96, 117) == 117);
    CHECK(DlgPixelsToQuarterPoints(96, 16) == 48);
    CHECK(DlgPixelsToQuarterPoints(96, 13) == 39);  // 9,75 points
    CHECK(DlgPixelsToQuarterPoints(0, 16) == 0);
}

namespace {

// The width is deliberately not 0, so that a test can see it being cleared on selection. The
// structure starts zeroed and at most 31 characters are copied, so the name stays terminated.
LOGFONTA Font(const char* face, LONG height, BYTE charset = ANSI_CHARSET) {
    LOGFONTA f{};
    f.lfHeight = height;
    f.lfWidth = 7;
    f.lfCharSet = charset;
    std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    return f;
}

TEXTMETRICA Metrics(LONG height, LONG leading) {
    TEXTMETRICA m{};
    m.tmHeight = height;
    m.tmInternalLeading = leading;
    return m;
}

}  // namespace

TEST_CASE(
    "the font lists keep faces sorted and unique, and a raster face on a fixed device offers its own sizes") {
    FontList list;
    // "Arial" comes twice and the names are out of order, yet three sorted faces must remain.
    // Returning 1 tells GDI to go on enumerating.
    for (const char* face : {"Times", "Arial", "Courier", "Arial"}) {
        const LOGFONTA f = Font(face, 10);
        const TEXTMETRICA m = Metrics(10, 0);
        CHECK(EnumFuncFonts(&f, &m, face[0] == 'A' ? TRUETYPE_FONTTYPE : DEVICE_FONTTYPE,
                            reinterpret_cast<LPARAM>(&list)) == 1);
    }
    REQUIRE(list.faces.size() == 3);
    CHECK(std::string(list.faces[0].face) == "Arial");
    CHECK(std::string(list.faces[2].face) == "Times");
    CHECK(list.FindFace("Courier") == 1);
    CHECK(list.FindFace("courier") == -1);

    list.pass = FontPass::Screen;  // the screen pass keeps raster faces only
    const LOGFONTA vector = Font("Vector", 10);
    const TEXTMETRICA m = Metrics(10, 0);
    EnumFuncFonts(&vector, &m, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&list));
    CHECK(list.FindFace("Vector") == -1);

    // A raster printer face on a printer that cannot scale: sizes 8, 10, 10,25 and 12,50 points.
    list.pass = FontPass::Printer;
    // At 72 dpi a pixel is a point, so the heights fed below are sizes in points: 12 pixels become
    // 48 quarter points.
    list.deviceDpi = 72;
    list.screenDpi = 96;
    list.deviceTextCaps = 0;
    for (const LONG height : {10, 8, 13, 10, 12}) {
        const LOGFONTA f = Font("Courier", height);
        const TEXTMETRICA tm = Metrics(height, 0);
        EnumFuncSizes(&f, &tm, RASTER_FONTTYPE | DEVICE_FONTTYPE, reinterpret_cast<LPARAM>(&list));
    }
    DecimalSeparatorScope comma{","};
    const std::vector<std::string> texts = FontListSizeTexts(list);
    CHECK(texts == std::vector<std::string>{"8", "10", "12", "13"});
    CharFormat format{};
    // Weight and colour are set beforehand to show that selecting a size does not overwrite them.
    format.font.lfWeight = FW_BOLD;
    format.color = 0x0000FF;
    REQUIRE(FontListSelectSize(list, 2, format));
    // Index 2 is the third of the four sizes, 12 points. The unary plus hands doctest a value
    // instead of a reference to the field.
    CHECK(+format.size == 48);
    CHECK(+format.font.lfHeight == 12);
    // A width of 0 lets GDI choose one that suits the height; the enumerated 7 must not be carried
    // along.
    CHECK(+format.font.lfWidth == 0);
    CHECK(+format.font.lfWeight == FW_BOLD);  // the style and colour are the user's
    CHECK(+format.color == 0x0000FF);
    // Four sizes are listed, so 4 is just past the end, and -1 is what a list reports without a
    // selection.
    CHECK_FALSE(FontListSelectSize(list, 4, format));
    CHECK_FALSE(FontListSelectSize(list, -1, format));

    // Once the device scales, the sizes collected above no longer limit the choice.
    list.deviceTextCaps = TC_SA_CONTIN;  // a device that scales: the standard sizes
    CHECK(FontListSizeTexts(list).size() == 16);
    REQUIRE(FontListSelectSize(list, 0, format));
    CHECK(+format.size == 32);
    CHECK(+format.font.lfHeight == 8);  // 8 points at 72 dpi
    list.pass = FontPass::Screen;       // a screen face takes the screen's resolution
    REQUIRE(FontListSelectSize(list, 0, format));
    CHECK(+format.font.lfHeight == 11);  // 8 points at 96 dpi
}

TEST_CASE("face names are cut to 31 characters and a charset suffix that does not fit is left off") {
    FontList list;
    list.deviceDpi = 96;
    // LF_FACESIZE counts the terminator, which leaves 31 characters for the name. All are used up
    // here, with no room for the " CE" that "Arial" gets below.
    const std::string longName(40, 'x');
    const LOGFONTA f = Font(longName.c_str(), 10, EASTEUROPE_CHARSET);
    const TEXTMETRICA m = Metrics(10, 0);
    EnumFuncFonts(&f, &m, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&list));
    REQUIRE(list.faces.size() == 1);
    CHECK(std::string(list.faces[0].face) == std::string(31, 'x'));
    EnumFuncSizes(&f, &m, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&list));
    const LOGFONTA stored = list.sizes[0].format.font;
    CHECK(std::string(stored.lfFaceName) == std::string(31, 'x'));

    // The earlier entry is cleared so that index 0 is the one added next.
    list.sizes.clear();
    const LOGFONTA arial = Font("Arial", 10, EASTEUROPE_CHARSET);
    EnumFuncSizes(&arial, &m, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&list));
    const LOGFONTA suffixed = list.sizes[0].format.font;
    CHECK(std::string(suffixed.lfFaceName) == "Arial CE");
    CHECK(+list.sizes[0].format.color == 0u);
}

TEST_CASE("an exact combo box match is found however long the entries are") {
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", CBS_DROPDOWN | CBS_HASSTRINGS, 0, 0, 100, 100, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    REQUIRE(combo);
    const std::string longEntry(600, 'x');
    const std::string longer = longEntry + "y";
    // Without CBS_SORT the entries keep this order. The longer one comes first and begins with the
    // whole of longEntry, so a plain prefix search would stop at 1 instead of 2.
    for (const std::string& text : {std::string("short"), longer, longEntry})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    CHECK(DlgComboFindExact(combo, longEntry.c_str()) == 2);
    CHECK(DlgComboFindExact(combo, longer.c_str()) == 1);
    CHECK(DlgComboFindExact(combo, "shor") == -1);
    DestroyWindow(combo);
}
