#include "support/recording_parent.h"

#include <algorithm>

namespace kvrtc::test {

namespace {

constexpr char ParentClass[] = "KvTestRecordingParent";

void RegisterParentClass(WNDPROC procedure) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = ParentClass;
    registered = RegisterClassA(&wc) != 0;
}

}  // namespace

RecordingParent::RecordingParent() {
    RegisterParentClass(Procedure);
    hwnd_ = CreateWindowExA(0, ParentClass, "engine parent", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640,
                            480, nullptr, nullptr, GetModuleHandleA(nullptr), this);
}

RecordingParent::~RecordingParent() {
    if (hwnd_ && IsWindow(hwnd_)) {
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

std::vector<WORD> RecordingParent::Codes(HWND from) const {
    std::vector<WORD> codes;
    for (const Notification& n : received_)
        if (!from || n.from == from) codes.push_back(n.code);
    return codes;
}

bool RecordingParent::Received(WORD code) const {
    return std::any_of(received_.begin(), received_.end(),
                       [code](const Notification& n) { return n.code == code; });
}

void RecordingParent::OnNext(WORD code, Action action) { pending_.push_back({code, std::move(action)}); }

void RecordingParent::Answer(WORD code, LRESULT answer) { answers_.push_back({code, answer}); }

void RecordingParent::OnEvery(WORD code, Action action) { every_.push_back({code, std::move(action)}); }

LRESULT RecordingParent::Command(WPARAM wParam, LPARAM lParam) {
    const WORD code = HIWORD(wParam);
    const auto sender = reinterpret_cast<HWND>(lParam);
    received_.push_back({code, LOWORD(wParam), sender});
    const auto pending =
        std::find_if(pending_.begin(), pending_.end(), [code](const Pending& p) { return p.code == code; });
    if (pending != pending_.end()) {
        Action action = std::move(pending->action);
        pending_.erase(pending);
        return action(sender);
    }
    for (const Pending& watch : every_)
        if (watch.code == code) return watch.action(sender);
    for (const Answering& a : answers_)
        if (a.code == code) return a.answer;
    return 0;
}

LRESULT CALLBACK RecordingParent::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<RecordingParent*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_COMMAND:
            if (self) return self->Command(wParam, lParam);
            return 0;
        case WM_CTLCOLORMSGBOX:
            // 0: the engine keeps its class brush (white); the default would be grey.
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace kvrtc::test
