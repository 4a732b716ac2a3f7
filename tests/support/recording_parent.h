// A top-level window that stands in for the parent of engine windows: it keeps every
// WM_COMMAND notification it receives, in order, and can be told to act while it handles
// one (send a message back, destroy the sender, replace its document).
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace kvrtc::test {

struct Notification {
    WORD code;
    WORD id;
    HWND from;
};

class RecordingParent {
public:
    // What the parent does inside a notification; its result is the parent's answer.
    using Action = std::function<LRESULT(HWND sender)>;

    RecordingParent();
    ~RecordingParent();
    RecordingParent(const RecordingParent&) = delete;
    RecordingParent& operator=(const RecordingParent&) = delete;

    HWND Handle() const { return hwnd_; }

    const std::vector<Notification>& Notifications() const { return received_; }
    // The codes received, in order; from one sender when it is given.
    std::vector<WORD> Codes(HWND from = nullptr) const;
    bool Received(WORD code) const;
    void Clear() { received_.clear(); }

    // Runs `action` inside the next notification with `code`, once.
    void OnNext(WORD code, Action action);
    // Runs `action` inside every notification with `code`.
    void OnEvery(WORD code, Action action);
    // Answers every notification with `code` so.
    void Answer(WORD code, LRESULT answer);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Command(WPARAM wParam, LPARAM lParam);

    struct Pending {
        WORD code;
        Action action;
    };
    struct Answering {
        WORD code;
        LRESULT answer;
    };

    HWND hwnd_ = nullptr;
    std::vector<Notification> received_;
    std::vector<Pending> pending_;
    std::vector<Pending> every_;
    std::vector<Answering> answers_;
};

}  // namespace kvrtc::test
