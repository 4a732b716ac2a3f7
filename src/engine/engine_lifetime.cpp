/*
 * Ties engine windows to their HWNDs and holds work back until the outermost message has returned.
 * A MessageScope raises a depth shared by all windows; WhenMessagesReturn queues work while that
 * depth is above zero, and the scope that brings it back to zero runs the queue, oldest first.
 */
#include "engine/engine_lifetime.h"

#include <cstring>
#include <deque>
#include <utility>

#include "engine/engine_window.h"
#include "kvrtc/engine_styles.h"
#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "objects/field_editor.h"

namespace kvrtc {

namespace {

[[maybe_unused]] constexpr int FreedRecordPattern = 0xCD;

// The engine runs on one thread, the one that owns its windows.
unsigned g_depth = 0;

std::deque<std::function<void()>>& PutAside() {
    static std::deque<std::function<void()>> work;
    return work;
}

void RunPutAside() {
    auto& work = PutAside();
    while (!work.empty() && g_depth == 0) {
        // The item leaves the queue before it runs: the work may open and close a MessageScope of
        // its own, whose end drains the queue again and must not find this item there.
        std::function<void()> next = std::move(work.front());
        work.pop_front();
        next();
    }
}

}  // namespace

void EngineStoreEvents::StoreFailed(StoreFailure failure) {
    NotifyParent(hwnd_, rec_, failure == StoreFailure::SwapWriteFailed ? VXN_SWAPWRITEFAILED : VXN_FAILED);
}

void* EngineWindow::operator new(std::size_t size, const std::nothrow_t& nothrow) noexcept {
    return ::operator new(size, nothrow);
}

void EngineWindow::operator delete(void* window, std::size_t size) {
#if defined(KVRTC_CHECKED) && KVRTC_CHECKED
    std::memset(window, FreedRecordPattern, size);
#endif
    ::operator delete(window, size);
}

EngineWindow* EngineWindowOf(HWND hwnd) {
    return reinterpret_cast<EngineWindow*>(GetWindowLongPtrA(hwnd, 0));
}

void SetEngineWindow(HWND hwnd, EngineWindow* window) {
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(window));
}

MessageScope::MessageScope() { ++g_depth; }

MessageScope::~MessageScope() {
    if (--g_depth == 0) RunPutAside();
}

unsigned MessageDepth() { return g_depth; }

void WhenMessagesReturn(std::function<void()> work) {
    if (g_depth > 0) {
        try {
            PutAside().push_back(std::move(work));
            return;
        } catch (...) {
            // Without room to put it aside the work is done now rather than lost.
        }
    }
    work();
}

EngineRecord* EngineRecordOf(HWND hwnd) {
    char name[32] = {};
    // The class is checked first, since slot 0 of another class's window need not hold an
    // EngineWindow pointer.
    if (!hwnd || !GetClassNameA(hwnd, name, sizeof name) ||
        (lstrcmpiA(name, VX_ENGINECLASS) != 0 && lstrcmpiA(name, FieldEditorClass) != 0))
        return nullptr;
    EngineWindow* window = EngineWindowOf(hwnd);
    return window ? &window->rec : nullptr;
}

Engine EngineFor(HWND hwnd, EngineRecord& rec) {
    // PageStoreInUse is dereferenced here, so it must be set before an Engine is made for the
    // record.
    return Engine{hwnd, rec, rec.Doc, *rec.PageStoreInUse, rec.Selection, nullptr};
}

}  // namespace kvrtc
