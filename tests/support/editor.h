// An engine window as a program uses one: the library loaded, a DU70RichTextEdit child of
// a recording parent, and messages sent with SendMessageA (the classes are ANSI).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/library.h"
#include "support/recording_parent.h"

namespace kvrtc::test {

// The control id of the engine inside the host control.
inline constexpr int EditorId = 3232;

class Editor {
public:
    // With a parent of its own, or as another child of a given one.
    explicit Editor(DWORD styles = 0, int id = EditorId);
    Editor(RecordingParent& parent, DWORD styles = 0, int id = EditorId);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    HWND Handle() const { return hwnd_; }
    RecordingParent& Parent() const { return *parent_; }
    HMODULE Library() const { return library_.Handle(); }

    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // The document's text as WM_GETTEXT gives it, and replacing it with WM_SETTEXT.
    std::string Text() const;
    void SetText(const char* text) const;
    // Places the caret and extends the selection over the given number of columns.
    void Select(int column, int line, int columns) const;
    bool Alive() const { return hwnd_ && IsWindow(hwnd_); }
    void Destroy();

private:
    void Create(DWORD styles, int id);

    LoadedLibrary library_;
    std::unique_ptr<RecordingParent> ownParent_;
    RecordingParent* parent_;
    HWND hwnd_ = nullptr;
};

// The bytes of a global block, as many as GlobalSize gives.
std::vector<uint8_t> BlockBytes(HGLOBAL block);

}  // namespace kvrtc::test
