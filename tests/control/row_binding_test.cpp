// Rowpanel data binding over the stand-in report: building the bindings, loading
// rows, moving between them, new and reset rows, and edits going back into the row.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/control.h>

#include <cstring>
#include <string>

#include "control/binding_bed.h"
#include "control/field_binding.h"
#include "control/row_binding.h"
#include "control/report_events.h"
#include "kvrpe70/kvrpe70.h"

using namespace kvrtc::control;
using namespace kvrtc::test;

namespace {

// Three customers: name, city and amount, ten rows when asked.
void Customers(int rows = 3) {
    // The report state is shared by all cases, so each one starts by emptying it, or columns and
    // rows of the case before would remain.
    RpReset();
    RpAddColumn("name", 1);
    RpAddColumn("city", 1);
    RpAddColumn("amount", 1);
    // Rows and columns count from 1: row 2 gets "Customer 2", "City 2" and "200" in columns 1, 2
    // and 3.
    for (int r = 1; r <= rows; ++r) {
        RpAddRow();
        RpSetText(r, 1, ("Customer " + std::to_string(r)).c_str());
        RpSetText(r, 2, ("City " + std::to_string(r)).c_str());
        RpSetText(r, 3, std::to_string(r * 100).c_str());
    }
}

// A letter's fields: {NAME} and {CITY}, but no {AMOUNT}.
void LetterFields(BindingBed& bed) {
    // Both fields are in the engine before the table is rebuilt. Leaving {AMOUNT} out lets the
    // cases tell a control that adds missing fields from one that does not.
    bed.AddEngineField(10, "{NAME}");
    bed.AddEngineField(11, "{CITY}");
    RTC_RebuildFieldTable(bed.Control(), 1);
}

// A rowpanel window: the report's items, its window otherwise plain.
LRESULT CALLBACK RowpanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == RTCM_RPT_GETROWCOUNT) return HostRpWndProc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND Rowpanel() {
    // The static initializer registers the class and creates the window on the first call; later
    // calls return the same handle, so the class is registered once.
    static HWND panel = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = RowpanelProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "KVBindingBedRowpanel";
        RegisterClassA(&wc);
        return CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    }();
    return panel;
}

// The embedded control's data source is itself.
void Embed(BindingBed& bed) {
    // The flag and the column list must be in the state before the build reads it. A case that has
    // computes sets computeList before it calls this.
    bed.State().embedded = true;
    bed.State().columnList = RpColumnList();
    REQUIRE(RTC_BuildFieldsFromReport(bed.Control(), bed.Control(), bed.State(), false) == 1);
}

}  // namespace

TEST_CASE("a shared rowpanel fills the fields with its first row and binds every column") {
    Customers();
    BindingBed bed;
    LetterFields(bed);
    REQUIRE(RTC_ShareData(bed.Control(), Rowpanel()) == 1);
    ControlState& s = bed.State();
    CHECK(s.currentRow == 1);
    CHECK(s.columnCount == 3);
    CHECK(bed.Engine().Data("{NAME}") == "Customer 1");
    CHECK(bed.Engine().Data("{CITY}") == "City 1");
    // A standalone control binds the column it has no field for and names an engine field.
    CHECK(bed.Engine().Data("{AMOUNT}") == "100");
    char amount[] = "{AMOUNT}";
    CHECK(RTC_FieldGetColumn(s, RTC_FieldIdByName(s, amount, false)) == 3);
    CHECK(bed.Engine().redrawOff == 0);

    // Row 7 is past the three rows, so the load falls back to the last one: it answers 0, sets the
    // current row to 3 and shows "Customer 3".
    s.currentRow = 7;
    CHECK(RTC_LoadRow(bed.Control(), true) == 0);
    CHECK(s.currentRow == 3);
    CHECK(bed.Engine().Data("{NAME}") == "Customer 3");
    CHECK(bed.Engine().redrawOff == 0);

    SUBCASE("the shared data binds no computes") {
        // The compute is in the report and in the state's list, yet sharing again makes no field
        // for it: id 0 means the name was not found.
        void* bonus = RpAddCompute("bonus", "amount * 2", 0, 0);
        RpSetComputeText(bonus, 1, "200");
        s.computeList = RpComputeList();
        REQUIRE(RTC_ShareData(bed.Control(), Rowpanel()) == 1);
        char name[] = "{BONUS}";
        CHECK(RTC_FieldIdByName(s, name, false) == 0);
    }
    SUBCASE("without rows the load answers -1 and forgets the row") {
        RpReset();
        CHECK(RTC_LoadRow(bed.Control(), true) == -1);
        CHECK(s.currentRow == 0);
    }
}

