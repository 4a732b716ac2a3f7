// The header and footer panes of a pane owner: showing and hiding them, their layout
// around the splitter, dragging the split, focus, and what the parent hears.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <kvrtc/engine_messages.h>
#include <kvrtc/engine_notifications.h>
#include <kvrtc/engine_styles.h>
#include <kvrtc/splitter.h>

#include "support/editor.h"
#include "support/engine_probes.h"
#include "support/screenshot.h"
#include "support/window_input.h"

using namespace kvrtc::test;

namespace {

// The style bits that the owner gives up while its panes are shown and gets back when they are
// hidden.
constexpr DWORD Frame = WS_BORDER | WS_VSCROLL | WS_HSCROLL;
constexpr int SplitterId = 3243;

// Where the window's client origin lies in its parent's client area.
int ClientTopInParent(HWND window) {
    // For the splitter the parent is the owner, so the result is in the owner's client
    // coordinates.
    POINT origin{};
    MapWindowPoints(window, GetParent(window), &origin, 1);
    return origin.y;
}

// The full window rectangle, frame included, taken from screen to parent coordinates by mapping
// its two corners as points.
RECT InParent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// An editor that owns panes, with the handles of its header, footer and splitter read once at
// construction. A load makes the panes anew, so the handles kept here must not be used after one.
struct PaneOwner {
    PaneOwner() : editor(VXS_PANEOWNER | WS_BORDER | WS_VSCROLL) {
        HWND panes[2] = {};
        editor.Send(VXM_GETPANES, 0, reinterpret_cast<LPARAM>(panes));
        header = panes[0];
        footer = panes[1];
        splitter = GetDlgItem(editor.Handle(), SplitterId);
        // IsWindowVisible is true only when the ancestors are visible too, so the parent has to be
        // on screen for the visibility checks to mean something. It is shown without being
        // activated.
        ShowWindow(editor.Parent().Handle(), SW_SHOWNOACTIVATE);
    }
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongA(editor.Handle(), GWL_STYLE)); }
    LRESULT Show(bool on) { return editor.Send(VXM_SHOWHEADFOOT, on ? 1 : 0); }
    Editor editor;
    HWND header = nullptr, footer = nullptr, splitter = nullptr;
};

}  // namespace

TEST_CASE("a window that owns no panes refuses to show them") {
    Editor editor;
    CHECK(editor.Send(VXM_SHOWHEADFOOT, 1) == 0);
    CHECK(editor.Send(VXM_ISSPLITACTIVE) == 0);
}

