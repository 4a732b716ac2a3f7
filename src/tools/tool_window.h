// The frame every tool window runs in. Its state is one object behind the window's single
// pointer-sized slot; messages reach it through a table of routes. The owner runs inside
// our notifications and may destroy the window there, so the state is kept alive until the
// outermost message that uses it has returned.
#pragma once

#include <windows.h>

#include <exception>
#include <memory>
#include <span>

namespace kvrtc::tools {

// Window extra bytes of every tool-window class: one slot for the state pointer.
inline constexpr int ToolWindowExtraBytes = sizeof(LONG_PTR);

class ToolWindow {
public:
    explicit ToolWindow(HWND window) : window_(window) {}
    virtual ~ToolWindow() = default;
    ToolWindow(const ToolWindow&) = delete;
    ToolWindow& operator=(const ToolWindow&) = delete;

    HWND Window() const { return window_; }
    // Runs once the state is in the window's slot, so that the children it makes are
    // answered from their first message (WM_MEASUREITEM comes inside CreateWindow).
    // False, or running out of memory, fails the creation.
    virtual bool CreateChildren(const CREATESTRUCTA&) { return true; }
    // True once the window is gone; a handler that notified checks this before going on.
    bool Destroyed() const { return destroyed_; }

protected:
    // WM_COMMAND to the owner: MAKELONG(own id, code), lParam the window itself.
    void NotifyOwner(WORD code) const {
        const HWND owner = reinterpret_cast<HWND>(GetWindowLongPtrA(window_, GWLP_HWNDPARENT));
        if (!owner) return;
        const WPARAM id = static_cast<WORD>(GetDlgCtrlID(window_));
        SendMessageA(owner, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(window_));
    }

private:
    template <class Window>
    friend LRESULT CALLBACK ToolWindowProc(HWND, UINT, WPARAM, LPARAM);

    HWND window_;
    int depth_ = 0;
    bool destroyed_ = false;
};

template <class Window>
struct MessageRoute {
    UINT message;
    LRESULT (Window::*handle)(WPARAM, LPARAM);
};

// WM_CREATE of a tool window: -1 when the state or its children cannot be made, and then
// nothing of them is left behind.
template <class Window>
LRESULT ToolWindowCreate(HWND window, const CREATESTRUCTA& create) {
    std::unique_ptr<Window> state;
    try {
        state.reset(Window::Create(window, create));
        if (!state) return -1;
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state.get()));
        if (state->CreateChildren(create)) {
            static_cast<void>(state.release());  // the window long owns it now
            return 0;
        }
    } catch (const std::exception&) {
        // Out of memory: the creation fails like any other.
    }
    // The state goes before the children, which the system destroys with the window.
    SetWindowLongPtrA(window, 0, 0);
    return -1;
}

// The window procedure of a tool window class. `Window` derives from ToolWindow and gives
//   static Window* Create(HWND, const CREATESTRUCTA&);   // null: creation fails
//   static std::span<const MessageRoute<Window>> Routes();
// and may override CreateChildren.
// Messages without a route go to the default window procedure.
template <class Window>
LRESULT CALLBACK ToolWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (message == WM_CREATE)
            return ToolWindowCreate<Window>(window, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
        auto* state = reinterpret_cast<Window*>(GetWindowLongPtrA(window, 0));
        if (!state) return DefWindowProcA(window, message, wParam, lParam);
        ToolWindow& frame = *state;
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrA(window, 0, 0);
            frame.destroyed_ = true;
            if (frame.depth_ == 0) delete state;
            return DefWindowProcA(window, message, wParam, lParam);
        }
        for (const MessageRoute<Window>& route : Window::Routes()) {
            if (route.message != message) continue;
            struct Depth {
                ToolWindow& frame;
                Window* state;
                explicit Depth(ToolWindow& f, Window* s) : frame(f), state(s) { ++frame.depth_; }
                ~Depth() {
                    if (--frame.depth_ == 0 && frame.destroyed_) delete state;
                }
            } depth{frame, state};
            return (state->*route.handle)(wParam, lParam);
        }
        return DefWindowProcA(window, message, wParam, lParam);
    } catch (const std::exception&) {
        return 0;  // out of memory in a handler: the message did nothing
    }
}

}  // namespace kvrtc::tools
