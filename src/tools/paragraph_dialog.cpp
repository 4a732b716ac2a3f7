// The paragraph dialog: indents, alignment, line spacing, tab stops and the standard tab
// width of the caret's paragraph. It reads everything from the engine when it opens and
// writes it all back after OK, with redrawing and word wrap held off so that the engine
// lays the document out at most once.
#include <kvrtc/dialogs.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/tab_records.h>

#include <dialog_ids.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/device_context.h"
#include "base/byte_reader.h"
#include "base/global_block.h"
#include "base/module_instance.h"
#include "tools/dialog_helpers.h"

using namespace kvrtc;
using namespace kvrtc::tools;

namespace {

constexpr int PositionTextSize = 11;  // ten characters and the terminator
constexpr int TypedTextLimit = 20;
// The engine's table counts tab stops and the three indent markers in one byte: a
// paragraph may hold more stops than may be added beside the markers.
constexpr size_t MaxTableEntries = TAB_TABLE_MAX_ENTRIES;
constexpr size_t IndentMarkers = 3;
constexpr size_t MaxTabStops = MaxTableEntries - IndentMarkers;
constexpr uint16_t MaxTabWidth = 0xFFFF;
constexpr int IconSize = 11;
constexpr int IconLeft = 4;
constexpr int TextLeft = 20;

struct TabListEntry {
    int32_t position;  // document units
    char text[PositionTextSize];
    uint8_t kind;  // TAB_LEFT, TAB_RIGHT, TAB_DECIMAL, TAB_CENTER
};

struct ParagraphState {
    std::vector<TabListEntry> tabs;
    bool tabsKnown = false;  // the engine's table was read: OK writes the tabs back
    bool filling = false;
};

ParagraphState* StateOf(HWND dialog) {
    return reinterpret_cast<ParagraphState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

LRESULT Ask(HWND engine, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(engine, message, wParam, lParam);
}

int32_t TextWidth(HWND engine) { return LOWORD(Ask(engine, VXM_GETTEXTSIZE)); }

struct KindButton {
    uint8_t kind;
    int id;
};
constexpr KindButton KindButtons[] = {
    {TAB_LEFT, IDC_PARA_TABLEFT},
    {TAB_RIGHT, IDC_PARA_TABRIGHT},
    {TAB_DECIMAL, IDC_PARA_TABDECIMAL},
    {TAB_CENTER, IDC_PARA_TABCENTER},
};

void CheckKind(HWND dialog, uint8_t kind) {
    int id = IDC_PARA_TABLEFT;
    for (const KindButton& button : KindButtons)
        if (button.kind == kind) id = button.id;
    CheckRadioButton(dialog, IDC_PARA_TABLEFT, IDC_PARA_TABDECIMAL, id);
}

std::string ItemString(HWND dialog, int id, int limit) {
    std::vector<char> text(static_cast<size_t>(limit) + 1, 0);
    GetDlgItemTextA(dialog, id, text.data(), limit + 1);
    return text.data();
}

int Selected(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_PARA_TABS, CB_GETCURSEL, 0, 0));
}

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on); }

int FindTab(const ParagraphState& s, int32_t position) {
    for (size_t i = 0; i < s.tabs.size(); ++i)
        if (s.tabs[i].position == position) return static_cast<int>(i);
    return -1;
}

// A position the list can take: room for one more stop, and a text of ten characters.
bool CanAdd(const ParagraphState& s, const std::string& normal) {
    return s.tabs.size() < MaxTabStops && normal.size() < PositionTextSize;
}

void EditChanged(HWND dialog, ParagraphState& s) {
    const std::string text = ItemString(dialog, IDC_PARA_TABS, TypedTextLimit);
    const int32_t position = DlgTextToThousandths(text.c_str());
    const bool listed = FindTab(s, position) >= 0;
    Enable(dialog, IDC_PARA_ADD, !listed && !text.empty() && CanAdd(s, DlgThousandthsToText(position)));
    Enable(dialog, IDC_PARA_DELETE, listed);
}

void SetTabText(HWND dialog, ParagraphState& s, const std::string& text) {
    const bool was = s.filling;
    s.filling = true;
    SetDlgItemTextA(dialog, IDC_PARA_TABS, text.c_str());
    s.filling = was;
}

void InsertItem(HWND dialog, const TabListEntry& entry, int at) {
    SendDlgItemMessageA(dialog, IDC_PARA_TABS, CB_INSERTSTRING, static_cast<WPARAM>(at),
                        reinterpret_cast<LPARAM>(entry.text));
}

