// The script's action exports, rtc<Action>: each runs the export frame around one
// command helper.
#include <cstring>
#include <iterator>

#include "control/command_helpers.h"
#include "control/export_frame.h"
#include "control/insert_file.h"
#include "control/row_binding.h"
#include "kvvm70/kvvm70.h"

using namespace kvrtc::control;

namespace {

constexpr ResultValue LongFail{ResultKind::Long, -1};
constexpr ResultValue IntFail{ResultKind::Int, -1};
constexpr ResultValue BoolZero{ResultKind::Boolean, 0};
constexpr ResultValue IntZero{ResultKind::Int, 0};
constexpr ResultValue LongZero{ResultKind::Long, 0};
constexpr ResultValue SpacingZero{ResultKind::Spacing, 0};
constexpr ResultValue AlignmentZero{ResultKind::Alignment, 0};
constexpr int TypeText = 1;
constexpr int TypeRtf = 3;
constexpr int FormatAnsi = 1;
constexpr int FormatRtf = 3;
constexpr int InsertFieldFlags = 36;

ResultValue FailureOf(ResultKind kind) {
    const bool zero = kind == ResultKind::Boolean || kind == ResultKind::String;
    return {kind, zero ? 0 : -1};
}

// Object and window, then the null and no-window rule: whether the command may run.
bool Ready(ExportCall& call, ResultKind kind) {
    if (call.Window() && !call.AnyNull()) return true;
    call.Return(FailureOf(kind), call.AnyNull());
    return false;
}

int Simple(HostCallContext* context, int count, ResultKind kind, ResultValue noControl,
           int (*command)(HWND)) {
    ExportCall call(context, count);
    call.FetchThis();
    call.FetchWindow();
    if (!Ready(call, kind)) return ExportHandled;
    HWND control = call.Control();
    if (!control) {
        call.Return(noControl);
        return ExportHandled;
    }
    call.Return(kind, static_cast<uintptr_t>(static_cast<LONG>(command(control))));
    return ExportHandled;
}

int WithInt(HostCallContext* context, int count, ResultKind kind, int (*command)(HWND, int)) {
    ExportCall call(context, count);
    call.FetchThis();
    call.FetchWindow();
    const int value = call.Int();
    if (!Ready(call, kind)) return ExportHandled;
    HWND control = call.Control();
    if (!control) {
        call.Return(FailureOf(kind));
        return ExportHandled;
    }
    call.Return(kind, static_cast<uintptr_t>(static_cast<LONG>(command(control, value))));
    return ExportHandled;
}

// A text result in two steps: its length first, then the text into a block of the host.
using Measure = int (*)(HWND);
using Fill = void (*)(HWND, char*, int);

char* TextResult(ExportCall& call, HWND control, Measure measure, Fill fill) {
    const int length = measure(control);
    char* text = call.NewResultText(length > 0 ? static_cast<size_t>(length) : 0);
    if (text && length > 0) fill(control, text, length + 1);
    return text;
}

int TextExport(HostCallContext* context, int count, Measure measure, Fill fill) {
    ExportCall call(context, count);
    call.FetchThis();
    call.FetchWindow();
    if (!Ready(call, ResultKind::String)) return ExportHandled;
    HWND control = call.Control();
    char* text = control ? TextResult(call, control, measure, fill) : nullptr;
    call.Return(ResultKind::String, reinterpret_cast<uintptr_t>(text));
    return ExportHandled;
}

int EngineAlignment(int script) {
    static constexpr int ToEngine[] = {0, 2, 1, 3};
    return ToEngine[script];
}

int ScriptAlignment(int engine) {
    static constexpr int ToScript[] = {0, 2, 1, 3};
    return engine >= 0 && engine <= 3 ? ToScript[engine] : engine;
}

int IndentKind(int script) {
    switch (script) {
        case 0:
            return 3;
        case 1:
            return 2;
        case 2:
            return 1;
        default:
            return 0;
    }
}

// "txt" gives text; "rtf", any other extension and none give RTF.
int TypeFromName(const char* file) {
    char extension[4];
    RTC_GetExtension(file, extension);
    CharLowerA(extension);
    return std::strcmp(extension, "txt") == 0 ? TypeText : TypeRtf;
}

int SelectionLength(HWND window) { return RTC_SelectedLength(window); }
void SelectionFill(HWND window, char* buffer, int size) { RTC_SelectedText(window, buffer, size); }
void LineFill(HWND window, char* buffer, int size) { RTC_GetLineText(window, buffer, size); }
void FieldNameFill(HWND window, char* buffer, int size) { RTC_CurrentFieldName(window, buffer, size); }

// Commands of the simple exports that need their answer converted.
int GetTextColorCommand(HWND w) { return static_cast<int>(RTC_GetTextColor(w)); }
int UndoCommand(HWND w) { return RTC_Undo(w, 0); }  // the newest record
int GetAlignmentCommand(HWND w) { return ScriptAlignment(RTC_GetAlignment(w)); }

}  // namespace

