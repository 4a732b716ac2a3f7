/*
 * Drives a real tab bar window with messages and mouse input, and checks what it reports to its
 * parent, what it answers and what it paints. The TabBar fixture loads the library, makes the bar
 * a child of a recording parent and fixes the scale; the tests then set markers, drag them and
 * read back the recorded notifications. Many tests install a handler on the parent that queries or
 * changes the bar from inside a notification, because that is when the marker concerned is the
 * current one.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/tab_bar.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/command_recorder.h"
#include "support/library.h"
#include "support/screenshot.h"
#include "support/window_input.h"
#include "tools/tab_markers.h"

using namespace kvrtc::test;

namespace {

constexpr int BarId = 3238;
constexpr int BarHeight = 16;
constexpr int Middle = 12;  // a point in the lower half of the bar
constexpr int Above = -20;  // above the bar
constexpr COLORREF MarkGrey = RGB(128, 128, 128);

struct Tab {
    uint32_t value;
    int32_t units;
    uint8_t kind;
};

// Packs the block that TABBM_SETTABS takes: a header whose first byte is the entry count, then the
// entries one after another. The count has a single byte, so a list may hold at most 255 tabs. 201
// entries are stored as 0xC9, which a signed char would read as -55.
std::vector<unsigned char> TabList(const std::vector<Tab>& tabs) {
    std::vector<unsigned char> bytes(sizeof(TabListHeader) + tabs.size() * sizeof(TabListEntry));
    bytes[0] = static_cast<unsigned char>(tabs.size());
    for (size_t i = 0; i < tabs.size(); ++i) {
        const TabListEntry entry{tabs[i].value, tabs[i].units, tabs[i].kind, 0};
        // Copied as bytes because an entry's place in the buffer need not be aligned for
        // TabListEntry.
        std::memcpy(bytes.data() + sizeof(TabListHeader) + i * sizeof entry, &entry, sizeof entry);
    }
    return bytes;
}

struct Notice {
    BYTE code;
    BYTE kind;
};

// With 1000 units per inch at 96 dots per inch, 1000 units are 96 bar pixels. A tab stop's
// bitmap is 9 wide with its hot spot at 4, so a stop at 1500 units (144) covers 140 ... 149.
struct TabBar {
    // Members are destroyed in reverse order, so the parent goes before the library that provides
    // the window class of its child. Keep the library first.
    LoadedLibrary library;
    CommandRecorder parent;
    HWND window = nullptr;

    explicit TabBar(int width = 400) : parent{width + 20, 60} {
        REQUIRE(library);
        window = parent.CreateChild(TAB_BAR_CLASS, 0, BarId, {10, 10, 10 + width, 10 + BarHeight});
        REQUIRE(window);
        HDC dc = GetDC(window);
        const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
        ReleaseDC(window, dc);
        // The pixel numbers in the tests assume 96 dots per inch. On another scale the test stops
        // here instead of failing later with misleading positions.
        REQUIRE(dpi == 96);
        SendMessageA(window, TABBM_SETUNIT, 1000, 0);
    }

    // The bar receives a pointer to a local buffer that dies on return. That is enough for
    // SendMessageA, which comes back only after the bar has handled the message.
    void SetTabs(bool clear, const std::vector<Tab>& tabs) const {
        std::vector<unsigned char> list = TabList(tabs);
        SendMessageA(window, TABBM_SETTABS, clear, reinterpret_cast<LPARAM>(list.data()));
    }
    // Returns a copy, so that a marker saved inside a notification keeps its contents when the bar
    // changes afterwards.
    TabBarMarker Answer(UINT message) const {
        const auto* marker = reinterpret_cast<const TabBarMarker*>(SendMessageA(window, message, 0, 0));
        REQUIRE(marker);
        return *marker;
    }
    TabBarMarker Current() const { return Answer(TABBM_GETCURMARKER); }
    void SetValues(uint32_t value, uint32_t value2) const {
        const TabBarMarkerValues values{value, value2};
        SendMessageA(window, TABBM_SETMARKERVALUE, 0, reinterpret_cast<LPARAM>(&values));
    }

    // Notifications other than the tracking ones, in order.
    std::vector<Notice> Changes() const {
        std::vector<Notice> notices;
        for (const Command& c : parent.Commands()) {
            // The sender is checked for tracking notifications as well, before they are filtered
            // out below.
            CHECK(c.id == BarId);
            CHECK(c.source == window);
            if (TabBarNotifyCode(c.code) != TABBN_TRACK)
                notices.push_back({TabBarNotifyCode(c.code), TabBarNotifyKind(c.code)});
        }
        return notices;
    }
    // Gives 0 when nothing but tracking was recorded. Only the newest notice counts, so where the
    // same code was reported earlier, the record must be cleared first or the old notice would
    // satisfy the check.
    BYTE LastChange() const {
        const auto notices = Changes();
        return notices.empty() ? 0 : notices.back().code;
    }

    void Drag(int fromX, int fromY, int toX, int toY) const {
        LeftDown(window, fromX, fromY);
        MoveHolding(window, toX, toY);
        LeftUp(window, toX, toY);
    }

    // The value of the marker under a point, found by starting a drag there and cancelling it.
    uint32_t ValueAt(int x, int y = Middle) const {
        RightDown(window, x, y);
        // Read while the drag is still on, when the marker under the pointer is the current one.
        // On a free place the press starts a new stop, whose value is 0.
        const uint32_t value = Current().value;
        ReleaseCapture();
        return value;
    }
};

}  // namespace

// The step is a sixteenth of the unit for inch scales (62.5 for 1000, 90 for 1440) and 250 for
// 2540. For example, 1041 is 41 past 1000, more than half a step, and goes up to 1062.5, cut to
// 1062; 1031 is just under half and falls back to 1000. An exact half, 2125, goes up to 2250, and
// negative positions mirror the positive ones.
TEST_CASE("tab bar snapping: 1/16 inch or 2.5 mm within each 1000 units") {
    using kvrtc::tools::SnapUnits;
    struct Case {
        int64_t units;
        int unit;
        int64_t snapped;
    };
    for (const Case c :
         {Case{1041, 1000, 1062}, Case{1031, 1000, 1000}, Case{1999, 1000, 2000}, Case{2645, 2540, 2750},
          Case{2124, 2540, 2000}, Case{2125, 2540, 2250}, Case{-1041, 1000, -1062}, Case{1462, 1440, 1440}}) {
        CAPTURE(c.units);
        CAPTURE(c.unit);
        CHECK(SnapUnits(c.units, c.unit) == c.snapped);
    }
}

TEST_CASE("a stop dropped with the left button snaps and is reported added") {
    struct Case {
        WPARAM unit;
        int32_t units;
    };
    // The click at pixel 100 is 100 * 1000 / 96 = 1041 units, which snaps to 1062. With 2540 units
    // per inch it is 2645, which snaps to 2750.
    for (const Case c : {Case{1000, 1062}, Case{2540, 2750}}) {
        CAPTURE(c.unit);
        TabBar bar;
        SendMessageA(bar.window, TABBM_SETUNIT, c.unit, 0);
        SendMessageA(bar.window, TABBM_SETKIND, TAB_DECIMAL, 0);
        TabBarMarker reported{};
        // Starts at a value that is no kind, so the check below also fails if the handler never
        // ran.
        LRESULT kind = -1;
        bar.parent.OnCommand([&](const Command& command) {
            if (TabBarNotifyCode(command.code) != TABBN_ADDED) return;
            kind = SendMessageA(bar.window, TABBM_GETKIND, 0, 0);
            // Taken before SetValues, so it shows the stop as the bar first presents it to the
            // parent.
            reported = bar.Current();
            bar.SetValues(77, 0);  // what the engine answers for the new stop
        });
        Click(bar.window, 100, Middle);
        const auto changes = bar.Changes();
        REQUIRE(changes.size() == 1);
        CHECK(changes[0].code == TABBN_ADDED);
        CHECK(changes[0].kind == TAB_DECIMAL);
        CHECK(kind == TAB_DECIMAL);
        CHECK(reported.position == c.units);
        CHECK(bar.parent.CountOf(TabBarCode(TABBN_TRACK, TAB_DECIMAL)) >= 1);
        // The handler is taken off before the probing press, so that the 77 found there can only
        // come from the drop above.
        bar.parent.OnCommand(nullptr);
        CHECK(bar.ValueAt(100) == 77);
    }
}

TEST_CASE("the origin and the scroll position shift the bar's positions on the window") {
    TabBar bar;
    SendMessageA(bar.window, TABBM_SETORIGIN, 1, 30);
    SendMessageA(bar.window, TABBM_SCROLL, static_cast<WPARAM>(-10), 0);  // the text went 10 left
    CHECK(SendMessageA(bar.window, TABBM_GETSCROLL, 0, 0) == 10);
    bar.SetTabs(true, {{5, 1500, TAB_LEFT}});
    // The stop's 144 pixels plus 30 for the origin less 10 for the scroll put its hot spot at 164,
    // and 166 is 2 pixels to the right of that. At 146, where it would be without the shift, there
    // is nothing.
    CHECK(bar.ValueAt(20 + 146) == 5);
    CHECK(bar.ValueAt(146) == 0);
    TabBarMarker added{};
    bar.parent.OnCommand([&](const Command& command) {
        if (TabBarNotifyCode(command.code) == TABBN_ADDED) added = bar.Current();
    });
    // Window pixel 120 less the shift of 20 is bar pixel 100, so the stop lands on 1062 as it
    // would on an unshifted bar.
    Click(bar.window, 20 + 100, Middle);
    CHECK(added.position == 1062);
}

TEST_CASE("a new stop outside the bounds or on another marker is refused") {
    TabBar bar;
    // In pixels the bounds are at 48 and 288 and the stop is at 144.
    bar.SetTabs(true, {{1, 500, TAB_BOUND_LEFT}, {2, 3000, TAB_BOUND_RIGHT}, {5, 1500, TAB_LEFT}});
    Click(bar.window, 20, Middle);  // left of the left bound
    CHECK(bar.LastChange() == TABBN_NOCHANGE);
    Click(bar.window, 350, Middle);  // right of the right bound
    CHECK(bar.LastChange() == TABBN_NOCHANGE);
    // The pointer ends outside the old stop, which covers 140 ... 149, but a new stop with its hot
    // spot at 152 would begin at 148 and overlap it.
    bar.Drag(200, Middle, 152, Middle);  // from free space onto the stop
    CHECK(bar.LastChange() == TABBN_NOCHANGE);
    bar.parent.Clear();
    Click(bar.window, 200, Middle);
    CHECK(bar.LastChange() == TABBN_ADDED);
    CHECK(bar.ValueAt(146) == 5);
}

TEST_CASE("the right button moves a marker without snapping, the left button with") {
    TabBar bar;
    bar.SetTabs(true, {{5, 1500, TAB_RIGHT}});
    TabBarMarker moved{};
    bar.parent.OnCommand([&](const Command& command) {
        if (TabBarNotifyCode(command.code) == TABBN_MOVED) moved = bar.Current();
    });
    // Grabbed 2 pixels right of its hot spot, the stop keeps that offset: its hot spot ends at 169.
    RightDown(bar.window, 146, Middle);
    MoveHolding(bar.window, 171, Middle, MK_RBUTTON);
    RightUp(bar.window, 171, Middle);
    CHECK(bar.LastChange() == TABBN_MOVED);
    CHECK(moved.position == 1760);
    CHECK(moved.value == 5);
    CHECK(SendMessageA(bar.window, TABBM_GETMARKERX, 0, 0) == 169);  // client x of the hot spot

    // Pixel 194 is 2020 units, and 20 is less than half a step of 62.5, so the stop goes to 2000.
    // The 1 pixel between the grab and the hot spot is not kept, unlike with the right button.
    bar.Drag(170, Middle, 194, Middle);  // the left button puts the hot spot on the pointer, snapped
    CHECK(bar.LastChange() == TABBN_MOVED);
    CHECK(moved.position == 2000);
}

TEST_CASE("dragging the left indent carries the first-line indent along") {
    TabBar bar;
    bar.SetTabs(true, {{3, 1000, TAB_INDENT_LEFT}, {4, 1500, TAB_INDENT_FIRST}});
    TabBarMarker during{};
    bar.parent.OnCommand([&](const Command& command) {
        if (TabBarNotifyCode(command.code) == TABBN_MOVED) during = bar.Current();
    });
    // The left indent goes from 1000 to 2000, and the first-line indent moves by the same 1000,
    // from 1500 to 2500. Only the marker that was dragged is reported, so a parent has to read the
    // other one itself.
    bar.Drag(98, Middle, 194, Middle);
    const auto changes = bar.Changes();
    REQUIRE(changes.size() == 1);
    CHECK(changes[0].code == TABBN_MOVED);
    CHECK(changes[0].kind == TAB_INDENT_LEFT);
    CHECK(during.position == 2000);
    CHECK(during.value == 3);
    CHECK(bar.Answer(TABBM_GETMARKER0).position == 2000);
    CHECK(bar.Answer(TABBM_GETMARKER4).position == 2500);

    // The first-line indent alone may come back over the left indent: they share a column.
    bar.Drag(242, 3, 194, 3);
    CHECK(bar.LastChange() == TABBN_MOVED);
    CHECK(bar.Answer(TABBM_GETMARKER4).position == 2000);
    CHECK(bar.Answer(TABBM_GETMARKER0).position == 2000);
}

TEST_CASE("a stop dragged off the bar is removed and reported with its own value") {
    TabBar bar;
    bar.SetTabs(true, {{8, 1000, TAB_INDENT_LEFT}, {42, 1500, TAB_LEFT}, {43, 2000, TAB_LEFT}});
    TabBarMarker during{};
    bar.parent.OnCommand([&](const Command& command) {
        if (TabBarNotifyCode(command.code) != TABBN_REMOVED) return;
        // The removed stop can still be read during the notification, with its value of 42, so the
        // parent can tell which one went.
        during = bar.Current();
        bar.SetValues(99, 99);  // there is no current marker to take it
    });
    bar.Drag(146, Middle, 146, Above);
    const auto changes = bar.Changes();
    REQUIRE(changes.size() == 1);
    CHECK(changes[0].code == TABBN_REMOVED);
    CHECK(changes[0].kind == TAB_LEFT);
    CHECK(during.value == 42);
    CHECK(bar.Current().value == 0);
    bar.parent.OnCommand(nullptr);
    // The remaining markers keep their own values, which shows that the 99 written during the
    // notification reached none of them.
    CHECK(bar.ValueAt(194) == 43);
    CHECK(bar.Answer(TABBM_GETMARKER0).value == 8);

    bar.parent.Clear();
    Click(bar.window, 146, Middle);  // the place is free again
    CHECK(bar.LastChange() == TABBN_ADDED);

    bar.parent.Clear();
    bar.Drag(250, Middle, 250, 40);  // a new stop dropped below the bar: silently nothing
    CHECK(bar.Changes().empty());
    CHECK(bar.parent.CountOf(TabBarCode(TABBN_TRACK, TAB_LEFT)) >= 1);
}

TEST_CASE("a drag ignores the pointer left of the bar or beyond its right end and goes on") {
    TabBar bar;
    LeftDown(bar.window, 100, Middle);
    const LRESULT x = SendMessageA(bar.window, TABBM_GETMARKERX, 0, 0);
    // Pressing the button may already have sent tracking notifications, so the count is compared
    // with this one and not with 0.
    const int tracks = bar.parent.CountOf(TabBarCode(TABBN_TRACK, TAB_LEFT));
    MoveHolding(bar.window, -50, Middle);
    // Beyond the bar's 400 pixels even with a bitmap's width of 9 added.
    MoveHolding(bar.window, 400 + 9 + 5, Middle);
    CHECK(SendMessageA(bar.window, TABBM_GETMARKERX, 0, 0) == x);
    CHECK(bar.parent.CountOf(TabBarCode(TABBN_TRACK, TAB_LEFT)) == tracks);
    bar.parent.OnCommand([&](const Command& command) {
        if (TabBarNotifyCode(command.code) == TABBN_ADDED) bar.SetValues(31, 0);
    });
    LeftUp(bar.window, -50, Middle);  // dropped where it was last shown
    CHECK(bar.LastChange() == TABBN_ADDED);
    bar.parent.OnCommand(nullptr);
    CHECK(bar.ValueAt(100) == 31);
}

TEST_CASE("a drag whose mouse capture is taken away is cancelled") {
    TabBar bar;
    bar.SetTabs(true, {{5, 1500, TAB_LEFT}});
    const HWND other = bar.parent.CreateChild("STATIC", 0, 1, {0, 40, 40, 60});
    LeftDown(bar.window, 146, Middle);
    MoveHolding(bar.window, 250, Middle);
    // Giving the capture to another window makes Windows send WM_CAPTURECHANGED to the bar, which
    // is its signal to drop the drag. The release that follows then finds no drag to finish.
    SetCapture(other);
    ReleaseCapture();
    LeftUp(bar.window, 250, Middle);
    CHECK(bar.Changes().empty());
    CHECK(bar.ValueAt(146) == 5);  // back in its place
}

TEST_CASE("a reload that clears the bar during a notification leaves no current marker") {
    TabBar bar;
    bar.SetTabs(true, {{3, 500, TAB_INDENT_LEFT}});
    // Built before the click, because the handler sends it from inside the notification for the
    // new stop.
    const std::vector<unsigned char> reload = TabList({{7, 1500, TAB_LEFT}, {3, 500, TAB_INDENT_LEFT}});
    bar.parent.OnCommand([&](const Command& command) {
        if (TabBarNotifyCode(command.code) != TABBN_ADDED) return;
        SendMessageA(bar.window, TABBM_SETTABS, 1, reinterpret_cast<LPARAM>(reload.data()));
        CHECK(bar.Current().value == 0);
        CHECK(bar.Current().position == 0);
        // Must have no effect. The checks after the click look at the indent, the first-line
        // indent and the stop to see that neither 99 nor 98 ended up in one of them.
        bar.SetValues(99, 98);
    });
    // Pixel 146 is 1520 units and snaps to 1500, exactly where the reloaded stop stands. Finding 7
    // there later shows that the list replaced the new stop.
    Click(bar.window, 146, Middle);
    CHECK(bar.LastChange() == TABBN_ADDED);
    bar.parent.OnCommand(nullptr);
    CHECK(bar.Answer(TABBM_GETMARKER0).value == 3);
    CHECK(bar.Answer(TABBM_GETMARKER4).value == 0);
    CHECK(bar.ValueAt(146) == 7);
}

TEST_CASE("tab lists of more than 127 entries load whole; unknown kinds are skipped") {
    // The last stop is at 200 * 12 = 2400 pixels, so the bar has to be wider than usual.
    TabBar bar{2500};
    std::vector<Tab> tabs;
    // 125 units are 12 pixels, so stop k has its hot spot at 12 * (k + 1), and the 9-wide bitmaps
    // do not touch.
    for (uint32_t k = 0; k < 200; ++k)
        tabs.push_back({k, static_cast<int32_t>(125 * (k + 1)), static_cast<uint8_t>(k % 4)});
    // 7560 units are about 726 pixels, in the gap between stop 59 at 720 and stop 60 at 732. The
    // presses at 724 and 730 check both sides of that gap.
    tabs.push_back({999, 125 * 60 + 60, 12});
    bar.SetTabs(true, tabs);
    UpdateWindow(bar.window);
    CHECK(bar.ValueAt(12 * 151) == 150);
    CHECK(bar.ValueAt(12 * 200) == 199);
    CHECK(bar.ValueAt(12 * 60 + 4) == 59);
    CHECK(bar.ValueAt(12 * 61 - 2) == 60);  // the kind-12 entry would have come first here
}

TEST_CASE("TABBM_SETUNIT converts the default tab distance and ignores 0") {
    TabBar bar;
    SendMessageA(bar.window, TABBM_SETUNIT, 2540, 0);
    // 1270 of 2540 units is half an inch, which becomes 500 when the unit changes to 1000.
    SendMessageA(bar.window, TABBM_SETDEFTAB, 1270, 0);
    SendMessageA(bar.window, TABBM_SETUNIT, 1000, 0);
    CHECK(SendMessageA(bar.window, TABBM_GETDEFTAB, 0, 0) == 500);
    SendMessageA(bar.window, TABBM_SETUNIT, 0, 0);
    CHECK(SendMessageA(bar.window, TABBM_GETDEFTAB, 0, 0) == 500);
    TabBarMarker added{};
    bar.parent.OnCommand([&](const Command& command) {
        if (TabBarNotifyCode(command.code) == TABBN_ADDED) added = bar.Current();
    });
    Click(bar.window, 100, Middle);
    CHECK(added.position == 1062);  // still in thousandths of an inch
}

TEST_CASE("default tab marks run from the last stop to the right indent, or to the edge without one") {
    TabBar bar;
    SendMessageA(bar.window, TABBM_SETDEFTAB, 500, 0);  // every 48 pixels
    WindowImage image = CaptureClient(bar.window);
    // Multiples of 48, the last of them close to the edge of the 400-pixel bar, as there is
    // neither a stop nor a right indent yet.
    for (const int x : {48, 96, 240, 384}) {
        CAPTURE(x);
        CHECK(image.At(x, 14) == MarkGrey);
    }
    // The stop is at about 105 pixels and the right indent at 288. The marks at 48 and 96 lie
    // before the stop and those at 336 and 384 beyond the indent, which leaves 144, 192 and 240.
    bar.SetTabs(true, {{1, 1100, TAB_LEFT}, {2, 3000, TAB_INDENT_RIGHT}});
    image = CaptureClient(bar.window);
    for (const int x : {144, 192, 240}) {
        CAPTURE(x);
        CHECK(image.At(x, 14) == MarkGrey);
    }
    for (const int x : {48, 96, 336, 384}) {
        CAPTURE(x);
        CHECK(image.At(x, 14) != MarkGrey);
    }
    SendMessageA(bar.window, TABBM_SETDEFTAB, 99, 0);  // too short to show
    CHECK(CaptureClient(bar.window).At(144, 14) != MarkGrey);
}

TEST_CASE("the indent setters place their markers by the hot spot, and the hiders take them off the bar") {
    // The right indent's bitmap ends at its hot spot; the other two begin there.
    const struct {
        const char* name;
        UINT set, hide, get;
        int hotspot, y;
        int32_t units;
        BYTE kind;
    } cases[] = {
        {"left indent", TABBM_SETLEFTINDENT, TABBM_HIDELEFTINDENT, TABBM_GETMARKER0, 96, Middle, 1000,
         TAB_INDENT_LEFT},
        {"first-line indent", TABBM_SETFIRSTINDENT, TABBM_HIDEFIRSTINDENT, TABBM_GETMARKER4, 144, 3, 1500,
         TAB_INDENT_FIRST},
        {"right indent", TABBM_SETRIGHTINDENT, TABBM_HIDERIGHTINDENT, TABBM_GETMARKER1, 288, Middle,
         (288 - 9) * 1000 / 96, TAB_INDENT_RIGHT},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        // A new bar for each case, so that no marker or notice of the previous one is counted.
        TabBar bar;
        SendMessageA(bar.window, c.set, 0, c.hotspot);
        // For the right indent the position lies one bitmap width before the given pixel: (288 -
        // 9) * 1000 / 96 = 2906.
        CHECK(bar.Answer(c.get).position == c.units);
        // The marker is where the bar says: a drag from beside its hot spot moves it.
        const int grab = c.kind == TAB_INDENT_RIGHT ? c.hotspot - 2 : c.hotspot + 2;
        bar.Drag(grab, c.y, grab - 40, c.y);
        REQUIRE(bar.Changes().size() == 1);
        CHECK(bar.Changes()[0].code == TABBN_MOVED);
        CHECK(bar.Changes()[0].kind == c.kind);

        SendMessageA(bar.window, c.hide, 0, 0);
        CHECK(bar.Answer(c.get).position == kvrtc::tools::HiddenPosition);
        // Hidden, it is no longer there to be picked: the press places a new stop instead.
        bar.parent.Clear();
        bar.Drag(grab - 40, Middle, grab - 40, Middle);
        REQUIRE(bar.Changes().size() == 1);
        CHECK(bar.Changes()[0].code == TABBN_ADDED);
        CHECK(bar.Changes()[0].kind == TAB_LEFT);
    }
}

TEST_CASE("TABBM_SETMARKER moves a marker found at the given position, else adds a stop") {
    TabBar bar;
    bar.SetTabs(true, {{5, 1500, TAB_LEFT}});
    TabBarMarker moved{};
    bar.parent.OnCommand([&](const Command& command) {
        if (TabBarNotifyCode(command.code) == TABBN_MOVED) moved = bar.Current();
    });
    // Pixel 146 falls on the stop's bitmap, so that stop moves its hot spot there: 146 * 1000 / 96
    // = 1520. The position is not snapped.
    SendMessageA(bar.window, TABBM_SETMARKER, 0, 146);
    CHECK(bar.LastChange() == TABBN_MOVED);
    CHECK(moved.value == 5);
    CHECK(moved.position == 1520);
    SendMessageA(bar.window, TABBM_SETMARKER, 0, 250);
    CHECK(bar.LastChange() == TABBN_ADDED);
    SendMessageA(bar.window, TABBM_SETMARKER, 1, 300);  // the stops go first
    CHECK(bar.LastChange() == TABBN_ADDED);
    // Without this the TABBN_ADDED of the last message would satisfy the check below even if the
    // click had been refused because the old stop was still there.
    bar.parent.Clear();
    Click(bar.window, 146, Middle);
    CHECK(bar.LastChange() == TABBN_ADDED);
}

TEST_CASE("a drag during which the bar scrolled ends with TABBN_SCROLLED") {
    TabBar bar;
    bool scrolled = false;
    bar.parent.OnCommand([&](const Command& command) {
        if (TabBarNotifyCode(command.code) != TABBN_TRACK || scrolled) return;
        // Set before the message goes out, so that a tracking notification sent while the bar
        // scrolls cannot scroll it again.
        scrolled = true;
        SendMessageA(bar.window, TABBM_SCROLL, 10, 0);
    });
    bar.Drag(100, Middle, 120, Middle);
    // The drop is reported first and the scrolling after it. TABBM_SCROLL with 10 leaves a scroll
    // position of -10, the opposite sign.
    const auto changes = bar.Changes();
    REQUIRE(changes.size() == 2);
    CHECK(changes[0].code == TABBN_ADDED);
    CHECK(changes[1].code == TABBN_SCROLLED);
    CHECK(changes[1].kind == TAB_LEFT);
    CHECK(SendMessageA(bar.window, TABBM_GETSCROLL, 0, 0) == -10);
}

TEST_CASE("a parent may destroy the tab bar while it handles a notification") {
    TabBar bar;
    bar.parent.OnCommand([&](const Command& command) {
        // This runs while the bar is still inside its own handling of the button release, so after
        // the notification returns the bar must not use its window or state any more.
        if (TabBarNotifyCode(command.code) == TABBN_ADDED) DestroyWindow(bar.window);
    });
    SendMessageA(bar.window, TABBM_SCROLL, 5, 0);  // so that a TABBN_SCROLLED would follow
    LeftDown(bar.window, 100, Middle);
    // Scrolls while the button is down, so that the bar still has a notification to send after
    // TABBN_ADDED, at a time when its window is gone.
    SendMessageA(bar.window, TABBM_SCROLL, 5, 0);
    LeftUp(bar.window, 100, Middle);
    CHECK_FALSE(IsWindow(bar.window));
}

TEST_CASE("screenshot of the tab bar") {
    TabBar bar;
    SendMessageA(bar.window, TABBM_SETDEFTAB, 500, 0);
    bar.SetTabs(true, {{0, 250, TAB_BOUND_LEFT},
                       {0, 4000, TAB_BOUND_RIGHT},
                       {0, 500, TAB_INDENT_LEFT},
                       {0, 250, TAB_INDENT_FIRST},
                       {0, 700, TAB_LEFT},
                       {0, 1100, TAB_CENTER},
                       {0, 1500, TAB_RIGHT},
                       {0, 1900, TAB_DECIMAL},
                       {0, 2300, TAB_COLUMN},
                       {0, 3800, TAB_INDENT_RIGHT}});
    const WindowImage image = SaveScreenshot(bar.window, "tab_bar.bmp");
    REQUIRE_FALSE(image.Empty());
    // Column 200 lies between the stops at 1900 units (182 pixels) and 2300 units (220), so the
    // top and bottom rows show the bar's own edges there.
    CHECK(image.At(200, 0) == RGB(255, 255, 255));
    CHECK(image.At(200, BarHeight - 1) == RGB(0x7F, 0x7F, 0x7F));

    LeftDown(bar.window, 146, Middle);  // the right tab stop, dragged
    MoveHolding(bar.window, 170, Middle);
    // Taken before the button is released, since the picture is meant to show the bar in the
    // middle of a drag.
    CHECK_FALSE(SaveScreenshot(bar.window, "tab_bar_dragging.bmp").Empty());
    LeftUp(bar.window, 170, Middle);
}
