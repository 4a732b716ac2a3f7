// The script's action exports, rtc<Action>: each runs the export frame around one
// command helper. Most share one shape, a table row of arguments and command; the few
// with rules of their own follow the table.
#include <cstring>
#include <iterator>
#include <tuple>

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
constexpr ResultValue NoText{ResultKind::String, 0};
constexpr int TypeText = 1;
constexpr int TypeRtf = 3;
constexpr int FormatAnsi = 1;
constexpr int FormatRtf = 3;
constexpr int InsertFieldFlags = 36;
constexpr int NoBand = -1;  // keeps the current band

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

// The arguments of an export, fetched in their order.
template <auto... Fetch>
auto Fetched(ExportCall& call) {
    return std::tuple{(call.*Fetch)()...};
}

constexpr auto NoArgs = &Fetched<>;
constexpr auto IntArg = &Fetched<&ExportCall::Int>;
constexpr auto LongArg = &Fetched<&ExportCall::Long>;
constexpr auto NumberArg = &Fetched<&ExportCall::Number>;
constexpr auto TextArg = &Fetched<&ExportCall::String>;
constexpr auto TwoTexts = &Fetched<&ExportCall::String, &ExportCall::String>;
constexpr auto IntAndLong = &Fetched<&ExportCall::Int, &ExportCall::Long>;
constexpr auto FindArgs =
    &Fetched<&ExportCall::String, &ExportCall::Int, &ExportCall::Int, &ExportCall::Int, &ExportCall::Int>;
constexpr auto SixInts = &Fetched<&ExportCall::Int, &ExportCall::Int, &ExportCall::Int, &ExportCall::Int,
                                  &ExportCall::Int, &ExportCall::Int>;

// The shape most exports share: a command on the control whose answer is the result.
template <typename FetchArgs, typename Command>
int Action(HostCallContext* context, int count, ResultKind kind, ResultValue noControl, FetchArgs fetch,
           Command command) {
    ExportCall call(context, count);
    call.FetchThis();
    call.FetchWindow();
    const auto args = fetch(call);
    if (!Ready(call, kind)) return ExportHandled;
    HWND control = call.Control();
    if (!control) {
        call.Return(noControl);
        return ExportHandled;
    }
    const auto answer = std::apply(command, std::tuple_cat(std::tuple{control}, args));
    call.Return(kind, static_cast<uintptr_t>(static_cast<LONG>(answer)));
    return ExportHandled;
}

// A text result in two steps: its length first, then the text into a block of the host.
template <typename FetchArgs, typename Measure, typename Fill>
int TextAction(HostCallContext* context, int count, FetchArgs fetch, Measure measure, Fill fill) {
    ExportCall call(context, count);
    call.FetchThis();
    call.FetchWindow();
    const auto args = fetch(call);
    if (!Ready(call, ResultKind::String)) return ExportHandled;
    HWND control = call.Control();
    if (!control) {
        call.Return(NoText);
        return ExportHandled;
    }
    const int length = std::apply(measure, std::tuple_cat(std::tuple{control}, args));
    char* text = call.NewResultText(length > 0 ? static_cast<size_t>(length) : 0);
    if (text && length > 0)
        std::apply(fill, std::tuple_cat(std::tuple{control}, args, std::tuple{text, length + 1}));
    call.Return(ResultKind::String, reinterpret_cast<uintptr_t>(text));
    return ExportHandled;
}

// The file exports refuse to run in a session that forbids file access.
bool FileExportRefused(HostCallContext* context, const char* exportName) {
    return ExportCall(context, 0).FileAccessForbidden(exportName);
}

// Encodings between the script's values and the engine's.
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
            return 3;  // left indent
        case 1:
            return 2;  // first-line indent
        case 2:
            return 1;  // right indent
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

// A band argument makes its band current; other values keep the current band. Header
// and footer exist only with the engine's panes: false when the band is not there.
bool MakeBandCurrent(HWND control, int band) {
    if (band < 0 || band > 2) return true;
    if (!RTC_BandAvailable(control, band)) return false;
    RTC_SelectBand(control, band);
    return true;
}

