// The stand-in's own property pages: Font (template 165) and Pointer (template 166).
// Each reads its data block when it opens and, on an apply of a changed page, writes
// the choice back into the block and calls the block's update callback.
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "kvvm70/kvvm70.h"
#include "kvvm70/page_ids.h"

namespace {

// Passing the function's own address makes the lookup find the module this code is linked into, be
// it an EXE or a DLL. UNCHANGED_REFCOUNT means that no FreeLibrary is owed. If the lookup fails,
// the result is null.
HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

// A dialog procedure's return value only tells whether it handled the message. The answer to a
// notification travels in DWLP_MSGRESULT, which counts when the procedure returns TRUE.
void SetMessageResult(HWND page, LONG_PTR result) { SetWindowLongPtrA(page, DWLP_MSGRESULT, result); }

// ---- Font page -----------------------------------------------------------------

constexpr int StandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The page knows two weights. Anything above 400 opens as bold, so a weight of 600 shows a checked
// box and is written back as 700 on apply.
constexpr LONG BoldWeight = 700;
constexpr LONG NormalWeight = 400;
// Seven characters and the terminator, both for filling the size box and for reading it back.
constexpr int SizeTextSize = 8;

// Returning 1 keeps the enumeration going, also for a face that was skipped; 0 would end it early.
int CALLBACK AddFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM combo) {
    // Vertical faces and faces already listed are left out.
    if (font->lfFaceName[0] == '@') return 1;
    const auto box = reinterpret_cast<HWND>(combo);
    if (SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(font->lfFaceName)) == CB_ERR)
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
    return 1;
}

// DEFAULT_CHARSET with an empty face name enumerates the faces of all character sets. One face can
// therefore arrive several times, which is why AddFace looks for it in the list first.
void FillFaces(HWND page, const char* current) {
    HWND box = GetDlgItem(page, IDC_HOST_FACE);
    HDC screen = GetDC(nullptr);
    LOGFONTA all{};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(screen, &all, AddFace, reinterpret_cast<LPARAM>(box), 0);
    ReleaseDC(nullptr, screen);
    LRESULT index =
        SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(current));
    // A face that is not installed is still added, so that opening and applying the page does not
    // replace it. If index is still CB_ERR (-1), CB_SETCURSEL clears the selection.
    if (index == CB_ERR && current[0])
        index = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(current));
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void FillSizes(HWND page, LONG points) {
    HWND box = GetDlgItem(page, IDC_HOST_SIZE);
    char text[SizeTextSize];
    for (int size : StandardSizes) {
        std::snprintf(text, sizeof text, "%d", size);
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // The current size goes into the edit field as text, so a size outside the list, such as 13,
    // is shown too.
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(points));
    SetWindowTextA(box, text);
}

// Ties a check box to the LOGFONTA byte it edits. InitFontPage and ReadFontPage loop over the same
// table, so a new style needs just one new row.
struct StyleBox {
    int id;
    BYTE LOGFONTA::*flag;
};
constexpr StyleBox StyleBoxes[] = {
    {IDC_HOST_ITALIC, &LOGFONTA::lfItalic},
    {IDC_HOST_UNDERLINE, &LOGFONTA::lfUnderline},
    {IDC_HOST_STRIKEOUT, &LOGFONTA::lfStrikeOut},
};

// Without a font record the page stays unfilled, colours included; ReadFontPage has the matching
// test and then leaves the block as it was.
void InitFontPage(HWND page, const FontPageData& data) {
    if (!data.font) return;
    const LOGFONTA& font = *data.font;
    char face[LF_FACESIZE] = {};
    lstrcpynA(face, font.lfFaceName, LF_FACESIZE);
    FillFaces(page, face);
    // The box shows the magnitude: a height of -12 and one of 12 both appear as 12.
    FillSizes(page, font.lfHeight < 0 ? -font.lfHeight : font.lfHeight);
    CheckDlgButton(page, IDC_HOST_BOLD, font.lfWeight > NormalWeight ? BST_CHECKED : BST_UNCHECKED);
    for (const StyleBox& box : StyleBoxes)
        CheckDlgButton(page, box.id, font.*box.flag ? BST_CHECKED : BST_UNCHECKED);
    HostColorComboInit(nullptr, GetDlgItem(page, IDC_HOST_TEXTCOLOR), data.text, 0);
    HostColorComboInit(nullptr, GetDlgItem(page, IDC_HOST_BACKCOLOR), data.background, 0);
}

