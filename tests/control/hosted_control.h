// A host for control tests: the library loaded as the host loads it, a parent window
// that records the control's events, a KVRTC70 control on it, and a script session
// that calls the control's exports as the host's interpreter does.
#pragma once

#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/host_records.h>

#include <memory>
#include <string>
#include <vector>

#include "support/library.h"
#include "support/recording_parent.h"

namespace kvrtc::test {

// A creation record with everything off, unit inches, on white.
ControlCreateParams PlainParams();

// The same, embedded in the stand-in report, with its column list.
ControlCreateParams EmbeddedParams();

class HostedControl {
public:
    explicit HostedControl(ControlCreateParams params = PlainParams(), int width = 480, int height = 320);
    ~HostedControl();
    HostedControl(const HostedControl&) = delete;
    HostedControl& operator=(const HostedControl&) = delete;

    explicit operator bool() const { return control_ != nullptr; }
    HWND Handle() const { return control_; }
    HWND Parent() const { return parent_.Handle(); }
    HWND Child(int id) const { return GetDlgItem(control_, id); }
    HWND Engine() const { return Child(RTC_ID_ENGINE); }
    RecordingParent& Events() { return parent_; }
    const ControlCreateParams& Params() const { return params_; }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageA(control_, message, wParam, lParam);
    }
    // The child's rectangle in the control's client coordinates.
    RECT ChildRect(int id) const;
    // Destroys the control now (the host's DestroyWindow).
    void Destroy();

private:
    LoadedLibrary library_;
    RecordingParent parent_;
    ControlCreateParams params_;
    HWND control_ = nullptr;
};

// One argument of a script call.
struct ScriptArg {
    enum class Kind { Value, Text, Ref, Object } kind = Kind::Value;
    LONG value = 0;
    const char* text = nullptr;
    bool isNull = false;
    LONG* ref = nullptr;
    HostObject* object = nullptr;

    static ScriptArg Int(LONG v) { return {Kind::Value, v}; }
    static ScriptArg Text(const char* t) { return {Kind::Text, 0, t}; }
    static ScriptArg Null() { return {Kind::Value, 0, nullptr, true}; }
    static ScriptArg NullText() { return {Kind::Text, 0, nullptr, true}; }
    static ScriptArg Ref(LONG* target) { return {Kind::Ref, 0, nullptr, false, target}; }
};

struct ScriptResult {
    int returned = 0;  // the export's own return value
    int results = 0;   // typed results handed over
    HostReturnValue value{};

    uint16_t Flags() const { return value.flags; }
    uint16_t Type() const { return value.type; }
    uintptr_t Raw() const { return value.value; }
    std::string Text() const {
        return value.value ? reinterpret_cast<const char*>(value.value) : std::string("<none>");
    }
};

class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    HostCallContext* Context() const { return context_; }
    // A script object on the window (null for an object without one).
    HostObject* Object(HWND window);
    ScriptResult Call(const char* exportName, HostObject* object, const std::vector<ScriptArg>& args = {},
                      bool objectNull = false);
    int ArgsFetched() const;
    int LastError() const;
    void ForbidFileAccess(bool forbidden);

private:
    LoadedLibrary library_;
    HostCallContext* context_ = nullptr;
    std::unique_ptr<HostObject*[]> objects_;
    int objectCount_ = 0;
};

}  // namespace kvrtc::test