TEST_CASE("showing the panes splits the owner at half its height around the splitter") {
    PaneOwner owner;
    REQUIRE(owner.header);
    REQUIRE(owner.footer);
    REQUIRE(owner.splitter);
    CHECK_FALSE(IsWindowVisible(owner.header));
    const RECT before = InParent(owner.editor.Handle());
    const DWORD frameBefore = owner.Style() & Frame;

    // Drops what was heard during creation, so the list examined below starts with the showing.
    owner.editor.Parent().Clear();
    REQUIRE(owner.Show(true) == 1);
    CHECK((owner.Style() & Frame) == 0);
    RECT client{};
    // Measured after the panes are shown, since losing the border and scroll bars changes the
    // client area.
    GetClientRect(owner.editor.Handle(), &client);
    const int height = client.bottom;
    // With a height of 200 the split is 100: the header covers rows 0 to 99, the splitter 99 to
    // 103 and the footer 103 to 199. The splitter is 5 rows high and shares one row with each
    // pane.
    const int split = height / 2;
    CHECK(InParent(owner.header).top == 0);
    CHECK(InParent(owner.header).bottom == split);
    CHECK(InParent(owner.splitter).top == split - 1);
    CHECK(InParent(owner.splitter).bottom == split + 4);
    CHECK(InParent(owner.footer).top == split + 3);
    CHECK(InParent(owner.footer).bottom == height);
    CHECK(InParent(owner.footer).right == client.right);
    CHECK(GetFocus() == owner.header);
    CHECK(owner.editor.Send(VXM_GETSPLITMODE) == 1);
    CHECK(owner.editor.Send(VXM_ISSPLITACTIVE) == 1);

    // The pane's focus never reaches the parent; the owner's format notifications do,
    // and everything the parent hears comes from the owner.
    const auto codes = owner.editor.Parent().Codes();
    CHECK(CountOf(codes, VXN_SETFOCUS) == 0);
    CHECK(InOrder(codes, {VXN_FONTCHANGED, VXN_STYLECHANGED}));
    for (const Notification& n : owner.editor.Parent().Notifications()) {
        CHECK(n.from == owner.editor.Handle());
        CHECK(n.id == EditorId);
    }
    SaveScreenshot(owner.editor.Parent().Handle(), "panes_shown.bmp");

    // Showing again changes nothing.
    CHECK(owner.Show(true) == 1);
    CHECK(InParent(owner.header).bottom == split);

    REQUIRE(owner.Show(false) == 1);
    // Compared with the style from before, not with the whole mask, because this owner was created
    // without a horizontal scroll bar.
    CHECK((owner.Style() & Frame) == frameBefore);
    const RECT after = InParent(owner.editor.Handle());
    CHECK(after.left == before.left);
    CHECK(after.top == before.top);
    CHECK(after.right == before.right);
    CHECK(after.bottom == before.bottom);
    CHECK_FALSE(IsWindowVisible(owner.header));
    CHECK_FALSE(IsWindowVisible(owner.splitter));
    CHECK(GetFocus() == owner.editor.Handle());
    // Hiding panes that are already hidden still reports success.
    CHECK(owner.Show(false) == 1);
}

// The split mode reads 1 with the header active, 2 with the footer and 0 while the panes are
// hidden. Mode 0 does not wipe out which pane was last active, so both panes are tried in turn.
TEST_CASE("the pane that had the focus takes it again when the panes are shown") {
    PaneOwner owner;
    REQUIRE(owner.Show(true) == 1);
    SetFocus(owner.footer);
    CHECK(owner.editor.Send(VXM_GETSPLITMODE) == 2);
    REQUIRE(owner.Show(false) == 1);
    CHECK(owner.editor.Send(VXM_GETSPLITMODE) == 0);
    REQUIRE(owner.Show(true) == 1);
    CHECK(GetFocus() == owner.footer);
    SetFocus(owner.header);
    REQUIRE(owner.Show(false) == 1);
    REQUIRE(owner.Show(true) == 1);
    CHECK(GetFocus() == owner.header);
}

// Drags to a free place, above the top, below the bottom and exactly onto the lower limit. The
// split is held between 1 and height - 4: at 1 the splitter's top is row 0, and at height - 4 its
// 5 rows end at the owner's bottom edge.
TEST_CASE("dragging the splitter moves the split, held inside the owner") {
    PaneOwner owner;
    REQUIRE(owner.Show(true) == 1);
    RECT client{};
    GetClientRect(owner.editor.Handle(), &client);
    const int height = client.bottom;

    struct Case {
        int releaseY;  // in the owner's client coordinates
        int split;
    };
    for (const Case c :
         {Case{60, 60}, Case{-25, 1}, Case{height + 40, height - 4}, Case{height - 4, height - 4}}) {
        CAPTURE(c.releaseY);
        // Mouse positions are relative to the splitter, which moves with each case, so its top is
        // read again every time. With its client top at 100, a release at 60 is sent as -40.
        const int y = c.releaseY - ClientTopInParent(owner.splitter);
        // The grab is 2 rows down in the splitter, yet the split follows the release point itself,
        // with no correction for that offset.
        LeftDown(owner.splitter, 10, 2);
        MoveHolding(owner.splitter, 10, y);
        LeftUp(owner.splitter, 10, y);
        CHECK(InParent(owner.header).bottom == c.split);
        CHECK(InParent(owner.splitter).top == c.split - 1);
        CHECK(InParent(owner.footer).top == c.split + 3);
    }
    // A click without a move reports the click's own place.
    const int top = ClientTopInParent(owner.splitter);
    Click(owner.splitter, 10, 2);
    // The position is taken from the low word as a signed number, so that a place above the
    // owner's top would read as negative.
    CHECK(static_cast<int16_t>(SendMessageA(owner.splitter, PANEM_GETSPLIT, 0, 0)) == top + 2);
    SaveScreenshot(owner.editor.Parent().Handle(), "panes_split_moved.bmp");
}

