// The library's entry point: everything that must exist before the host creates a
// control is set up on process attach and taken down on detach.
#include "control/module_entry.h"

#include "base/module_instance.h"

namespace {

// Window classes of the control and of the windows it hosts, in registration order.
struct ClassEntry {
    const char* name;
    UINT style;
    WNDPROC procedure;
    int windowExtra;
    bool arrowCursor;
    int stockBrush;  // a GetStockObject index, or -1 for none
};

// TODO: the control, converter and tool-window classes register here once their
// window procedures exist; the engine's classes come from VXRegisterClasses.
constexpr ClassEntry ModuleClasses[] = {
    {nullptr, 0, nullptr, 0, false, -1},
};

HCURSOR g_splitCursor = nullptr;
int g_scrollStripWidth = 0;

void RegisterModuleClass(const ClassEntry& entry, HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.style = entry.style;
    wc.lpfnWndProc = entry.procedure;
    wc.cbWndExtra = entry.windowExtra;
    wc.hInstance = instance;
    wc.hCursor = entry.arrowCursor ? LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)) : nullptr;
    wc.hbrBackground =
        entry.stockBrush >= 0 ? static_cast<HBRUSH>(GetStockObject(entry.stockBrush)) : nullptr;
    wc.lpszClassName = entry.name;
    RegisterClassA(&wc);  // a class that fails to register simply cannot be created
}

}  // namespace

extern "C" BOOL WINAPI RTC_RegisterClasses(HINSTANCE instance) {
    for (const ClassEntry& entry : ModuleClasses)
        if (entry.name) RegisterModuleClass(entry, instance);
    kvrtc::SetModuleInstance(instance);
    return TRUE;
}

extern "C" BOOL WINAPI RTC_LibInit(HINSTANCE instance) {
    kvrtc::SetModuleInstance(nullptr);
    RTC_RegisterClasses(instance);
    g_splitCursor = LoadCursorA(instance, "SPLITV_CURSOR");
    g_scrollStripWidth = GetSystemMetrics(SM_CXVSCROLL) - 1;
    return TRUE;
}

extern "C" void WINAPI RTC_LibExit() {
    for (const ClassEntry& entry : ModuleClasses)
        if (entry.name) UnregisterClassA(entry.name, kvrtc::ModuleInstance());
    if (g_splitCursor) DestroyCursor(g_splitCursor);
    g_splitCursor = nullptr;
}

extern "C" BOOL WINAPI RTC_LibEntry(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        RTC_LibInit(instance);
    else if (reason == DLL_PROCESS_DETACH)
        RTC_LibExit();
    return TRUE;
}

extern "C" void WINAPI WEP(DWORD) {}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    return RTC_LibEntry(instance, reason, reserved);
}
