/*
 * Backs each object with a hidden window whose procedure records messages and answers them as a
 * test has arranged. The constructor stores the object's pointer in the window's user data and the
 * procedure fetches it from there, so messages that arrive during creation get default handling
 * and leave no record. After that, WM_SETREDRAW and everything from WM_USER up is recorded first
 * and answered second: VXM_GETTABLIST from the tab table, others by an action, then a fixed
 * answer, then 0.
 */
#include "tools/engine_stand_in.h"

#include <kvrtc/engine_messages.h>

#include <algorithm>
#include <cstring>

namespace kvrtc::test {

namespace {
constexpr char StandInClass[] = "KvDialogTestEngine";
}

EngineStandIn::EngineStandIn() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = StandInClass;
    RegisterClassA(&wc);  // fails harmlessly when it is registered already
    window_ = CreateWindowExA(0, StandInClass, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

EngineStandIn::~EngineStandIn() {
    if (window_) DestroyWindow(window_);
}

int EngineStandIn::CountOf(UINT message) const {
    return static_cast<int>(std::count_if(sent_.begin(), sent_.end(),
                                          [&](const SentMessage& m) { return m.message == message; }));
}

// Searches from the back, so the latest match is found. The pointer refers into the record and
// goes stale with the next recorded message or Clear().
const SentMessage* EngineStandIn::Last(UINT message) const {
    const auto last = std::find_if(sent_.rbegin(), sent_.rend(),
                                   [&](const SentMessage& m) { return m.message == message; });
    return last == sent_.rend() ? nullptr : &*last;
}

std::vector<UINT> EngineStandIn::Sequence(std::initializer_list<UINT> messages) const {
    std::vector<UINT> out;
    for (const SentMessage& m : sent_)
        if (std::find(messages.begin(), messages.end(), m.message) != messages.end())
            out.push_back(m.message);
    return out;
}

LRESULT CALLBACK EngineStandIn::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<EngineStandIn*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self || (message < WM_USER && message != WM_SETREDRAW))
        return DefWindowProcA(window, message, wParam, lParam);
    SentMessage sent{message, wParam, lParam, {}};
    // The entries are copied while the message is being handled, because lParam points to the
    // sender's memory, which may be gone when a test looks. The first byte is the entry count.
    if (message == VXM_SETTABLIST && lParam) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(lParam);
        for (unsigned i = 0; i < bytes[0]; ++i) {
            TabEntry entry{};
            std::memcpy(&entry, bytes + sizeof(TabTableHeader) + i * sizeof entry, sizeof entry);
            sent.tabs.push_back(entry);
        }
    }
    self->sent_.push_back(sent);
    // Answered ahead of the lookups below, so an action or fixed answer set for this message is
    // not reached.
    if (message == VXM_GETTABLIST) {
        auto* out = reinterpret_cast<HGLOBAL*>(lParam);
        if (!self->hasTable_ || !out) return 0;
        const size_t size = sizeof(RulerDataHeader) + self->tabTable_.size() * sizeof(TabEntry);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        auto* data = static_cast<unsigned char*>(GlobalLock(block));
        const RulerDataHeader header{static_cast<uint16_t>(self->tabTable_.size())};
        std::memcpy(data, &header, sizeof header);
        if (!self->tabTable_.empty())
            std::memcpy(data + sizeof header, self->tabTable_.data(),
                        self->tabTable_.size() * sizeof(TabEntry));
        GlobalUnlock(block);
        *out = block;
        return 1;
    }
    if (auto action = self->actions_.find(message); action != self->actions_.end())
        return action->second(wParam, lParam);
    if (auto answer = self->answers_.find(message); answer != self->answers_.end()) return answer->second;
    return 0;
}

}  // namespace kvrtc::test