TEST_CASE("notifications of hidden panes never reach the parent") {
    PaneOwner owner;
    owner.editor.Parent().Clear();
    SendMessageA(owner.header, VXM_SETMODIFY, 1, 0);
    SendMessageA(owner.header, WM_COPY, 0, 0);  // no selection: VXN_NOSELECTION
    for (const Notification& n : owner.editor.Parent().Notifications()) CHECK(n.code != VXN_NOSELECTION);
    // The same WM_COPY is sent again with the panes shown. That it is now heard proves the silence
    // above came from the hiding and not from the message.
    REQUIRE(owner.Show(true) == 1);
    owner.editor.Parent().Clear();
    SendMessageA(owner.header, WM_COPY, 0, 0);
    CHECK(owner.editor.Parent().Received(VXN_NOSELECTION));
}

namespace {

// Keys pressed and released through the system's input queue, as a user types them.
void TypeThroughInput(const char* text) {
    // The input goes to whichever window has the keyboard focus, so the caller must bring the test
    // window to the foreground and set the focus first.
    for (const char* c = text; *c; ++c) {
        // VkKeyScanA gives the key in the low byte and the shift state in the high byte, where bit
        // 0 is Shift. A capital letter therefore becomes four events: Shift down, key down, key
        // up, Shift up.
        const SHORT scan = VkKeyScanA(*c);
        const WORD key = LOBYTE(scan);
        const bool shift = (HIBYTE(scan) & 1) != 0;
        std::vector<INPUT> inputs;
        auto add = [&inputs](WORD vk, bool up) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = vk;
            input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            inputs.push_back(input);
        };
        if (shift) add(VK_SHIFT, false);
        add(key, false);
        add(key, true);
        if (shift) add(VK_SHIFT, true);
        // One call for the whole keystroke keeps other input from falling between its events.
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        PumpMessages();
    }
}

