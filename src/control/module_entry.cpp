// The library's entry point: everything that must exist before the host creates a
// control is set up on process attach and taken down on detach.
#include "control/module_entry.h"

#include <kvrtc/control.h>

#include <kvrtc/button_group.h>
#include <kvrtc/icon_bar.h>
#include <kvrtc/rtf_converter.h>
#include <kvrtc/ruler.h>
#include <kvrtc/splitter.h>
#include <kvrtc/status_bar.h>
#include <kvrtc/tab_bar.h>

#include "base/module_instance.h"
#include "control/control_window.h"
#include "engine/engine_classes.h"
#include "formats/rtf/converter_window.h"
#include "tools/button_group.h"
#include "tools/ruler.h"
#include "tools/splitter.h"
#include "tools/status_bar.h"
#include "tools/tab_bar.h"
#include "tools/tool_window.h"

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

constexpr UINT ToolClassStyle = CS_GLOBALCLASS;
constexpr UINT ClickToolClassStyle = CS_GLOBALCLASS | CS_DBLCLKS;
constexpr UINT SplitterClassStyle = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;

// The control keeps nothing in its window bytes; they stay for hosts that expect them.
constexpr int ControlWindowExtraBytes = 8;

// The engine's classes come from VXRegisterClasses.
constexpr ClassEntry ModuleClasses[] = {
    {RTC_CLASS, ClickToolClassStyle, RTC_WndProc, ControlWindowExtraBytes, true, LTGRAY_BRUSH},
    {RTF_CONVERTER_CLASS, ToolClassStyle, RTFWndFn, kvrtc::ConverterWindowExtraBytes, false, -1},
    {ICON_BAR_CLASS, ClickToolClassStyle, VXIconBarWndFn, kvrtc::tools::ToolWindowExtraBytes, true,
     LTGRAY_BRUSH},
    {RULER_CLASS, ClickToolClassStyle, RulerWndFn, kvrtc::tools::ToolWindowExtraBytes, true, LTGRAY_BRUSH},
    {STATUS_CLASS, ToolClassStyle, StatusWndFn, kvrtc::tools::ToolWindowExtraBytes, true, LTGRAY_BRUSH},
    {SPLITTER_CLASS, SplitterClassStyle, PaneWndFn, kvrtc::tools::ToolWindowExtraBytes, false, WHITE_BRUSH},
    {BUTTON3_CLASS, ToolClassStyle, Button3WndFn, kvrtc::tools::ToolWindowExtraBytes, true, LTGRAY_BRUSH},
    {TAB_BAR_CLASS, ToolClassStyle, TabWndFn, kvrtc::tools::ToolWindowExtraBytes, true, LTGRAY_BRUSH},
};

void RegisterModuleClass(const ClassEntry& entry, HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.style = entry.style;
    wc.lpfnWndProc = entry.procedure;
    wc.cbWndExtra = entry.windowExtra;
    wc.hInstance = instance;
    wc.hCursor = entry.arrowCursor ? LoadCursorA(nullptr, IDC_ARROW) : nullptr;
    wc.hbrBackground =
        entry.stockBrush >= 0 ? static_cast<HBRUSH>(GetStockObject(entry.stockBrush)) : nullptr;
    wc.lpszClassName = entry.name;
    RegisterClassA(&wc);  // a class that fails to register simply cannot be created
}

}  // namespace

extern "C" BOOL WINAPI RTC_RegisterClasses(HINSTANCE instance) {
    for (const ClassEntry& entry : ModuleClasses) RegisterModuleClass(entry, instance);
    kvrtc::SetModuleInstance(instance);
    kvrtc::VXRegisterClasses(instance);
    return TRUE;
}

extern "C" BOOL WINAPI RTC_LibInit(HINSTANCE instance) {
    kvrtc::SetModuleInstance(nullptr);
    RTC_RegisterClasses(instance);
    kvrtc::tools::SplitterLoadModuleResources(instance);
    return TRUE;
}

extern "C" void WINAPI RTC_LibExit() {
    for (const ClassEntry& entry : ModuleClasses) UnregisterClassA(entry.name, kvrtc::ModuleInstance());
    kvrtc::tools::SplitterFreeModuleResources();
    kvrtc::VXUnregisterClasses();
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
