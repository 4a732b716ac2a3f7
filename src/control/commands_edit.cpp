// Command helpers for editing, the clipboard, undo, finding and the selection.
#include <kvrtc/engine_messages.h>

#include <cstring>

#include "base/global_block.h"
#include "control/command_helpers.h"
#include "control/field_binding.h"
#include "kvvm70/kvvm70.h"

namespace kvrtc::control {

namespace {

constexpr int NoControl = -1;

// VXM_FINDTEXT options.
constexpr uint32_t FindIgnoreCase = 0x02;
constexpr uint32_t FindWholeWord = 0x04;
constexpr uint32_t FindFromCaret = 0x08;
constexpr uint32_t FindBackward = 0x10;
constexpr uint32_t FindNewSearch = 0x20;
constexpr LRESULT FindFound = 1;

constexpr UINT StringAllSelected = 535;
constexpr UINT StringNothingSelected = 536;
constexpr UINT StringTextSelected = 537;

// The text of a block the engine made: never read past its end.
size_t BlockTextLength(const GlobalBlockLock& lock) {
    const auto* text = reinterpret_cast<const char*>(lock.Data());
    return text ? strnlen(text, lock.Size()) : 0;
}

// The selected text as a new global block, or none.
UniqueGlobal SelectedTextBlock(const ControlState& s) {
    HGLOBAL block = nullptr;
    ToEngine(s, VXM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(&block));
    return UniqueGlobal(block);
}

int LengthThen(HWND window, UINT message) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    const int length = RTC_SelectedLength(window);
    if (length > 0) ToEngine(*s, message);
    return length;
}

void SendPainterStatus(HWND window, const ControlState& s, UINT id) {
    char text[256];
    LoadModuleString(s, id, text, sizeof text);
    HWND owner = reinterpret_cast<HWND>(GetWindowLongPtrA(window, GWLP_HWNDPARENT));
    HWND status = owner ? reinterpret_cast<HWND>(GetWindowLongPtrA(owner, GWLP_HWNDPARENT)) : nullptr;
    if (status) SendMessageA(status, RTCN_PAINTER_STATUSTEXT, 0, reinterpret_cast<LPARAM>(text));
}

}  // namespace

int RTC_Cut(HWND window) { return LengthThen(window, WM_CUT); }
int RTC_Copy(HWND window) { return LengthThen(window, WM_COPY); }
int RTC_Clear(HWND window) { return LengthThen(window, WM_CLEAR); }

int RTC_Paste(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    ToEngine(*s, WM_PASTE);
    if (!OpenClipboard(window)) return -1;
    int length = -1;
    if (HGLOBAL data = GetClipboardData(CF_TEXT)) {
        GlobalBlockLock lock(data);
        if (lock) length = static_cast<int>(BlockTextLength(lock));
    }
    CloseClipboard();
    return length;
}

int RTC_GetSelectedRTFSize(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return 0;
    UniqueGlobal block(reinterpret_cast<HGLOBAL>(ToEngine(*s, VXM_COPYRTF)));
    return block ? static_cast<int>(GlobalSize(block.get())) : 0;
}

int RTC_GetSelectedRTF(HWND window, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    ControlState* s = RTC_GetState(window);
    if (!s || !buffer || size <= 0) return 0;
    UniqueGlobal block(reinterpret_cast<HGLOBAL>(ToEngine(*s, VXM_COPYRTF)));
    GlobalBlockLock lock(block.get());
    if (!lock) return 0;
    const size_t length = BlockTextLength(lock);
    const size_t copied = length < static_cast<size_t>(size) ? length : static_cast<size_t>(size - 1);
    std::memcpy(buffer, lock.Data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

int RTC_ReplaceSelection(HWND window, const char* text) {
    ControlState* s = RTC_GetState(window);
    if (!s || !text) return -1;
    return ToEngine(*s, VXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text)) ? lstrlenA(text) : -1;
}

int RTC_Undo(HWND window, int count) {
    ControlState* s = RTC_GetState(window);
    return s ? static_cast<int>(ToEngine(*s, VXM_UNDO, static_cast<WPARAM>(count))) : NoControl;
}

int RTC_CanUndo(HWND window) {
    ControlState* s = RTC_GetState(window);
    return s ? static_cast<int>(ToEngine(*s, VXM_CANUNDO)) : NoControl;
}

namespace {

int RunFind(HWND window, ControlState& s, uint32_t flags) {
    const LRESULT found = ToEngine(s, VXM_FINDTEXT, flags, reinterpret_cast<LPARAM>(s.lastSearch));
    if (found == FindFound) return RTC_SelectedLength(window);
    return found == 0 ? 0 : -1;
}

}  // namespace

int RTC_Find(HWND window, const char* text, int forward, int ignoreCase, int wholeWord, int fromCaret) {
    ControlState* s = RTC_GetState(window);
    if (!s || !text) return NoControl;
    StateReplaceString(*s, s->lastSearch, text);
    uint32_t flags = forward ? 0 : FindBackward;
    if (ignoreCase) flags |= FindIgnoreCase;
    if (wholeWord) flags |= FindWholeWord;
    if (fromCaret) flags |= FindFromCaret;
    s->searchFlags = flags;
    return RunFind(window, *s, flags | FindNewSearch);
}

int RTC_FindNext(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s || !s->lastSearch || !*s->lastSearch) return NoControl;
    return RunFind(window, *s, s->searchFlags & ~FindNewSearch);
}