TEST_CASE("an embedded control binds only the columns its document has, and its computes") {
    Customers();
    void* bonus = RpAddCompute("bonus", "amount * 2", 0, 0);
    // The compute's texts are set by hand, 200, 400 and 600, so the case checks how they are bound
    // and not how the expression is evaluated.
    for (int r = 1; r <= 3; ++r) RpSetComputeText(bonus, r, std::to_string(r * 200).c_str());
    BindingBed bed;
    LetterFields(bed);
    // The list must be set before Embed, which builds the bindings.
    bed.State().computeList = RpComputeList();
    Embed(bed);
    ControlState& s = bed.State();
    char amount[] = "{AMOUNT}";
    // The column without a field in the letter stays unbound, while the compute below gets its
    // {BONUS} field although the letter has none.
    CHECK(RTC_FieldIdByName(s, amount, false) == 0);
    CHECK(bed.Engine().Named("{AMOUNT}") == nullptr);
    CHECK(bed.Engine().Data("{NAME}") == "Customer 1");
    CHECK(bed.Engine().Data("{BONUS}") == "200");
    CHECK(LastRowFocusEvent() == 1);

    REQUIRE(RTC_GoToRow(bed.Control(), s, 3) == 1);
    CHECK(bed.Engine().Data("{CITY}") == "City 3");
    CHECK(bed.Engine().Data("{BONUS}") == "600");
}

TEST_CASE("moving to a row shows that row, the last one included") {
    Customers(10);
    BindingBed bed;
    LetterFields(bed);
    Embed(bed);
    ControlState& s = bed.State();
    struct Case {
        int row;
        int answer;
        int current;
    };
    // The moves run in order, each from the row the last one left. After row 10, a 0 is accepted
    // and stays on 10; 11 and -1 are refused with -1 and also leave 10 current.
    const Case cases[] = {{5, 1, 5}, {1, 1, 1}, {10, 1, 10}, {0, 1, 10}, {11, -1, 10}, {-1, -1, 10}};
    for (const Case& c : cases) {
        CAPTURE(c.row);
        CHECK(RTC_GoToRow(bed.Control(), s, c.row) == c.answer);
        CHECK(s.currentRow == c.current);
        if (c.answer == 1) {
            CHECK(LastRowFocusEvent() == c.current);
            CHECK(bed.Engine().Data("{NAME}") == "Customer " + std::to_string(c.current));
        }
    }
}

TEST_CASE("an open field edit ends before the row changes, and a refused one keeps the row") {
    Customers();
    BindingBed bed;
    LetterFields(bed);
    Embed(bed);
    ControlState& s = bed.State();
    // With an edit open that the engine refuses to end, the move must stop before it touches the
    // row: it answers -1, and row 1 and its text stay. Once the refusal is lifted, the same move
    // closes the edit and reaches row 2.
    bed.Engine().editing = true;
    bed.Engine().refuseEndEdit = true;
    CHECK(RTC_GoToRow(bed.Control(), s, 2) == -1);
    CHECK(s.currentRow == 1);
    CHECK(bed.Engine().Data("{NAME}") == "Customer 1");
    bed.Engine().refuseEndEdit = false;
    CHECK(RTC_GoToRow(bed.Control(), s, 2) == 1);
    CHECK_FALSE(bed.Engine().editing);
    CHECK(s.currentRow == 2);
}

