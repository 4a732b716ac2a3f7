// Command helpers for files, the RTF paste, the preview, header and footer, scrolling
// and data rows.
#include <kvrtc/engine_messages.h>

#include <cstring>

#include "base/global_block.h"
#include "control/command_helpers.h"
#include "control/field_binding.h"
#include "control/property_helpers.h"
#include "control/row_binding.h"
#include "kvrpe70/kvrpe70.h"

namespace kvrtc::control {

namespace {

constexpr int TypeText = 1;
constexpr int TypeRtf = 3;
// OF_CREATE empties a file that already exists, so saving replaces the old content.
constexpr WPARAM SaveOpenMode = OF_CREATE | OF_SHARE_DENY_NONE | OF_READWRITE;
constexpr WPARAM PictureFromFile = 1;
constexpr UINT StringErrorCaption = 538;
constexpr UINT StringNoDocumentInField = 539;
// Any other band, the body (1) among them, pastes into the body.
constexpr int BandHeader = 2;
constexpr int BandFooter = 3;
constexpr WPARAM SplitBody = 0;
constexpr WPARAM SplitHeader = 1;
constexpr WPARAM SplitFooter = 2;
// A page-down that leaves the caret line where it was has reached the end.
constexpr int PageDownLimit = 100000;

// Decides whether row commands apply at all, and whether the page commands return a row number or
// a plain 1.
bool HasDataRows(const ControlState& s) { return s.embedded || s.dataShared; }

// Without a data source the count is 0. MoveRow takes 0 as no known upper limit, not as an empty
// set of rows.
int RowCount(const ControlState& s) {
    return s.dataSource ? static_cast<int>(SendMessageA(s.dataSource, RTCM_RPT_GETROWCOUNT, 0, 0)) : 0;
}

// The row goes into argument slot 0 before the event fires, since the host's handler may run
// inside the call. Callers must look the state up again afterwards.
void FireRowEvent(HWND window, int row) {
    HostRpSetEventArg(window, 0, row);
    HostRpFireEvent(window, RTCN_RPT_ROWFOCUSCHANGED);
}

void ToTop(const ControlState& s) { ToEngine(s, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0)); }

void MarginsFromSpec(const ControlPrintSpec& spec, LONG margins[4]) {
    margins[0] = spec.marginLeft;
    margins[1] = spec.marginRight;
    margins[2] = spec.marginTop;
    margins[3] = spec.marginBottom;
}

void MarginsToSpec(const LONG margins[4], ControlPrintSpec& spec) {
    spec.marginLeft = margins[0];
    spec.marginRight = margins[1];
    spec.marginTop = margins[2];
    spec.marginBottom = margins[3];
}

// After the preview: margins back to the report or the print specification, bars back.
void LeavePreviewState(HWND window, ControlState& s) {
    // The margins are read from the engine first, so changes made during the preview reach the
    // report or the print specification. RTC_Preview puts the earlier margins back only after this
    // call; the other way round those changes would be lost.
    LONG margins[4] = {};
    RTC_GetMargins(window, margins);
    if (s.embedded)
        HostRpSetMargins(window, margins);
    else
        MarginsToSpec(margins, s.printSpec);
    LONG on = s.savedTabBar ? 1 : 0;
    RTC_PropTabBar(window, &on, 1);
    on = s.savedIconBar ? 1 : 0;
    RTC_PropToolBar(window, &on, 1);
    on = s.savedRuler ? 1 : 0;
    RTC_PropRulerBar(window, &on, 1);
}

}  // namespace

