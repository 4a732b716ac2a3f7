/*
 * Checks how the ToolWindow base ties a C++ object to a window's life, using a small window class
 * of its own. ProbeWindow counts its living objects and the measuring requests it answers in
 * g_probe, which also tells it whether making its children should succeed, be refused or throw.
 * The test then compares the counts after a normal creation and after each kind of failure.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <new>

#include "tools/tool_window.h"

using namespace kvrtc::tools;

namespace {

// A tool window whose children's making can be told to fail, and which counts its
// states alive and the children's measuring it answered.
struct Probe {
    int alive = 0;
    int measured = 0;
    enum class Children { Made, Refused, OutOfMemory } children = Children::Made;
};
Probe g_probe;

constexpr int ListId = 7;

class ProbeWindow final : public ToolWindow {
public:
    static ProbeWindow* Create(HWND window, const CREATESTRUCTA&) { return new ProbeWindow(window); }
    ~ProbeWindow() override { --g_probe.alive; }

    bool CreateChildren(const CREATESTRUCTA&) override {
        // An owner-drawn list box sends WM_MEASUREITEM to its parent while it is being created, so
        // the parent's routes must already work at this point. It is made before the failures
        // below, so that those also have a child to clean up.
        CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_OWNERDRAWFIXED, 0, 0, 50, 50, Window(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ListId)), GetModuleHandleA(nullptr),
                        nullptr);
        if (g_probe.children == Probe::Children::OutOfMemory) throw std::bad_alloc();
        return g_probe.children == Probe::Children::Made;
    }

    static std::span<const MessageRoute<ProbeWindow>> Routes() {
        static constexpr MessageRoute<ProbeWindow> routes[] = {{WM_MEASUREITEM, &ProbeWindow::OnMeasureItem}};
        return routes;
    }

private:
    explicit ProbeWindow(HWND window) : ToolWindow(window) { ++g_probe.alive; }

    LRESULT OnMeasureItem(WPARAM, LPARAM lParam) {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item->CtlID != ListId) return FALSE;
        // The test reads this height back from the list box to see that the answer arrived.
        item->itemHeight = 31;
        ++g_probe.measured;
        return TRUE;
    }
};

constexpr char ProbeClass[] = "KvToolWindowProbe";

HWND CreateProbe() {
    // A static local, so the class is registered on the first call only; registering the same name
    // again would fail.
    static const ATOM registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ToolWindowProc<ProbeWindow>;
        wc.cbWndExtra = ToolWindowExtraBytes;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = ProbeClass;
        return RegisterClassA(&wc);
    }();
    REQUIRE(registered);
    return CreateWindowExA(0, ProbeClass, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

TEST_CASE("a tool window answers its children from their creation, and a failed creation leaves nothing") {
    // Each scenario starts from zero counts and with children allowed.
    g_probe = {};
    HWND window = CreateProbe();
    REQUIRE(window);
    CHECK(g_probe.alive == 1);
    CHECK(g_probe.measured > 0);
    CHECK(SendDlgItemMessageA(window, ListId, LB_GETITEMHEIGHT, 0, 0) == 31);
    DestroyWindow(window);
    CHECK(g_probe.alive == 0);

    for (const Probe::Children failure : {Probe::Children::Refused, Probe::Children::OutOfMemory}) {
        CAPTURE(static_cast<int>(failure));
        g_probe = {};
        g_probe.children = failure;
        // Both the refusal and the exception must come out as a plain null window, with the object
        // deleted and no window of the class left.
        CHECK(CreateProbe() == nullptr);
        CHECK(g_probe.alive == 0);
        CHECK_FALSE(FindWindowA(ProbeClass, nullptr));
    }
}
