#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/dialogs.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/tab_records.h>

#include <dialog_ids.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/command_recorder.h"
#include "support/editor.h"
#include "support/library.h"
#include "support/screenshot.h"
#include "tools/dialog_driver.h"
#include "tools/engine_stand_in.h"

using namespace kvrtc::test;

namespace {

using ParagraphBox = int WINAPI(HWND, ParagraphDialogParams*);

// Fills in only the position and the kind; the first and last members of the entry stay 0.
TabEntry Tab(int32_t units, uint8_t kind) { return TabEntry{0, units, kind, 0}; }

// Members are destroyed in reverse order, so the library, declared first, outlives the owner
// window and the function pointer taken from it.
struct ParagraphDialog {
    LoadedLibrary library;
    CommandRecorder owner;
    ParagraphBox* box = nullptr;
    // The expected texts are written with a decimal comma, so the separator is fixed here for as
    // long as the fixture lives instead of following the machine's settings.
    DecimalSeparatorScope comma{","};
    ParagraphDialog() {
        REQUIRE(library);
        box = library.Export<ParagraphBox>("ParagraphDialogBox");
        REQUIRE(bool(box));
    }
    // Shows the dialog once and returns its outcome: the result is 1 after OK and 0 after Cancel.
    // The parameters are zeroed except for the engine window, and they live on this stack frame
    // because the lambda captures them by reference. One fixture can run the dialog several times.
    DialogRun Run(HWND engine, const std::function<void(HWND)>& script) {
        ParagraphDialogParams p{};
        p.engine = engine;
        return RunDialog(
            owner.Window(), [&] { return box(owner.Window(), &p); }, script);
    }
};

// An engine that answers like one: text 6000 wide, standard tabs 500, centred, one and a
// half lines, word wrap on.
void Configure(EngineStandIn& engine) {
    // The low word is the text width. The right indent is measured back from it: a marker at 5500
    // in a text 6000 wide shows as 500, "0,500".
    engine.Answer(VXM_GETTEXTSIZE, MAKELONG(6000, 9000));
    engine.Answer(VXM_GETDEFTABWIDTH, 500);
    engine.Answer(VXM_GETALIGNMENT, 2);
    engine.Answer(VXM_GETLINESPACING, 1);
    // The dialog sets word wrap twice while it writes back, and the value it sends last has to be
    // this one again.
    engine.Answer(VXM_GETWORDWRAP, 1);
}

int Items(HWND d) { return static_cast<int>(SendDlgItemMessageA(d, IDC_PARA_TABS, CB_GETCOUNT, 0, 0)); }
std::string Item(HWND d, int i) {
    // CB_GETLBTEXT is told no buffer size, so the buffer has to be longer than any list entry;
    // stops are held to ten characters. Zeroing it makes a bad index yield an empty string.
    char text[32] = {};
    SendDlgItemMessageA(d, IDC_PARA_TABS, CB_GETLBTEXT, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace

TEST_CASE("the paragraph dialog shows the engine's paragraph and writes it back in one go") {
    ParagraphDialog dialog;
    EngineStandIn engine;
    Configure(engine);
    // The first-line marker comes before the left one: it counts from the left indent all the same.
    engine.TabTable({Tab(250, TAB_INDENT_FIRST), Tab(500, TAB_INDENT_LEFT), Tab(5500, TAB_INDENT_RIGHT),
                     Tab(1500, TAB_LEFT), Tab(3000, TAB_RIGHT), Tab(3200, TAB_BOUND_LEFT)});
    const DialogRun run = dialog.Run(engine.Handle(), [&](HWND d) {
        CHECK(ItemText(d, IDC_PARA_LEFT) == "0,500");
        // The marker is at 250 and the left indent at 500, so the first line is shown as 250 - 500
        // = -250.
        CHECK(ItemText(d, IDC_PARA_FIRST) == "-0,250");
        CHECK(ItemText(d, IDC_PARA_RIGHT) == "0,500");
        CHECK(ItemText(d, IDC_PARA_DEFTAB) == "0,500");
        CHECK(Checked(d, IDC_PARA_ALIGNCENTER));
        CHECK(Checked(d, IDC_PARA_SPACING15));
        CHECK(Checked(d, IDC_PARA_TABLEFT));
        REQUIRE(Items(d) == 2);  // the bound is not a tab stop
        CHECK(Item(d, 0) == "1,500");
        CHECK(Item(d, 1) == "3,000");
        CHECK(Enabled(d, IDC_PARA_DELETEALL));
        CHECK_FALSE(Enabled(d, IDC_PARA_ADD));
        CHECK_FALSE(Enabled(d, IDC_PARA_DELETE));
        CHECK(engine.CountOf(VXM_SETTABLIST) == 0);  // nothing reaches the engine before OK

        // Stops are compared by value and not by text: "1,5" is the listed "1,500", so it can be
        // deleted but not added.
        TypeInto(d, IDC_PARA_TABS, "1,5");  // listed already
        CHECK_FALSE(Enabled(d, IDC_PARA_ADD));
        CHECK(Enabled(d, IDC_PARA_DELETE));
        TypeInto(d, IDC_PARA_TABS, "2");
        CHECK(Enabled(d, IDC_PARA_ADD));
        // The kind is picked before Add, so the new stop at 2000 is stored as a decimal one.
        ClickButton(d, IDC_PARA_TABDECIMAL);
        ClickButton(d, IDC_PARA_ADD);
        REQUIRE(Items(d) == 3);
        // The new stop is sorted in by position, between 1,500 and 3,000.
        CHECK(Item(d, 1) == "2,000");
        CHECK_FALSE(Enabled(d, IDC_PARA_ADD));
        SelectComboItem(d, IDC_PARA_TABS, 0);
        CHECK(ItemText(d, IDC_PARA_TABS) == "1,500");
        CHECK(Enabled(d, IDC_PARA_DELETE));
        ClickButton(d, IDC_PARA_TABCENTER);  // the selected stop takes the kind
        SaveScreenshot(d, "paragraph_dialog.bmp");
        ClickButton(d, IDC_PARA_ALIGNJUSTIFY);
        ClickButton(d, IDC_PARA_SPACING2);
        // The sign is dropped and the text is brought to three decimals only when the control
        // loses the focus, hence LeaveControl before the check.
        TypeInto(d, IDC_PARA_DEFTAB, "-0,6");
        LeaveControl(d, IDC_PARA_DEFTAB);
        CHECK(ItemText(d, IDC_PARA_DEFTAB) == "0,600");
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    // Sequence keeps just the listed messages, in the order in which the engine got them, so the
    // dialog's queries do not disturb the comparison.
    const std::vector<UINT> order =
        engine.Sequence({WM_SETREDRAW, VXM_SETWORDWRAP, VXM_SETDEFTABWIDTH, VXM_SETALIGNMENT,
                         VXM_SETLINESPACING, VXM_SETTABLIST, VXM_REFORMATALL});
    // Everything lies between two WM_SETREDRAW messages, the last of which turns drawing on again.
    // The reformat comes after the tab table and before that, so the engine shows the finished
    // paragraph once.
    CHECK(order == std::vector<UINT>{WM_SETREDRAW, VXM_SETWORDWRAP, VXM_SETDEFTABWIDTH, VXM_SETALIGNMENT,
                                     VXM_SETLINESPACING, VXM_SETWORDWRAP, VXM_SETTABLIST, VXM_REFORMATALL,
                                     WM_SETREDRAW});
    CHECK(engine.Last(VXM_SETDEFTABWIDTH)->wParam == 600);
    CHECK(engine.Last(VXM_SETALIGNMENT)->wParam == 3);
    CHECK(engine.Last(VXM_SETLINESPACING)->wParam == 2);
    CHECK(engine.Last(VXM_SETWORDWRAP)->wParam == 1);
    CHECK(engine.Last(WM_SETREDRAW)->wParam == TRUE);
    const std::vector<TabEntry> tabs = engine.Last(VXM_SETTABLIST)->tabs;
    // Three indent markers and three stops: the bound at 3200 that was in the engine's table is
    // not written back. The loop below relies on this count when it indexes the expected entries.
    REQUIRE(tabs.size() == 6);
    struct Expected {
        int32_t units;
        uint8_t kind;
    };
    // The markers go first, in the order left, first line, right, and the stops follow by
    // position. The first-line marker is back at its absolute position: -250 + 500 = 250.
    const Expected expected[] = {{500, TAB_INDENT_LEFT}, {250, TAB_INDENT_FIRST}, {5500, TAB_INDENT_RIGHT},
                                 {1500, TAB_CENTER},     {2000, TAB_DECIMAL},     {3000, TAB_RIGHT}};
    for (size_t i = 0; i < tabs.size(); ++i) {
        CAPTURE(i);
        // The unary plus promotes the value to int, so that a failing check prints the kind as a
        // number and not as a character.
        CHECK(+tabs[i].positionUnits == expected[i].units);
        CHECK(+tabs[i].kind == expected[i].kind);
    }
}

TEST_CASE("the paragraph dialog leaves the engine's tabs alone when it could not read them") {
    ParagraphDialog dialog;
    EngineStandIn engine;
    Configure(engine);  // VXM_GETTABLIST fails
    DialogRun run = dialog.Run(engine.Handle(), [&](HWND d) {
        CHECK(Items(d) == 0);
        // Without a table the indents are unknown, and the field stays empty instead of showing 0.
        CHECK(ItemText(d, IDC_PARA_LEFT).empty());
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    CHECK(engine.CountOf(VXM_SETTABLIST) == 0);
    CHECK(engine.CountOf(VXM_REFORMATALL) == 0);  // the standard tab width stayed

    // Forgets the messages of the OK run, which could otherwise show up in the sequence checked
    // after Cancel.
    engine.Clear();
    run = dialog.Run(engine.Handle(), [&](HWND d) { ClickButton(d, IDCANCEL); });
    CHECK(run.result == 0);
    CHECK(engine.Sequence({WM_SETREDRAW, VXM_SETWORDWRAP, VXM_SETDEFTABWIDTH, VXM_SETTABLIST}).empty());
}

TEST_CASE(
    "the paragraph dialog holds at most 252 stops of ten characters and keeps Delete all while stops "
    "remain") {
    ParagraphDialog dialog;
    EngineStandIn engine;
    Configure(engine);
    std::vector<TabEntry> table;
    table.reserve(251);
    // Distinct positions from 100 to 2600, one stop short of the limit, so that exactly one Add
    // still succeeds.
    for (int i = 0; i < 251; ++i) table.push_back(Tab(100 + i * 10, TAB_LEFT));
    engine.TabTable(table);
    const DialogRun run = dialog.Run(engine.Handle(), [&](HWND d) {
        TypeInto(d, IDC_PARA_TABS, "1234567,5");  // "1234567,500" does not fit in ten characters
        CHECK_FALSE(Enabled(d, IDC_PARA_ADD));
        TypeInto(d, IDC_PARA_TABS, "9");
        ClickButton(d, IDC_PARA_ADD);
        CHECK(Items(d) == 252);
        // 9500 is not in the list and fits in ten characters, so only the full list can be what
        // disables Add.
        TypeInto(d, IDC_PARA_TABS, "9,5");
        CHECK_FALSE(Enabled(d, IDC_PARA_ADD));  // full
        TypeInto(d, IDC_PARA_TABS, "8,888");
        ClickButton(d, IDC_PARA_DELETE);  // disabled: no such stop
        // Sending the command directly gets past the disabled button, so the dialog's handler has
        // to find out for itself that there is no stop at 8888.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_PARA_DELETE, BN_CLICKED), 0);
        CHECK(Items(d) == 252);
        CHECK(Enabled(d, IDC_PARA_DELETEALL));
        ClickButton(d, IDC_PARA_DELETEALL);
        CHECK(Items(d) == 0);
        CHECK_FALSE(Enabled(d, IDC_PARA_DELETEALL));
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    const SentMessage* sent = engine.Last(VXM_SETTABLIST);
    // Last gives a pointer, which is tested before it is followed.
    REQUIRE(sent);
    CHECK(sent->tabs.empty());  // no stops, and no indents set
}

// The table takes 255 entries. The limit of 252 for adding keeps three free for the indent
// markers, but a paragraph that arrives with more stops keeps them as long as it has no indents.
TEST_CASE("the paragraph dialog keeps a paragraph's 255 stops, and refuses indents beside them") {
    ParagraphDialog dialog;
    EngineStandIn engine;
    Configure(engine);
    std::vector<TabEntry> table;
    table.reserve(255);
    for (int i = 0; i < 255; ++i) table.push_back(Tab(100 + i * 10, TAB_LEFT));
    engine.TabTable(table);
    const DialogRun run = dialog.Run(engine.Handle(), [&](HWND d) {
        CHECK(Items(d) == 255);
        TypeInto(d, IDC_PARA_TABS, "9");
        CHECK_FALSE(Enabled(d, IDC_PARA_ADD));
        // With the left indent set, 255 stops and three markers would make 258 entries, so OK has
        // to leave the dialog open and send no table.
        TypeInto(d, IDC_PARA_LEFT, "0,5");  // three markers more than the table holds
        ClickButton(d, IDOK);
        CHECK(IsWindowVisible(d));
        CHECK(engine.CountOf(VXM_SETTABLIST) == 0);
        // With the indents at 0 no markers are needed, and the same dialog can be closed with all
        // 255 stops.
        TypeInto(d, IDC_PARA_LEFT, "0");
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    const SentMessage* sent = engine.Last(VXM_SETTABLIST);
    REQUIRE(sent);
    REQUIRE(sent->tabs.size() == 255);
    CHECK(sent->tabs.back().positionUnits == 100 + 254 * 10);
}

TEST_CASE("a standard tab width beyond 16 bits keeps the paragraph dialog open") {
    ParagraphDialog dialog;
    EngineStandIn engine;
    Configure(engine);
    // An empty table can still be read, unlike a missing one, so the dialog starts without stops
    // or indents.
    engine.TabTable({});
    const DialogRun run = dialog.Run(engine.Handle(), [&](HWND d) {
        // "70" means 70000 units, more than the 65535 that 16 bits hold; "65,535" below is exactly
        // the largest width accepted.
        TypeInto(d, IDC_PARA_DEFTAB, "70");
        ClickButton(d, IDOK);
        CHECK(IsWindowVisible(d));
        TypeInto(d, IDC_PARA_DEFTAB, "65,535");
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    // One message in all: the refused OK sent no width.
    CHECK(engine.CountOf(VXM_SETDEFTABWIDTH) == 1);
    CHECK(engine.Last(VXM_SETDEFTABWIDTH)->wParam == 65535);
}

TEST_CASE("the paragraph dialog changes a real engine's tab stops") {
    ParagraphDialog dialog;
    Editor editor;
    const TabEntry stops[] = {Tab(1000, TAB_LEFT), Tab(2000, TAB_RIGHT)};
    // The message takes a header followed directly by the entries. The vector starts zeroed, so
    // writing 2 into the first byte sets the little-endian count.
    std::vector<unsigned char> table(sizeof(TabTableHeader) + sizeof stops);
    table[0] = 2;
    std::memcpy(table.data() + sizeof(TabTableHeader), stops, sizeof stops);
    editor.Send(VXM_SETTABLIST, 0, reinterpret_cast<LPARAM>(table.data()));
    const DialogRun run = dialog.Run(editor.Handle(), [&](HWND d) {
        REQUIRE(Items(d) == 2);
        CHECK(Item(d, 0) == "1,000");
        // Selecting the stop at 2000 also makes its kind, right, the current one, and deleting the
        // stop does not reset it.
        SelectComboItem(d, IDC_PARA_TABS, 1);
        ClickButton(d, IDC_PARA_DELETE);
        TypeInto(d, IDC_PARA_TABS, "1,5");
        ClickButton(d, IDC_PARA_ADD);
        ClickButton(d, IDOK);
    });
    CHECK(run.result == 1);
    // The engine hands over a global memory block that belongs to the caller: it is locked for
    // reading, unlocked, and freed at the end.
    HGLOBAL handle = nullptr;
    REQUIRE(editor.Send(VXM_GETTABLIST, 0, reinterpret_cast<LPARAM>(&handle)) == 1);
    std::vector<std::pair<int32_t, uint8_t>> got;
    {
        const auto* bytes = static_cast<const unsigned char*>(GlobalLock(handle));
        uint16_t count = 0;
        std::memcpy(&count, bytes, sizeof count);
        for (uint16_t i = 0; i < count; ++i) {
            TabEntry entry{};
            // The table read back begins with a RulerDataHeader, not with the TabTableHeader used
            // for setting it, so the entries start at a different offset. Copying each one out
            // avoids any demand on its alignment.
            std::memcpy(&entry, bytes + sizeof(RulerDataHeader) + i * sizeof entry, sizeof entry);
            // Entries of kinds above TAB_CENTER are skipped, and the rest are compared as text in
            // the form units:kind.
            if (entry.kind <= TAB_CENTER) got.emplace_back(int32_t{entry.positionUnits}, uint8_t{entry.kind});
        }
        GlobalUnlock(handle);
    }
    GlobalFree(handle);
    std::string listed;
    for (const auto& [units, kind] : got) listed += std::to_string(units) + ":" + std::to_string(kind) + " ";
    CHECK(listed == "1000:0 1500:1 ");  // the new stop took the kind of the stop selected before
}