// Returns the number of characters inserted, 0 when there is no control and -1 on failure. Once
// the split mode has been switched, each exit that still has a control puts it back to the body.
int RTC_PasteRTFIntoBand(HWND window, const char* rtf, int band) {
    ControlState* s = RTC_GetState(window);
    if (!s) return 0;
    const WPARAM split = band == BandHeader ? SplitHeader : band == BandFooter ? SplitFooter : SplitBody;
    if (split != SplitBody && !RTC_BandAvailable(window, static_cast<int>(split))) return -1;
    if (!rtf) return -1;
    ToEngine(*s, VXM_SETSPLITMODE, split);
    // Taken after the switch, and its counterpart is taken before the switch back, so both lengths
    // are read in the same split mode.
    const LRESULT before = ToEngine(*s, WM_GETTEXTLENGTH);
    const int replaced = RTC_SelectedLength(window);
    const size_t length = std::strlen(rtf);
    // Fixed memory makes the handle usable as a pointer, so the text is copied in and passed on
    // without locking. The extra byte holds the terminating zero.
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, length + 1);
    if (!block) {
        ToEngine(*s, VXM_SETSPLITMODE, SplitBody);
        return -1;
    }
    std::memcpy(block, rtf, length + 1);
    const LRESULT pasted = ToEngine(*s, VXM_PASTERTF, 0, reinterpret_cast<LPARAM>(block));
    GlobalFree(block);
    // The paste raises the engine's events, inside which the host may destroy us.
    if (!(s = RTC_GetState(window))) return -1;
    if (pasted <= 0) {
        ToEngine(*s, VXM_SETSPLITMODE, SplitBody);
        return -1;
    }
    LONG margins[4];
    MarginsFromSpec(s->printSpec, margins);
    // The print specification's margins are set again once the paste is done, whatever the pasted
    // text brought along.
    RTC_SetMargins(window, margins);
    const LRESULT after = ToEngine(*s, WM_GETTEXTLENGTH);
    // The field table is rebuilt first so that the sync with the report sees the fields that came
    // with the text.
    RTC_RebuildFieldTable(window, 0);
    if (s->dataSource) RTC_SyncFieldsWithReport(window, *s);
    ToEngine(*s, VXM_SETSPLITMODE, SplitBody);
    if (RTC_SelectedLength(window) != 0) return -1;
    // The replaced selection is added back because the paste removed it. With 100 characters
    // before, 10 of them selected, and 115 after, the paste inserted 115 - 100 + 10 = 25.
    const LRESULT inserted = after - before + replaced;
    return inserted ? static_cast<int>(inserted) : -1;
}

