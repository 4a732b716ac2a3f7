// Document settings: the unit and the lengths it converts, the text width, the defaults
// of a new document, the document information and its date stamps.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "base/global_block.h"
#include "kvrtc/doc_info.h"
#include "store/date_time_text.h"
#include "store/doc_info.h"
#include "store/doc_settings.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/printer_table.h"
#include "store/tab_operations.h"
#include "store/tab_table.h"
#include "support/doc_fixture.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// A document whose expected numbers can be worked out by hand. The tests call the settings
// functions on its engine and then read the record directly. The engine points at the printer
// settings inside this same object, so a copy would still point at the original's.
struct SettingsDoc {
    DocFixture doc;
    PrinterSettings printer;

    // The ratio counts in thousandths: 6250 makes one screen pixel 6.25 printer pixels, as 600 dpi
    // is to 96. With 2540 units to the inch, lengths are in hundredths of a millimetre.
    SettingsDoc() {
        printer.DpiX = printer.DpiY = 600;
        printer.RatioX = printer.RatioY = 6250;
        doc.e.printer = &printer;
        doc.rec.UnitsPerInch = 2540;
    }
    EngineRecord& rec() { return doc.rec; }
};

// The text is copied before the lock is released. A handle that cannot be locked gives an empty
// string, so a missing text and an empty one look the same here.
std::string StoredText(PageStore& store, PageHandle text) {
    PageLock block(store, text);
    return block ? std::string(reinterpret_cast<const char*>(block.Data())) : std::string();
}

std::string GlobalText(HGLOBAL block) {
    GlobalBlockLock data(block);
    return data ? std::string(reinterpret_cast<const char*>(data.Data())) : std::string();
}

}  // namespace

TEST_CASE("a change of unit converts the page lengths and the tab positions") {
    SettingsDoc s;
    s.rec().TextWidth = 15000;
    s.rec().TextHeight = 25400;
    s.rec().DefTab = 1500;
    s.rec().LeftMargin = 635;
    const LineRef line = s.doc.AppendLine("a\tb");
    s.doc.PlaceCaret(0);
    // The header and its one stop lie directly behind each other, because the call takes the
    // address of the whole table as a single block.
    struct {
        TabTableHeader header{1, 0};
        TabEntry stop{0, 2540, TAB_LEFT, 0};
    } stops;
    REQUIRE(TabSetTable(s.doc.e, 0, reinterpret_cast<LPARAM>(&stops)) == 1);

    DocSetUnit(s.doc.e, 1000, 0);
    CHECK(s.rec().UnitsPerInch == 1000);
    CHECK(s.rec().TextWidth == 5905);
    CHECK(s.rec().TextHeight == 10000);
    CHECK(s.rec().DefTab == 590);
    CHECK(s.rec().LeftMargin == 250);
    {
        auto locked = LockLine(s.doc.e, line);
        TabList list;
        REQUIRE(TabTableRead(s.doc.store, LineTabTable(*locked), list));
        // The stop was set at 2540, one inch. It reads back as 600, the same inch in printer
        // pixels, with 1000 beside it as the inch in the new unit.
        CHECK(int32_t{list.entries[0].position} == 600);
        CHECK(int32_t{list.entries[0].positionUnits} == 1000);
    }

    // Truncation is kept both ways, as stored documents have it.
    DocSetUnit(s.doc.e, 2540, 0);
    CHECK(s.rec().TextWidth == 14998);
    CHECK(s.rec().DefTab == 1498);

    // No unit is 0.
    DocSetUnit(s.doc.e, 0, 0);
    CHECK(s.rec().UnitsPerInch == 2540);
    CHECK(s.rec().TextWidth == 14998);
}