TEST_CASE("an edited field goes back into the current row's column") {
    Customers();
    BindingBed bed;
    LetterFields(bed);
    Embed(bed);
    ControlState& s = bed.State();
    REQUIRE(RTC_GoToRow(bed.Control(), s, 2) == 1);
    char city[] = "{CITY}";
    const uint32_t id = RTC_FieldIdByName(s, city, false);
    const char edited[] = "Lisbon";
    // The size includes the terminating zero, 7 bytes for "Lisbon", so the block holds a complete
    // C string.
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, sizeof edited);
    std::memcpy(GlobalLock(text), edited, sizeof edited);
    GlobalUnlock(text);
    // The field at the caret picks the column and the current row picks the row, here column 2 of
    // row 2. A caret field of 0 means no field, and the write answers false.
    bed.Engine().caretField = id;
    CHECK(WriteEditedField(bed.Control(), s, text));
    bed.Engine().caretField = 0;
    CHECK_FALSE(WriteEditedField(bed.Control(), s, text));
    // The caller still owns the block after both calls and frees it here; the write must not free
    // it.
    GlobalFree(text);
    char buffer[64] = {};
    HostRpGetItemText(nullptr, 2, 2, buffer, sizeof buffer, 0, 0);
    CHECK(std::string(buffer) == "Lisbon");
    // Row 1 of the same column is read too, to show that the edit reached the current row alone.
    HostRpGetItemText(nullptr, 1, 2, buffer, sizeof buffer, 0, 0);
    CHECK(std::string(buffer) == "City 1");
}

TEST_CASE("new and reset rows show the no-value text") {
    Customers();
    BindingBed bed;
    LetterFields(bed);
    Embed(bed);
    ControlState& s = bed.State();
    CHECK(RTC_NewRow(bed.Control(), s, 2) == 2);
    CHECK(s.currentRow == 2);
    CHECK(bed.Engine().Data("{NAME}") == "??");
    CHECK(LastRowFocusEvent() == 2);
    CHECK(SendMessageA(bed.Control(), RTCM_RPT_GETROWCOUNT, 0, 0) == 4);

    // A reset leaves no current row, which both the state and the focus event report as row 0.
    RTC_ResetRows(bed.Control(), s);
    CHECK(s.currentRow == 0);
    CHECK(bed.Engine().Data("{CITY}") == "??");
    CHECK(LastRowFocusEvent() == 0);
    CHECK(bed.Engine().redrawOff == 0);
}

TEST_CASE("long values: read whole through a buffer of their size, cut to what a field takes") {
    Customers(2);
    const std::string wide(300, 'w');
    const std::string huge(20000, 'h');
    RpSetText(1, 1, wide.c_str());
    RpSetText(2, 1, huge.c_str());
    BindingBed bed;
    LetterFields(bed);
    REQUIRE(RTC_ShareData(bed.Control(), Rowpanel()) == 1);
    CHECK(bed.Engine().Data("{NAME}") == wide);
    // The row is set directly and then loaded, without RTC_GoToRow. Row 1's 300 characters arrived
    // whole; row 2's 20000 are cut to the first 15999.
    bed.State().currentRow = 2;
    RTC_LoadRow(bed.Control(), true);
    CHECK(bed.Engine().Data("{NAME}") == huge.substr(0, 15999));
}

TEST_CASE("a coloured display text colours each occurrence of its field once") {
    Customers();
    RpSetDisplayColor(RGB(200, 0, 0));
    BindingBed bed;
    // {NAME} occurs twice and {CITY} once, so the expected counts are 2 and 1; a field coloured
    // again for each occurrence would count higher.
    bed.AddEngineField(10, "{NAME}", 2);
    bed.AddEngineField(11, "{CITY}", 1);
    RTC_RebuildFieldTable(bed.Control(), 1);
    Embed(bed);
    CHECK(bed.Engine().Named("{NAME}")->colored == 2);
    CHECK(bed.Engine().Named("{CITY}")->colored == 1);
    // The colour is set back to 0 so that later cases load uncoloured text.
    RpSetDisplayColor(0);
}

TEST_CASE("report names that fail or do not fit the name buffer are skipped") {
    RpReset();
    RpAddColumn("", 1);
    // The empty name and the 258-character one are passed over, but the columns keep their
    // numbers: "city" is still column 3 and is the single binding.
    RpAddColumn(std::string(258, 'x').c_str(), 1);
    RpAddColumn("city", 1);
    RpAddRow();
    RpSetText(1, 3, "Porto");
    BindingBed bed;
    REQUIRE(RTC_ShareData(bed.Control(), Rowpanel()) == 1);
    CHECK(bed.State().bindings.count == 1);
    CHECK(bed.Engine().Data("{CITY}") == "Porto");
}