// Commands whose arguments or answers the script sees in its own encoding.
int GetTextColorCommand(HWND w) { return static_cast<int>(RTC_GetTextColor(w)); }
int UndoCommand(HWND w) { return RTC_Undo(w, 0); }  // the newest record
int GetAlignmentCommand(HWND w) { return ScriptAlignment(RTC_GetAlignment(w)); }
int SetAlignmentCommand(HWND w, int script) {
    return script >= 0 && script <= 3 ? RTC_SetAlignment(w, EngineAlignment(script)) : -1;
}
int SetSpacingCommand(HWND w, int spacing) {
    return spacing >= 0 && spacing <= 2 ? RTC_SetSpacing(w, spacing) : -1;
}
LONG GetParagraphCommand(HWND w, int script) {
    const int kind = IndentKind(script);
    return kind ? RTC_GetParagraphSetting(w, kind) : 0;
}
int SetParagraphCommand(HWND w, int script, LONG value) {
    return RTC_SetParagraphSetting(w, IndentKind(script), value);
}
int ShowHeadFootCommand(HWND w, int on) { return RTC_ShowHeaderFooter(w, on) < 0 ? -1 : 1; }
int ScrollCommand(HWND w, LONG lines) { return RTC_ScrollLines(w, static_cast<int>(lines)); }
int ScrollToRowCommand(HWND w, LONG row) { return RTC_ScrollToRow(w, static_cast<int>(row)); }
int SetTextColorCommand(HWND w, LONG color) { return RTC_SetTextColor(w, static_cast<COLORREF>(color)); }
int ReplaceTextCommand(HWND w, const char* text) { return text ? RTC_ReplaceSelection(w, text) : -1; }
int InsertFieldCommand(HWND w, const char* name) { return RTC_InsertField(w, InsertFieldFlags, name); }

void SelectionFill(HWND w, char* buffer, int size) { RTC_SelectedText(w, buffer, size); }
void LineFill(HWND w, char* buffer, int size) { RTC_GetLineText(w, buffer, size); }
void FieldNameFill(HWND w, char* buffer, int size) { RTC_CurrentFieldName(w, buffer, size); }
int FieldDataLength(HWND w, const char* name) { return RTC_GetFieldTextLength(w, name); }
void FieldDataFill(HWND w, const char* name, char* buffer, int size) {
    RTC_GetFieldText(w, name, buffer, size);
}

// The field position encoding: first, last, next, previous; other values have no mode.
int LocateCommand(HWND w, int position, const char* name) {
    static constexpr int Modes[] = {3, 4, 1, 2};
    const int mode = position >= 0 && position <= 3 ? Modes[position] : 0;
    RTC_LocateField(w, mode, name);
    return RTC_CurrentFieldNameLength(w);
}
void LocatedNameFill(HWND w, int, const char*, char* buffer, int size) {
    RTC_CurrentFieldName(w, buffer, size);
}

// Selects from one position to another, both counted from 1, in either direction.
LONG SelectRange(HWND control, LONG fromLine, LONG fromChar, LONG toLine, LONG toChar) {
    const LONG lines = RTC_LineCount(control);
    if (fromLine > lines) fromLine = lines;
    if (toLine > lines) toLine = lines;
    if (fromLine < 1 || fromChar < 1 || toLine < 0 || toChar < 0 || ((toLine == 0) != (toChar == 0)))
        return -1;
    if (toLine == 0) return RTC_SetCaret(control, static_cast<int>(fromChar), static_cast<int>(fromLine));
    LONG column = toChar, line = toLine, columns = fromChar, extentLines = fromLine - toLine;
    if (fromLine == toLine) {
        column = fromChar < toChar ? fromChar : toChar;
        columns = (toChar > fromChar ? toChar - fromChar : fromChar - toChar) + 1;
        extentLines = 0;
    } else if (fromLine < toLine) {
        column = fromChar;
        line = fromLine;
        columns = toChar;
        extentLines = toLine - fromLine;
    }
    if (RTC_SetCaret(control, static_cast<int>(column), static_cast<int>(line)) < 0) return -1;
    return RTC_ExtendSelection(control, static_cast<int>(columns), static_cast<int>(extentLines));
}

}  // namespace

