#include "control/export_frame.h"

#include "kvvm70/kvvm70.h"

namespace kvrtc::control {

namespace {

struct KindCodes {
    uint16_t type;
    uint16_t flags;
    bool word;  // only the low 16 bits of the value are handed over
};

KindCodes CodesOf(ResultKind kind) {
    switch (kind) {
        case ResultKind::Int:
            return {HostTypeInt, HostFlagsInt, true};
        case ResultKind::Long:
            return {HostTypeLong, HostFlagsLong, false};
        case ResultKind::String:
            return {HostTypeString, HostFlagsString, false};
        case ResultKind::Boolean:
            return {HostTypeBoolean, HostFlagsInt, true};
        case ResultKind::Alignment:
            return {HostTypeAlignment, HostFlagsEnum, true};
        case ResultKind::Spacing:
            return {HostTypeSpacing, HostFlagsEnum, true};
        case ResultKind::Band:
            return {HostTypeBand, HostFlagsEnum, true};
    }
    return {HostTypeInt, HostFlagsInt, true};
}

}  // namespace

ExportCall::ExportCall(HostCallContext* context, int argumentCount)
    : context_(context), argumentCount_(argumentCount) {}

ExportCall::~ExportCall() {
    for (int i = 0; i < stringCount_; ++i)
        if (strings_[i]) HostFree(context_->stringHeap, strings_[i]);
}

bool ExportCall::FileAccessForbidden(const char* exportName) {
    const uint32_t forbidden = Session()->fileAccessForbidden;
    if (!forbidden) return false;
    HostRaiseError(Session(), HostErrorFileAccess, exportName);
    return true;
}

void ExportCall::FetchThis() {
    int isNull = 0;
    HostGetThisObject(Session(), &object_, &isNull);
    objectNull_ = isNull != 0;
}

void ExportCall::FetchWindow() {
    window_ = HostGetObjectWindow(Session(), object_, 0);
    windowKeeper_.Keep(RTC_GetState(window_));
}

int ExportCall::Int() {
    int isNull = 0;
    const int value = HostGetIntArg(Session(), &isNull);
    argumentNull_ |= isNull != 0;
    return value;
}

LONG ExportCall::Long() {
    int isNull = 0;
    const LONG value = HostGetLongArg(Session(), &isNull);
    argumentNull_ |= isNull != 0;
    return value;
}

LONG ExportCall::Number() {
    int isNull = 0;
    const LONG value = HostGetNumberArg(Session(), &isNull);
    argumentNull_ |= isNull != 0;
    return value;
}

char* ExportCall::String() {
    int isNull = 0;
    char* text = HostGetStringArg(Session(), &isNull);
    argumentNull_ |= isNull != 0;
    if (text && stringCount_ < MaxStrings) strings_[stringCount_++] = text;
    return text;
}

void** ExportCall::Ref() {
    int isNull = 0;
    return HostGetRefArg(Session(), &isNull);
}

HostObject* ExportCall::Object() {
    int isNull = 0;
    HostObject* object = nullptr;
    HostGetObjectArg(Session(), &object, &isNull);
    argumentNull_ |= isNull != 0;
    return object;
}

HWND ExportCall::Control(bool secondWay) {
    if (RTC_GetState(window_)) return window_;
    if (!secondWay) return nullptr;
    HWND inner = HostObjectToWindow(context_, object_);
    ControlState* s = RTC_GetState(inner);
    innerKeeper_.Keep(s);
    return s ? inner : nullptr;
}

void ExportCall::Return(ResultKind kind, uintptr_t value, bool null) {
    const KindCodes codes = CodesOf(kind);
    HostReturnValue result{};
    result.value = codes.word ? (value & 0xFFFF) : (kind == ResultKind::Long ? (value & 0xFFFFFFFFu) : value);
    result.flags = static_cast<uint16_t>(codes.flags | (null ? HostNullFlag : 0));
    result.type = codes.type;
    HostSetReturnValue(Session(), &result);
}

char* ExportCall::NewResultText(size_t length) {
    auto* text = static_cast<char*>(
        HostAlloc(context_->stringHeap, static_cast<DWORD>(length + 1), Session()->ownerTag));
    if (text) text[0] = '\0';
    return text;
}

}  // namespace kvrtc::control
