/*
 * Opens a real top-level window and keeps a list of the WM_COMMAND messages that reach it. The
 * window class is registered once per process, and each window carries its recorder's address in
 * its user data, where the window procedure finds it again. A command is stored first and then
 * passed to the hook, so a hook that looks at the list already sees the one it is called for.
 * Messages of other kinds get the system's default handling.
 */
#include "support/command_recorder.h"

#include <algorithm>

namespace kvrtc::test {

namespace {
constexpr char ClassName[] = "KvTestCommandRecorder";

void RegisterOnce(WNDPROC procedure) {
    // The static's initializer runs on the first call only, so further recorders do not register
    // the name a second time.
    static const bool registered = [&] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = ClassName;
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
}
}  // namespace

CommandRecorder::CommandRecorder(int width, int height) {
    RegisterOnce(&CommandRecorder::Procedure);
    RECT frame{0, 0, width, height};
    // Turns the wanted client size into the outer size, frame and caption included.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    window_ = CreateWindowExA(0, ClassName, "test parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              10, 10, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              GetModuleHandleA(nullptr), this);
    SetForegroundWindow(window_);
}

CommandRecorder::~CommandRecorder() {
    // A test may have destroyed the window itself.
    if (IsWindow(window_)) DestroyWindow(window_);
}

HWND CommandRecorder::CreateChild(const char* className, DWORD style, int id, RECT place,
                                  void* params) const {
    return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, window_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                           params);
}

int CommandRecorder::CountOf(WORD code) const {
    return static_cast<int>(
        std::count_if(commands_.begin(), commands_.end(), [&](const Command& c) { return c.code == code; }));
}

LRESULT CALLBACK CommandRecorder::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE brings the `this` given to CreateWindowExA. Messages that arrive before it find
    // no recorder and go to the default handling.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* recorder = reinterpret_cast<CommandRecorder*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_COMMAND && recorder) {
        const Command command{LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)};
        // The command is a local copy, so a hook may clear the list while it still holds its
        // argument.
        recorder->commands_.push_back(command);
        if (recorder->hook_) recorder->hook_(command);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace kvrtc::test
