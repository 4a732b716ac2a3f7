// Stand-in call frame: a script call is an object, a list of typed arguments and at
// most one typed result. The sample host and the tests build calls with the
// HostScript* functions, as the host's interpreter would.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kvvm70/kvvm70.h"

namespace {

constexpr int FieldCount = 64;

struct Argument {
    enum class Kind { Value, Text, Reference, Object } kind = Kind::Value;
    LONG value = 0;
    std::string text;
    LONG* target = nullptr;  // Reference: where HostSetRefArg writes
    HostObject* object = nullptr;
    bool isNull = false;
};

struct ScriptSession {
    HostSession session{};  // the host-visible part comes first
    HostCallContext* context = nullptr;
    HostObject* thisObject = nullptr;
    bool thisNull = false;
    std::vector<Argument> arguments;
    size_t nextArgument = 0;
    HostReturnValue result{};
    int results = 0;
    int lastError = 0;
};

struct ScriptContext {
    HostCallContext context{};
    ScriptSession* session = nullptr;
};

ScriptSession* SessionOf(HostSession* session) { return reinterpret_cast<ScriptSession*>(session); }
ScriptContext* ContextOf(HostCallContext* context) { return reinterpret_cast<ScriptContext*>(context); }

Argument* NextArgument(HostSession* session, int* isNull) {
    ScriptSession* s = SessionOf(session);
    Argument* argument =
        s && s->nextArgument < s->arguments.size() ? &s->arguments[s->nextArgument++] : nullptr;
    if (isNull) *isNull = !argument || argument->isNull;
    return argument;
}

}  // namespace

struct HostObject {
    HWND window = nullptr;
    HWND inner = nullptr;
    LONG fields[FieldCount] = {};
    std::string texts[FieldCount];
};

extern "C" int WINAPI HostGetThisObject(HostSession* session, HostObject** object, int* isNull) {
    ScriptSession* s = SessionOf(session);
    if (object) *object = s ? s->thisObject : nullptr;
    if (isNull) *isNull = !s || s->thisNull || !s->thisObject;
    return 1;
}

extern "C" HWND WINAPI HostGetObjectWindow(HostSession*, HostObject* object, int) {
    return object && IsWindow(object->window) ? object->window : nullptr;
}

extern "C" HWND WINAPI HostObjectToWindow(HostCallContext*, HostObject* object) {
    return object ? object->inner : nullptr;
}

extern "C" int WINAPI HostGetIntArg(HostSession* session, int* isNull) {
    Argument* argument = NextArgument(session, isNull);
    return argument ? static_cast<int>(argument->value) : 0;
}

extern "C" LONG WINAPI HostGetLongArg(HostSession* session, int* isNull) {
    Argument* argument = NextArgument(session, isNull);
    return argument ? argument->value : 0;
}

extern "C" LONG WINAPI HostGetNumberArg(HostSession* session, int* isNull) {
    return HostGetLongArg(session, isNull);
}

extern "C" char* WINAPI HostGetStringArg(HostSession* session, int* isNull) {
    Argument* argument = NextArgument(session, isNull);
    if (!argument || argument->isNull || argument->kind != Argument::Kind::Text) return nullptr;
    ScriptSession* s = SessionOf(session);
    return HostStrDup(s->context->stringHeap, argument->text.c_str(), s->session.ownerTag);
}

extern "C" void** WINAPI HostGetRefArg(HostSession* session, int* isNull) {
    Argument* argument = NextArgument(session, isNull);
    if (!argument || argument->kind != Argument::Kind::Reference) return nullptr;
    return reinterpret_cast<void**>(&argument->target);
}

extern "C" int WINAPI HostGetObjectArg(HostSession* session, HostObject** object, int* isNull) {
    Argument* argument = NextArgument(session, isNull);
    if (object) *object = argument ? argument->object : nullptr;
    return 1;
}

extern "C" int WINAPI HostSetRefArg(HostSession*, void* reference, LONG value, int) {
    if (!reference) return 0;
    *static_cast<LONG*>(reference) = value;
    return 1;
}

extern "C" int WINAPI HostSetReturnValue(HostSession* session, const HostReturnValue* result) {
    ScriptSession* s = SessionOf(session);
    if (!s || !result) return 0;
    s->result = *result;
    ++s->results;
    return 1;
}

extern "C" int WINAPI HostRaiseError(HostSession* session, int error, const char*) {
    if (ScriptSession* s = SessionOf(session)) s->lastError = error;
    return 1;
}

