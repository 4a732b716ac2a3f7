#include "control/find_dialogs.h"

#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>

#include <cstring>

#include "base/global_block.h"
#include "binding_ids.h"
#include "control/command_helpers.h"
#include "control_ids.h"
#include "kvvm70/kvvm70.h"

namespace kvrtc::control {

namespace {

constexpr char DialogProp[] = "KFINDDLG";
constexpr size_t DialogPropSize = 24;
constexpr int SearchTextSize = 255;
constexpr int DirectionTextSize = 32;

bool Before(const CaretPos& a, const CaretPos& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// The dialog's property block: the control's state, and its window, through which the
// state is found again.
struct DialogLink {
    ControlState* state;
    HWND control;
};
static_assert(sizeof(DialogLink) <= DialogPropSize);

// The selection from its first to its last character, whichever end holds the caret.
SearchSpan Selection(const ControlState& s) {
    CaretPos caret = EngineCaretPos(s);
    CaretPos anchor = EngineSelAnchor(s);
    if (!anchor.known) anchor = caret;
    return Before(anchor, caret) ? SearchSpan{anchor, caret} : SearchSpan{caret, anchor};
}

// Keeps what a search selected; a search that finds nothing forgets the last hit.
int Remember(const ControlState& s, ControlSearchRecord& r, int found) {
    r.hitKnown = found > 0;
    if (r.hitKnown) r.hit = Selection(s);
    return found;
}

int Search(const ControlState& s, ControlSearchRecord& r, bool forward, bool fromCaret) {
    return Remember(s, r,
                    RTC_Find(s.self, r.searchText, forward ? 1 : 0, r.matchCase ? 0 : 1, r.wholeWords ? 1 : 0,
                             fromCaret ? 1 : 0));
}

// Forward from the caret. A new search from the caret finds the match already selected
// again; only then does it go on to the next one.
int SearchDown(const ControlState& s, ControlSearchRecord& r) {
    const SearchSpan before = Selection(s);
    const int found = Search(s, r, true, true);
    if (found > 0 && Selection(s) == before) return Remember(s, r, RTC_FindNext(s.self));
    return found;
}

// The last hit while it is still selected, or a selection that is the search text.
bool SelectionIsMatch(const ControlState& s, const ControlSearchRecord& r) {
    if (!r.searchText || !*r.searchText) return false;
    const SearchSpan now = Selection(s);
    if (r.hitKnown && now == r.hit && Before(now.start, now.end)) return true;
    char selected[SearchTextSize + 1] = {};
    if (RTC_SelectedLength(s.self) != lstrlenA(r.searchText)) return false;
    RTC_SelectedText(s.self, selected, sizeof selected);
    return (r.matchCase ? lstrcmpA(selected, r.searchText) : lstrcmpiA(selected, r.searchText)) == 0;
}

// The control may have gone while the dialog was open, and its state with it: the state
// is looked up through the control's window, never read through the pointer kept.
ControlState* DialogState(HWND dialog) {
    DialogLink link{};
    if (const GlobalBlockLock slot(static_cast<HGLOBAL>(GetPropA(dialog, DialogProp))); slot)
        std::memcpy(&link, slot.Data(), sizeof link);
    ControlState* alive = RTC_GetState(link.control);
    return alive && alive == link.state ? alive : nullptr;
}

bool AttachState(HWND dialog, ControlState* s) {
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DialogPropSize));
    if (!block) return false;
    const DialogLink link{s, s->self};
    if (const GlobalBlockLock slot(block.get()); slot) std::memcpy(slot.Data(), &link, sizeof link);
    if (!SetPropA(dialog, DialogProp, block.get())) return false;
    block.release();
    return true;
}

void InitControls(HWND dialog, ControlState& s) {
    const ControlSearchRecord* r = SearchRecordOf(s);
    if (!r) return;
    CheckDlgButton(dialog, IDC_RTC_MATCHCASE, r->matchCase ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_RTC_WHOLEWORDS, r->wholeWords ? BST_CHECKED : BST_UNCHECKED);
    char text[DirectionTextSize];
    LRESULT added = CB_ERR;
    for (UINT id : {IDS_RTC_DOWN, IDS_RTC_UP, IDS_RTC_ALL}) {
        LoadModuleString(s, id, text, sizeof text);
        added =
            SendDlgItemMessageA(dialog, IDC_RTC_DIRECTION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // The dialog opens on All, whatever the last search went by.
    SendDlgItemMessageA(dialog, IDC_RTC_DIRECTION, CB_SETCURSEL, static_cast<WPARAM>(added), 0);
    SendDlgItemMessageA(dialog, IDC_RTC_FINDWHAT, EM_LIMITTEXT, SearchTextSize - 1, 0);
    SendDlgItemMessageA(dialog, IDC_RTC_REPLACEWITH, EM_LIMITTEXT, SearchTextSize - 1, 0);
    if (r->searchText) SetDlgItemTextA(dialog, IDC_RTC_FINDWHAT, r->searchText);
}

void ReadControls(HWND dialog, ControlState& s, bool replacement) {
    ControlSearchRecord* r = SearchRecordOf(s);
    if (!r) return;
    const uint32_t matchCase = IsDlgButtonChecked(dialog, IDC_RTC_MATCHCASE) == BST_CHECKED;
    const uint32_t wholeWords = IsDlgButtonChecked(dialog, IDC_RTC_WHOLEWORDS) == BST_CHECKED;
    char text[SearchTextSize];
    GetDlgItemTextA(dialog, IDC_RTC_FINDWHAT, text, sizeof text);
    // A hit of another search is no match of this one.
    if (!r->searchText || lstrcmpA(r->searchText, text) != 0 || matchCase != r->matchCase ||
        wholeWords != r->wholeWords)
        r->hitKnown = false;
    r->matchCase = matchCase;
    r->wholeWords = wholeWords;
    StateReplaceString(s, r->searchText, text);
    if (replacement) {
        GetDlgItemTextA(dialog, IDC_RTC_REPLACEWITH, text, sizeof text);
        StateReplaceString(s, r->replaceText, text);
    }
    char direction[DirectionTextSize] = {};
    char up[DirectionTextSize];
    char down[DirectionTextSize];
    GetDlgItemTextA(dialog, IDC_RTC_DIRECTION, direction, sizeof direction);
    LoadModuleString(s, IDS_RTC_UP, up, sizeof up);
    LoadModuleString(s, IDS_RTC_DOWN, down, sizeof down);
    r->direction = lstrcmpiA(direction, up) == 0     ? SearchDirection::Up
                   : lstrcmpiA(direction, down) == 0 ? SearchDirection::Down
                                                     : SearchDirection::All;
}

void CloseDialog(HWND dialog, ControlState* s, bool cancelled) {
    if (s && cancelled) {
        if (ControlSearchRecord* r = SearchRecordOf(*s)) r->direction = SearchDirection::None;
    }
    RemoveStatePropBlock(dialog, DialogProp);
    EndDialog(dialog, 0);
}

INT_PTR RunDialog(ControlState& s, int templateId, DLGPROC procedure) {
    return HostDialogBox(s.moduleInstance, MAKEINTRESOURCEA(templateId), s.self, procedure,
                         reinterpret_cast<LPARAM>(&s));
}

}  // namespace

ControlSearchRecord* SearchRecordOf(const ControlState& s) {
    return static_cast<ControlSearchRecord*>(s.searchRecord);
}

int RTC_FindRun(ControlState& s) {
    ControlSearchRecord* r = SearchRecordOf(s);
    if (!r) return -1;
    switch (r->direction) {
        case SearchDirection::All:
            return Search(s, *r, true, false);
        case SearchDirection::Down:
            return SearchDown(s, *r);
        case SearchDirection::Up:
            return Search(s, *r, false, true);
        default:
            return 0;
    }
}

int RTC_ReplaceOnce(ControlState& s) {
    ControlSearchRecord* r = SearchRecordOf(s);
    if (!r || !r->replaceText) return 0;
    // The match the user sees highlighted is the one replaced.
    if (!SelectionIsMatch(s, *r) && RTC_FindRun(s) < 1) return 0;
    r->hitKnown = false;
    return RTC_ReplaceSelection(s.self, r->replaceText) >= 0 ? 1 : 0;
}

int RTC_ReplaceAll(ControlState& s) {
    ControlSearchRecord* r = SearchRecordOf(s);
    if (!r || !r->replaceText || r->direction == SearchDirection::None) return 0;
    const bool forward = r->direction != SearchDirection::Up;
    // Down and Up start at the highlighted match; All goes over the whole document anyway.
    int found = SelectionIsMatch(s, *r) && r->direction != SearchDirection::All ? 1 : RTC_FindRun(s);
    int replaced = 0;
    bool first = true;
    CaretPos limit;  // forward: the end of the last text put in; backward: its start
    while (found > 0) {
        const SearchSpan match = Selection(s);
        // A search that wraps round comes back to text already done: the pass is over.
        if (!first && (forward ? Before(match.start, limit) : Before(limit, match.end))) break;
        r->hitKnown = false;
        if (RTC_ReplaceSelection(s.self, r->replaceText) < 0) break;
        ++replaced;
        first = false;
        if (forward) {
            limit = EngineCaretPos(s);
        } else {
            limit = match.start;
            ToEngine(s, VXM_SETCARETPOS, static_cast<WPARAM>(match.start.column), match.start.line);
        }
        found = Search(s, *r, forward, true);
    }
    return replaced;
}

int RTC_FindCommand(ControlState& s, UINT command) {
    ControlSearchRecord* r = SearchRecordOf(s);
    if (!r) return -1;
    switch (command) {
        case IDM_RTC_FIND:
        case RTCM_FIND: {
            // The control may go while its dialog is open, and s with it.
            const HWND control = s.self;
            RunDialog(s, IDD_RTC_FIND, RTC_Find_Proc);
            if (ControlState* alive = RTC_GetState(control)) RTC_FindRun(*alive);
            return 0;
        }
        case IDM_RTC_FINDNEXT:
        case RTCM_FINDNEXT:
            SearchDown(s, *r);
            return 0;
        case IDM_RTC_FINDPREVIOUS:
        case RTCM_FINDPREVIOUS:
            Search(s, *r, false, true);
            return 0;
        case IDM_RTC_REPLACE:
        case RTCM_REPLACE:
            RunDialog(s, IDD_RTC_REPLACE, RTC_Replace_Proc);
            return 0;
        default:
            return -1;
    }
}

}  // namespace kvrtc::control

using namespace kvrtc::control;

extern "C" INT_PTR CALLBACK RTC_Find_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* s = reinterpret_cast<ControlState*>(lParam);
        if (!s || !AttachState(dialog, s)) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        InitControls(dialog, *s);
        HostDialogInit(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    ControlState* s = DialogState(dialog);
    switch (LOWORD(wParam)) {
        case IDOK:
            if (s) ReadControls(dialog, *s, false);
            CloseDialog(dialog, s, false);
            return TRUE;
        case IDCANCEL:
            CloseDialog(dialog, s, true);
            return TRUE;
        default:
            return FALSE;
    }
}

extern "C" INT_PTR CALLBACK RTC_Replace_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return RTC_Find_Proc(dialog, message, wParam, lParam);
    if (message != WM_COMMAND) return FALSE;
    ControlState* s = DialogState(dialog);
    switch (LOWORD(wParam)) {
        case IDC_RTC_FINDNEXT:
            if (s) {
                ReadControls(dialog, *s, false);
                RTC_FindRun(*s);
            }
            return TRUE;
        case IDC_RTC_REPLACE:
            if (s) {
                ReadControls(dialog, *s, true);
                RTC_ReplaceOnce(*s);
            }
            return TRUE;
        case IDC_RTC_REPLACEALL:
            if (s) {
                ReadControls(dialog, *s, true);
                RTC_ReplaceAll(*s);
            }
            return TRUE;
        case IDCANCEL:
            CloseDialog(dialog, s, true);
            return TRUE;
        default:
            return FALSE;
    }
}