extern "C" {

// The exports without arguments around one command: name, result kind, answer
// without a control, command.
#define KVRTC_SIMPLE_ACTIONS(X)                                      \
    X(Cut, Long, BoolZero, RTC_Cut)                                  \
    X(Copy, Long, BoolZero, RTC_Copy)                                \
    X(Clear, Long, BoolZero, RTC_Clear)                              \
    X(Paste, Int, IntFail, RTC_Paste)                                \
    X(CanUndo, Boolean, BoolZero, RTC_CanUndo)                       \
    X(FindNext, Int, BoolZero, RTC_FindNext)                         \
    X(SelectTextLine, Int, IntFail, RTC_SelectLine)                  \
    X(SelectTextWord, Int, IntFail, RTC_SelectWord)                  \
    X(SelectedLength, Long, LongFail, RTC_SelectedLength)            \
    X(SelectedStart, Int, IntFail, RTC_SelectedStart)                \
    X(SelectedColumn, Long, LongFail, RTC_SelectedColumn)            \
    X(SelectedLine, Long, LongFail, RTC_SelectedLine)                \
    X(SelectedPage, Long, LongFail, RTC_SelectedPage)                \
    X(LineCount, Int, IntFail, RTC_LineCount)                        \
    X(LineLength, Int, IntFail, RTC_LineLength)                      \
    X(PageCount, Int, IntFail, RTC_PageCount)                        \
    X(GetSpacing, Spacing, SpacingZero, RTC_GetSpacing)              \
    X(GetTextColor, Long, LongFail, GetTextColorCommand)             \
    X(InputFieldDeleteCurrent, Int, IntFail, RTC_DeleteCurrentField) \
    X(IsPreview, Boolean, BoolZero, RTC_IsPreview)                   \
    X(ScrollNextPage, Long, LongFail, RTC_ScrollNextPage)            \
    X(ScrollPriorPage, Long, LongFail, RTC_ScrollPriorPage)          \
    X(ScrollNextRow, Long, LongFail, RTC_ScrollNextRow)              \
    X(ScrollPriorRow, Long, LongFail, RTC_ScrollPriorRow)            \
    X(Undo, Int, IntFail, UndoCommand)                               \
    X(GetAlignment, Alignment, AlignmentZero, GetAlignmentCommand)

#define KVRTC_SIMPLE_ACTION(Name, Kind, NoControl, Command)        \
    int WINAPI rtc##Name(HostCallContext* c, int n) {              \
        return Simple(c, n, ResultKind::Kind, NoControl, Command); \
    }
KVRTC_SIMPLE_ACTIONS(KVRTC_SIMPLE_ACTION)
#undef KVRTC_SIMPLE_ACTION

