// Stand-in for the host's report painter: every entry point counts its calls and
// remembers the last name it was given, for the sample host and tests to read.
#include <kvrtc/painter.h>

#include <string>

#include "kvrpp70/kvrpp70.h"

namespace {

struct CallLog {
    int counts[static_cast<int>(PainterFn::Count)] = {};
    std::string lastName;
};

CallLog& Log() {
    static CallLog log;
    return log;
}

int Count(PainterFn fn) {
    ++Log().counts[static_cast<int>(fn)];
    return 1;
}

}  // namespace

#define KV_PAINTER_ENTRY(Name) \
    extern "C" int WINAPI KRP_RTE_##Name(PainterHandle, void*, void*) { return Count(PainterFn::Name); }

KV_PAINTER_ENTRY(GeneralInit)
KV_PAINTER_ENTRY(GeneralUpdate)
KV_PAINTER_ENTRY(PrintSpecInit)
KV_PAINTER_ENTRY(PrintSpecUpdate)
KV_PAINTER_ENTRY(PtrGet)
KV_PAINTER_ENTRY(PtrUpdate)
KV_PAINTER_ENTRY(GetColumnAttributes)
KV_PAINTER_ENTRY(GetColumnWidth)
KV_PAINTER_ENTRY(GetComputeExpression)
KV_PAINTER_ENTRY(GetComputeAttributes)
KV_PAINTER_ENTRY(GetComputeWidth)
KV_PAINTER_ENTRY(VerifyComputeName)
KV_PAINTER_ENTRY(VerifyExpr)
KV_PAINTER_ENTRY(ModifyExpr)
KV_PAINTER_ENTRY(ModifyCompute)
KV_PAINTER_ENTRY(ModifyColumn)
KV_PAINTER_ENTRY(AddCompute)
KV_PAINTER_ENTRY(ValidationPropSheet)
KV_PAINTER_ENTRY(FormatPropSheet)
KV_PAINTER_ENTRY(BackColorUpdate)
KV_PAINTER_ENTRY(IFBackColorUpdate)

extern "C" int WINAPI KRP_RTE_SetNeedSave(PainterHandle) { return Count(PainterFn::SetNeedSave); }
extern "C" int WINAPI KRP_RTE_RedoView(PainterHandle) { return Count(PainterFn::RedoView); }

extern "C" int WINAPI KRP_RTE_DeleteCompute(PainterHandle, const char* name) {
    Log().lastName = name ? name : "";
    return Count(PainterFn::DeleteCompute);
}

extern "C" int WINAPI PainterCallCount(int fn) {
    return fn >= 0 && fn < static_cast<int>(PainterFn::Count) ? Log().counts[fn] : 0;
}

extern "C" const char* WINAPI PainterLastName() { return Log().lastName.c_str(); }