extern "C" int WINAPI HostSetFieldInt(HostSession*, HostObject* object, int field, int value) {
    return HostSetFieldLong(nullptr, object, field, value);
}

extern "C" int WINAPI HostSetFieldLong(HostSession*, HostObject* object, int field, LONG value) {
    if (!object || field < 0 || field >= FieldCount) return 0;
    object->fields[field] = value;
    return 1;
}

extern "C" int WINAPI HostSetFieldString(HostSession*, HostObject* object, int field, const char* value) {
    if (!object || field < 0 || field >= FieldCount) return 0;
    object->texts[field] = value ? value : "";
    return 1;
}

extern "C" HostCallContext* WINAPI HostScriptSessionCreate() {
    auto* context = new (std::nothrow) ScriptContext;
    auto* session = new (std::nothrow) ScriptSession;
    HostHeap* heap = HostHeapCreate(0);
    if (!context || !session || !heap) {
        delete context;
        delete session;
        HostHeapDestroy(heap);
        return nullptr;
    }
    context->session = session;
    context->context.session = &session->session;
    context->context.stringHeap = heap;
    session->context = &context->context;
    session->session.ownerTag = HostHeapNewOwner(heap);
    return &context->context;
}

extern "C" void WINAPI HostScriptSessionDestroy(HostCallContext* context) {
    if (!context) return;
    ScriptContext* c = ContextOf(context);
    HostHeapDestroy(context->stringHeap);
    delete c->session;
    delete c;
}

extern "C" void WINAPI HostScriptSetFileAccess(HostCallContext* context, int forbidden) {
    if (context) context->session->fileAccessForbidden = forbidden ? 1 : 0;
}

extern "C" HostObject* WINAPI HostScriptObjectCreate(HostCallContext*, HWND window) {
    auto* object = new (std::nothrow) HostObject;
    if (object) object->window = window;
    return object;
}

extern "C" void WINAPI HostScriptObjectDestroy(HostObject* object) { delete object; }

extern "C" void WINAPI HostScriptObjectSetInner(HostObject* object, HWND inner) {
    if (object) object->inner = inner;
}

extern "C" LONG WINAPI HostScriptObjectFieldLong(HostObject* object, int field) {
    return object && field >= 0 && field < FieldCount ? object->fields[field] : 0;
}

extern "C" const char* WINAPI HostScriptObjectFieldString(HostObject* object, int field) {
    return object && field >= 0 && field < FieldCount ? object->texts[field].c_str() : "";
}

extern "C" void WINAPI HostScriptCallBegin(HostCallContext* context, HostObject* object, int objectNull) {
    ScriptSession* s = ContextOf(context)->session;
    s->thisObject = object;
    s->thisNull = objectNull != 0;
    s->arguments.clear();
    s->nextArgument = 0;
    s->result = {};
    s->results = 0;
    s->lastError = 0;
}

extern "C" void WINAPI HostScriptArgInt(HostCallContext* context, LONG value, int isNull) {
    Argument argument;
    argument.value = value;
    argument.isNull = isNull != 0;
    ContextOf(context)->session->arguments.push_back(argument);
}

extern "C" void WINAPI HostScriptArgString(HostCallContext* context, const char* text, int isNull) {
    Argument argument;
    argument.kind = Argument::Kind::Text;
    argument.text = text ? text : "";
    argument.isNull = isNull != 0 || !text;
    ContextOf(context)->session->arguments.push_back(argument);
}

extern "C" void WINAPI HostScriptArgRef(HostCallContext* context, LONG* target) {
    Argument argument;
    argument.kind = Argument::Kind::Reference;
    argument.target = target;
    ContextOf(context)->session->arguments.push_back(argument);
}

extern "C" void WINAPI HostScriptArgObject(HostCallContext* context, HostObject* object, int isNull) {
    Argument argument;
    argument.kind = Argument::Kind::Object;
    argument.object = object;
    argument.isNull = isNull != 0 || !object;
    ContextOf(context)->session->arguments.push_back(argument);
}

extern "C" int WINAPI HostScriptCallEnd(HostCallContext* context, HostReturnValue* result) {
    ScriptSession* s = ContextOf(context)->session;
    if (result) *result = s->result;
    return s->results;
}

extern "C" int WINAPI HostScriptArgsFetched(HostCallContext* context) {
    return static_cast<int>(ContextOf(context)->session->nextArgument);
}

extern "C" int WINAPI HostScriptLastError(HostCallContext* context) {
    return ContextOf(context)->session->lastError;
}
