/*
 * Puts a real control into a visible parent window and calls the library's exports as a script
 * host would. The parameter helpers give the creation settings, and the window keeps a pointer to
 * them only through the fixture's own copy. A script session owns one call context: its objects
 * are created in that context, and each call opens it, pushes the arguments in order, runs the
 * export and closes it to collect the results.
 */
#include "control/hosted_control.h"

#include <vector>

#include "kvrpe70/kvrpe70.h"
#include "kvvm70/kvvm70.h"

namespace kvrtc::test {

namespace {

constexpr int MaxObjects = 16;
constexpr COLORREF White = RGB(255, 255, 255);

}  // namespace

ControlCreateParams PlainParams() {
    ControlCreateParams params{};
    params.unit = RTC_UNIT_INCH;
    params.backColor = White;
    params.fieldBackColor = RGB(255, 255, 192);
    params.wordWrap = 1;
    params.vScrollBar = 1;
    return params;
}

ControlCreateParams EmbeddedParams() {
    ControlCreateParams params = PlainParams();
    params.embedded = 1;
    params.columnList = RpColumnList();
    return params;
}

// Takes params by value into params_, whose address is handed to window creation, so the pointer
// refers to a member and not to a temporary. Without the library no window is made.
HostedControl::HostedControl(ControlCreateParams params, int width, int height) : params_(params) {
    if (!library_) return;
    // The parent is made larger than the control, which sits 10 pixels in, and is shown without
    // activation so that a test run does not take the focus.
    SetWindowPos(parent_.Handle(), nullptr, 0, 0, width + 40, height + 60, SWP_NOZORDER | SWP_NOMOVE);
    ShowWindow(parent_.Handle(), SW_SHOWNOACTIVATE);
    control_ = CreateWindowExA(0, RTC_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 10, width, height,
                               parent_.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(101)),
                               GetModuleHandleA(nullptr), &params_);
}

HostedControl::~HostedControl() { Destroy(); }

void HostedControl::Destroy() {
    // The window may already be gone, for instance along with its parent. Clearing the handle lets
    // the destructor run after an explicit Destroy without doing anything.
    if (control_ && IsWindow(control_)) DestroyWindow(control_);
    control_ = nullptr;
}

RECT HostedControl::ChildRect(int id) const {
    RECT rect{};
    HWND child = Child(id);
    if (!child) return rect;
    GetWindowRect(child, &rect);
    // Converts the rectangle's two corners from screen to the control's client coordinates. A
    // missing child gives an all-zero rectangle instead.
    MapWindowPoints(nullptr, control_, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

Script::Script() : objects_(new HostObject*[MaxObjects]()) { context_ = HostScriptSessionCreate(); }

Script::~Script() {
    // The objects were created in the session's context, so they are destroyed before it.
    for (int i = 0; i < objectCount_; ++i) HostScriptObjectDestroy(objects_[i]);
    HostScriptSessionDestroy(context_);
}

HostObject* Script::Object(HWND window) {
    HostObject* object = HostScriptObjectCreate(context_, window);
    if (objectCount_ < MaxObjects) objects_[objectCount_++] = object;
    return object;
}

ScriptResult Script::Call(const char* exportName, HostObject* object, const std::vector<ScriptArg>& args,
                          bool objectNull) {
    ScriptResult result;
    using Export = int WINAPI(HostCallContext*, int);
    auto* function = library_.Export<Export>(exportName);
    if (!function) {
        // Returns before HostScriptCallBegin, so no call is left open in the context.
        result.returned = 0x7FFF;  // no such export
        return result;
    }
    HostScriptCallBegin(context_, object, objectNull ? 1 : 0);
    for (const ScriptArg& arg : args) {
        switch (arg.kind) {
            case ScriptArg::Kind::Value:
                HostScriptArgInt(context_, arg.value, arg.isNull ? 1 : 0);
                break;
            case ScriptArg::Kind::Text:
                HostScriptArgString(context_, arg.text, arg.isNull ? 1 : 0);
                break;
            case ScriptArg::Kind::Ref:
                HostScriptArgRef(context_, arg.ref);
                break;
            case ScriptArg::Kind::Object:
                HostScriptArgObject(context_, arg.object, arg.isNull ? 1 : 0);
                break;
        }
    }
    // The export receives only the context and the argument count; the values themselves wait in
    // the context, so they must be pushed before this.
    result.returned = function(context_, static_cast<int>(args.size()));
    result.results = HostScriptCallEnd(context_, &result.value);
    return result;
}

int Script::ArgsFetched() const { return HostScriptArgsFetched(context_); }
int Script::LastError() const { return HostScriptLastError(context_); }
void Script::ForbidFileAccess(bool forbidden) { HostScriptSetFileAccess(context_, forbidden ? 1 : 0); }

}  // namespace kvrtc::test