int WINAPI rtcSelectedText(HostCallContext* c, int n) {
    return TextExport(c, n, SelectionLength, SelectionFill);
}
int WINAPI rtcTextLine(HostCallContext* c, int n) { return TextExport(c, n, RTC_LineLength, LineFill); }
int WINAPI rtcInputFieldCurrentName(HostCallContext* c, int n) {
    return TextExport(c, n, RTC_CurrentFieldNameLength, FieldNameFill);
}

int WINAPI rtcSetAlignment(HostCallContext* c, int n) {
    return WithInt(c, n, ResultKind::Int, [](HWND w, int script) {
        return script >= 0 && script <= 3 ? RTC_SetAlignment(w, EngineAlignment(script)) : -1;
    });
}
int WINAPI rtcSetSpacing(HostCallContext* c, int n) {
    return WithInt(c, n, ResultKind::Int, [](HWND w, int spacing) {
        return spacing >= 0 && spacing <= 2 ? RTC_SetSpacing(w, spacing) : -1;
    });
}
int WINAPI rtcGetParagraphSetting(HostCallContext* c, int n) {
    return WithInt(c, n, ResultKind::Long, [](HWND w, int script) {
        const int kind = IndentKind(script);
        return kind ? static_cast<int>(RTC_GetParagraphSetting(w, kind)) : 0;
    });
}
int WINAPI rtcPreview(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const int on = call.Int();
    call.FetchWindow();  // the argument may have made the window
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control ? ResultValue{ResultKind::Int, RTC_Preview(control, on) < 0 ? -1 : 1} : IntFail);
    return ExportHandled;
}
int WINAPI rtcShowHeadFoot(HostCallContext* c, int n) {
    return WithInt(c, n, ResultKind::Int,
                   [](HWND w, int on) { return RTC_ShowHeaderFooter(w, on) < 0 ? -1 : 1; });
}
int WINAPI rtcScroll(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const LONG lines = call.Number();
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control ? ResultValue{ResultKind::Int, RTC_ScrollLines(control, static_cast<int>(lines))}
                        : IntFail);
    return ExportHandled;
}
int WINAPI rtcScrollToRow(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const LONG row = call.Number();
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control ? ResultValue{ResultKind::Int, RTC_ScrollToRow(control, static_cast<int>(row))}
                        : IntFail);
    return ExportHandled;
}

int WINAPI rtcSetParagraphSetting(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const int kind = IndentKind(call.Int());
    const LONG value = call.Long();
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control && kind ? ResultValue{ResultKind::Int, RTC_SetParagraphSetting(control, kind, value)}
                                : IntFail);
    return ExportHandled;
}

int WINAPI rtcSetTextColor(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const LONG color = call.Long();
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control
                    ? ResultValue{ResultKind::Int, RTC_SetTextColor(control, static_cast<COLORREF>(color))}
                    : IntFail);
    return ExportHandled;
}

int WINAPI rtcGetText(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const int style = call.Int();
    // Only the object's null flag goes into the result.
    if (!call.Window() || call.AnyNull()) {
        call.Return(BoolZero, call.ObjectNull());
        return ExportHandled;
    }
    HWND control = call.Control();
    static constexpr int (*Styles[])(HWND) = {RTC_IsBold,      RTC_IsItalic,      RTC_IsStrikeout,
                                              RTC_IsSubscript, RTC_IsSuperscript, RTC_IsUnderline};
    const bool known = style >= 0 && style < static_cast<int>(std::size(Styles));
    call.Return(ResultKind::Boolean, control && known ? static_cast<uintptr_t>(Styles[style](control)) : 0);
    return ExportHandled;
}

int WINAPI rtcSetTextStyle(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    int flags[6];
    for (int& flag : flags) flag = call.Int();
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control ? ResultValue{ResultKind::Int, RTC_SetTextStyle(control, flags[0], flags[1], flags[2],
                                                                        flags[3], flags[4], flags[5])}
                        : IntFail);
    return ExportHandled;
}