// With no entry selected, the caller's present colour comes back, so an untouched or empty combo
// changes nothing.
COLORREF SelectedColor(HWND page, int id, COLORREF fallback) {
    const LRESULT index = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return fallback;
    return static_cast<COLORREF>(
        SendDlgItemMessageA(page, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// Writes straight into the LOGFONTA that the block points to. Fields without a control here, such
// as the character set, keep their values.
void ReadFontPage(HWND page, FontPageData& data) {
    if (!data.font) return;
    LOGFONTA& font = *data.font;
    HWND faces = GetDlgItem(page, IDC_HOST_FACE);
    const LRESULT face = SendMessageA(faces, CB_GETCURSEL, 0, 0);
    // CB_GETLBTEXTLEN does not count the terminator, so at most 31 characters pass and fit the 32
    // bytes of lfFaceName. With no selection the old face stays.
    if (face != CB_ERR && SendMessageA(faces, CB_GETLBTEXTLEN, static_cast<WPARAM>(face), 0) < LF_FACESIZE)
        SendMessageA(faces, CB_GETLBTEXT, static_cast<WPARAM>(face),
                     reinterpret_cast<LPARAM>(font.lfFaceName));
    char size[SizeTextSize] = {};
    GetDlgItemTextA(page, IDC_HOST_SIZE, size, sizeof size);
    // A size that is no number keeps the old one.
    const long points = std::strtol(size, nullptr, 10);
    // strtol stops at the first character that is no digit: "12pt" gives 12, while "abc", "0" and
    // "-5" leave the height alone.
    if (points > 0) font.lfHeight = points;
    font.lfWeight = IsDlgButtonChecked(page, IDC_HOST_BOLD) == BST_CHECKED ? BoldWeight : NormalWeight;
    for (const StyleBox& box : StyleBoxes)
        font.*box.flag = IsDlgButtonChecked(page, box.id) == BST_CHECKED ? 1 : 0;
    data.text = SelectedColor(page, IDC_HOST_TEXTCOLOR, data.text);
    data.background = SelectedColor(page, IDC_HOST_BACKCOLOR, data.background);
}

bool IsColorCombo(UINT id) { return id == IDC_HOST_TEXTCOLOR || id == IDC_HOST_BACKCOLOR; }

// ---- Pointer page --------------------------------------------------------------

struct PointerChoice {
    const char* name;
    WORD cursor;  // IDC_* number
};
// The list box index is used directly as an index into this table. The list must therefore keep
// the order of insertion; a sorted list box would pair names with the wrong cursors.
constexpr PointerChoice Pointers[] = {
    {"ARROW!", 32512},   {"IBEAM!", 32513},     {"HOURGLASS!", 32514}, {"CROSS!", 32515},
    {"UPARROW!", 32516}, {"SIZENWSE!", 32642},  {"SIZENESW!", 32643},  {"SIZEWE!", 32644},
    {"SIZENS!", 32645},  {"SIZE!", 32646},      {"NO!", 32648},        {"APPSTARTING!", 32650},
    {"HELP!", 32651},    {"HYPERLINK!", 32649},
};

void ShowPointer(HWND page) {
    const LRESULT index = SendDlgItemMessageA(page, IDC_HOST_POINTERS, LB_GETCURSEL, 0, 0);
    // LB_ERR is -1, so this also covers a list without a selection.
    if (index < 0 || index >= static_cast<LRESULT>(std::size(Pointers))) return;
    // A null instance asks for a system cursor. Those are shared, so there is nothing to destroy
    // when the preview changes.
    HCURSOR cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(Pointers[index].cursor));
    SendDlgItemMessageA(page, IDC_HOST_POINTERICON, STM_SETICON, reinterpret_cast<WPARAM>(cursor), 0);
}

void InitPointerPage(HWND page, const PointerPageData& data) {
    HWND list = GetDlgItem(page, IDC_HOST_POINTERS);
    // A name that matches no row leaves the first one selected. The comparison ignores case.
    LRESULT selected = 0;
    for (const PointerChoice& choice : Pointers) {
        const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.name));
        if (lstrcmpiA(choice.name, data.name) == 0) selected = index;
    }
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    // Windows sends no LBN_SELCHANGE for a selection made with LB_SETCURSEL, so the first preview
    // has to be drawn here.
    ShowPointer(page);
}