void AppendTab(HWND dialog, ParagraphState& s, int32_t position, uint8_t kind) {
    TabListEntry entry{position, {}, kind};
    const std::string text = DlgThousandthsToText(position);
    std::memcpy(entry.text, text.c_str(), std::min(text.size(), sizeof entry.text - 1));
    s.tabs.push_back(entry);
    InsertItem(dialog, entry, -1);
}

// The caret paragraph's tab stops and indent markers, as the engine hands them over.
void LoadTabTable(HWND dialog, HWND engine, ParagraphState& s, int32_t textWidth) {
    HGLOBAL handle = nullptr;
    Ask(engine, VXM_GETTABLIST, 0, reinterpret_cast<LPARAM>(&handle));
    UniqueGlobal table{handle};
    GlobalBlockLock lock{table.get()};
    if (!lock) return;
    ByteReader in({reinterpret_cast<const uint8_t*>(lock.Data()), lock.Size()});
    const uint16_t count = in.U16();
    struct Marker {
        int32_t position;
        uint8_t kind;
    };
    std::vector<Marker> entries;
    for (uint16_t i = 0; i < count && in; ++i) {
        in.Skip(4);  // printer pixels
        const int32_t position = in.I32();
        const uint8_t kind = in.U8();
        in.Skip(1);
        if (in) entries.push_back({position, kind});
    }
    s.tabsKnown = true;
    bool leftSeen = false;
    int32_t left = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Marker& m = entries[i];
        switch (m.kind) {
            case TAB_LEFT:
            case TAB_RIGHT:
            case TAB_DECIMAL:
            case TAB_CENTER:
                if (s.tabs.size() < MaxTableEntries) AppendTab(dialog, s, m.position, m.kind);
                break;
            case TAB_INDENT_LEFT:
                left = m.position;
                leftSeen = true;
                DlgSetItemThousandths(dialog, IDC_PARA_LEFT, left);
                break;
            case TAB_INDENT_RIGHT:
                DlgSetItemThousandths(dialog, IDC_PARA_RIGHT, textWidth - m.position);
                break;
            case TAB_INDENT_FIRST:
                // The first-line indent counts from the left indent, which may come later.
                if (!leftSeen)
                    for (size_t j = i; j < entries.size(); ++j)
                        if (entries[j].kind == TAB_INDENT_LEFT) left = entries[j].position;
                DlgSetItemThousandths(dialog, IDC_PARA_FIRST, m.position - left);
                break;
            default:
                break;  // column stops and bounds are not the dialog's
        }
    }
}

bool Initialise(HWND dialog, ParagraphDialogParams& p) {
    auto owned = std::unique_ptr<ParagraphState>(new (std::nothrow) ParagraphState);
    if (!owned) return false;
    ParagraphState& s = *owned;
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(owned.release()));
    s.filling = true;
    KeepDialogRecord(dialog, &p);
    p.controlFont = DlgSetControlFont(dialog);
    for (int i = 0; i < 4; ++i)
        p.tabIcons[i] = LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IDB_PARA_TAB_LEFT + i));

    HWND engine = p.engine;
    const int32_t textWidth = TextWidth(engine);
    const auto tabWidth = static_cast<int32_t>(LOWORD(Ask(engine, VXM_GETDEFTABWIDTH)));
    const auto alignment = static_cast<int>(Ask(engine, VXM_GETALIGNMENT));
    const auto spacing = static_cast<int>(Ask(engine, VXM_GETLINESPACING));
    const int alignButton = alignment == 1   ? IDC_PARA_ALIGNRIGHT
                            : alignment == 2 ? IDC_PARA_ALIGNCENTER
                            : alignment == 3 ? IDC_PARA_ALIGNJUSTIFY
                                             : IDC_PARA_ALIGNLEFT;
    CheckRadioButton(dialog, IDC_PARA_ALIGNLEFT, IDC_PARA_ALIGNJUSTIFY, alignButton);
    const int spacingButton = spacing == 1   ? IDC_PARA_SPACING15
                              : spacing == 2 ? IDC_PARA_SPACING2
                                             : IDC_PARA_SPACING1;
    CheckRadioButton(dialog, IDC_PARA_SPACING1, IDC_PARA_SPACING2, spacingButton);
    CheckKind(dialog, TAB_LEFT);
    SendDlgItemMessageA(dialog, IDC_PARA_TABS, CB_LIMITTEXT, PositionTextSize - 1, 0);

    LoadTabTable(dialog, engine, s, textWidth);
    DlgSetItemThousandths(dialog, IDC_PARA_DEFTAB, tabWidth);
    Enable(dialog, IDC_PARA_DELETEALL, !s.tabs.empty());
    Enable(dialog, IDC_PARA_DELETE, false);
    Enable(dialog, IDC_PARA_ADD, false);
    DlgCenter(GetWindow(dialog, GW_OWNER), dialog);
    s.filling = false;
    return true;
}

