// The control's binding table: names to engine ids, rebuilt from the engine's field
// table, and the report's attributes pushed onto the fields.
#include <doctest/doctest.h>

#include <string>

#include "control/binding_bed.h"
#include "control/field_binding.h"
#include "kvrpe70/kvrpe70.h"
#include "kvvm70/kvvm70.h"

using namespace kvrtc::control;
using namespace kvrtc::test;

namespace {

// The lookup takes a writable char buffer, so the literal is copied first and the caller's string
// cannot change under it. With add false an unknown name answers 0 and is not entered; with add
// true it gets the next id.
uint32_t IdOf(ControlState& s, const char* name, bool add) {
    std::string copy = name;
    return RTC_FieldIdByName(s, copy.data(), add);
}

std::string NameOf(const ControlState& s, uint32_t id) {
    const char* name = RTC_FieldGetName(s, id);
    return name ? name : "<none>";
}

}  // namespace

TEST_CASE("binding table: names are upper-cased, ids rise from 10, and the table grows") {
    BindingBed bed;
    ControlState& s = bed.State();
    CHECK(IdOf(s, "{A}", true) == 10);
    CHECK(IdOf(s, "{B}", true) == 11);
    CHECK(IdOf(s, "{a}", false) == 10);
    CHECK(IdOf(s, "{C}", false) == 0);
    CHECK(IdOf(s, "", true) == 0);

    // The unknown {C} and the empty name used up no id, so this third entry gets 12 and not 13 or
    // 14.
    CHECK(IdOf(s, "{TWELVE}", true) == 12);

    RTC_FieldSetColumn(s, 10, 4, 0x77);
    // Three names are present, so {F0} gets id 13 and {F39} gets 13 + 39 = 52, for 43 entries in
    // all. The column and the name set before the loop must survive the growth to 64 slots.
    for (int i = 0; i < 40; ++i) IdOf(s, ("{F" + std::to_string(i) + "}").c_str(), true);
    CHECK(s.bindings.count == 43);
    CHECK(s.bindings.capacity == 64);
    CHECK(RTC_FieldGetColumn(s, 10) == 4);
    CHECK(NameOf(s, 12) == "{TWELVE}");
    CHECK(IdOf(s, "{f39}", false) == 52);

    // For an id outside the table each getter has its own answer for nothing: -1 for a column,
    // since 0 is a valid value there, null for a record and 0 for a format. The setters refuse
    // with -1.
    CHECK(RTC_FieldGetColumn(s, 99) == -1);
    CHECK(RTC_FieldGetRecord(s, 99) == nullptr);
    CHECK(RTC_FieldGetFormat(s, 99) == 0);
    CHECK(RTC_FieldSetColumn(s, 99, 1, 0) == -1);
    CHECK(RTC_FieldSetFormat(s, 99, 1) == -1);
}

TEST_CASE("rebuild enters every engine field, whatever the order of their ids") {
    BindingBed bed;
    ControlState& s = bed.State();
    // The higher id comes first, so a rebuild that relied on rising ids would lose or misplace
    // {ELEVEN}. The mixed-case name also has to be found by its upper-case form.
    bed.AddEngineField(12, "{Twelve}");
    bed.AddEngineField(11, "{ELEVEN}");
    CHECK(RTC_RebuildFieldTable(bed.Control(), 1) == 1);
    CHECK(IdOf(s, "{TWELVE}", false) == 12);
    CHECK(IdOf(s, "{ELEVEN}", false) == 11);
    // A name entered later gets an id no engine field has.
    CHECK(IdOf(s, "{NEW}", true) == 13);

    SUBCASE("a second rebuild over the same fields changes nothing") {
        const uint32_t count = s.bindings.count;
        // A second argument of 0 keeps the existing bindings, so this pass meets its own entries
        // again and must match them, not add duplicates.
        CHECK(RTC_RebuildFieldTable(bed.Control(), 0) == 1);
        CHECK(s.bindings.count == count);
        CHECK(IdOf(s, "{TWELVE}", false) == 12);
    }
}

TEST_CASE("rebuild over a stale table: the engine's name and id win, displaced bindings stay") {
    BindingBed bed;
    ControlState& s = bed.State();
    // Bindings of an earlier document: {OLD} bound to column 2 under id 10, {MOVED} under 11.
    IdOf(s, "{OLD}", true);
    IdOf(s, "{MOVED}", true);
    RTC_FieldSetColumn(s, 10, 2, 0);
    RTC_FieldSetColumn(s, 11, 3, 0);
    // The new document names id 10 {NEW} and keeps {MOVED} under id 14.
    bed.AddEngineField(10, "{NEW}");
    bed.AddEngineField(14, "{MOVED}");
    CHECK(RTC_RebuildFieldTable(bed.Control(), 0) == 1);
    CHECK(NameOf(s, 10) == "{NEW}");
    // The new binding under id 10 starts with column 0; it must not inherit column 2 from {OLD},
    // which held that id before.
    CHECK(RTC_FieldGetColumn(s, 10) == 0);
    CHECK(IdOf(s, "{MOVED}", false) == 14);
    // {MOVED} is matched by name, so its column 3 travels with it from id 11 to id 14.
    CHECK(RTC_FieldGetColumn(s, 14) == 3);
    const uint32_t old = IdOf(s, "{OLD}", false);
    // {OLD} lost its id to {NEW} and gets one above the engine's highest, 14, where it cannot
    // clash with an engine field. Its column 2 goes along.
    CHECK(old > 14);
    CHECK(RTC_FieldGetColumn(s, old) == 2);
}

