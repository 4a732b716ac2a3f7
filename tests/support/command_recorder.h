// A visible top-level window that parents the windows under test and records every
// WM_COMMAND they send it. A hook can act inside a notification, as a real parent does.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace kvrtc::test {

struct Command {
    WORD id;
    WORD code;
    HWND source;  // lParam
};

class CommandRecorder {
public:
    explicit CommandRecorder(int width = 640, int height = 240);
    ~CommandRecorder();
    CommandRecorder(const CommandRecorder&) = delete;
    CommandRecorder& operator=(const CommandRecorder&) = delete;

    HWND Window() const { return window_; }

    // A child window of the given class at `place` (client coordinates of the recorder).
    HWND CreateChild(const char* className, DWORD style, int id, RECT place, void* params = nullptr) const;

    const std::vector<Command>& Commands() const { return commands_; }
    void Clear() { commands_.clear(); }
    int CountOf(WORD code) const;

    // Runs inside each WM_COMMAND, after it is recorded.
    void OnCommand(std::function<void(const Command&)> hook) { hook_ = std::move(hook); }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    std::vector<Command> commands_;
    std::function<void(const Command&)> hook_;
};

}  // namespace kvrtc::test