// The kind the tab type buttons choose.
uint8_t DlgParaGetTabKind(HWND dialog) {
    if (DlgChecked(dialog, IDC_PARA_TABCENTER)) return TAB_CENTER;
    if (DlgChecked(dialog, IDC_PARA_TABRIGHT)) return TAB_RIGHT;
    if (DlgChecked(dialog, IDC_PARA_TABDECIMAL)) return TAB_DECIMAL;
    return TAB_LEFT;
}

void AddTab(HWND dialog, ParagraphState& s) {
    const std::string typed = ItemString(dialog, IDC_PARA_TABS, TypedTextLimit);
    const int32_t position = DlgTextToThousandths(typed.c_str());
    const std::string normal = DlgThousandthsToText(position);
    if (!CanAdd(s, normal)) {
        MessageBeep(0);
        return;
    }
    TabListEntry entry{position, {}, DlgParaGetTabKind(dialog)};
    std::memcpy(entry.text, normal.c_str(), normal.size());
    // After the last stop that is not further right: equal positions keep their order.
    const auto place = std::upper_bound(s.tabs.begin(), s.tabs.end(), position,
                                        [](int32_t at, const TabListEntry& e) { return at < e.position; });
    const int index = static_cast<int>(place - s.tabs.begin());
    s.tabs.insert(place, entry);
    InsertItem(dialog, entry, index);
    SetTabText(dialog, s, normal);
    Enable(dialog, IDC_PARA_DELETEALL, true);
    SetFocus(GetDlgItem(dialog, IDC_PARA_TABS));
    EditChanged(dialog, s);
}