int RTC_InsertDocumentFile(HWND window, const char* file, int load, int type) {
    ControlState* s = RTC_GetState(window);
    if (!s || !file || (type != TypeText && type != TypeRtf)) return -1;
    // A document can't go inside a field, so the user gets a message and nothing is loaded when
    // the caret stands on one.
    if (IsFieldRunType(CaretRunType(*s))) {
        char text[256];
        char caption[256];
        LoadModuleString(*s, StringNoDocumentInField, text, sizeof text);
        LoadModuleString(*s, StringErrorCaption, caption, sizeof caption);
        MessageBoxA(GetParent(s->engine), text, caption, MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    UINT message = 0;
    if (type == TypeText)
        message = load ? VXM_LOADANSIFILE : VXM_INSERTANSIFILE;
    else
        message = load ? VXM_LOADRTFFILE : VXM_INSERTRTFFILE;
    if (!ToEngine(*s, message, 0, reinterpret_cast<LPARAM>(file))) return -1;
    // The load may have run host code through the engine's notifications.
    s = RTC_GetState(window);
    if (!s) return -1;
    // The load flag is passed on, so the rebuild can tell a load from an insertion. The painter's
    // need-save call and the report sync come after it, and only after the engine accepted the
    // file.
    RTC_RebuildFieldTable(window, load);
    if (InPainterMode(*s)) CallPainter(*s, PainterFn::SetNeedSave);
    if (s->dataSource) RTC_SyncFieldsWithReport(window, *s);
    return 1;
}

int RTC_SaveDocumentFile(HWND window, const char* file, int format) {
    ControlState* s = RTC_GetState(window);
    if (!s || !file || !*file) return -1;
    static constexpr UINT Messages[] = {VXM_SAVENATIVEFILE, VXM_SAVEANSIFILE, VXM_SAVEOEMFILE,
                                        VXM_SAVERTFFILE};
    // The format indexes the message table directly, so this range must change along with the
    // table: 0 is native, 1 ANSI, 2 OEM and 3 RTF.
    if (format < 0 || format > 3) return -1;
    // The saving event hands the name to the host in slot 0.
    char* name = StateStrDup(*s, file);
    s->eventArgs[0] = reinterpret_cast<INT_PTR>(name);
    const LRESULT saved = ToEngine(*s, Messages[format], SaveOpenMode, reinterpret_cast<LPARAM>(file));
    if ((s = RTC_GetState(window)) != nullptr) {
        // The slot is cleared only if it still holds this name, as the host may have stored
        // something else there during the save. It is done before the name is freed, so the slot
        // never keeps a pointer to released memory.
        if (s->eventArgs[0] == reinterpret_cast<INT_PTR>(name)) s->eventArgs[0] = 0;
        StateFree(*s, name);
    }
    return saved ? 1 : -1;
}

// Success is 0 here, not 1 as in the other commands. The pointer is set again even when the
// insertion failed.
int RTC_InsertPicture(HWND window, const char* file) {
    ControlState* s = RTC_GetState(window);
    if (!s || !file) return -1;
    const LRESULT inserted =
        ToEngine(*s, VXM_INSERTPICTUREFILE, PictureFromFile, reinterpret_cast<LPARAM>(file));
    if ((s = RTC_GetState(window)) != nullptr) RTC_SetPointer(window, s->pointerName);
    return inserted ? 0 : -1;
}

int RTC_IsPreview(HWND window) {
    ControlState* s = RTC_GetState(window);
    return s ? static_cast<int>(ToEngine(*s, VXM_ISPREVIEW)) : 0;
}

// Enters or leaves the preview when the request differs from what is shown. A repeated request
// changes nothing in the engine, but an embedded control still reports it to the host, and a
// repeated switch-on fires the print-start event again.
int RTC_Preview(HWND window, int on) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    const bool shown = ToEngine(*s, VXM_ISPREVIEW) != 0;
    if (on == 1 && !shown) {
        // The editing margins are saved only when no saved set exists, so an earlier set is not
        // overwritten. They must be read before the print margins are set below.
        if (!s->previewMargins) {
            s->previewMargins = static_cast<LONG*>(StateAlloc(*s, 4 * sizeof(LONG)));
            if (s->previewMargins) RTC_GetMargins(window, s->previewMargins);
        }
        LONG margins[4];
        if (s->embedded) {
            ControlPrintSpec spec{};
            HostRpGetPrintSpec(window, &spec);
            MarginsFromSpec(spec, margins);
        } else {
            MarginsFromSpec(s->printSpec, margins);
        }
        RTC_SetMargins(window, margins);
        // Whether each bar exists is noted before all three are switched off; LeavePreviewState
        // brings back just those that were there.
        s->savedTabBar = s->tabBar != nullptr;
        s->savedIconBar = s->iconBar != nullptr;
        s->savedRuler = s->ruler != nullptr;
        LONG off = 0;
        RTC_PropTabBar(window, &off, 1);
        RTC_PropToolBar(window, &off, 1);
        RTC_PropRulerBar(window, &off, 1);
        ToEngine(*s, VXM_PAGINATE);
        ToEngine(*s, VXM_SHOWHEADFOOT, 1);
        ToEngine(*s, VXM_SHOWPREVIEW);
    } else if (on == 0 && shown) {
        // VXM_SHOWPREVIEW carries no on or off value and is sent both to enter and to leave, so it
        // works as a toggle. The check of shown above keeps it from being sent in the wrong state.
        if (s->headerFooter)
            ToEngine(*s, VXM_SHOWHEADFOOT, 0);
        else
            ToEngine(*s, VXM_SHOWPREVIEW);
        LeavePreviewState(window, *s);
        if (s->previewMargins) {
            RTC_SetMargins(window, s->previewMargins);
            StateFree(*s, s->previewMargins);
            s->previewMargins = nullptr;
        }
    }
    if (s->embedded) {
        HostRpSetPreview(window, on);
        if (on) {
            const int rows = RowCount(*s);
            const int pages = HIWORD(ToEngine(*s, VXM_GETPAGEINFO));
            // Each data row prints the whole document, so 3 pages and 4 rows are announced as 12.
            // With no rows the page count stands alone.
            HostRpSetEventArg(window, 0, rows > 0 ? pages * rows : pages);
            HostRpFireEvent(window, RTCN_RPT_PRINTSTART);
        }
    }
    return 1;
}

int RTC_ShowHeaderFooter(HWND window, int on) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    // Read before the message goes out, because showing the header and footer takes the control
    // out of the preview, and the bars and margins must then be restored here.
    const bool wasPreview = ToEngine(*s, VXM_ISPREVIEW) != 0;
    ToEngine(*s, VXM_SHOWHEADFOOT, static_cast<WPARAM>(on));
    const Panes panes = EnginePanes(*s);
    if (panes.header) SendMessageA(panes.header, VXM_SETTEXTWIDTH, 0, 0);
    if (panes.footer) SendMessageA(panes.footer, VXM_SETTEXTWIDTH, 0, 0);
    if (on && wasPreview) {
        LeavePreviewState(window, *s);
        if (s->embedded) HostRpSetPreview(window, 0);
    }
    return 1;
}

int RTC_ScrollLines(HWND window, int lines) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    const WPARAM code = lines > 0 ? SB_LINEDOWN : SB_LINEUP;
    // The sign gives the direction and the size the number of steps: -3 sends three line-ups, and
    // 0 sends nothing.
    for (int i = lines > 0 ? lines : -lines; i > 0; --i) ToEngine(*s, WM_VSCROLL, code);
    return 1;
}