void RTC_SelectionCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam, ControlState& s) {
    switch (message) {
        case RTCM_SELECTALL:
            ToEngine(s, VXM_SELECTALL);
            if (InPainterMode(s)) SendPainterStatus(window, s, StringAllSelected);
            return;
        case RTCM_SELECTLINE:
            RTC_SelectLine(window);
            break;
        case RTCM_SELECTWORD:
            ToEngine(s, VXM_SELECTWORD);
            break;
        case RTCM_SELECTFROMSTART:
            ToEngine(s, VXM_SETCARETPOS, 0, 0);
            ToEngine(s, VXM_EXTENDSEL, wParam, lParam);
            break;
        case RTCM_SELECTTOEND: {
            ToEngine(s, VXM_CARETTODOCEND);
            const CaretPos end = EngineCaretPos(s);
            ToEngine(s, VXM_SETCARETPOS, wParam, lParam);
            ToEngine(s, VXM_EXTENDSEL, static_cast<WPARAM>(end.column), end.line - lParam);
            break;
        }
        case RTCM_SELECTLINEEND:
            ToEngine(s, VXM_EXTENDSEL, static_cast<WPARAM>(RTC_LineLength(window) - static_cast<int>(wParam)),
                     0);
            break;
        case RTCM_SELECTLINEPART:
            ToEngine(s, VXM_SETCARETPOS, 0, lParam);
            ToEngine(s, VXM_EXTENDSEL, wParam, 0);
            break;
        default:
            return;
    }
    if (InPainterMode(s))
        SendPainterStatus(window, s, ToEngine(s, VXM_CANCOPY) ? StringTextSelected : StringNothingSelected);
}

bool RTC_BandAvailable(HWND window, int band) {
    ControlState* s = RTC_GetState(window);
    if (!s) return false;
    if (band == 0) return true;
    const Panes panes = EnginePanes(*s);
    return band == 1 ? panes.header != nullptr : band == 2 ? panes.footer != nullptr : false;
}

void RTC_SelectBand(HWND window, int band) {
    // Header and footer exist only while the engine shows its panes; without them the
    // band stays as it is, or every later edit would go to a missing window.
    if (band < 0 || band > 2 || !RTC_BandAvailable(window, band)) return;
    static constexpr UINT Messages[] = {RTCM_SELECTBODY, RTCM_SELECTHEADER, RTCM_SELECTFOOTER};
    SendMessageA(window, Messages[band], 0, 0);
}

int RTC_SelectAll(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    SetFocus(s->engine);
    if (!ToEngine(*s, VXM_SELECTALL)) return -1;
    return static_cast<int>(ToEngine(*s, WM_GETTEXTLENGTH));
}

int RTC_SelectLine(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    SetFocus(s->engine);
    const CaretPos caret = EngineCaretPos(*s);
    ToEngine(*s, VXM_SETCARETPOS, 0, caret.line);
    const LRESULT length = ToEngine(*s, VXM_GETLINELENGTH, 0, caret.line);
    ToEngine(*s, VXM_EXTENDSEL, static_cast<WPARAM>(length), 0);
    return static_cast<int>(length);
}

int RTC_SelectWord(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    SetFocus(s->engine);
    if (!ToEngine(*s, VXM_SELECTWORD)) return -1;
    return RTC_SelectedLength(window);
}

int RTC_ExtendSelection(HWND window, int columns, int lines) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    SetFocus(s->engine);
    ToEngine(*s, VXM_EXTENDSEL, static_cast<WPARAM>(columns), lines);
    return RTC_SelectedLength(window);
}

int RTC_SetCaret(HWND window, int column, int line) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    return ToEngine(*s, VXM_SETCARETPOS, static_cast<WPARAM>(column - 1), line - 1) ? 1 : -1;
}

