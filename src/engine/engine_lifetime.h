// How long an engine window's record and documents live. The parent runs inside every
// notification and may destroy the window or replace its document there, while the
// messages below it on the stack still hold the record, the document and pointers into
// the store. So nothing a running message may hold is freed before the outermost engine
// message returns: a window destroyed meanwhile is only marked gone, a replaced document
// and its store are put aside, and both are freed when the last message returns.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>

#include "state/engine_record.h"
#include "store/page_store.h"

namespace kvrtc {

// Tells the parent of the failures that the store reports.
class EngineStoreEvents final : public StoreEvents {
public:
    EngineStoreEvents(HWND hwnd, EngineRecord& rec) : hwnd_(hwnd), rec_(rec) {}
    void StoreFailed(StoreFailure failure) override;

private:
    HWND hwnd_;
    EngineRecord& rec_;
};

// What window long 0 names: the record and what belongs with it.
struct EngineWindow {
    explicit EngineWindow(HWND window) : hwnd(window), storeEvents(window, rec) {}
    EngineWindow(const EngineWindow&) = delete;
    EngineWindow& operator=(const EngineWindow&) = delete;

    HWND hwnd;
    EngineRecord rec;
    EngineStoreEvents storeEvents;

    // The checked builds fill a freed record with a pattern, so that a use after the
    // window's teardown fails at once instead of reading stale values.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* window, std::size_t size);
};

// The holder in window long 0 of an engine window; the caller knows the window is one.
EngineWindow* EngineWindowOf(HWND hwnd);
void SetEngineWindow(HWND hwnd, EngineWindow* window);

// Brackets every engine message; the work put aside runs when the outermost one ends.
class MessageScope {
public:
    MessageScope();
    ~MessageScope();
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;
};

// Engine messages now running, in all windows of the module.
unsigned MessageDepth();

// Runs `work` once no engine message runs any more: at once outside messages, else when
// the outermost one returns. Work is done in the order it was put aside.
void WhenMessagesReturn(std::function<void()> work);

}  // namespace kvrtc