TEST_CASE("rebuild with reset drops every binding; a nameless engine field is reported") {
    BindingBed bed;
    ControlState& s = bed.State();
    IdOf(s, "{GONE}", true);
    // The nameless field comes first on purpose: the rebuild answers -1 for it but must still go
    // on and enter {KEPT}.
    bed.AddEngineField(20, "");
    bed.AddEngineField(21, "{KEPT}");
    CHECK(RTC_RebuildFieldTable(bed.Control(), 1) == -1);
    CHECK(IdOf(s, "{GONE}", false) == 0);
    CHECK(IdOf(s, "{KEPT}", false) == 21);
}

TEST_CASE("compute records: the control frees only the texts it made") {
    BindingBed bed;
    ControlState& s = bed.State();
    PainterObject painterObject{1, 0, nullptr, nullptr};
    s.painterObject = &painterObject;
    const uint32_t id = IdOf(s, "{TOTAL}", true);
    // Counted after the name is entered, so blocks allocated for the binding itself do not disturb
    // the comparison below.
    const int before = HostHeapBlockCount(s.heap);

    auto* own = static_cast<ComputeRecord*>(StateAlloc(s, sizeof(ComputeRecord)));
    *own = {};
    own->name = StateStrDup(s, "total");
    own->expression = StateStrDup(s, "sum(amount)");
    CHECK(RTC_FieldSetRecord(s, id, own) == 0);
    CHECK(RTC_FieldGetRecord(s, id) == own);

    // Texts of the report's own: freeing them would corrupt the heap.
    static char reportName[] = "total";
    static char reportExpression[] = "sum(amount)";
    auto* fromReport = static_cast<ComputeRecord*>(StateAlloc(s, sizeof(ComputeRecord)));
    *fromReport = {};
    fromReport->name = reportName;
    fromReport->expression = reportExpression;
    CHECK(RTC_FieldSetRecord(s, id, fromReport, ComputeTexts::Report) == 0);
    // The first record and its two texts, three blocks, are gone when the second record replaces
    // it. Only the second record's own block is left above the starting count, as its texts are
    // static arrays.
    CHECK(HostHeapBlockCount(s.heap) == before + 1);
    CHECK(RTC_FieldSetRecord(s, id, nullptr) == 0);
    CHECK(HostHeapBlockCount(s.heap) == before);
    CHECK(RTC_FieldSetRecord(s, 99, nullptr) == -1);
    // painterObject is a local declared after the bed and so ends before it; the state must not
    // still point at it when the bed is torn down.
    s.painterObject = nullptr;
}

TEST_CASE("sync pushes column and compute attributes onto the fields in every pane") {
    RpReset();
    RpAddColumn("name", 1);
    void* total = RpAddCompute("total", "sum(amount)", FieldAttrFixedWidth | 0x04, 1500);
    BindingBed bed;
    ControlState& s = bed.State();
    s.columnList = RpColumnList();
    s.computeList = RpComputeList();
    s.headerFooter = true;
    // The sync starts with another pane than the body current. It has to visit all three and then
    // restore this mode, which is checked below.
    bed.Engine().splitMode = 1;
    bed.AddEngineField(10, "{NAME}");
    bed.AddEngineField(11, "{TOTAL}");
    // A flag the report column does not have, so the check after the sync can tell replacing the
    // flags from merging them.
    bed.Engine().fields[0].flags = 0x40;
    RTC_RebuildFieldTable(bed.Control(), 1);

    RTC_SyncFieldsWithReport(bed.Control(), s);
    // The column's attributes (none) replace the field's; its width stays as it was.
    CHECK(bed.Engine().fields[0].flags == 0);
    CHECK(bed.Engine().fields[0].width == -1);
    CHECK(bed.Engine().fields[1].flags == (FieldAttrFixedWidth | 0x04));
    CHECK(bed.Engine().fields[1].width == 1500);
    // Header, footer and body for each of the two.
    CHECK(bed.Engine().Count(VXM_IFASSIGNFLAGS) == 6);
    CHECK(bed.Engine().splitMode == 1);
    CHECK(RTC_HasQualifyingColumn(bed.Control(), s) == 1);
    (void)total;
    RpReset();
    s.columnList = nullptr;
    // Without a column list the answer is 0, even though the bindings are still in the table.
    CHECK(RTC_HasQualifyingColumn(bed.Control(), s) == 0);
}