int RTC_SelectedLength(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    UniqueGlobal block = SelectedTextBlock(*s);
    GlobalBlockLock lock(block.get());
    return lock ? static_cast<int>(BlockTextLength(lock)) : 0;
}

int RTC_SelectedText(HWND window, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    if (!buffer || size <= 0) return 0;
    UniqueGlobal block = SelectedTextBlock(*s);
    GlobalBlockLock lock(block.get());
    if (!lock) return 0;
    // The caller sized the buffer from RTC_SelectedLength; size bounds the copy all the same.
    int n = static_cast<int>(BlockTextLength(lock)) + 1;
    if (n > size) n = size;
    HostConvertText(reinterpret_cast<const char*>(lock.Data()), n, buffer, n, 1, 0);
    buffer[n - 1] = '\0';
    return 0;
}

int RTC_SelectedStart(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    CaretPos pos = EngineSelAnchor(*s);
    if (!pos.known) pos = EngineCaretPos(*s);
    return pos.column + 1;
}

int RTC_SelectedColumn(HWND window) {
    ControlState* s = RTC_GetState(window);
    return s ? EngineCaretPos(*s).column + 1 : -1;
}

int RTC_SelectedLine(HWND window) {
    ControlState* s = RTC_GetState(window);
    return s ? EngineCaretPos(*s).line + 1 : -1;
}

int RTC_SelectedPage(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    ToEngine(*s, VXM_PAGINATE);
    return LOWORD(ToEngine(*s, VXM_GETPAGEINFO)) + 1;
}

int RTC_GetPosition(HWND window, int32_t* fromLine, int32_t* fromChar, int32_t* toLine, int32_t* toChar,
                    int mode) {
    int32_t ignored[4];
    if (!fromLine) fromLine = &ignored[0];
    if (!fromChar) fromChar = &ignored[1];
    if (!toLine) toLine = &ignored[2];
    if (!toChar) toChar = &ignored[3];
    *fromLine = *fromChar = *toLine = *toChar = 0;
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    constexpr int CaretOnly = 2;
    const CaretPos anchor = mode == CaretOnly ? CaretPos{} : EngineSelAnchor(*s);
    const CaretPos caret = EngineCaretPos(*s);
    if (!caret.known) return -1;
    if (!anchor.known) {
        *fromLine = caret.line + 1;
        *fromChar = caret.column + 1;
        return 1;
    }
    *fromLine = anchor.line + 1;
    *fromChar = anchor.column;
    *toLine = caret.line + 1;
    *toChar = caret.column;
    // The end that comes first names the first selected character, the other the last.
    const bool anchorFirst =
        anchor.line == caret.line ? anchor.column <= caret.column : anchor.line < caret.line;
    if (anchorFirst)
        ++*fromChar;
    else
        ++*toChar;
    return 1;
}

int RTC_LineCount(HWND window) {
    ControlState* s = RTC_GetState(window);
    return s ? static_cast<int>(ToEngine(*s, VXM_GETLINECOUNT)) : NoControl;
}

int RTC_LineLength(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return NoControl;
    return static_cast<int>(ToEngine(*s, VXM_GETLINELENGTH, 0, EngineCaretPos(*s).line));
}

int RTC_GetLineText(HWND window, char* buffer, int size) {
    ControlState* s = RTC_GetState(window);
    if (!s || !buffer || size <= 0) return 0;
    const int length = RTC_LineLength(window);
    // The caller's buffer bounds the copy even when the line has grown since it asked.
    const int room = length + 1 < size ? length + 1 : size;
    buffer[0] = '\0';
    ToEngine(*s, VXM_GETLINETEXT, static_cast<WPARAM>(room), reinterpret_cast<LPARAM>(buffer));
    buffer[room - 1] = '\0';
    return length;
}

namespace {

int DataRowCount(const ControlState& s) {
    if (!s.dataSource) return 0;
    return static_cast<int>(SendMessageA(s.dataSource, RTCM_RPT_GETROWCOUNT, 0, 0));
}

}  // namespace

int RTC_PageCount(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    ToEngine(*s, VXM_PAGINATE);
    const int pages = HIWORD(ToEngine(*s, VXM_GETPAGEINFO));
    if (!s->dataSource) return pages;
    const int rows = DataRowCount(*s);
    return pages * (rows > 0 ? rows : 1);
}

int RTC_CurrentPage(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    ToEngine(*s, VXM_PAGINATE);
    const LRESULT info = ToEngine(*s, VXM_GETPAGEINFO);
    const int page = LOWORD(info) + 1;
    if (!s->dataSource || s->currentRow < 1) return page;
    return page + (s->currentRow - 1) * HIWORD(info);
}

}  // namespace kvrtc::control
