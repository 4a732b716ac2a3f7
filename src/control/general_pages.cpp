// The General sheet's pages: the General page (display and behaviour properties), the
// update of the host's Pointer page, and the Print Specifications page.
#include <kvrtc/control.h>
#include <kvrtc/painter.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "control/command_helpers.h"
#include "control/page_decimal.h"
#include "control/property_sheets.h"
#include "kvrpe70/kvrpe70.h"
#include "kvvm70/kvvm70.h"
#include "property_page_ids.h"

namespace kvrtc::control {

namespace {

// The General page's boxes with their property and record field, in the order the
// properties are read.
struct GeneralBox {
    UINT property;
    int box;  // 0: the template has none; the value is kept as the sheet opened with it
    BOOL PropSheetData::*field;
};
// Each row serves four uses: reading the control's values, filling the page, taking the boxes back
// and looking up a value to send. A new property therefore needs a row here and also a place in
// UpdateOrder, or the run-time update would not send it.
constexpr GeneralBox GeneralBoxes[] = {
    {RTCP_WORDWRAP, IDC_RTC_WORDWRAP, &PropSheetData::wordWrap},
    {RTCP_RETURNSVISIBLE, IDC_RTC_RETURNSVISIBLE, &PropSheetData::returnsVisible},
    {RTCP_SPACESVISIBLE, IDC_RTC_SPACESVISIBLE, &PropSheetData::spacesVisible},
    {RTCP_TABSVISIBLE, IDC_RTC_TABSVISIBLE, &PropSheetData::tabsVisible},
    {RTCP_HEADERFOOTER, IDC_RTC_HEADERFOOTER, &PropSheetData::headerFooter},
    {RTCP_INPUTFIELDSVISIBLE, 0, &PropSheetData::fieldsVisible},
    {RTCP_PICTUREFRAME, IDC_RTC_PICTUREFRAME, &PropSheetData::pictureFrame},
    {RTCP_INPUTFIELDNAMESVISIBLE, IDC_RTC_FIELDNAMESVISIBLE, &PropSheetData::fieldNamesVisible},
    {RTCP_POPMENU, IDC_RTC_POPMENU, &PropSheetData::popMenu},
    {RTCP_DISPLAYONLY, IDC_RTC_DISPLAYONLY, &PropSheetData::displayOnly},
    {RTCP_TOOLBAR, IDC_RTC_TOOLBAR, &PropSheetData::toolBar},
    {RTCP_TABBAR, IDC_RTC_TABBAR, &PropSheetData::tabBar},
    {RTCP_RULERBAR, IDC_RTC_RULERBAR, &PropSheetData::rulerBar},
};

// The order in which an update sends the properties. The field colour turns the fields
// visible, so their visibility follows it.
constexpr UINT UpdateOrder[] = {
    RTCP_WORDWRAP,
    RTCP_POPMENU,
    RTCP_DISPLAYONLY,
    RTCP_PICTUREFRAME,
    RTCP_HEADERFOOTER,
    RTCP_INPUTFIELDNAMESVISIBLE,
    RTCP_TABSVISIBLE,
    RTCP_SPACESVISIBLE,
    RTCP_RETURNSVISIBLE,
    RTCP_UNIT,
    RTCP_BACKCOLOR,
    RTCP_INPUTFIELDBACKCOLOR,
    RTCP_INPUTFIELDSVISIBLE,
    RTCP_RULERBAR,
    RTCP_TABBAR,
    RTCP_TOOLBAR,
};

// Unit and colours are no yes/no values and are picked by name; everything else comes from the
// GeneralBoxes table. A property found in neither place yields 0, which looks the same as a
// cleared box.
LPARAM GeneralValue(const PropSheetData& d, UINT property) {
    switch (property) {
        case RTCP_UNIT:
            return static_cast<int16_t>(d.unit);
        case RTCP_BACKCOLOR:
            return static_cast<LPARAM>(d.backColor);
        case RTCP_INPUTFIELDBACKCOLOR:
            return static_cast<LPARAM>(d.fieldBackColor);
        default:
            for (const GeneralBox& box : GeneralBoxes)
                if (box.property == property) return d.*box.field;
            return 0;
    }
}

LRESULT GetProperty(const PropSheetData& d, UINT property) {
    return SendMessageA(d.control, RTCM_GETPROPERTY, property, 0);
}

// SendMessage returns only after the control has handled the change, so a series of calls takes
// effect in the order made. The control's answer is dropped.
void SetProperty(const PropSheetData& d, UINT property, LPARAM value) {
    SendMessageA(d.control, RTCM_SETPROPERTY, property, value);
}

// Rows with box 0 are skipped here and in ApplyGeneral, so fieldsVisible passes through the page
// untouched.
void InitGeneral(HWND page, PropSheetData& d) {
    for (const GeneralBox& box : GeneralBoxes)
        if (box.box) SetChecked(page, box.box, d.*box.field);
    // Header and footer are chosen in the painter only.
    if (d.runTime) EnableWindow(GetDlgItem(page, IDC_RTC_HEADERFOOTER), FALSE);
    // Only the inch value selects the inch button; any other unit shows as centimetres, and
    // ApplyGeneral then stores it as RTC_UNIT_MM.
    SetChecked(page, d.unit == RTC_UNIT_INCH ? IDC_RTC_UNITINCH : IDC_RTC_UNITCM, true);
    HostColorComboInit(d.helpContext, GetDlgItem(page, IDC_RTC_FIELDBACKCOLOR), d.fieldBackColor, 0);
    HostColorComboInit(d.helpContext, GetDlgItem(page, IDC_RTC_BACKCOLOR), d.backColor, 0);
}

// The colour is the selected entry's item data, not its index. With nothing selected the caller's
// present colour comes back, so applying leaves it as it was.
COLORREF SelectedColor(HWND page, int id, COLORREF fallback) {
    const LRESULT index = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return fallback;
    return static_cast<COLORREF>(
        SendDlgItemMessageA(page, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// Only the sheet's record changes here; the control or the painter gets the values later, through
// RTC_GeneralUpdate.
bool ApplyGeneral(HWND page, PropSheetData& d) {
    for (const GeneralBox& box : GeneralBoxes)
        if (box.box) d.*box.field = IsChecked(page, box.box);
    d.unit = IsChecked(page, IDC_RTC_UNITINCH) ? RTC_UNIT_INCH : RTC_UNIT_MM;
    d.backColor = SelectedColor(page, IDC_RTC_BACKCOLOR, d.backColor);
    d.fieldBackColor = SelectedColor(page, IDC_RTC_FIELDBACKCOLOR, d.fieldBackColor);
    SheetNeedsSave(d);
    return true;
}

// ---- Print Specifications ----------------------------------------------------

constexpr int PaperControls[] = {IDC_RTC_ORIENTATION, IDC_RTC_PAPERSIZE,  IDC_RTC_PAPERSOURCE,
                                 IDC_RTC_PROMPT,      IDC_RTC_PAPERGROUP, IDC_RTC_ORIENTLABEL,
                                 IDC_RTC_SIZELABEL,   IDC_RTC_SOURCELABEL};
// Entry i here belongs to entry i of MarginFields, so both arrays must keep the same order: left,
// right, top, bottom.
constexpr int MarginBoxes[] = {IDC_RTC_MARGINLEFT, IDC_RTC_MARGINRIGHT, IDC_RTC_MARGINTOP,
                               IDC_RTC_MARGINBOTTOM};
constexpr int32_t PropSheetData::*MarginFields[] = {&PropSheetData::marginLeft, &PropSheetData::marginRight,
                                                    &PropSheetData::marginTop, &PropSheetData::marginBottom};
// Orientation list entries: default, portrait, landscape, against the stored values.
constexpr int16_t Orientations[] = {0, 2, 1};
// A stored orientation that also ticks the prompt box. It has no entry in Orientations, so it
// selects nothing in the list, and ApplyPrintSpec then stores orientation 0 with the prompt kept
// in its own field.
constexpr int16_t OrientationPromptToo = 3;
constexpr int PaperSizeNameSize = 64;
// DC_BINNAMES returns names in fixed slots of 24 bytes, so this is the stride through the driver's
// array as well as the size of the stored name. It can't be changed freely.
constexpr int PaperSourceNameSize = 24;
// Paper ids from 1 to this one have a string at IDS_RTC_PAPERBASE + id. Raising the limit needs
// the matching strings.
constexpr WORD KnownPaperLast = 41;

struct PaperSizeItem {
    char name[PaperSizeNameSize];
    uint16_t id;
};
struct PaperSourceItem {
    char name[PaperSourceNameSize];
    uint16_t id;
};

// Works for either item type, as both have a name array and an id. The memory comes raw from the
// host's heap and no constructor runs, so an item must stay plain data. A longer name is cut to
// leave room for its terminator; null means the allocation failed.
template <class Item>
Item* NewItem(const PropSheetData& d, const char* name, uint16_t id) {
    auto* item = static_cast<Item*>(HostAlloc(d.heap, sizeof(Item), d.owner));
    if (!item) return nullptr;
    std::memset(item, 0, sizeof(Item));
    lstrcpynA(item->name, name, static_cast<int>(sizeof item->name));
    item->id = id;
    return item;
}

// The buffer is handed over together with the three name pointers and lives as long as they do, so
// the names are used only while this object exists.
struct DefaultPrinter {
    char buffer[HostPrinterNamesSize] = {};
    char* driver = nullptr;
    char* device = nullptr;
    char* port = nullptr;
    bool found = false;

    DefaultPrinter() { found = HostGetDefaultPrinter(&driver, &device, &port, buffer) != 0; }
    // The driver's count of what it asks for (paper ids or bins); 0 without a printer.
    int Count(WORD capability) const {
        // Without an output buffer DeviceCapabilities only counts. It answers -1 on failure, which
        // is why callers test for count <= 0 and not just for 0.
        return found ? DeviceCapabilitiesA(device, port, capability, nullptr, nullptr) : 0;
    }
};

// A paper list being filled: the host list kept for the apply and the drop-down that
// shows it, with the entry of the current id selected.
template <class Item>
class PaperList {
public:
    // The "Default" row goes in first with id 0, so both lists offer it even when there is no
    // printer or the driver reports nothing.
    PaperList(const PropSheetData& d, HWND combo, uint16_t current)
        : d_(d), combo_(combo), current_(current), list_(HostListCreate(d.heap, d.owner)) {
        char name[PaperSizeNameSize];
        LoadSheetString(d, IDS_RTC_DEFAULT, name, sizeof name);
        Add(name, 0);
        // "Default" stands selected until the current id is met.
        SendMessageA(combo_, CB_SETCURSEL, 0, 0);
    }

    void Add(const char* name, uint16_t id) {
        // A list that could not be created, or an item that could not be allocated, costs only the
        // list entry. The drop-down still gets its row, and the choice is later read from the
        // row's item data, not from this list.
        if (list_)
            if (Item* item = NewItem<Item>(d_, name, id)) HostListAppend(list_, item);
        // The index is taken from the answer, not counted, because a sorted combo box may insert
        // the string anywhere.
        const LRESULT index = SendMessageA(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageA(combo_, CB_SETITEMDATA, static_cast<WPARAM>(index), id);
        // Id 0 is left out because the constructor has already selected "Default". With current id
        // 9 the selection moves when the row with id 9 arrives; if none does, "Default" stays
        // selected.
        if (id && id == current_) SendMessageA(combo_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }

    // The list is not freed with this object; whoever takes the pointer keeps it, here the sheet's
    // record.
    HostList* List() const { return list_; }

private:
    const PropSheetData& d_;
    HWND combo_;
    uint16_t current_;
    HostList* list_;
};

// Asks the driver twice, first for the count and then for the ids, so that the array can be sized
// in between.
HostList* FillPaperSizes(const PropSheetData& d, HWND combo, uint16_t current) {
    PaperList<PaperSizeItem> papers(d, combo, current);
    const DefaultPrinter printer;
    const int count = printer.Count(DC_PAPERS);
    if (count <= 0) return papers.List();
    std::vector<WORD> ids(static_cast<size_t>(count) + 1, 0);
    DeviceCapabilitiesA(printer.device, printer.port, DC_PAPERS, reinterpret_cast<char*>(ids.data()),
                        nullptr);
    for (int i = 0; i < count; ++i) {
        const WORD id = ids[static_cast<size_t>(i)];
        char name[PaperSizeNameSize];
        // Id 9 loads string IDS_RTC_PAPERBASE + 9, while id 0 or 42 goes to the other branch and
        // is shown by its number.
        if (id >= 1 && id <= KnownPaperLast) {
            LoadSheetString(d, IDS_RTC_PAPERBASE + id, name, sizeof name);
        } else {
            char format[32];
            LoadSheetString(d, IDS_RTC_PAPERUNKNOWN, format, sizeof format);
            // The format text is a resource, so each translation of it must hold exactly one
            // integer conversion to match the single argument.
            std::snprintf(name, sizeof name, format, id);
        }
        papers.Add(name, id);
    }
    return papers.List();
}

// Ids and names come from two separate driver calls and belong together by position: bin 2 has
// ids[2] and the name that starts at byte 48.
HostList* FillPaperSources(const PropSheetData& d, HWND combo, uint16_t current) {
    PaperList<PaperSourceItem> bins(d, combo, current);
    const DefaultPrinter printer;
    const int count = printer.Count(DC_BINS);
    if (count <= 0) return bins.List();
    std::vector<WORD> ids(static_cast<size_t>(count) + 1, 0);
    std::vector<char> names(static_cast<size_t>(count) * PaperSourceNameSize + 1, '\0');
    DeviceCapabilitiesA(printer.device, printer.port, DC_BINS, reinterpret_cast<char*>(ids.data()), nullptr);
    DeviceCapabilitiesA(printer.device, printer.port, DC_BINNAMES, names.data(), nullptr);
    for (int i = 0; i < count; ++i) {
        // A driver's bin name may fill all 24 bytes without a terminator.
        char bin[PaperSourceNameSize + 1] = {};
        std::memcpy(bin, names.data() + static_cast<size_t>(i) * PaperSourceNameSize, PaperSourceNameSize);
        bins.Add(bin, ids[static_cast<size_t>(i)]);
    }
    return bins.List();
}

void InitPrintSpec(HWND page, PropSheetData& d) {
    // Paper settings are offered in the painter and for embedded controls, but not for a
    // stand-alone control at run time. ApplyPrintSpec reads this flag, so it must be set before
    // the first apply.
    d.paperShown = !(d.runTime && !d.embedded);
    if (!d.paperShown) {
        for (int id : PaperControls) ShowWindow(GetDlgItem(page, id), SW_HIDE);
    } else {
        HWND orientation = GetDlgItem(page, IDC_RTC_ORIENTATION);
        AddListStrings(d, orientation, {IDS_RTC_DEFAULT, IDS_RTC_PORTRAIT, IDS_RTC_LANDSCAPE});
        // The position in the list is not the stored value: a stored 2 selects entry 1, portrait,
        // and a stored 1 selects entry 2, landscape.
        for (size_t i = 0; i < std::size(Orientations); ++i)
            if (Orientations[i] == d.orientation) SendMessageA(orientation, CB_SETCURSEL, i, 0);
        SetChecked(page, IDC_RTC_PROMPT, d.prompt || d.orientation == OrientationPromptToo);
        d.paperSizes = FillPaperSizes(d, GetDlgItem(page, IDC_RTC_PAPERSIZE), d.paperSize);
        d.paperSources = FillPaperSources(d, GetDlgItem(page, IDC_RTC_PAPERSOURCE), d.paperSource);
    }
    SetDlgItemTextA(page, IDC_RTC_DOCNAME, d.documentName);
    // One less than the buffer, so that whatever the user types fits with its terminator when
    // ApplyPrintSpec reads it back.
    SendDlgItemMessageA(page, IDC_RTC_DOCNAME, EM_LIMITTEXT, SheetDocumentNameSize - 1, 0);
    // The unit decides only which of the two captions is visible; the margin fields are handed
    // over as stored.
    const bool metric = d.unit == RTC_UNIT_MM;
    ShowWindow(GetDlgItem(page, IDC_RTC_MARGINSCM), metric ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(page, IDC_RTC_MARGINSINCH), metric ? SW_HIDE : SW_SHOW);
    for (size_t i = 0; i < std::size(MarginBoxes); ++i)
        RTC_SetDlgItemDecimal(page, MarginBoxes[i], d.*MarginFields[i]);
}

// No selection gives 0, the same id as the "Default" row.
uint16_t SelectedId(HWND page, int id) {
    const LRESULT index = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return 0;
    return static_cast<uint16_t>(
        SendDlgItemMessageA(page, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

bool ApplyPrintSpec(HWND page, PropSheetData& d) {
    // Hidden paper controls keep the values the sheet opened with.
    if (d.paperShown) {
        const LRESULT orientation = SendDlgItemMessageA(page, IDC_RTC_ORIENTATION, CB_GETCURSEL, 0, 0);
        // The range check also catches CB_ERR, which is -1, before it could index the array;
        // orientation then becomes 0, the default.
        d.orientation = orientation >= 0 && orientation < 3 ? Orientations[orientation] : 0;
        d.prompt = IsChecked(page, IDC_RTC_PROMPT);
        d.paperSize = SelectedId(page, IDC_RTC_PAPERSIZE);
        d.paperSource = SelectedId(page, IDC_RTC_PAPERSOURCE);
    }
    GetDlgItemTextA(page, IDC_RTC_DOCNAME, d.documentName, SheetDocumentNameSize);
    // Once set, the flag stays set through later applies. RTC_PrintSpecUpdate relies on it to tell
    // a name the user typed from one that was merely cut to fit the page.
    d.documentNameEdited =
        d.documentNameEdited || SendDlgItemMessageA(page, IDC_RTC_DOCNAME, EM_GETMODIFY, 0, 0);
    for (size_t i = 0; i < std::size(MarginBoxes); ++i)
        d.*MarginFields[i] = static_cast<int32_t>(RTC_GetDlgItemDecimal(page, MarginBoxes[i]));
    return true;
}

constexpr PageSpec GeneralPage{247, InitGeneral, nullptr, ApplyGeneral, &PropSheetData::generalUpdate};
constexpr PageSpec PrintSpecPage{322, InitPrintSpec, nullptr, ApplyPrintSpec,
                                 &PropSheetData::printSpecUpdate};

constexpr char DefaultPointer[] = "ARROW!";
// Used both as the question in ReadPointerName and as the left side of the assignment in
// RTC_PropPtrUpdate, so reading and writing address the same property.
constexpr char PointerQuery[] = "rowpanel.pointer";

// The report an embedded control lives in answers through the control's own window
// until a build names the data source.
HWND ReportWindow(const ControlState& s) { return s.dataSource ? s.dataSource : s.self; }

}  // namespace

// At run time each value is asked of the control by message; in the painter one call fills them
// all through pointers. If the painter lacks that entry, the fields keep what they held before.
void ReadGeneralValues(ControlState& s, PropSheetData& d) {
    if (d.runTime) {
        for (const GeneralBox& box : GeneralBoxes) d.*box.field = GetProperty(d, box.property) != 0;
        d.unit = static_cast<uint16_t>(GetProperty(d, RTCP_UNIT));
        d.fieldBackColor = static_cast<COLORREF>(GetProperty(d, RTCP_INPUTFIELDBACKCOLOR));
        d.backColor = static_cast<COLORREF>(GetProperty(d, RTCP_BACKCOLOR));
        return;
    }
    // Many of these pointers have the same type, so the compiler would not notice two of them
    // swapped. The order has to follow the entry's type and matches the one in RTC_GeneralUpdate.
    if (auto init = SheetPainterEntry<PainterGeneralInitEntry>(d, PainterFn::GeneralInit))
        init(d.painter, &d.wordWrap, &d.popMenu, &d.headerFooter, &d.fieldNamesVisible, &d.fieldsVisible,
             &d.tabsVisible, &d.pictureFrame, &d.spacesVisible, &d.returnsVisible, &d.rulerBar, &d.tabBar,
             &d.toolBar, &d.displayOnly, &d.unit, &d.fieldBackColor, &d.backColor);
    (void)s;
}

void ReadPrintSpecValues(ControlState& s, PropSheetData& d) {
    if (!d.runTime) {
        if (auto init = SheetPainterEntry<PainterPrintSpecInitEntry>(d, PainterFn::PrintSpecInit))
            init(d.painter, d.documentName, &d.marginLeft, &d.marginRight, &d.marginTop, &d.marginBottom,
                 &d.orientation, &d.paperSize, &d.paperSource, &d.prompt);
        // Ends the text within the buffer whatever the painter wrote there.
        d.documentName[SheetDocumentNameSize - 1] = '\0';
        return;
    }
    ControlPrintSpec spec = s.printSpec;
    // An embedded control's settings belong to the report, so the control's own copy is set aside
    // and a fresh record is filled by the host.
    if (s.embedded) {
        spec = ControlPrintSpec{};
        HostRpGetPrintSpec(s.self, &spec);
    }
    if (spec.documentName) {
        // The name is kept twice: cut to the page's buffer for display, and whole, so that an
        // update without an edit can hand back the full text.
        lstrcpynA(d.documentName, spec.documentName, SheetDocumentNameSize);
        d.documentNameWhole = SheetStrDup(d, spec.documentName);
    }
    d.marginLeft = spec.marginLeft, d.marginRight = spec.marginRight;
    d.marginTop = spec.marginTop, d.marginBottom = spec.marginBottom;
    d.paperSize = spec.paperSize, d.paperSource = spec.paperSource;
    d.orientation = static_cast<int16_t>(spec.orientation), d.prompt = static_cast<int16_t>(spec.prompt);
}

void ReadPointerName(ControlState& s, PropSheetData& d, PointerPageData& pointer) {
    pointer = PointerPageData{};
    const char* name = nullptr;
    // Declared out here because name may point into it until the copy further down; inside the
    // branch it would be gone by then.
    std::string described;
    if (!d.runTime) {
        if (auto get = SheetPainterEntry<PainterTextEntry>(d, PainterFn::PtrGet)) name = get(d.painter);
    } else if (s.embedded) {
        const char* answer = HostRpDescribe(ReportWindow(s), PointerQuery);
        // The answer comes in quotes; "?" or "!" first reports an error.
        if (answer && answer[0] != '?' && answer[0] != '!' && std::strlen(answer) >= 2) {
            // Drops the first and last character: "ARROW!" in quotes is 8 long, so 6 characters
            // are taken from position 1. The length test above keeps the subtraction from going
            // below zero.
            described.assign(answer + 1, std::strlen(answer) - 2);
            name = described.c_str();
        }
    } else {
        name = s.pointerName;
    }
    // A missing or empty name is replaced by the default pointer, so the page never starts blank.
    lstrcpynA(pointer.name, name && *name ? name : DefaultPointer, HostPointerNameInitSize);
    HostPointerNameInit(pointer.name);
    pointer.kind = HostPointerPageKind;
    pointer.heap = d.heap;
    // The pointer page passes only its own block to the update; this link leads RTC_PropPtrUpdate
    // back to the sheet.
    pointer.sheet = &d;
    pointer.update = RTC_PropPtrUpdate;
}

}  // namespace kvrtc::control

using namespace kvrtc::control;

extern "C" INT_PTR CALLBACK RTC_DlgGeneralProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before RunPage and without the sheet's record, since Windows asks for the size of a
    // fixed-height owner-drawn combo box while the dialog is being created, before WM_INITDIALOG.
    if (message == WM_MEASUREITEM) {
        HostColorComboMeasure(page, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        HostColorComboDraw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return RunPage(GeneralPage, page, message, wParam, lParam);
}

extern "C" INT_PTR CALLBACK RTC_DlgPrintSpecProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunPage(PrintSpecPage, page, message, wParam, lParam);
}

// Sends the record filled by ApplyGeneral: to the painter in one call, to a running control one
// property at a time.
extern "C" int WINAPI RTC_GeneralUpdate(void* sheet) {
    auto& d = *static_cast<PropSheetData*>(sheet);
    d.applied = TRUE;
    if (!d.runTime) {
        if (auto update = SheetPainterEntry<PainterGeneralUpdateEntry>(d, PainterFn::GeneralUpdate))
            update(d.painter, d.wordWrap, d.popMenu, d.headerFooter, d.fieldNamesVisible, d.fieldsVisible,
                   d.tabsVisible, d.pictureFrame, d.spacesVisible, d.returnsVisible, d.rulerBar, d.tabBar,
                   d.toolBar, d.displayOnly, d.unit, d.fieldBackColor, d.backColor);
        return 1;
    }
    // The order matters: with hidden fields, sending the field colour first shows them, and the
    // visibility value 0 that follows hides them again. The other way round they would stay
    // visible.
    for (UINT property : UpdateOrder) SetProperty(d, property, GeneralValue(d, property));
    return 1;
}

extern "C" int WINAPI RTC_PrintSpecUpdate(void* sheet) {
    auto& d = *static_cast<PropSheetData*>(sheet);
    d.applied = TRUE;
    // Left, right, top, bottom, which is not the order of a RECT.
    const LONG margins[4] = {d.marginLeft, d.marginRight, d.marginTop, d.marginBottom};
    if (!d.runTime) {
        if (auto update = SheetPainterEntry<PainterPrintSpecUpdateEntry>(d, PainterFn::PrintSpecUpdate))
            update(d.painter, d.documentName, d.marginLeft, d.marginRight, d.marginTop, d.marginBottom,
                   d.orientation, d.paperSize, d.paperSource, d.prompt);
        return 1;
    }
    ControlState* s = SheetState(d);
    if (!s) return 1;
    // A name the user did not edit goes back whole, not as the page's shortened copy. The page's
    // text is used after an edit, or when no whole copy exists.
    char* documentName = d.documentNameEdited || !d.documentNameWhole ? d.documentName : d.documentNameWhole;
    // For an embedded control the settings go to the report through the host, with the margins in
    // a call of their own; s->printSpec is left alone.
    if (s->embedded) {
        ControlPrintSpec spec{};
        spec.documentName = documentName;
        spec.paperSize = d.paperSize, spec.paperSource = d.paperSource;
        spec.orientation = static_cast<uint16_t>(d.orientation),
        spec.prompt = static_cast<uint16_t>(d.prompt);
        HostRpSetPrintSpec(s->self, &spec);
        HostRpSetMargins(s->self, margins);
        return 1;
    }
    ControlPrintSpec& spec = s->printSpec;
    spec.orientation = static_cast<uint16_t>(d.orientation), spec.paperSource = d.paperSource;
    spec.paperSize = d.paperSize, spec.prompt = static_cast<uint16_t>(d.prompt);
    spec.marginLeft = d.marginLeft, spec.marginRight = d.marginRight;
    spec.marginTop = d.marginTop, spec.marginBottom = d.marginBottom;
    StateReplaceString(*s, spec.documentName, documentName);
    RTC_SetMargins(s->self, margins);
    return 1;
}

// Gets the pointer page's block, not the sheet as the other two updates do.
extern "C" int WINAPI RTC_PropPtrUpdate(void* block) {
    auto& pointer = *static_cast<PointerPageData*>(block);
    auto& d = *static_cast<PropSheetData*>(pointer.sheet);
    d.applied = TRUE;
    pointer.name[HostPointerNameSize - 1] = '\0';
    if (!d.runTime) {
        if (auto update = SheetPainterEntry<PainterNameEntry>(d, PainterFn::PtrUpdate))
            update(d.painter, pointer.name);
        return 1;
    }
    // The control gets the new pointer in either case; an embedded one also has it written into
    // the report.
    SendMessageA(d.control, RTCM_SETPOINTER, 0, reinterpret_cast<LPARAM>(pointer.name));
    ControlState* s = SheetState(d);
    if (s && s->embedded) {
        // The 32 extra bytes cover the 16 characters of the query, the equals sign, two quotes and
        // the terminator. The result reads like rowpanel.pointer="ARROW!".
        char expression[HostPointerNameSize + 32];
        std::snprintf(expression, sizeof expression, "%s=\"%s\"", PointerQuery, pointer.name);
        HostRpModify(ReportWindow(*s), expression);
    }
    return 1;
}
