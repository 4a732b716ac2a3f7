/*
 * Creates an engine window from the code linked into the test program and shares the needed window
 * classes among all such windows. Each constructor first takes a share in the classes and then
 * creates the window; the destructor goes the opposite way. A program-wide count registers the
 * classes for the first object and unregisters them after the last.
 */
#include "support/linked_engine.h"

#include "engine/engine_classes.h"
#include "engine/engine_window.h"
#include "kvrtc/button_group.h"
#include "tools/button_group.h"
#include "tools/tool_window.h"

namespace kvrtc::test {

namespace {

// The classes stay registered while any linked engine window lives.
int g_users = 0;

// The preview's panel holds a button group, whose class the module entry registers.
void RegisterButtonGroup() {
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = Button3WndFn;
    wc.cbWndExtra = tools::ToolWindowExtraBytes;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = BUTTON3_CLASS;
    RegisterClassA(&wc);
}

bool AcquireClasses() {
    // With two engines the count goes 0, 1, 2. Destroying one leaves 1 and the classes stay;
    // destroying the other reaches 0 and removes them.
    if (g_users++ == 0) {
        VXRegisterClasses(GetModuleHandleA(nullptr));
        RegisterButtonGroup();
    }
    return true;
}

void ReleaseClasses() {
    if (--g_users == 0) {
        UnregisterClassA(BUTTON3_CLASS, GetModuleHandleA(nullptr));
        VXUnregisterClasses();
    }
}

}  // namespace

LinkedEngine::LinkedEngine(DWORD styles, int id) : parent_(&ownParent_) {
    ownsClasses_ = AcquireClasses();
    Create(ownParent_.Handle(), styles, id, nullptr);
}

// The window becomes a child of the given parent. The object's own recording parent is still made,
// and it is what Parent() returns.
LinkedEngine::LinkedEngine(HWND parent, DWORD styles, int id, void* createParams) : parent_(&ownParent_) {
    ownsClasses_ = AcquireClasses();
    Create(parent, styles, id, createParams);
}

LinkedEngine::~LinkedEngine() {
    // The window must go first, as Windows refuses to unregister a class that still has windows.
    Destroy();
    if (ownsClasses_) ReleaseClasses();
}

void LinkedEngine::Create(HWND parent, DWORD styles, int id, void* createParams) {
    // For a child window the menu argument carries the control id.
    hwnd_ = CreateWindowExA(0, EngineClassName, "", WS_CHILD | WS_VISIBLE | styles, 0, 0, 400, 300, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                            createParams);
}

EngineRecord* LinkedEngine::Record() const { return Alive() ? EngineRecordOf(hwnd_) : nullptr; }

void LinkedEngine::Destroy() {
    // The window may already be gone, for example with its parent, so it is checked before it is
    // destroyed. A second call does nothing.
    if (Alive()) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

}  // namespace kvrtc::test
