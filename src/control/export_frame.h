// The one frame that every script export shares: the object of the call and its
// window, the arguments with their null flags, the control behind the window, and the
// typed result handed to the host once.
#pragma once

#include <windows.h>

#include <kvrtc/host_records.h>

#include "control/control_state.h"

namespace kvrtc::control {

enum class ResultKind { Int, Long, String, Boolean, Alignment, Spacing, Band };

// A result kind with its value: what an export answers when it does not run.
struct ResultValue {
    ResultKind kind;
    LONG value;
};

class ExportCall {
public:
    ExportCall(HostCallContext* context, int argumentCount);
    ~ExportCall();
    ExportCall(const ExportCall&) = delete;
    ExportCall& operator=(const ExportCall&) = delete;

    // The three file exports refuse to run in a session that forbids file access:
    // the host error is raised and the export returns ExportRefused.
    bool FileAccessForbidden(const char* exportName);

    void FetchThis();
    void FetchWindow();
    int Int();
    LONG Long();
    LONG Number();
    char* String();  // released by the frame when the call ends
    void** Ref();
    HostObject* Object();
    // A trailing argument is passed only when the count says so.
    bool Has(int argument) const { return argumentCount_ >= argument; }

    bool ObjectNull() const { return objectNull_; }
    bool AnyNull() const { return objectNull_ || argumentNull_; }
    HWND Window() const { return window_; }
    HostObject* ThisObject() const { return object_; }
    HostCallContext* Context() const { return context_; }
    HostSession* Session() const { return context_->session; }

    // The control behind the window; with secondWay, also the one the host finds
    // behind the object when the window is none.
    HWND Control(bool secondWay = false);

    // The typed result; the null flag is set when null is true.
    void Return(ResultKind kind, uintptr_t value, bool null = false);
    void Return(ResultValue value, bool null = false) {
        Return(value.kind, static_cast<uintptr_t>(value.value), null);
    }
    // A block of the host's string heap for a result text; null when none can be had.
    char* NewResultText(size_t length);

private:
    static constexpr int MaxStrings = 4;
    HostCallContext* context_;
    int argumentCount_;
    HostObject* object_ = nullptr;
    bool objectNull_ = false;
    bool argumentNull_ = false;
    HWND window_ = nullptr;
    // The script's own events may destroy the control while the command runs.
    StateKeeper windowKeeper_;
    StateKeeper innerKeeper_;
    char* strings_[MaxStrings] = {};
    int stringCount_ = 0;
};

inline constexpr int ExportHandled = 1;
inline constexpr int ExportRefused = -1;

}  // namespace kvrtc::control
