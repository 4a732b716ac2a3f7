// The engine window procedure. It only sorts: a message goes to the header or footer
// pane being edited, to this window and then both panes, or to this window alone, and
// there to the standard or the engine message procedure. Every message runs in a scope
// that keeps what it may hold alive until the outermost one returns.
#include <new>

#include "engine/engine_lifetime.h"
#include "engine/engine_window.h"
#include "engine/message_table.h"
#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "engine/std_msg_proc.h"
#include "engine/window_lifecycle.h"

namespace kvrtc {

namespace {

// Before its record exists and after it is gone, a window sees the default procedure,
// except for its creation and its final message.
LRESULT WithoutRecord(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            return OnEngineCreate(hwnd, reinterpret_cast<const CREATESTRUCTA*>(lParam));
        case WM_NCDESTROY:
            OnEngineNcDestroy(hwnd);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

struct Routing {
    Route route;
    Guard guard;
};

Routing RoutingOf(UINT msg) {
    if (msg < WM_USER) {
        if (const StdRow* row = FindStdRow(msg)) return {row->route, row->guard};
    } else if (const MessageRow* row = FindMessageRow(msg)) {
        return {row->route, row->guard};
    }
    return {Route::Own, Guard::None};
}

// The pane that the active-pane selector names, or null for this window.
HWND SelectedPane(const EngineRecord& rec) {
    switch (rec.Panes.Field(Pane::ActiveMask)) {
        case 1:
            return rec.HeaderPane;
        case 2:
            return rec.FooterPane;
        default:
            return nullptr;
    }
}

bool PaneSelected(const EngineRecord& rec) {
    const auto active = rec.Panes.Field(Pane::ActiveMask);
    return active == 1 || active == 2;
}

LRESULT HandleHere(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) {
        OnEngineNcDestroy(e.hwnd);
        return 0;
    }
    return msg < WM_USER ? VXStdMsgProc(e, msg, wParam, lParam) : VXUserMsgProc(e, msg, wParam, lParam);
}

// A setting for the body and both panes holds in all three or in none: when the guard
// of a pane refuses, nothing changes anywhere.
bool PanesAllow(const EngineRecord& rec, Guard guard) {
    for (HWND pane : {rec.HeaderPane, rec.FooterPane}) {
        if (!pane) continue;
        const EngineRecord* paneRecord = EngineRecordOf(pane);
        if (paneRecord && !GuardAllows(guard, *paneRecord)) return false;
    }
    return true;
}

LRESULT Broadcast(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam, Guard guard) {
    EngineRecord& rec = e.rec;
    if (!GuardAllows(guard, rec) || !PanesAllow(rec, guard)) return 0;
    const auto selector = rec.Panes.Field(Pane::ActiveMask);
    rec.Panes.SetField(Pane::ActiveMask, 0);
    const LRESULT result = HandleHere(e, msg, wParam, lParam);
    rec.Panes.SetField(Pane::ActiveMask, selector);
    if (!WindowGone(e))
        for (HWND pane : {rec.HeaderPane, rec.FooterPane})
            if (pane) SendMessageA(pane, msg, wParam, lParam);
    return result;
}

LRESULT Dispatch(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    const Routing routing = RoutingOf(msg);
    const bool owner = e.rec.Panes.Has(Pane::Owner);
    if (routing.route == Route::All && owner) return Broadcast(e, msg, wParam, lParam, routing.guard);
    const bool ownsZero = routing.route == Route::PaneUnlessZero && wParam == 0;
    if (routing.route != Route::Own && !ownsZero && PaneSelected(e.rec)) {
        HWND pane = SelectedPane(e.rec);
        return pane ? SendMessageA(pane, msg, wParam, lParam) : 0;
    }
    return HandleHere(e, msg, wParam, lParam);
}

}  // namespace

}  // namespace kvrtc

extern "C" LRESULT CALLBACK VellumixWndFn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    using namespace kvrtc;
    EngineWindow* window = EngineWindowOf(hwnd);
    if (!window || !window->rec.PageStoreInUse) return WithoutRecord(hwnd, msg, wParam, lParam);
    MessageScope scope;
    Engine e = EngineFor(hwnd, window->rec);
    try {
        return Dispatch(e, msg, wParam, lParam);
    } catch (const std::bad_alloc&) {
        // Memory ran out where no step of the message turned that into its own failure:
        // the message fails instead of ending the program.
        if (!WindowGone(e)) NotifyParent(hwnd, e.rec, VXN_FAILED);
        return 0;
    }
}