extern "C" {

// The exports of one shape: name, result kind, answer without a control, arguments,
// command.
#define KVRTC_ACTIONS(X)                                                     \
    X(Cut, Long, BoolZero, NoArgs, RTC_Cut)                                  \
    X(Copy, Long, BoolZero, NoArgs, RTC_Copy)                                \
    X(Clear, Long, BoolZero, NoArgs, RTC_Clear)                              \
    X(Paste, Int, IntFail, NoArgs, RTC_Paste)                                \
    X(ReplaceText, Int, IntFail, TextArg, ReplaceTextCommand)                \
    X(Undo, Int, IntFail, NoArgs, UndoCommand)                               \
    X(CanUndo, Boolean, BoolZero, NoArgs, RTC_CanUndo)                       \
    X(Find, Int, IntFail, FindArgs, RTC_Find)                                \
    X(FindNext, Int, BoolZero, NoArgs, RTC_FindNext)                         \
    X(SelectTextLine, Int, IntFail, NoArgs, RTC_SelectLine)                  \
    X(SelectTextWord, Int, IntFail, NoArgs, RTC_SelectWord)                  \
    X(SelectedLength, Long, LongFail, NoArgs, RTC_SelectedLength)            \
    X(SelectedStart, Int, IntFail, NoArgs, RTC_SelectedStart)                \
    X(SelectedColumn, Long, LongFail, NoArgs, RTC_SelectedColumn)            \
    X(SelectedLine, Long, LongFail, NoArgs, RTC_SelectedLine)                \
    X(SelectedPage, Long, LongFail, NoArgs, RTC_SelectedPage)                \
    X(LineCount, Int, IntFail, NoArgs, RTC_LineCount)                        \
    X(LineLength, Int, IntFail, NoArgs, RTC_LineLength)                      \
    X(PageCount, Int, IntFail, NoArgs, RTC_PageCount)                        \
    X(GetAlignment, Alignment, AlignmentZero, NoArgs, GetAlignmentCommand)   \
    X(SetAlignment, Int, IntFail, IntArg, SetAlignmentCommand)               \
    X(GetSpacing, Spacing, SpacingZero, NoArgs, RTC_GetSpacing)              \
    X(SetSpacing, Int, IntFail, IntArg, SetSpacingCommand)                   \
    X(GetParagraphSetting, Long, LongFail, IntArg, GetParagraphCommand)      \
    X(SetParagraphSetting, Int, IntFail, IntAndLong, SetParagraphCommand)    \
    X(GetTextColor, Long, LongFail, NoArgs, GetTextColorCommand)             \
    X(SetTextColor, Int, IntFail, LongArg, SetTextColorCommand)              \
    X(SetTextStyle, Int, IntFail, SixInts, RTC_SetTextStyle)                 \
    X(InputFieldInsert, Int, IntFail, TextArg, InsertFieldCommand)           \
    X(InputFieldDeleteCurrent, Int, IntFail, NoArgs, RTC_DeleteCurrentField) \
    X(InputFieldChangeData, Int, IntFail, TwoTexts, RTC_SetFieldText)        \
    X(IsPreview, Boolean, BoolZero, NoArgs, RTC_IsPreview)                   \
    X(ShowHeadFoot, Int, IntFail, IntArg, ShowHeadFootCommand)               \
    X(Scroll, Int, IntFail, NumberArg, ScrollCommand)                        \
    X(ScrollNextPage, Long, LongFail, NoArgs, RTC_ScrollNextPage)            \
    X(ScrollPriorPage, Long, LongFail, NoArgs, RTC_ScrollPriorPage)          \
    X(ScrollNextRow, Long, LongFail, NoArgs, RTC_ScrollNextRow)              \
    X(ScrollPriorRow, Long, LongFail, NoArgs, RTC_ScrollPriorRow)            \
    X(ScrollToRow, Int, IntFail, NumberArg, ScrollToRowCommand)

#define KVRTC_ACTION(Name, Kind, NoControl, Args, Command)               \
    int WINAPI rtc##Name(HostCallContext* c, int n) {                    \
        return Action(c, n, ResultKind::Kind, NoControl, Args, Command); \
    }
KVRTC_ACTIONS(KVRTC_ACTION)
#undef KVRTC_ACTION

// Text results: name, arguments, length of the text, the text.
#define KVRTC_TEXT_ACTIONS(X)                                                   \
    X(SelectedText, NoArgs, RTC_SelectedLength, SelectionFill)                  \
    X(TextLine, NoArgs, RTC_LineLength, LineFill)                               \
    X(InputFieldCurrentName, NoArgs, RTC_CurrentFieldNameLength, FieldNameFill) \
    X(InputFieldGetData, TextArg, FieldDataLength, FieldDataFill)

#define KVRTC_TEXT_ACTION(Name, Args, Measure, Fill) \
    int WINAPI rtc##Name(HostCallContext* c, int n) { return TextAction(c, n, Args, Measure, Fill); }
