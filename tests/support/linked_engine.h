// The engine's code as linked into the test program, its window class registered for the
// program: for tests that look into the record of an engine window while it runs.
#pragma once

#include <windows.h>

#include "state/engine_record.h"
#include "support/recording_parent.h"

namespace kvrtc::test {

class LinkedEngine {
public:
    explicit LinkedEngine(DWORD styles = 0, int id = 3232);
    // Another engine window of the same program, as a child of `parent`.
    LinkedEngine(HWND parent, DWORD styles, int id, void* createParams = nullptr);
    ~LinkedEngine();
    LinkedEngine(const LinkedEngine&) = delete;
    LinkedEngine& operator=(const LinkedEngine&) = delete;

    HWND Handle() const { return hwnd_; }
    RecordingParent& Parent() const { return *parent_; }
    // Null once the window is gone.
    EngineRecord* Record() const;
    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageA(hwnd_, msg, wParam, lParam);
    }
    bool Alive() const { return hwnd_ && IsWindow(hwnd_); }
    void Destroy();

private:
    void Create(HWND parent, DWORD styles, int id, void* createParams);

    bool ownsClasses_ = false;
    RecordingParent* parent_ = nullptr;
    RecordingParent ownParent_;
    HWND hwnd_ = nullptr;
};

}  // namespace kvrtc::test