int WINAPI rtcReplaceText(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const char* text = call.String();
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control && text ? ResultValue{ResultKind::Int, RTC_ReplaceSelection(control, text)}
                                : IntFail);
    return ExportHandled;
}

int WINAPI rtcFind(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const char* text = call.String();
    const int forward = call.Int();
    const int ignoreCase = call.Int();
    const int wholeWord = call.Int();
    const int fromCaret = call.Int();
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control ? ResultValue{ResultKind::Int,
                                      RTC_Find(control, text, forward, ignoreCase, wholeWord, fromCaret)}
                        : IntFail);
    return ExportHandled;
}

int WINAPI rtcCopyRTF(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const bool selectionOnly = call.Has(1) ? call.Int() != 0 : true;
    const int band = call.Has(2) ? call.Int() : -1;
    if (!call.Window() || call.AnyNull()) {
        call.Return(ResultKind::String, 0, call.ObjectNull());
        return ExportHandled;
    }
    HWND control = call.Control(true);
    if (!control) {
        call.Return(ResultKind::String, 0);
        return ExportHandled;
    }
    int size = 0;
    if (band < 0 || RTC_BandAvailable(control, band)) {
        if (band >= 0) RTC_SelectBand(control, band);
        size = selectionOnly ? RTC_GetSelectedRTFSize(control)
                             : static_cast<int>(SendMessageA(control, RTCM_GETDOCRTFSIZE, 0, 0));
    }
    char* text = size > 0 ? call.NewResultText(static_cast<size_t>(size)) : nullptr;
    if (text) {
        if (selectionOnly)
            RTC_GetSelectedRTF(control, text, size + 1);
        else
            SendMessageA(control, RTCM_GETDOCRTF, 0, reinterpret_cast<LPARAM>(text));
        text[size] = '\0';
    } else {
        text = call.NewResultText(1);  // an empty text, not none
    }
    call.Return(ResultKind::String, reinterpret_cast<uintptr_t>(text));
    return ExportHandled;
}

int WINAPI rtcPasteRTF(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const char* rtf = call.String();
    const int band = call.Has(2) ? call.Int() : 0;
    if (!Ready(call, ResultKind::Long)) return ExportHandled;
    HWND control = call.Control(true);
    if (!control) {
        call.Return(LongZero);
        return ExportHandled;
    }
    const int pasted = band >= 0 && band <= 2 ? RTC_PasteRTFIntoBand(control, rtf, band + 1) : 0;
    call.Return(ResultKind::Long, static_cast<uintptr_t>(static_cast<LONG>(pasted)));
    return ExportHandled;
}

int WINAPI rtcSelectTextAll(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const int band = call.Has(1) ? call.Int() : -1;
    if (!Ready(call, ResultKind::Long)) return ExportHandled;
    HWND control = call.Control();
    if (!control || (band >= 0 && !RTC_BandAvailable(control, band))) {
        call.Return(LongFail);
        return ExportHandled;
    }
    if (band >= 0) RTC_SelectBand(control, band);
    call.Return(ResultKind::Long, static_cast<uintptr_t>(static_cast<LONG>(RTC_SelectAll(control))));
    return ExportHandled;
}