KVRTC_TEXT_ACTIONS(KVRTC_TEXT_ACTION)
#undef KVRTC_TEXT_ACTION

// The name after the move: the optional name is passed only with two arguments.
int WINAPI rtcInputFieldLocate(HostCallContext* c, int n) {
    auto fetch = [](ExportCall& call) {
        const int position = call.Int();
        const char* name = call.Has(2) ? call.String() : nullptr;
        return std::tuple{position, name};
    };
    return TextAction(c, n, fetch, LocateCommand, LocatedNameFill);
}

// The window is asked again after the argument, which may have made it.
int WINAPI rtcPreview(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const int on = call.Int();
    call.FetchWindow();
    if (!Ready(call, ResultKind::Int)) return ExportHandled;
    HWND control = call.Control();
    call.Return(control ? ResultValue{ResultKind::Int, RTC_Preview(control, on) < 0 ? -1 : 1} : IntFail);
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

int WINAPI rtcCopyRTF(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const bool selectionOnly = call.Has(1) ? call.Int() != 0 : true;
    const int band = call.Has(2) ? call.Int() : NoBand;
    if (!call.Window() || call.AnyNull()) {
        call.Return(NoText, call.ObjectNull());
        return ExportHandled;
    }
    HWND control = call.Control(true);
    if (!control) {
        call.Return(NoText);
        return ExportHandled;
    }
    int size = 0;
    if (MakeBandCurrent(control, band))
        size = selectionOnly ? RTC_GetSelectedRTFSize(control)
                             : static_cast<int>(SendMessageA(control, RTCM_GETDOCRTFSIZE, 0, 0));
    char* text = size > 0 ? call.NewResultText(static_cast<size_t>(size)) : nullptr;
    if (text) {
        if (selectionOnly)
            RTC_GetSelectedRTF(control, text, size + 1);
        else
            SendMessageA(control, RTCM_GETDOCRTF, 0, reinterpret_cast<LPARAM>(text));
        text[size] = '\0';
    } else {
        text = call.NewResultText(0);  // an empty text, not none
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
    const int band = call.Has(1) ? call.Int() : NoBand;
    if (!Ready(call, ResultKind::Long)) return ExportHandled;
    HWND control = call.Control();
    const LONG length = control && MakeBandCurrent(control, band) ? RTC_SelectAll(control) : -1;
    call.Return(ResultKind::Long, static_cast<uintptr_t>(length));
    return ExportHandled;
}

int WINAPI rtcSelectText(HostCallContext* c, int n) {
    ExportCall call(c, n);
    call.FetchThis();
    call.FetchWindow();
    const LONG fromLine = call.Long();
    const LONG fromChar = call.Long();
    const LONG toLine = call.Long();
    const LONG toChar = call.Long();
    const int band = call.Has(5) ? call.Int() : NoBand;
    if (!Ready(call, ResultKind::Long)) return ExportHandled;
    HWND control = call.Control();
    const LONG result = control && MakeBandCurrent(control, band)
                            ? SelectRange(control, fromLine, fromChar, toLine, toChar)
                            : -1;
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
    constexpr int SelectionMode = 0;
    constexpr int CaretMode = 2;
    RTC_GetPosition(control, &values[0], &values[1], &values[2], &values[3],
                    selection ? SelectionMode : CaretMode);
    for (int i = 0; i < (selection ? 4 : 2); ++i)
        if (refs[i]) HostSetRefArg(call.Session(), *refs[i], values[i], 0);
    const LRESULT band = SendMessageA(control, RTCM_GETBAND, 0, 0);
    call.Return(ResultKind::Band, static_cast<uintptr_t>(band >= 0 && band <= 2 ? band : -1));
    return ExportHandled;
}

// The window is asked after the arguments; the type decides text or RTF.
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
    if (FileExportRefused(c, "SaveDocument")) return ExportRefused;
    auto fetch = [](ExportCall& call) {
        const char* file = call.String();
        const int format = call.Has(2) && call.Int() == 0 ? FormatAnsi : FormatRtf;
        return std::tuple{file, format};
    };
    return Action(c, n, ResultKind::Int, IntFail, fetch, RTC_SaveDocumentFile);
}

int WINAPI rtcInsertPicture(HostCallContext* c, int n) {
    if (FileExportRefused(c, "InsertPicture")) return ExportRefused;
    return Action(c, n, ResultKind::Int, IntFail, TextArg, RTC_InsertPicture);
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