void ReadPointerPage(HWND page, PointerPageData& data) {
    const LRESULT index = SendDlgItemMessageA(page, IDC_HOST_POINTERS, LB_GETCURSEL, 0, 0);
    if (index < 0 || index >= static_cast<LRESULT>(std::size(Pointers))) return;
    lstrcpynA(data.name, Pointers[index].name, HostPointerNameSize);
}

// What both pages share: the data block, change tracking and the apply.
template <class Data>
INT_PTR PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam, void (*init)(HWND, const Data&),
                 void (*read)(HWND, Data&), void (*changed)(HWND, WPARAM)) {
    // Fetched anew for each message, as nothing is kept between calls. The result may be null,
    // hence the tests before use.
    auto* data = static_cast<Data*>(HostPageGetData(page));
    INT_PTR result = FALSE;
    switch (message) {
        case WM_INITDIALOG:
            data = static_cast<Data*>(HostPageInit(page, lParam));
            if (data) init(page, *data);
            // Has to follow init: a change flagged while the controls were being filled would
            // otherwise count as an edit, and an apply would run the update callback for nothing.
            SendMessageA(GetParent(page), PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
            result = TRUE;
            break;
        case WM_COMMAND:
            HostPageCommand(page, message, wParam, lParam);
            if (changed) changed(page, wParam);
            break;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code != PSN_APPLY || !data) break;
            // PSN_APPLY also reaches pages the user left alone. They report success without
            // touching the block or calling update.
            if (HostPageIsDirty(page)) {
                read(page, *data);
                // The block is read back first, so the callback sees the new values. Clearing the
                // dirty state afterwards keeps Apply followed by OK from updating twice.
                if (data->update) data->update(data);
                SendMessageA(GetParent(page), PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
            }
            SetMessageResult(page, PSNRET_NOERROR);
            result = TRUE;
            break;
        }
        default:
            break;
    }
    // Every path through the switch ends here, after the page's own work. A new case should break,
    // not return, or HostPageDefault would miss its message.
    HostPageDefault(page, message);
    return result;
}

// Only the preview follows the selection; the name in the block changes on apply.
void PointerChanged(HWND page, WPARAM wParam) {
    if (LOWORD(wParam) == IDC_HOST_POINTERS && HIWORD(wParam) == LBN_SELCHANGE) ShowPointer(page);
}

}  // namespace

extern "C" HINSTANCE WINAPI HostGetResourceInstance() { return ThisModule(); }

// Owner-draw messages are answered before PageProc and do not reach HostPageDefault. For
// fixed-height combos WM_MEASUREITEM arrives before WM_INITDIALOG, so this branch must not depend
// on the page's data block.
extern "C" INT_PTR CALLBACK HostFontPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MEASUREITEM:
            if (!IsColorCombo(static_cast<UINT>(wParam))) return FALSE;
            HostColorComboMeasure(page, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_DRAWITEM:
            if (!IsColorCombo(static_cast<UINT>(wParam))) return FALSE;
            HostColorComboDraw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        default:
            return PageProc<FontPageData>(page, message, wParam, lParam, InitFontPage, ReadFontPage, nullptr);
    }
}

extern "C" INT_PTR CALLBACK HostPointerPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProc<PointerPageData>(page, message, wParam, lParam, InitPointerPage, ReadPointerPage,
                                     PointerChanged);
}

extern "C" void WINAPI HostPointerNameInit(char* name) {
    if (!name) return;
    // Terminating first bounds the walk of CharUpperA. The buffer must have all 40 bytes writable,
    // even for a short name, because byte 39 is written regardless.
    name[HostPointerNameInitSize - 1] = '\0';
    CharUpperA(name);
}
