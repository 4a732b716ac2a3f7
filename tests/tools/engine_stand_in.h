// A window that stands in for an engine window to a dialog: it answers the engine's
// questions from a script of values and records every message it is sent, in order.
#pragma once

#include <windows.h>

#include <kvrtc/tab_records.h>

#include <functional>
#include <map>
#include <vector>

namespace kvrtc::test {

struct SentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<TabEntry> tabs;  // VXM_SETTABLIST: the table it was given
};

class EngineStandIn {
public:
    EngineStandIn();
    ~EngineStandIn();
    EngineStandIn(const EngineStandIn&) = delete;
    EngineStandIn& operator=(const EngineStandIn&) = delete;

    HWND Handle() const { return window_; }
    // The answer to a message; messages without one answer 0.
    void Answer(UINT message, LRESULT result) { answers_[message] = result; }
    // Acts on a message instead (its result is the answer).
    void OnMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> action) {
        actions_[message] = std::move(action);
    }
    // VXM_GETTABLIST hands out these entries; without them it fails.
    void TabTable(std::vector<TabEntry> entries) {
        tabTable_ = std::move(entries);
        hasTable_ = true;
    }

    const std::vector<SentMessage>& Sent() const { return sent_; }
    int CountOf(UINT message) const;
    const SentMessage* Last(UINT message) const;
    // The messages sent, in order, that are among `messages`.
    std::vector<UINT> Sequence(std::initializer_list<UINT> messages) const;
    void Clear() { sent_.clear(); }

private:
    static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);

    HWND window_ = nullptr;
    std::map<UINT, LRESULT> answers_;
    std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> actions_;
    std::vector<TabEntry> tabTable_;
    bool hasTable_ = false;
    std::vector<SentMessage> sent_;
};

}  // namespace kvrtc::test
