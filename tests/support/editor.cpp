/*
 * Creates the engine's window under a recording parent and drives it purely by messages, as a host
 * program would. Both constructors end in Create, which needs the library loaded first.
 */
#include "support/editor.h"

#include <kvrtc/engine_messages.h>

#include <cstring>

namespace kvrtc::test {

namespace {

constexpr char EngineClass[] = "DU70RichTextEdit";
constexpr int EditorWidth = 400;
constexpr int EditorHeight = 300;

}  // namespace

Editor::Editor(DWORD styles, int id)
    : ownParent_(std::make_unique<RecordingParent>()), parent_(ownParent_.get()) {
    Create(styles, id);
}

Editor::Editor(RecordingParent& parent, DWORD styles, int id) : parent_(&parent) { Create(styles, id); }

// The window goes before its parent; the library, declared first, is released last, when no window
// needs its code.
Editor::~Editor() {
    Destroy();
    ownParent_.reset();
}

void Editor::Create(DWORD styles, int id) {
    // Without the library the handle stays null and Alive() is false.
    if (!library_) return;
    hwnd_ = CreateWindowExA(0, EngineClass, "", WS_CHILD | WS_VISIBLE | styles, 0, 0, EditorWidth,
                            EditorHeight, parent_->Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), library_.Handle(), nullptr);
}

LRESULT Editor::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return SendMessageA(hwnd_, msg, wParam, lParam);
}

std::string Editor::Text() const {
    const auto length = static_cast<size_t>(Send(WM_GETTEXTLENGTH));
    // One byte more than the length, for the terminator; the text is then cut at the first zero
    // byte.
    std::string text(length + 1, '\0');
    Send(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

void Editor::SetText(const char* text) const { Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }

void Editor::Select(int column, int line, int columns) const {
    Send(VXM_SETCARETPOS, static_cast<WPARAM>(column), line);
    Send(VXM_EXTENDSEL, static_cast<WPARAM>(columns), 0);
}

void Editor::Destroy() {
    // The window may already have gone with its parent, and a second call does nothing.
    if (Alive()) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

std::vector<uint8_t> BlockBytes(HGLOBAL block) {
    // If the lock fails, the bytes stay zero.
    std::vector<uint8_t> bytes(GlobalSize(block));
    if (void* data = GlobalLock(block)) {
        std::memcpy(bytes.data(), data, bytes.size());
        GlobalUnlock(block);
    }
    return bytes;
}

}  // namespace kvrtc::test