// Pages down and, when that reaches the end of the document, goes on to the next data row. Drawing
// is off in between, so the jump shows as one step. Returns the current row, or 1 without data
// rows.
int RTC_ScrollNextPage(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    ToEngine(*s, VXM_PAGINATE);
    ToEngine(*s, WM_SETREDRAW, 0);
    // Scrolling raises the host's scroll event, and moving a row its row event.
    ToEngine(*s, WM_VSCROLL, SB_PAGEDOWN);
    if (!(s = RTC_GetState(window))) return -1;
    if (s->pageDownSeen) {
        RTC_ScrollNextRow(window);
        if (!(s = RTC_GetState(window))) return -1;
        // Cleared after the row move, so the next page-down starts without a leftover end mark and
        // doesn't skip a row.
        s->pageDownSeen = false;
    }
    ToEngine(*s, WM_SETREDRAW, 1);
    return HasDataRows(*s) ? s->currentRow : 1;
}

int RTC_ScrollPriorPage(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    ToEngine(*s, VXM_PAGINATE);
    // Only at the very top, and with a row before this one, does paging up change rows; otherwise
    // it is an ordinary page-up.
    if (GetScrollPos(s->engine, SB_VERT) == 0 && HasDataRows(*s) && s->currentRow > 1) {
        ToEngine(*s, WM_SETREDRAW, 0);
        RTC_ScrollPriorRow(window);
        // To the last page of the row before; a page-down that moves the caret line no
        // further has reached the end even when the engine does not say so.
        if (!(s = RTC_GetState(window))) return -1;
        int lastLine = EngineCaretPos(*s).line;
        for (int i = 0; !s->pageDownSeen && i < PageDownLimit; ++i) {
            ToEngine(*s, WM_VSCROLL, SB_PAGEDOWN);
            if (!(s = RTC_GetState(window))) return -1;
            const int line = EngineCaretPos(*s).line;
            if (line == lastLine) break;
            lastLine = line;
        }
        // The loop may have set this flag by reaching the end. Left standing, it would make the
        // next RTC_ScrollNextPage move a row at once.
        s->pageDownSeen = false;
        ToEngine(*s, WM_VSCROLL, SB_PAGEUP);
        if (!(s = RTC_GetState(window))) return -1;
        ToEngine(*s, WM_SETREDRAW, 1);
    } else {
        ToEngine(*s, WM_VSCROLL, SB_PAGEUP);
        if (!(s = RTC_GetState(window))) return -1;
    }
    return HasDataRows(*s) ? s->currentRow : 1;
}

namespace {

// Moves by delta rows, loads the new row and tells the host. Scrolling, loading and the event can
// each run host code, so the state is looked up again after each of them.
int MoveRow(HWND window, int delta) {
    ControlState* s = RTC_GetState(window);
    if (!s || !HasDataRows(*s)) return -1;
    ToTop(*s);
    if (!(s = RTC_GetState(window))) return -1;
    const int before = s->currentRow;
    int row = before + delta;
    // An open field edit has to end before the row changes. If it refuses, the move is given up
    // with the current row unchanged.
    if (!EndFieldEditForRowMove(*s)) return -1;
    const int rows = RowCount(*s);
    // With 5 rows, moving on from row 5 gives 6 and is cut back to 5; moving back from row 1 gives
    // 0 and is raised to 1. The row is then loaded again, but no row event fires because it did
    // not change.
    if (rows > 0 && row > rows) row = rows;
    if (row < 1) row = 1;
    s->currentRow = row;
    if (s->dataSource) RTC_LoadRow(window, true);
    if (!(s = RTC_GetState(window))) return -1;
    if (row != before && s->embedded) FireRowEvent(window, s->currentRow);
    s = RTC_GetState(window);
    return s ? s->currentRow : -1;
}

}  // namespace

int RTC_ScrollNextRow(HWND window) { return MoveRow(window, 1); }
int RTC_ScrollPriorRow(HWND window) { return MoveRow(window, -1); }

// Goes to a row by number, with 0 meaning the first. Unlike MoveRow it ends the field edit before
// scrolling to the top, and an embedded control fires the row event even when the row stays the
// same.
int RTC_ScrollToRow(HWND window, int row) {
    ControlState* s = RTC_GetState(window);
    if (!s || !HasDataRows(*s) || row < 0 || !EndFieldEditForRowMove(*s)) return -1;
    ToTop(*s);
    if (!(s = RTC_GetState(window))) return -1;
    s->currentRow = row == 0 ? 1 : row;
    if (s->dataSource) RTC_LoadRow(window, true);
    if ((s = RTC_GetState(window)) && s->embedded) FireRowEvent(window, s->currentRow);
    return 1;
}

}  // namespace kvrtc::control
