#include "support/editor.h"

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

Editor::~Editor() {
    Destroy();
    ownParent_.reset();
}

void Editor::Create(DWORD styles, int id) {
    if (!library_) return;
    hwnd_ = CreateWindowExA(0, EngineClass, "", WS_CHILD | WS_VISIBLE | styles, 0, 0, EditorWidth,
                            EditorHeight, parent_->Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), library_.Handle(), nullptr);
}

LRESULT Editor::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return SendMessageA(hwnd_, msg, wParam, lParam);
}

void Editor::Destroy() {
    if (Alive()) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

}  // namespace kvrtc::test