int WINAPI rtcSelectText(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    LONG fromLine = call.Long();
    const LONG fromChar = call.Long();
    LONG toLine = call.Long();
    const LONG toChar = call.Long();
    const int band = call.Has(5) ? call.Int() : -1;
    if (!Ready(call, ResultKind::Long)) return ExportHandled;
    HWND control = call.Control();
    if (!control || (band >= 0 && !RTC_BandAvailable(control, band))) {
        call.Return(LongFail);
        return ExportHandled;
    }
    if (band >= 0) RTC_SelectBand(control, band);
    const LONG lines = RTC_LineCount(control);
    if (fromLine > lines) fromLine = lines;
    if (toLine > lines) toLine = lines;
    const bool bad =
        fromLine < 1 || fromChar < 1 || toLine < 0 || toChar < 0 || ((toLine == 0) != (toChar == 0));
    if (bad) {
        call.Return(LongFail);
        return ExportHandled;
    }
    LONG result = 0;
    if (toLine == 0) {
        result = RTC_SetCaret(control, static_cast<int>(fromChar), static_cast<int>(fromLine));
    } else {
        int column = 0, line = 0, columns = 0, extentLines = 0;
        if (fromLine == toLine) {
            column = static_cast<int>(fromChar < toChar ? fromChar : toChar);
            line = static_cast<int>(fromLine);
            columns = static_cast<int>((toChar > fromChar ? toChar - fromChar : fromChar - toChar) + 1);
        } else if (fromLine < toLine) {
            column = static_cast<int>(fromChar);
            line = static_cast<int>(fromLine);
            columns = static_cast<int>(toChar);
            extentLines = static_cast<int>(toLine - fromLine);
        } else {
            column = static_cast<int>(toChar);
            line = static_cast<int>(toLine);
            columns = static_cast<int>(fromChar);
            extentLines = static_cast<int>(fromLine - toLine);
        }
        result =
            RTC_SetCaret(control, column, line) < 0 ? -1 : RTC_ExtendSelection(control, columns, extentLines);
    }
    call.Return(ResultKind::Long, static_cast<uintptr_t>(result));
    return ExportHandled;
}

int WINAPI rtcPosition(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const bool selection = n > 2;
    void** refs[4] = {call.Ref(), call.Ref(), selection ? call.Ref() : nullptr,
                      selection ? call.Ref() : nullptr};
    if (!call.Window() || call.ObjectNull()) {
        call.Return(ResultKind::Band, 0, call.ObjectNull());
        return ExportHandled;
    }
    HWND control = call.Control();
    if (!control) {
        call.Return(ResultKind::Band, 0);
        return ExportHandled;
    }
    int32_t values[4] = {};
    RTC_GetPosition(control, &values[0], &values[1], &values[2], &values[3], selection ? 0 : 2);
    for (int i = 0; i < (selection ? 4 : 2); ++i)
        if (refs[i]) HostSetRefArg(call.Session(), *refs[i], values[i], 0);
    const LRESULT band = SendMessageA(control, RTCM_GETBAND, 0, 0);
    call.Return(ResultKind::Band, static_cast<uintptr_t>(band >= 0 && band <= 2 ? band : -1));
    return ExportHandled;
}

int WINAPI rtcInputFieldInsert(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const char* name = call.String();
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control ? ResultValue{ResultKind::Int, RTC_InsertField(control, InsertFieldFlags, name)}
                        : IntFail);
    return ExportHandled;
}

int WINAPI rtcInputFieldLocate(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const int position = call.Int();
    const char* name = call.Has(2) ? call.String() : nullptr;
    if (!Ready(call, ResultKind::String)) return ExportHandled;
    HWND control = call.Control();
    char* text = nullptr;
    if (control) {
        static constexpr int Modes[] = {3, 4, 1, 2};
        const int mode = position >= 0 && position <= 3 ? Modes[position] : 0;
        RTC_LocateField(control, mode, name);
        text = TextResult(call, control, RTC_CurrentFieldNameLength, FieldNameFill);
    }
    call.Return(ResultKind::String, reinterpret_cast<uintptr_t>(text));
    return ExportHandled;
}

int WINAPI rtcInputFieldGetData(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const char* name = call.String();
    if (!Ready(call, ResultKind::String)) return ExportHandled;
    HWND control = call.Control();
    char* text = nullptr;
    if (control) {
        const int length = RTC_GetFieldTextLength(control, name);
        text = call.NewResultText(length > 0 ? static_cast<size_t>(length) : 0);
        if (text && length > 0) RTC_GetFieldText(control, name, text, length + 1);
    }
    call.Return(ResultKind::String, reinterpret_cast<uintptr_t>(text));
    return ExportHandled;
}

