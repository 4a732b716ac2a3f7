// Creation, layout and teardown of a control.
#include <kvrtc/engine_messages.h>
#include <kvrtc/engine_styles.h>
#include <kvrtc/icon_bar.h>
#include <kvrtc/tab_bar.h>

#include <new>

#include "base/module_instance.h"
#include "control/command_helpers.h"
#include "control/control_window.h"
#include "control/field_binding.h"
#include "control/find_dialogs.h"
#include "control/print_spec.h"
#include "control/property_helpers.h"
#include "control_ids.h"
#include "kvvm70/kvvm70.h"

namespace kvrtc::control {

namespace {

constexpr WPARAM DefaultTabInch = 500;  // half an inch
constexpr WPARAM DefaultTabMm = 1500;   // 15 mm
constexpr int BandBody = 1;
constexpr int BandHeader = 2;
constexpr int BandFooter = 3;

int16_t NormalUnit(int16_t unit) {
    if (unit == RTC_UNIT_INCH || unit == RTC_UNIT_MM) return unit;
    return GetProfileIntA("intl", "iMeasure", 1) == 1 ? RTC_UNIT_INCH : RTC_UNIT_MM;
}

HWND CreateChild(const char* className, DWORD style, HWND parent, int id, HINSTANCE instance) {
    return CreateWindowExA(0, className, "", style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

void SetProp(HWND window, PropHelper helper, LONG value) { helper(window, &value, 1); }

void PasteBand(HWND window, const char* rtf, int band) {
    if (!rtf || !*rtf) return;
    RTC_PasteRTFIntoBand(window, rtf, band);
    if (ControlState* alive = RTC_GetState(window))
        ToEngine(*alive, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0));
}

// What the record asks for before anything shows: the engine and the tool windows.
bool CreateChildren(HWND window, ControlState& s, int16_t unit, HINSTANCE instance,
                    const ControlCreateParams& p) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | VXS_INPUTEVENTS | VXS_UNDO;
    if (s.hScrollBar) style |= WS_HSCROLL;
    if (s.vScrollBar) style |= WS_VSCROLL;
    if (s.headerFooter) style |= VXS_PANEOWNER;
    s.engine = CreateChild(VX_ENGINECLASS, style, window, RTC_ID_ENGINE, instance);
    if (!s.engine) return false;
    if (p.tabBar)
        s.tabBar = CreateChild(TAB_BAR_CLASS, WS_CHILD | WS_VISIBLE, window, RTC_ID_TABBAR, instance);
    if (p.rulerBar) s.ruler = CreateChild(RULER_CLASS, RulerStyle(unit), window, RTC_ID_RULER, instance);
    if (p.toolBar)
        s.iconBar = CreateChild(ICON_BAR_CLASS, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, window,
                                RTC_ID_ICONBAR, instance);
    return true;
}

void ApplyInitialProperties(HWND window, ControlCreateParams& p) {
    SetProp(window, RTC_PropWordWrap, static_cast<LONG>(p.wordWrap));
    SetProp(window, RTC_PropPictureFrame, static_cast<LONG>(p.pictureFrame));
    SetProp(window, RTC_PropTabsVisible, static_cast<LONG>(p.tabsVisible));
    SetProp(window, RTC_PropReturnsVisible, static_cast<LONG>(p.returnsVisible));
    SetProp(window, RTC_PropSpacesVisible, static_cast<LONG>(p.spacesVisible));
    SetProp(window, RTC_PropInputFieldsVisible, static_cast<LONG>(p.fieldsVisible));
    p.backColor = RTC_TranslateColor(static_cast<LONG>(p.backColor));
    SetProp(window, RTC_PropBackColor, static_cast<LONG>(p.backColor));
    SetProp(window, RTC_PropUndoDepth, static_cast<LONG>(p.undoDepth));
    SetProp(window, RTC_PropPopMenu, static_cast<LONG>(p.popMenu));
    SetProp(window, RTC_PropDisplayOnly, static_cast<LONG>(p.displayOnly));
}

void FreeState(HWND window, HostHeap* heap, HostOwner owner) {
    RTC_RemoveStateProp(window);
    HostFreeOwner(heap, owner);
    HostHeapDestroy(heap);
}

}  // namespace

LRESULT RTC_Create(HWND window, const CREATESTRUCTA* create, HINSTANCE hostInstance) {
    auto* p = create ? static_cast<ControlCreateParams*>(create->lpCreateParams) : nullptr;
    if (!p) return -1;
    HostHeap* heap = HostHeapCreate(0);
    const HostOwner owner = heap ? HostHeapNewOwner(heap) : 0;
    void* block = heap ? HostAlloc(heap, sizeof(ControlState), owner) : nullptr;
    if (!block) {
        HostHeapDestroy(heap);
        return -1;
    }
    auto* s = new (block) ControlState;
    if (!RTC_SetStateProp(window, s, 1)) {
        FreeState(window, heap, owner);
        return -1;
    }
    s->self = window;
    s->hostInstance = hostInstance;
    s->moduleInstance = ModuleInstance();
    s->heap = heap;
    s->owner = owner;
    s->computeList = p->computeList;
    s->columnList = p->columnList;
    s->painterObject = p->painterObject;
    s->embedded = p->embedded != 0;
    s->fixedTextWidth = p->fixedTextWidth != 0;
    if (s->painterObject) RTC_LoadPainterModule(*s);

    const int16_t unit = NormalUnit(p->unit);
    p->unit = unit;
    if (!s->embedded && !s->painterObject) {
        const char* documentName = p->documentName;
        if (documentName) s->printSpec.documentName = StateStrDup(*s, documentName);
        s->printSpec.marginLeft = p->marginLeft;
        s->printSpec.marginRight = p->marginRight;
        s->printSpec.marginTop = p->marginTop;
        s->printSpec.marginBottom = p->marginBottom;
        RTC_InitPrintBlock(*s);
    }
    s->scratch = static_cast<char*>(StateAlloc(*s, ScratchSize));
    s->hScrollBar = p->hScrollBar != 0;
    s->vScrollBar = p->vScrollBar != 0;
    s->headerFooter = p->headerFooter != 0;
    if (!RTC_FieldBindingInit(*s) || !s->scratch || !CreateChildren(window, *s, unit, hostInstance, *p)) {
        RTC_Destroy(window);
        return -1;
    }
    RTC_Layout(window, *s);
    s->menu = LoadMenuA(s->moduleInstance, MAKEINTRESOURCEA(IDM_RTC_MENU));
    s->popup = s->menu ? GetSubMenu(s->menu, 0) : nullptr;

    ApplyInitialProperties(window, *p);
    ToEngine(*s, VXM_SETUNIT, static_cast<WPARAM>(unit));
    if (s->tabBar) SendMessageA(s->tabBar, TABBM_SETUNIT, static_cast<WPARAM>(unit), 0);
    StateReplaceString(*s, s->pointerName, p->pointerName ? p->pointerName : "ARROW!");
    RTC_SetPointer(window, s->pointerName);

    // Documents of the record: loading runs the engine's notifications, so the state
    // is looked up again after each.
    if (p->rtfFile && *p->rtfFile) RTC_InsertDocumentFile(window, p->rtfFile, 1, 3);
    if (!(s = RTC_GetState(window))) return -1;
    PasteBand(window, p->bodyRtf, BandBody);
    if (!(s = RTC_GetState(window))) return -1;
    if (s->headerFooter) {
        PasteBand(window, p->headerRtf, BandHeader);
        PasteBand(window, p->footerRtf, BandFooter);
        if (!(s = RTC_GetState(window))) return -1;
    }
    ToEngine(*s, VXM_SETDEFTABWIDTH, unit == RTC_UNIT_INCH ? DefaultTabInch : DefaultTabMm);
    p->fieldBackColor = RTC_TranslateColor(static_cast<LONG>(p->fieldBackColor));
    SetProp(window, RTC_PropInputFieldBackColor, static_cast<LONG>(p->fieldBackColor));
    SetProp(window, RTC_PropInputFieldNamesVisible, static_cast<LONG>(p->fieldNamesVisible));
    ToEngine(*s, VXM_SETSCROLLTIP, 0);
    ToEngine(*s, VXM_SETSCREENFONTS, 1);
    RepaintBand(window, true);
    ShowCaretFormat(*s);
    SetProp(window, RTC_PropModified, static_cast<LONG>(p->modified));
    if (auto* search = static_cast<ControlSearchRecord*>(StateAlloc(*s, sizeof(ControlSearchRecord)))) {
        *search = {window, nullptr, nullptr, SearchDirection::None, 0, 0};
        s->searchRecord = search;
    }
    return 0;
}

int RTC_Layout(HWND window, ControlState& s) {
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    int top = 0;
    auto place = [&](HWND tool, int height) {
        if (!tool) return;
        MoveWindow(tool, 0, top, width, height, TRUE);
        top += height;
    };
    place(s.iconBar, IconBarHeight);
    place(s.ruler, RulerHeight);
    place(s.tabBar, TabBarHeight);
    if (s.engine) {
        const int rest = client.bottom - top;
        MoveWindow(s.engine, 0, top, width, (rest > 0 ? rest : 0) + 1, TRUE);
        ShowWindow(s.engine, SW_SHOW);
    }
    return 1;
}

int RTC_LoadPainterModule(ControlState& s) {
    if (!HostCheckModule(PainterModuleName)) return -1;
    s.painterModule = LoadLibraryA(PainterModuleName);
    if (!HostCheckModule(PainterSystemModuleName)) return -1;
    s.systemModule = LoadLibraryA(PainterSystemModuleName);
    for (int i = 0; i < static_cast<int>(PainterFn::Count); ++i) {
        HMODULE from = i == static_cast<int>(PainterFn::HelpForDialogEx) ? s.systemModule : s.painterModule;
        s.painterEntries[i] = from ? GetProcAddress(from, PainterEntryNames[i]) : nullptr;
    }
    return 0;
}

void RTC_Destroy(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return;
    // The children's last notifications still find the state.
    for (HWND* child : {&s->engine, &s->tabBar, &s->ruler, &s->iconBar}) {
        HWND gone = *child;
        *child = nullptr;
        if (gone) DestroyWindow(gone);
    }
    if (s->menu) DestroyMenu(s->menu);
    if (s->backBrush) DeleteObject(s->backBrush);
    RTC_RemoveStateProp(window);
    // A click record made by this control lives on its heap: its property must not outlive it.
    HWND parent = GetParent(window);
    if (parent && s->clickRecord && StatePropPointer(parent, RTC_CLICK_PROP) == s->clickRecord)
        RemoveStatePropBlock(parent, RTC_CLICK_PROP);
    if (s->painterModule) FreeLibrary(s->painterModule);
    if (s->systemModule) FreeLibrary(s->systemModule);
    // Callers further up may still read the record until they return: leave it
    // nothing to reach.
    s->menu = s->popup = nullptr;
    s->backBrush = nullptr;
    s->painterModule = s->systemModule = nullptr;
    s->painterObject = nullptr;
    for (FARPROC& entry : s->painterEntries) entry = nullptr;
    s->dataSource = nullptr;
    s->computeList = s->columnList = nullptr;
    s->embedded = s->bound = s->dataShared = false;
    s->destroyed = true;
    ReleaseState(s);
}

}  // namespace kvrtc::control
