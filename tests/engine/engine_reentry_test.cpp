// The parent runs inside every notification: it may destroy the engine window there, or
// give it a new document, while the engine's own code is still under way.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "support/editor.h"
#include "support/engine_probes.h"
#include "support/gdi_tracker.h"

using namespace kvrtc::test;

namespace {

// Runs the engine window under a recording parent whose callbacks destroy it, or send it
// VXM_NEWDOCUMENT, while the message behind the notification is still being handled. A table of
// single triggers feeds the first test, which then looks for a leftover window, GDI objects and
// swap files. The last test records the notifications of a scripted editing session, then replays
// the session with the parent acting at one sampled position per run. The tests depend on whether
// baselines and handlers are set before or after the Editor is constructed.
struct Reentry {
    const char* name;
    DWORD styles;
    WORD code;                                   // the notification the parent acts in
    std::function<void(const Editor&)> trigger;  // what makes the engine send it
};

void Send(const Editor& editor, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    editor.Send(msg, wParam, lParam);
}

// A row whose handler never runs fails the test, so each trigger must really raise its code; only
// VXN_STATUSTEXT may stay silent. The key, button and modify rows create their window with
// VXS_INPUTEVENTS, the others with no styles.
const Reentry Reentries[] = {
    {"a new document, at document ready", 0, VXN_DOCREADY, [](const Editor& e) { Send(e, VXM_NEWDOCUMENT); }},
    {"a new document, at the font change", 0, VXN_FONTCHANGED,
     [](const Editor& e) { Send(e, VXM_NEWDOCUMENT); }},
    {"a new document, at the layout change", 0, VXN_LAYOUTCHANGED,
     [](const Editor& e) { Send(e, VXM_NEWDOCUMENT); }},
    {"the focus", 0, VXN_SETFOCUS, [](const Editor& e) { Send(e, WM_SETFOCUS); }},
    {"the focus, at the alignment", 0, VXN_ALIGNCHANGED, [](const Editor& e) { Send(e, WM_SETFOCUS); }},
    {"a key", VXS_INPUTEVENTS, VXN_KEYDOWN, [](const Editor& e) { Send(e, WM_KEYDOWN, 'A', 1); }},
    {"a key released", VXS_INPUTEVENTS, VXN_KEYUP, [](const Editor& e) { Send(e, WM_KEYUP, 'A', 1); }},
    {"a button released", VXS_INPUTEVENTS, VXN_LBUTTONUP,
     [](const Editor& e) { Send(e, WM_LBUTTONUP, 0, MAKELPARAM(10, 10)); }},
    {"the first change", VXS_INPUTEVENTS, VXN_MODIFIED, [](const Editor& e) { Send(e, VXM_SETMODIFY, 1); }},
    {"the ruler of a resized window", 0, VXN_RULERDATA,
     [](const Editor& e) {
         // The document is renewed before the resize. The two flags make SetWindowPos ignore the
         // zero position and the null window, so only the size of 300 by 200 applies.
         Send(e, VXM_NEWDOCUMENT);
         SetWindowPos(e.Handle(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
     }},
    {"the status text of a closing window", 0, VXN_STATUSTEXT, [](const Editor& e) { Send(e, WM_CLOSE); }},
};

std::string LineText(const Editor& editor) {
    // The buffer starts zeroed, so it reads as an empty string if the engine writes nothing. Its
    // size travels in wParam and its address in lParam.
    char text[16] = {};
    editor.Send(VXM_GETLINETEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace

TEST_CASE("a parent that destroys the engine inside a notification leaves nothing behind") {
    for (const Reentry& r : Reentries) {
        CAPTURE(r.name);
        LoadedLibrary library;
        GdiTracker gdi{library.Handle(), GetModuleHandleA("kvvm70.dll")};
        // Counted before the Editor exists, so an equal count at the end means that the window's
        // own swap file is gone.
        const size_t swapFiles = SwapFileCount();
        RecordingParent parent;
        Editor editor(parent, r.styles);
        REQUIRE(editor.Alive());
        const HWND engine = editor.Handle();
        bool acted = false;
        // Set after the window is created, so a VXN_DOCREADY sent during creation cannot use up
        // the handler before the row's trigger runs.
        parent.OnNext(r.code, [&](HWND sender) -> LRESULT {
            acted = true;
            DestroyWindow(sender);
            return 0;
        });
        r.trigger(editor);
        if (!acted) {
            // A window shows no status text until it reports one; the rest must act.
            CHECK(r.code == VXN_STATUSTEXT);
            continue;
        }
        CHECK_FALSE(IsWindow(engine));
        CHECK(gdi.Live() == 0);
        CHECK(SwapFileCount() == swapFiles);
    }
}

TEST_CASE("a parent that destroys the engine while it is being created gets no window") {
    LoadedLibrary library;
    GdiTracker gdi{library.Handle(), GetModuleHandleA("kvvm70.dll")};
    const size_t swapFiles = SwapFileCount();
    RecordingParent parent;
    // Here the handler must be in place before the Editor, because the notification it waits for
    // comes from inside the constructor.
    parent.OnNext(VXN_DOCREADY, [](HWND sender) -> LRESULT {
        DestroyWindow(sender);
        return 0;
    });
    {
        Editor editor(parent);
        CHECK_FALSE(editor.Alive());
    }
    CHECK(gdi.Live() == 0);
    CHECK(SwapFileCount() == swapFiles);
}

TEST_CASE("a parent that gives the engine a new document inside a notification leaves a sound one") {
    for (WORD code : {VXN_FONTCHANGED, VXN_DOCREADY, VXN_LAYOUTCHANGED}) {
        CAPTURE(code);
        LoadedLibrary library;
        const size_t swapFiles = SwapFileCount();
        RecordingParent parent;
        {
            Editor editor(parent);
            REQUIRE(editor.Alive());
            // Sets the modified flag first, so that reading 0 later shows a fresh document and not
            // a flag that was never set.
            editor.Send(VXM_SETMODIFY, 1);
            int renewed = 0;
            parent.OnNext(code, [&](HWND sender) -> LRESULT {
                ++renewed;
                SendMessageA(sender, VXM_NEWDOCUMENT, 0, 0);
                return 0;
            });
            editor.Send(VXM_NEWDOCUMENT);
            // Fails if the notification never came, and also if the handler ran again for the new
            // document it asked for itself.
            CHECK(renewed == 1);
            REQUIRE(editor.Alive());
            CHECK(editor.Send(VXM_GETLINECOUNT) == 1);
            CHECK(editor.Send(VXM_GETMODIFY) == 0);
            CHECK(LineText(editor) == "\xA4");
            // The replaced document's store is gone once the outer message returned.
            CHECK(SwapFileCount() == swapFiles + 1);
        }
        CHECK(SwapFileCount() == swapFiles);
    }
}

namespace {

// A short session of edits through the window's messages, as a user and a program make
// them; it stops when the window is gone.
void EditingSession(HWND window) {
    struct Step {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    const auto text = [](const char* t) { return reinterpret_cast<LPARAM>(t); };
    // The key data of a released key: previous state down, transition up.
    const auto released = static_cast<LPARAM>(static_cast<LONG>(0xC0000001u));
    // The order matters: text is set before the caret moves through it, a selection is made before
    // each copy and cut, and the undo follows the cut. In the WM_SYSKEYDOWN step, 0x20000001 is a
    // repeat count of 1 plus bit 29, which says that Alt is down.
    const Step steps[] = {
        {WM_SETFOCUS, 0, 0},
        {WM_SETTEXT, 0, text("alpha beta\r\ngamma delta")},
        {VXM_SETCARETPOS, 5, 0},
        {WM_CHAR, 'x', 1},
        {WM_CHAR, 'y', 1},
        {WM_KEYDOWN, VK_RETURN, 1},
        {WM_KEYUP, VK_RETURN, released},
        {WM_KEYDOWN, VK_BACK, 1},
        {WM_KEYDOWN, VK_DELETE, 1},
        {VXM_SETCARETPOS, 0, 0},
        {VXM_EXTENDSEL, 5, 0},
        {WM_COPY, 0, 0},
        {VXM_SETCARETPOS, 2, 1},
        {WM_PASTE, 0, 0},
        {VXM_SETCARETPOS, 0, 1},
        {VXM_EXTENDSEL, 3, 0},
        {WM_CUT, 0, 0},
        {VXM_UNDO, 0, 0},
        {VXM_SETALIGNMENT, 2, 0},
        {VXM_FINDTEXT, 0x20, text("gam")},
        {VXM_REPLACESEL, 0, text("G\r\nH")},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 5)},
        {WM_LBUTTONUP, 0, MAKELPARAM(12, 5)},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(12, 5)},
        {WM_LBUTTONUP, 0, MAKELPARAM(12, 5)},
        {VXM_SELECTWORD, 0, 0},
        {WM_KEYDOWN, VK_DELETE, 1},
        {WM_SYSKEYDOWN, VK_BACK, 0x20000001},
        {VXM_SELECTALL, 0, 0},
        {WM_CLEAR, 0, 0},
        {WM_KILLFOCUS, 0, 0},
    };
    for (const Step& step : steps) {
        // Checked before each step because the parent may have destroyed the window during the
        // previous one.
        if (!IsWindow(window)) return;
        SendMessageA(window, step.msg, step.wParam, step.lParam);
    }
}

// The notifications the session raises, in order.
std::vector<WORD> SessionCodes(DWORD styles) {
    RecordingParent parent;
    Editor editor(parent, styles);
    // Drops what creation raised, so index 0 is the session's first notification. The replay
    // counts from the same point, because it adds its handlers after its Editor is built.
    parent.Clear();
    EditingSession(editor.Handle());
    return parent.Codes(editor.Handle());
}

}  // namespace

TEST_CASE("a parent that destroys the window or gives it a new document in any edit's notification") {
    constexpr DWORD Styles = VXS_UNDO | VXS_INPUTEVENTS;
    LoadedLibrary library;
    const std::vector<WORD> codes = SessionCodes(Styles);
    REQUIRE(codes.size() > 20);
    // OnEvery takes one code, so each code needs one handler however often it occurs. Sorting
    // comes first because std::unique removes only neighbouring duplicates.
    std::vector<WORD> distinct = codes;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // A spread of the session's notifications, each its own run.
    const size_t stride = std::max<size_t>(1, codes.size() / 40);
    for (const bool destroy : {true, false}) {
        // With 100 codes the stride is 2 and positions 0, 2, up to 98 are tried; with 25 codes the
        // division gives 0, which is raised to 1, so each position is tried.
        for (size_t at = 0; at < codes.size(); at += stride) {
            CAPTURE(destroy);
            CAPTURE(at);
            CAPTURE(codes[at]);
            RecordingParent parent;
            Editor editor(parent, Styles);
            const HWND window = editor.Handle();
            // One counter shared by the handlers of all codes, so it follows the position in the
            // whole session and not within one code.
            size_t seen = 0;
            bool acted = false;
            for (const WORD code : distinct) {
                parent.OnEvery(code, [&](HWND sender) -> LRESULT {
                    // Notifications from other windows are rejected before the increment and do
                    // not count. With at equal to 3 the fourth one acts; seen is then already 4,
                    // so notifications raised by the action itself cannot make it act again.
                    if (sender != window || seen++ != at) return 0;
                    acted = true;
                    if (destroy)
                        DestroyWindow(sender);
                    else
                        SendMessageA(sender, VXM_NEWDOCUMENT, 0, 0);
                    return 0;
                });
            }
            EditingSession(window);
            CHECK(acted);
            // The window must survive exactly when the parent only renewed the document.
            CHECK(editor.Alive() != destroy);
            if (destroy) continue;
            // The window's counts describe the document it holds now, and it goes on editing it.
            const std::string text = editor.Text();
            // A text with n line breaks has n + 1 lines, so "G\r\nH" gives 2 and an empty text
            // gives 1. Each search resumes two bytes on, past the pair just counted.
            size_t lines = 1;
            for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", end + 2))
                ++lines;
            CHECK(editor.Send(VXM_GETLINECOUNT) == static_cast<LRESULT>(lines));
            // Typing over the full selection must leave one line holding just the typed character,
            // whatever the session left behind.
            editor.Send(VXM_SELECTALL);
            editor.Send(WM_CHAR, 'z', 1);
            CHECK(editor.Text() == "z");
            CHECK(editor.Send(VXM_GETLINECOUNT) == 1);
        }
    }
}