// Reads at most 127 characters, which is ample for the short texts used here.
std::string PaneText(HWND pane) {
    char text[128] = {};
    SendMessageA(pane, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace

TEST_CASE("the header and the footer are edited with the keyboard") {
    PaneOwner owner;
    const HWND top = owner.editor.Parent().Handle();
    // The owner's constructor showed the window without activating it, but SendInput reaches the
    // foreground window, so it is now shown normally and brought forward.
    ShowWindow(top, SW_SHOW);
    SetForegroundWindow(top);
    REQUIRE(owner.Show(true) == 1);
    REQUIRE(GetFocus() == owner.header);
    TypeThroughInput("Page Header");
    // Queued input arrives in its own time, so the text is polled for up to 50 rounds of 20 ms,
    // about a second, and the loop ends early once it matches.
    for (int i = 0; i < 50 && PaneText(owner.header) != "Page Header"; ++i) {
        Sleep(20);
        PumpMessages();
    }
    CHECK(PaneText(owner.header) == "Page Header");
    SetFocus(owner.footer);
    TypeThroughInput("Footer!");
    for (int i = 0; i < 50 && PaneText(owner.footer) != "Footer!"; ++i) {
        Sleep(20);
        PumpMessages();
    }
    CHECK(PaneText(owner.footer) == "Footer!");
    // The footer's keys must not have gone to the header as well.
    CHECK(PaneText(owner.header) == "Page Header");
    SaveScreenshot(top, "panes_typed.bmp");
    REQUIRE(owner.Show(false) == 1);
    // The body kept its own text.
    CHECK(PaneText(owner.editor.Handle()).empty());
}

// With the header active, the request is sent to the footer, the owner and the header in turn, and
// the parent may hear the last one alone.
TEST_CASE("ruler data reaches the parent only from the window its getters reach") {
    PaneOwner owner;
    REQUIRE(owner.Show(true) == 1);
    REQUIRE(owner.editor.Send(VXM_GETSPLITMODE) == 1);
    RecordingParent& parent = owner.editor.Parent();
    struct Case {
        const char* who;
        HWND window;
        bool reaches;
    };
    const void* read = nullptr;
    for (const Case c : {Case{"inactive footer", owner.footer, false},
                         Case{"owner while a pane is active", owner.editor.Handle(), false},
                         Case{"active header", owner.header, true}}) {
        CAPTURE(c.who);
        parent.Clear();
        SendMessageA(c.window, VXM_NOTIFYRULERDATA, 0, 0);
        CHECK(parent.Received(VXN_RULERDATA) == c.reaches);
    }
    // While the parent handles it, the owner's getter reads the active pane's block.
    parent.OnNext(VXN_RULERDATA, [&read](HWND sender) {
        read = reinterpret_cast<const void*>(SendMessageA(sender, VXM_GETNOTIFYFIELDDATA, 0, 0));
        return LRESULT{0};
    });
    SendMessageA(owner.header, VXM_NOTIFYRULERDATA, 0, 0);
    CHECK(read != nullptr);
    // Once the notification is over, the getter names no freed block.
    CHECK(owner.editor.Send(VXM_GETNOTIFYFIELDDATA) == 0);
}

TEST_CASE("select all on a pane owner copies every paragraph of the body") {
    // Selects everything and returns the selection as a string. A failing step returns a text of
    // its own, so a failed comparison shows which step gave out.
    const auto selected = [](const Editor& editor) {
        if (editor.Send(VXM_SELECTALL) != 1) return std::string("(nothing selected)");
        HGLOBAL block = nullptr;
        if (editor.Send(VXM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(&block)) != 1)
            return std::string("(no text)");
        const std::vector<uint8_t> bytes = BlockBytes(block);
        GlobalFree(block);
        // The block may be larger than its text, so the string ends at the first zero byte, or at
        // the block's end if there is none.
        return std::string(reinterpret_cast<const char*>(bytes.data()),
                           strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    };
    // Saved by one owner and loaded by two others, so it lives outside the writer's scope and is
    // freed once, after both loads.
    HGLOBAL image = nullptr;
    {
        PaneOwner writer;
        writer.editor.SetText("one\r\ntwo\r\nthree");
        SendMessageA(writer.header, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("head"));
        SendMessageA(writer.footer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("foot\r\nnote"));
        REQUIRE(writer.editor.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&image)) == 1);
        // Text in the panes must not find its way into the body's selection.
        CHECK(selected(writer.editor) == "one\r\ntwo\r\nthree");
    }
    for (const bool shown : {false, true}) {
        CAPTURE(shown);
        PaneOwner owner;
        REQUIRE(owner.editor.Send(VXM_LOADNATIVEMEM, 0, reinterpret_cast<LPARAM>(image)) == 1);
        REQUIRE(owner.Show(shown) == 1);
        // Showing the panes makes one of them active. Mode 0 turns the owner back to its body,
        // which the text and selection checks below are about.
        if (shown) owner.editor.Send(VXM_SETSPLITMODE, 0);
        REQUIRE(owner.editor.Send(VXM_GETSPLITMODE) == 0);
        CHECK(owner.editor.Text() == "one\r\ntwo\r\nthree");
        CHECK(selected(owner.editor) == "one\r\ntwo\r\nthree");
        // A load makes the panes anew.
        HWND panes[2] = {};
        // Asked for again, because the handles in owner date from before the load.
        owner.editor.Send(VXM_GETPANES, 0, reinterpret_cast<LPARAM>(panes));
        CHECK(PaneText(panes[0]) == "head");
        CHECK(PaneText(panes[1]) == "foot\r\nnote");
    }
    GlobalFree(image);
}
