#include "engine/engine_classes.h"

#include <array>

#include "engine/engine_window.h"
#include "objects/field_editor.h"
#include "print/preview.h"
#include "resource_ids.h"
#include "store/printer_table.h"

namespace kvrtc {

namespace {

// Class styles: global, each window keeps its own DC, double clicks arrive.
constexpr UINT EngineClassStyle = CS_GLOBALCLASS | CS_OWNDC | CS_DBLCLKS;

constexpr size_t PrintTextSize = 64;

HINSTANCE g_instance = nullptr;
std::array<std::array<char, PrintTextSize>, 3> g_printTexts{};

constexpr UINT PrintTextId(PrintText text) {
    switch (text) {
        case PrintText::PageOf:
            return IDS_PRINTPAGEOF;
        case PrintText::DocName:
            return IDS_PRINTDOCNAME;
        case PrintText::ToPrinter:
            return IDS_PRINTTO;
    }
    return 0;
}

void LoadPrintTexts(HINSTANCE instance) {
    for (PrintText text : {PrintText::PageOf, PrintText::DocName, PrintText::ToPrinter}) {
        auto& buffer = g_printTexts[static_cast<size_t>(text)];
        if (LoadStringA(instance, PrintTextId(text), buffer.data(), static_cast<int>(buffer.size())) <= 0)
            buffer[0] = '\0';
    }
}

bool RegisterEngineClass(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.style = EngineClassStyle;
    wc.lpfnWndProc = VellumixWndFn;
    wc.cbWndExtra = EngineWindowExtraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = EngineClassName;
    return RegisterClassA(&wc) != 0;
}

// The field editor is an engine window whose keys of ending go to the engine it edits for.
// The characters that Enter, Esc and Tab type go there too: the editor must not take them
// when its owner keeps it open.
bool EndsFieldEdit(UINT message, WPARAM key) {
    constexpr WPARAM CtrlS = 0x13;  // the character Ctrl+S types
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (message == WM_KEYDOWN) return (key == VK_RETURN && !ctrl) || key == VK_ESCAPE || key == VK_TAB;
    if (message == WM_CHAR) return (key == '\r' && !ctrl) || key == 0x1B || key == '\t' || key == CtrlS;
    return false;
}

// The field editor takes no double clicks, and shows light grey where the engine gives it
// no brush of the field's.
constexpr UINT FieldEditorClassStyle = CS_GLOBALCLASS | CS_OWNDC;

bool RegisterFieldEditorClass(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.style = FieldEditorClassStyle;
    wc.lpfnWndProc = ProtectEditProc;
    wc.cbWndExtra = EngineWindowExtraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = FieldEditorClass;
    return RegisterClassA(&wc) != 0;
}

}  // namespace

BOOL VXRegisterClasses(HINSTANCE instance) {
    g_instance = instance;
    RegisterEngineClass(instance);
    PreviewRegisterClasses(instance);
    RegisterFieldEditorClass(instance);
    LoadPrintTexts(instance);
    // Without a table no window can be initialised; each reports that when it is created.
    PrnTableInit();
    return TRUE;
}

BOOL VXUnregisterClasses() {
    PreviewUnregisterClasses(g_instance);
    UnregisterClassA(EngineClassName, g_instance);
    UnregisterClassA(FieldEditorClass, g_instance);
    PrnTableFree();
    return TRUE;
}

HINSTANCE EngineInstance() { return g_instance ? g_instance : GetModuleHandleA(nullptr); }

const char* PrintTextOf(PrintText text) { return g_printTexts[static_cast<size_t>(text)].data(); }

}  // namespace kvrtc

extern "C" LRESULT CALLBACK ProtectEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (kvrtc::EndsFieldEdit(message, wParam)) {
        if (const HWND owner = GetParent(hwnd)) SendMessageA(owner, message, wParam, lParam);
        return 0;
    }
    return VellumixWndFn(hwnd, message, wParam, lParam);
}