TEST_CASE("the text width follows the window, in printer pixels") {
    SettingsDoc s;
    s.rec().TextRect = {0, 0, 600, 400};
    // A width of 0 means the window's: 600 screen pixels * 6.25 are 3750 printer pixels, and 3750
    // * 2540 / 600 gives 15875 units.
    DocSetTextWidth(s.doc.e, 0, 0);
    CHECK(s.rec().TextWidthPx == 3750);
    CHECK(s.rec().TextWidth == 15875);

    DocSetTextWidthScreen(s.doc.e, 300, 0);
    CHECK(s.rec().TextWidthPx == 1875);

    // The low word is the width and the high word the height. 5080 units are two inches, so 1200
    // printer pixels.
    DocSetTextSize(s.doc.e, 0, MAKELPARAM(5080, 0));  // a height of 0 keeps the height
    CHECK(s.rec().TextWidthPx == 1200);
    CHECK(s.rec().TextHeight == 0);
    CHECK(s.rec().States.Has(State::Modified));

    // A Legal page's height in hundredths of a millimetre passes 32767.
    DocSetTextSize(s.doc.e, 0, MAKELPARAM(5080, 35560));
    CHECK(s.rec().TextHeight == 35560);
    CHECK(s.rec().TextHeightPx == 8400);

    // The field editor being open keeps the layout as it is.
    s.rec().States.Set(State::FieldEditorOpen);
    DocSetTextWidth(s.doc.e, 2540, 0);
    DocSetMargins(s.doc.e, 0, MAKELPARAM(100, 100));
    CHECK(s.rec().TextWidthPx == 1200);
    CHECK(s.rec().LeftMargin == 0);
}

TEST_CASE("the default tab distance") {
    SettingsDoc s;
    s.printer.DpiX = 300;
    s.rec().UnitsPerInch = 1000;
    // A distance of 0 selects the default of 1500, stored as it stands in the current unit: 1500 *
    // 300 / 1000 is 450 pixels.
    DocSetDefTab(s.doc.e, 0, 0);
    CHECK(s.rec().DefTab == 1500);
    CHECK(s.rec().DefTabPx == 450);
    DocSetDefTab(s.doc.e, 1, 0);
    CHECK(s.rec().DefTab == 1);
    CHECK(s.rec().DefTabPx == 1);  // never below one pixel
}

TEST_CASE("a new document keeps its unit and takes the default tab and options") {
    SettingsDoc s;
    // The defaults include a caret font, which is entered in the font table, so the table has to
    // exist first.
    REQUIRE(FontTableInit(s.rec().Doc));
    s.rec().UnitsPerInch = 1000;
    s.rec().LeftMargin = 1000;
    s.rec().TextWidth = 6500;
    // Starting with every option bit set shows that the defaults clear options as well as set
    // them.
    s.rec().Options = OptionFlags::FromWord(0xFFFF);
    REQUIRE(DocSetDefaults(s.doc.e, DefaultsFor::Document));
    CHECK(s.rec().UnitsPerInch == 1000);
    // Here the default tab is converted to the document's unit, 1500 * 1000 / 2540, and then to
    // pixels: 590 * 600 / 1000 is 354.
    CHECK(s.rec().DefTab == 590);
    CHECK(s.rec().DefTabPx == 354);
    CHECK(s.rec().LeftMargin == 1000);
    CHECK(s.rec().LeftMarginPx == 600);
    CHECK(s.rec().TextWidthPx == 3900);
    CHECK(s.rec().Options.Has(Option::InsertMode));
    CHECK(s.rec().Options.Has(Option::WordWrap));
    CHECK_FALSE(s.rec().Options.Has(Option::ShowFieldNames));
    const FontEntry* font = FontTableEntry(s.doc.e, static_cast<uint16_t>(s.rec().CaretFont));
    REQUIRE(font);
    CHECK(font->size == 40);

    // The window's defaults, unlike the document's, also put the unit back to 2540.
    REQUIRE(DocSetDefaults(s.doc.e, DefaultsFor::Window));
    CHECK(s.rec().UnitsPerInch == 2540);
    CHECK(s.rec().Options.Has(Option::ShowFields));
    CHECK_FALSE(s.rec().Options.Has(Option::ShowTabs));
    CHECK_FALSE(s.rec().Options.Has(Option::GreyBackground));
    CHECK(s.rec().Options.Has(Option::WordWrap));
}