void DeleteTab(HWND dialog, ParagraphState& s) {
    int index = Selected(dialog);
    if (index < 0 || static_cast<size_t>(index) >= s.tabs.size())
        index = FindTab(s, DlgTextToThousandths(ItemString(dialog, IDC_PARA_TABS, TypedTextLimit).c_str()));
    if (index >= 0) {
        const std::string text = ItemString(dialog, IDC_PARA_TABS, TypedTextLimit);
        s.tabs.erase(s.tabs.begin() + index);
        SendDlgItemMessageA(dialog, IDC_PARA_TABS, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
        SetTabText(dialog, s, text);
    }
    Enable(dialog, IDC_PARA_DELETEALL, !s.tabs.empty());
    SetFocus(GetDlgItem(dialog, IDC_PARA_TABS));
    EditChanged(dialog, s);
}

void DeleteAll(HWND dialog, ParagraphState& s) {
    const std::string text = ItemString(dialog, IDC_PARA_TABS, TypedTextLimit);
    SendDlgItemMessageA(dialog, IDC_PARA_TABS, CB_RESETCONTENT, 0, 0);
    s.tabs.clear();
    SetTabText(dialog, s, text);
    Enable(dialog, IDC_PARA_DELETEALL, false);
    EditChanged(dialog, s);
}

void TabSelected(HWND dialog, ParagraphState& s) {
    const int index = Selected(dialog);
    const bool valid = index >= 0 && static_cast<size_t>(index) < s.tabs.size();
    if (valid) {
        SetTabText(dialog, s, s.tabs[static_cast<size_t>(index)].text);
        CheckKind(dialog, s.tabs[static_cast<size_t>(index)].kind);
    }
    Enable(dialog, IDC_PARA_DELETE, valid);
}

void KindChosen(HWND dialog, ParagraphState& s, uint8_t kind) {
    const int index = Selected(dialog);
    if (index < 0 || static_cast<size_t>(index) >= s.tabs.size()) return;
    s.tabs[static_cast<size_t>(index)].kind = kind;
    SendDlgItemMessageA(dialog, IDC_PARA_TABS, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    InvalidateRect(GetDlgItem(dialog, IDC_PARA_TABS), nullptr, FALSE);
    SetFocus(GetDlgItem(dialog, IDC_PARA_TABS));
}

void NormaliseField(HWND dialog, int id, bool positive) {
    int32_t value = DlgGetItemThousandths(dialog, id);
    if (positive && value < 0) value = value == INT32_MIN ? INT32_MAX : -value;
    DlgSetItemThousandths(dialog, id, value);
}

// The new table: the three indent markers when any indent is set, then the stops.
UniqueGlobal BuildTable(const ParagraphState& s, bool indents, int32_t left, int32_t first, int32_t right) {
    const size_t count = s.tabs.size() + (indents ? IndentMarkers : 0);
    UniqueGlobal block = UniqueGlobal::Allocate(sizeof(TabTableHeader) + count * sizeof(TabEntry));
    GlobalBlockLock lock{block.get()};
    if (!lock) return {};
    const TabTableHeader header{static_cast<uint8_t>(count), 0};
    std::byte* out = lock.Data();
    std::memcpy(out, &header, sizeof header);
    out += sizeof header;
    auto put = [&](int32_t position, uint8_t kind) {
        const TabEntry entry{0, position, kind, 0};
        std::memcpy(out, &entry, sizeof entry);
        out += sizeof entry;
    };
    if (indents) {
        put(left, TAB_INDENT_LEFT);
        put(left + first, TAB_INDENT_FIRST);
        put(right, TAB_INDENT_RIGHT);
    }
    for (const TabListEntry& tab : s.tabs) put(tab.position, tab.kind);
    return block;
}

// False, and nothing sent, when a field holds a value the engine cannot take.
bool Apply(HWND dialog, const ParagraphDialogParams& p, const ParagraphState& s) {
    const int64_t tabWidth = std::llabs(int64_t{DlgGetItemThousandths(dialog, IDC_PARA_DEFTAB)});
    if (tabWidth > MaxTabWidth) {
        MessageBeep(0);
        SetFocus(GetDlgItem(dialog, IDC_PARA_DEFTAB));
        return false;
    }
    const int32_t left = DlgGetItemThousandths(dialog, IDC_PARA_LEFT);
    const int32_t rightIndent = DlgGetItemThousandths(dialog, IDC_PARA_RIGHT);
    const int32_t first = DlgGetItemThousandths(dialog, IDC_PARA_FIRST);
    const bool indents = left != 0 || rightIndent != 0 || first != 0;
    // A paragraph that came with more stops than fit beside the markers takes no indents.
    if (s.tabsKnown && s.tabs.size() + (indents ? IndentMarkers : 0) > MaxTableEntries) {
        MessageBeep(0);
        SetFocus(GetDlgItem(dialog, IDC_PARA_LEFT));
        return false;
    }
    HWND engine = p.engine;
    const bool wrap = Ask(engine, VXM_GETWORDWRAP) != 0;

    Ask(engine, WM_SETREDRAW, FALSE);
    Ask(engine, VXM_SETWORDWRAP, 0);
    const bool relayout = wrap && static_cast<int64_t>(LOWORD(Ask(engine, VXM_GETDEFTABWIDTH))) != tabWidth;
    Ask(engine, VXM_SETDEFTABWIDTH, static_cast<WPARAM>(tabWidth & 0xFFFF));
    const int alignment = DlgChecked(dialog, IDC_PARA_ALIGNCENTER)    ? 2
                          : DlgChecked(dialog, IDC_PARA_ALIGNRIGHT)   ? 1
                          : DlgChecked(dialog, IDC_PARA_ALIGNJUSTIFY) ? 3
                                                                      : 0;
    Ask(engine, VXM_SETALIGNMENT, static_cast<WPARAM>(alignment));
    const int spacing = DlgChecked(dialog, IDC_PARA_SPACING15)  ? 1
                        : DlgChecked(dialog, IDC_PARA_SPACING2) ? 2
                                                                : 0;
    Ask(engine, VXM_SETLINESPACING, static_cast<WPARAM>(spacing));
    Ask(engine, VXM_SETWORDWRAP, wrap ? 1 : 0);

    // Without the paragraph's table the dialog knows no stops: leave the engine's alone.
    if (s.tabsKnown) {
        const int32_t right = TextWidth(engine) - rightIndent;
        UniqueGlobal table = BuildTable(s, indents, left, first, right);
        GlobalBlockLock lock{table.get()};
        if (lock) Ask(engine, VXM_SETTABLIST, 0, reinterpret_cast<LPARAM>(lock.Data()));
    }
    if (relayout) Ask(engine, VXM_REFORMATALL);
    Ask(engine, WM_SETREDRAW, TRUE);
    return true;
}

void Destroy(HWND dialog, ParagraphDialogParams* p) {
    if (p) {
        if (p->controlFont) DeleteObject(p->controlFont);
        p->controlFont = nullptr;
        for (HBITMAP& icon : p->tabIcons) {
            if (icon) DeleteObject(icon);
            icon = nullptr;
        }
        p->tabList = nullptr;
    }
    delete StateOf(dialog);
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    DropDialogRecord(dialog);
}

void DrawTabItem(const DRAWITEMSTRUCT& item, const ParagraphDialogParams& p, const ParagraphState& s) {
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= s.tabs.size()) return;
    const TabListEntry& tab = s.tabs[item.itemID];
    HDC dc = item.hDC;
    const SavedDC saved(dc);
    DlgFillItemBackground(item);
    if (tab.kind < 4 && p.tabIcons[tab.kind]) {
        const int top = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - IconSize) / 2;
        DlgBlitBitmap(dc, item.rcItem.left + IconLeft, top, IconSize, IconSize, p.tabIcons[tab.kind],
                      SRCCOPY);
    }
    ExtTextOutA(dc, item.rcItem.left + TextLeft, item.rcItem.top, ETO_CLIPPED, &item.rcItem, tab.text,
                static_cast<UINT>(strnlen(tab.text, sizeof tab.text)), nullptr);
}

