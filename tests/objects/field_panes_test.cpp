// Input fields in the header and footer panes, driven through their owner as a host does:
// the panes share the owner's field table, and a field in a pane is inserted, found,
// filled and edited in place there, with the parent asked about every commit.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "engine/child_ids.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "kvrtc/field_records.h"
#include "support/editor.h"
#include "support/screenshot.h"

using namespace kvrtc::test;

namespace {

constexpr WPARAM SplitBody = 0, SplitHeader = 1, SplitFooter = 2;
constexpr WPARAM LocateForward = 0x0100;

struct PanedEditor {
    PanedEditor() : owner(VXS_PANEOWNER | WS_BORDER | WS_VSCROLL) {
        ShowWindow(owner.Parent().Handle(), SW_SHOWNOACTIVATE);
        REQUIRE(owner.Send(VXM_SHOWHEADFOOT, 1) == 1);
        HWND panes[2] = {};
        owner.Send(VXM_GETPANES, 0, reinterpret_cast<LPARAM>(panes));
        header = panes[0];
        footer = panes[1];
        REQUIRE(header);
        REQUIRE(footer);
    }
    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return owner.Send(msg, wParam, lParam);
    }
    LRESULT Insert(uint16_t id, uint16_t flags, const char* name) const {
        const FieldInsertRecord record{id, flags, name};
        return Send(VXM_IFINSERTEX, 0, reinterpret_cast<LPARAM>(&record));
    }
    // The text of the field at the caret of the selected pane.
    std::string FieldText() const {
        char buffer[256] = {};
        const LRESULT n = Send(VXM_IFGETTEXT, 0, reinterpret_cast<LPARAM>(buffer));
        return n <= 0 ? std::string() : std::string(buffer);
    }
    HWND EditorWindow() const { return GetDlgItem(header, kvrtc::FieldEditorId); }
    void Type(HWND window, const char* text) const {
        for (const char* c = text; *c; ++c) SendMessageA(window, WM_CHAR, static_cast<unsigned char>(*c), 1);
    }
    void Enter() const {
        SendMessageA(EditorWindow(), WM_KEYDOWN, VK_RETURN, 1);
        SendMessageA(EditorWindow(), WM_KEYUP, VK_RETURN, 0xC0000001);
    }
    bool Editing() const { return SendMessageA(header, VXM_ISFIELDEDITING, 0, 0) != 0; }

    Editor owner;
    HWND header = nullptr, footer = nullptr;
};

}  // namespace

TEST_CASE("fields in a pane share the owner's table and are found, filled and edited there") {
    PanedEditor p;
    p.Send(VXM_SETSPLITMODE, SplitHeader);
    SendMessageA(p.header, VXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("Page of "));
    REQUIRE(p.Insert(11, IFF_INPUT | IFF_ENABLED, "CITY") == 1);
    CHECK(p.Send(VXM_GETMODIFY) == 1);

    // One table for all three windows: the entry made in the header is the body's too.
    for (const WPARAM mode : {SplitHeader, SplitFooter, SplitBody}) {
        CAPTURE(mode);
        p.Send(VXM_SETSPLITMODE, mode);
        CHECK(p.Send(VXM_IFGETMAXINDEX) == 1);
        CHECK(p.Send(VXM_IFGETID, 1) == 11);
    }
    // Data set through the owner reaches the pane's field; a new name is every window's.
    REQUIRE(p.Send(VXM_IFSETDATA, 11, reinterpret_cast<LPARAM>("Paris")) == 1);
    REQUIRE(p.Send(VXM_IFSETNAME, 11, reinterpret_cast<LPARAM>("TOWN")) == 1);
    p.Send(VXM_SETSPLITMODE, SplitFooter);
    const auto* name = reinterpret_cast<const char*>(p.Send(VXM_IFLOCKSTRING, 11, 1));
    REQUIRE(name);
    CHECK(std::string(name) == "TOWN");
    p.Send(VXM_IFUNLOCKSTRING);
    CHECK(p.Send(VXM_IFGETMAXINDEX) == 1);

    // Found from the pane's start, with the caret put on it.
    p.Send(VXM_SETSPLITMODE, SplitHeader);
    p.Send(VXM_CARETTODOCSTART);
    CHECK(p.Send(VXM_IFLOCATE, LocateForward, 0) == 11);
    CHECK(p.FieldText() == "Paris");
    CHECK(p.Send(VXM_IFGETFLAGS) == (IFF_INPUT | IFF_ENABLED | IFF_TABLEVALUE));

    // A fixed width takes as many fill characters as it holds.
    REQUIRE(p.Send(VXM_IFSETCURFLAGS, IFF_FIXEDSIZE) == 1);
    REQUIRE(p.Send(VXM_IFSETSIZE, 1000) == 1);
    CHECK(p.Send(VXM_IFFILL, '-') == 1);
    const std::string filled = p.FieldText();
    CHECK(filled.size() > 3);
    CHECK(filled.find_first_not_of('-') == std::string::npos);

    // Typed in the pane: the editor opens over the field. A parent that refuses the
    // commit keeps it open with what was typed; accepted, the text is the field's.
    p.Type(p.header, "L");
    REQUIRE(p.Editing());
    REQUIRE(p.EditorWindow());
    CHECK(IsWindowVisible(p.EditorWindow()));
    p.Type(p.EditorWindow(), "yon");
    SaveScreenshot(p.owner.Handle(), "field_pane_editor.bmp");
    p.owner.Parent().OnNext(VXN_FIELDEDITQUERY, [](HWND) { return LRESULT{1}; });
    p.owner.Parent().OnNext(VXN_FIELDEDITCOMMIT, [](HWND) { return LRESULT{0}; });
    p.Enter();
    CHECK(p.Editing());
    CHECK(p.Send(VXM_IFGETFLAGS) == 0);  // guarded while the editor is open
    p.Enter();
    CHECK_FALSE(p.Editing());
    CHECK(p.FieldText() == "Lyon");
    CHECK(p.owner.Parent().Received(VXN_FIELDEDITEND));

    // The body sees the id's new data: its own field of the same id shows it.
    p.Send(VXM_SETSPLITMODE, SplitBody);
    p.Send(VXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("In "));
    REQUIRE(p.Insert(11, IFF_INPUT | IFF_ENABLED, nullptr) == 1);
    p.Send(VXM_CARETTODOCSTART);
    CHECK(p.Send(VXM_IFLOCATE, LocateForward, 0) == 11);
    CHECK(p.FieldText() == "Lyon");
}