TEST_CASE("document information is stored and handed out; a failed store keeps the old text") {
    SettingsDoc s;
    PageStore& store = s.doc.store;
    DocInfoState& info = s.rec().Info;
    // The stamp and the counter are set up beforehand, since the six texts passed to DocInfoSet do
    // not include them; both must survive the two calls below.
    REQUIRE(MakeDateTimeText(store, info.Texts[VXDI_WRITTENAT]));
    const std::string stamp = StoredText(store, info.Texts[VXDI_WRITTENAT]);
    info.SaveCounter = 3;

    DocInfoTexts texts{{"Title", "Theme", "Operator", "Author", "Keywords", "Comment"}};
    REQUIRE(DocInfoSet(s.doc.e, 0, reinterpret_cast<LPARAM>(&texts)) == 1);

    const std::string tooLong(DocInfoTextMax + 1, 'x');
    // A null text clears its entry. The theme is one character too long, which makes the call
    // return 0, yet the operator behind it is still stored.
    DocInfoTexts next{{nullptr, tooLong.c_str(), "Operator 2", "Author", "Keywords", "Comment"}};
    CHECK(DocInfoSet(s.doc.e, 0, reinterpret_cast<LPARAM>(&next)) == 0);

    DocInfo out{};
    REQUIRE(DocInfoGet(s.doc.e, 0, reinterpret_cast<LPARAM>(&out)) == 1);
    CHECK(out.texts[VXDI_TITLE] == nullptr);
    CHECK(GlobalText(out.texts[VXDI_THEME]) == "Theme");
    CHECK(GlobalText(out.texts[VXDI_OPERATOR]) == "Operator 2");
    CHECK(GlobalText(out.texts[VXDI_WRITTENAT]) == stamp);
    CHECK(out.texts[VXDI_LASTSAVED] == nullptr);
    CHECK(out.documentVersion == 3);
    // The texts handed out are global memory blocks that belong to the caller, so each one present
    // is freed here.
    for (HGLOBAL text : out.texts)
        if (text) GlobalFree(text);
    DocInfoClear(store, info);
}

TEST_CASE("date stamps run on the 24-hour clock in 19 characters") {
    // SYSTEMTIME holds the day of the week between month and day: the first 5 is Friday, followed
    // by the 15th at 15:04:05.
    SYSTEMTIME afternoon{2024, 3, 5, 15, 15, 4, 5, 0};
    CHECK(FormatDateTimeText(afternoon) == "2024-03-15-15.04.05");
    SYSTEMTIME morning{1999, 12, 5, 31, 9, 30, 0, 0};
    CHECK(FormatDateTimeText(morning) == "1999-12-31-09.30.00");

    DocFixture doc;
    PageHandle text = NullPageHandle;
    REQUIRE(MakeDateTimeText(doc.store, text));
    const std::string stamp = StoredText(doc.store, text);
    CHECK(stamp.size() == DateTimeTextLength);
    CHECK(stamp[4] == '-');
    CHECK(stamp[10] == '-');
    CHECK(stamp[13] == '.');
    // The second call gets a handle that already holds a stamp. It must succeed too, and leaves
    // one handle to free.
    REQUIRE(MakeDateTimeText(doc.store, text));
    doc.store.Free(text);
}

TEST_CASE("hiding collapsed lines moves a caret off them to the nearest shown line") {
    SettingsDoc s;
    constexpr uint16_t collapsed = ParagraphEnd | static_cast<uint16_t>(LineFlag::Collapsed);
    s.doc.AppendLine("shown");
    s.doc.AppendLine("folded", {}, collapsed);
    s.doc.AppendLine("after");
    s.rec().Options.Set(Option::ShowCollapsed);
    s.doc.PlaceCaret(1, 3);
    ViewSetFlag200(s.doc.e, 1, 0);
    CHECK(s.rec().CaretLine == 1);

    // The lines before and after the folded one are equally near. The following line wins, and the
    // column goes from 3 back to 0.
    ViewSetFlag200(s.doc.e, 0, 0);
    CHECK(s.rec().CaretLine == 2);
    CHECK(s.rec().CaretLineRef == s.doc.LineAt(2));
    CHECK(s.rec().CaretColumn == 0);
}