int WINAPI rtcInputFieldChangeData(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const char* name = call.String();
    const char* data = call.String();
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control ? ResultValue{ResultKind::Int, RTC_SetFieldText(control, name, data)} : IntFail);
    return ExportHandled;
}

int WINAPI rtcInsertDocument(HostCallContext* c, int n) {
    ExportCall call(c, n);
    if (call.FileAccessForbidden("InsertDocument")) return ExportRefused;
    call.FetchThis();
    const char* file = call.String();
    const int replace = call.Int();
    const bool typed = call.Has(3);
    const int typeArgument = typed ? call.Int() : 0;
    call.FetchWindow();
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control(true);
    if (!control) {
        call.Return(IntZero);
        return ExportHandled;
    }
    const int type = typed ? (typeArgument == 1 ? TypeRtf : TypeText) : TypeFromName(file);
    call.Return(ResultKind::Int,
                static_cast<uintptr_t>(RTC_InsertDocumentFile(control, file, replace, type)));
    return ExportHandled;
}

int WINAPI rtcSaveDocument(HostCallContext* c, int n) {
    ExportCall call(c, n);
    if (call.FileAccessForbidden("SaveDocument")) return ExportRefused;
    call.FetchThis();
    call.FetchWindow();
    const char* file = call.String();
    const int format = call.Has(2) && call.Int() == 0 ? FormatAnsi : FormatRtf;
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control ? ResultValue{ResultKind::Int, RTC_SaveDocumentFile(control, file, format)}
                        : IntFail);
    return ExportHandled;
}

int WINAPI rtcInsertPicture(HostCallContext* c, int n) {
    ExportCall call(c, n);
    if (call.FileAccessForbidden("InsertPicture")) return ExportRefused;
    call.FetchThis();
    call.FetchWindow();
    const char* file = call.String();
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control ? ResultValue{ResultKind::Int, RTC_InsertPicture(control, file)} : IntFail);
    return ExportHandled;
}

int WINAPI rtcPrint(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    if (call.Window()) SendMessageA(call.Window(), WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("windows"));
    const LONG copies = call.Number();
    const bool copiesNull = call.AnyNull();
    char* pages = call.String();
    int isNull = 0;
    const int collate = HostGetIntArg(call.Session(), &isNull);
    const bool collateNull = isNull != 0;
    const int showDialog = HostGetIntArg(call.Session(), &isNull);
    const bool showDialogNull = isNull != 0;
    // Only the object and the copies decide; a null page text, collate or dialog flag
    // takes its default.
    if (!call.Window() || call.ObjectNull() || copiesNull) {
        call.Return(IntFail, call.ObjectNull() || copiesNull);
        return ExportHandled;
    }
    HWND control = call.Control();
    if (!control) {
        call.Return(IntFail);
        return ExportHandled;
    }
    ControlPrintSpec request{};
    request.pageRanges = pages;  // the control keeps a copy; the frame releases the argument
    request.copies = static_cast<int16_t>(copies);
    request.collate = collateNull ? 1 : static_cast<uint32_t>(collate);
    request.quiet = !showDialogNull && showDialog == 0 ? 1 : 0;
    const LRESULT answer = SendMessageA(control, RTCM_PRINT, 0, reinterpret_cast<LPARAM>(&request));
    call.Return(ResultKind::Int, static_cast<uintptr_t>(answer));
    return ExportHandled;
}

int WINAPI rtcrpShareData(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    HostObject* rowpanel = call.Object();
    HWND panel = HostObjectToWindow(call.Context(), rowpanel);
    if (!call.Window() || call.AnyNull()) {
        call.Return(IntFail, call.ObjectNull());
        return ExportHandled;
    }
    call.Return(ResultKind::Int,
                static_cast<uintptr_t>(static_cast<LONG>(RTC_ShareData(call.Window(), panel))));
    return ExportHandled;
}

}  // extern "C"