void Command(HWND dialog, ParagraphDialogParams& p, ParagraphState& s, int id, int code) {
    switch (id) {
        case IDOK:
            if (Apply(dialog, p, s)) EndDialog(dialog, 1);
            return;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return;
        case IDC_PARA_TABS:
            if (code == CBN_SELCHANGE) {
                TabSelected(dialog, s);
            } else if (code == CBN_EDITCHANGE) {
                EditChanged(dialog, s);
            } else if (code == CBN_KILLFOCUS) {
                const std::string text = ItemString(dialog, IDC_PARA_TABS, TypedTextLimit);
                if (!text.empty())
                    SetTabText(dialog, s, DlgThousandthsToText(DlgTextToThousandths(text.c_str())));
            }
            return;
        case IDC_PARA_ADD:
            AddTab(dialog, s);
            return;
        case IDC_PARA_DELETE:
            DeleteTab(dialog, s);
            return;
        case IDC_PARA_DELETEALL:
            DeleteAll(dialog, s);
            return;
        case IDC_PARA_LEFT:
        case IDC_PARA_RIGHT:
        case IDC_PARA_FIRST:
        case IDC_PARA_DEFTAB:
            if (code == EN_KILLFOCUS) {
                s.filling = true;
                NormaliseField(dialog, id, id == IDC_PARA_DEFTAB);
                s.filling = false;
            }
            return;
        default:
            for (const KindButton& button : KindButtons)
                if (button.id == id && code == BN_CLICKED) KindChosen(dialog, s, button.kind);
            return;
    }
}

}  // namespace

extern "C" int WINAPI ParagraphDialogBox(HWND owner, ParagraphDialogParams* params) {
    if (!params) return -1;
    return static_cast<int>(DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_PARAGRAPH), owner,
                                            ParagraphDlgProc, reinterpret_cast<LPARAM>(params)));
}

extern "C" INT_PTR CALLBACK ParagraphDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* params = reinterpret_cast<ParagraphDialogParams*>(lParam);
        if (!params || !Initialise(dialog, *params)) EndDialog(dialog, -1);
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {  // the first ones come before WM_INITDIALOG
        auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        item.itemHeight = static_cast<UINT>(HIWORD(GetDialogBaseUnits()) - (item.itemID == UINT(-1) ? 2 : 3));
        RECT box{0, 0, 69, 62};
        MapDialogRect(dialog, &box);
        item.itemWidth = static_cast<UINT>(box.right);
        return TRUE;
    }
    auto* p = DialogRecord<ParagraphDialogParams>(dialog);
    ParagraphState* s = StateOf(dialog);
    if (!p || !s) return FALSE;
    switch (message) {
        case WM_DRAWITEM:
            if (wParam == IDC_PARA_TABS)
                DrawTabItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), *p, *s);
            return TRUE;
        case WM_COMMAND:
            if (!s->filling) Command(dialog, *p, *s, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_ERASEBKGND:
            return DlgEraseGrey(dialog, reinterpret_cast<HDC>(wParam));
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            return DlgGreyControl(reinterpret_cast<HDC>(wParam));
        case WM_DESTROY:
            Destroy(dialog, p);
            return FALSE;
        default:
            return FALSE;
    }
}
