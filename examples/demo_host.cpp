// The sample host: one window holding a KVRTC70 control with its bars. Every menu
// command is a script call of the control's exports through the host's call frame,
// so this file is also the example of embedding the control. The sample letter is a
// form letter: its fields are filled from a few rows of sample data, row by row.
//   kvdemo [--screenshot OUT.bmp] [FILE | --sample FILE]
#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/host_records.h>

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

#include "kvrpe70/kvrpe70.h"
#include "kvvm70/kvvm70.h"

namespace {

// The values start at 100, clear of ControlId, because menu commands and control events both
// arrive as WM_COMMAND. 0 must stay unused: BuildMenu takes it for a separator. Within a group the
// numbers count up, so IdSave is 101 and IdExit 104.
enum MenuId : WORD {
    IdOpen = 100,
    IdSave,
    IdPrint,
    IdPreview,
    IdExit,
    IdUndo = 200,
    IdCut,
    IdCopy,
    IdPaste,
    IdSelectAll,
    IdFind,
    IdFindNext,
    IdPicture = 300,
    IdField,
    IdHeaderFooter = 400,
    IdRuler,
    IdTabBar,
    IdToolBar,
    IdNextRow = 500,
    IdPriorRow,
};

constexpr int ControlId = 1;
// An exit code of its own, so that a caller can tell a document that could not be read from a
// failed start, which gives 1.
constexpr int ExitLoadFailed = 3;
constexpr char WindowClass[] = "KvDemoHost";

// One argument of a script call. Call tests `object` first, then `text`, and otherwise passes
// `value`. The flag is needed because a null string is still a string argument: Text(nullptr) must
// not turn into the number 0.
struct Arg {
    bool text;
    LONG value;
    const char* string;
    HostObject* object;
};
Arg Int(LONG v) { return {false, v, nullptr, nullptr}; }
Arg Text(const char* s) { return {true, 0, s, nullptr}; }
Arg Object(HostObject* o) { return {false, 0, nullptr, o}; }

// The state shared by the window procedures, the menu commands and Call. `library`, `session` and
// `object` have to be set before the first Call, and `control` stays null until its window has
// been created.
struct Host {
    HMODULE library = nullptr;
    HostCallContext* session = nullptr;
    HostObject* object = nullptr;
    HWND frame = nullptr;
    HWND control = nullptr;
    std::string file;
    std::string lastEvent = "ready";
    LONG row = 0;  // the data row the letter shows, 0 without data
};
Host g_host;

// One script call: the object, its arguments, and the typed result's value.
LONG Call(const char* name, std::initializer_list<Arg> args = {}) {
    using Export = int WINAPI(HostCallContext*, int);
    // Exports are looked up by name on each call. A name the library does not have gives -1 before
    // a call frame is opened, so nothing has to be undone.
    auto* function = reinterpret_cast<Export*>(reinterpret_cast<void*>(GetProcAddress(g_host.library, name)));
    if (!function) return -1;
    // The order is fixed: begin with the object, add the arguments from left to right, run the
    // export with their count, then end the call to collect the result.
    HostScriptCallBegin(g_host.session, g_host.object, 0);
    for (const Arg& arg : args) {
        if (arg.object)
            HostScriptArgObject(g_host.session, arg.object, 0);
        else if (arg.text)
            HostScriptArgString(g_host.session, arg.string, arg.string ? 0 : 1);
        else
            HostScriptArgInt(g_host.session, arg.value, 0);
    }
    if (function(g_host.session, static_cast<int>(args.size())) < 0) return -1;
    HostReturnValue result{};
    if (!HostScriptCallEnd(g_host.session, &result)) return -1;
    // The result is reduced to a LONG by its type: a long as it is, a string to 1 or 0 for present
    // or not, and anything else as a signed 16-bit value, so 0xFFFF becomes -1. The callers
    // compare with 1 for success, which keeps the -1 of a failed call apart.
    if (result.type == HostTypeLong) return static_cast<LONG>(result.value);
    if (result.type == HostTypeString) return result.value ? 1 : 0;
    return static_cast<int16_t>(result.value);
}

// The filter is a list of name and pattern pairs, each ended by a null character, with one more
// null at the end; the terminator of the string literal supplies that last one. If the user
// cancels, `chosen` keeps its value and the result is false.
bool ChooseFile(bool save, const char* filter, std::string& chosen) {
    // Has to start out empty, because the dialog takes what the buffer holds as the file name to
    // suggest.
    char name[MAX_PATH] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = g_host.frame;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.Flags = save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    const BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (ok) chosen = name;
    return ok != 0;
}

// A one-line text prompt, built in memory so that the host needs no resources.
struct Prompt {
    const char* title;
    // Holds the answer, at most 127 characters and the terminator; longer input is cut off when it
    // is read from the edit field.
    char text[128];
};

INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    constexpr int EditId = 10;
    if (message == WM_INITDIALOG) {
        // Stores the Prompt's address with the dialog, because only WM_INITDIALOG carries it and
        // the WM_COMMAND branch needs it to deliver the text.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        auto* prompt = reinterpret_cast<Prompt*>(lParam);
        SetWindowTextA(dialog, prompt->title);
        CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", prompt->text,
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 220, 22, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(EditId)), nullptr, nullptr);
        CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 240, 10, 60, 22, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
        SetFocus(GetDlgItem(dialog, EditId));
        // FALSE tells the dialog manager that the focus has already been set; TRUE would let it
        // choose a control itself.
        return FALSE;
    }
    // Enter arrives as IDOK through the default button, and Esc or the close box as IDCANCEL. Both
    // copy the text and close the dialog; Ask then decides by the result whether the text counts.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        auto* prompt = reinterpret_cast<Prompt*>(GetWindowLongPtrA(dialog, DWLP_USER));
        GetDlgItemTextA(dialog, EditId, prompt->text, sizeof prompt->text);
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

bool Ask(const char* title, std::string& answer) {
    // A dialog template is followed in memory by its menu, class and title. Zero bytes there mean
    // no menu, the standard dialog class and an empty title, and the zero item count means no
    // controls, which PromptProc creates instead. The template has to start on a DWORD boundary,
    // hence the alignas.
    alignas(DWORD) unsigned char memory[sizeof(DLGTEMPLATE) + 16] = {};
    auto* dialog = reinterpret_cast<DLGTEMPLATE*>(memory);
    dialog->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    dialog->cx = 210;
    dialog->cy = 30;
    Prompt prompt{title, {}};
    // The call is modal and returns only when the dialog is closed, so PromptProc can safely write
    // into the local `prompt`.
    const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), dialog, g_host.frame,
                                                   PromptProc, reinterpret_cast<LPARAM>(&prompt));
    // Cancel, a dialog that could not be opened and an empty answer all end here, with `answer`
    // unchanged.
    if (result != IDOK || !prompt.text[0]) return false;
    answer = prompt.text;
    return true;
}

void ShowTitle() {
    const std::string name =
        g_host.file.empty() ? "untitled" : g_host.file.substr(g_host.file.find_last_of("\\/") + 1);
    std::string title = name + " - sample host - " + g_host.lastEvent;
    if (g_host.row > 0) title += " - row " + std::to_string(g_host.row);
    SetWindowTextA(g_host.frame, title.c_str());
}

// ---- The sample data: a rowpanel of the stand-in report engine -----------------

struct Customer {
    const char* name;
    const char* city;
    const char* order;
};
// One entry is one data row. The members are copied to the columns of the same names in
// ShareSampleData, so a new field needs a change in both places.
constexpr Customer Customers[] = {
    {"Ms Okafor", "Port Ellis", "two dozen rye loaves"},
    {"Mr Brandt", "Kessel Bay", "forty seed rolls"},
    {"Dr Ruiz", "Alder Point", "six spelt loaves and a plum cake"},
};

// The report engine answers the report protocol for the rows it holds.
LRESULT CALLBACK RowpanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the question for the row count goes to the report engine; everything else gets the
    // default handling of a plain window.
    if (message == RTCM_RPT_GETROWCOUNT) return HostRpWndProc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Fills the stand-in's table and lets the control share it: the letter's fields
// {NAME}, {CITY} and {ORDER} show the first row.
void ShareSampleData(HINSTANCE instance) {
    // Clears the table first, then adds the columns, whose returned numbers are needed to fill in
    // the rows. The letter should be loaded and g_host.object set by now, because the Call at the
    // end works on that control.
    RpReset();
    const int name = RpAddColumn("name", 1);
    const int city = RpAddColumn("city", 1);
    const int order = RpAddColumn("order", 1);
    for (const Customer& customer : Customers) {
        const int row = RpAddRow();
        RpSetText(row, name, customer.name);
        RpSetText(row, city, customer.city);
        RpSetText(row, order, customer.order);
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = RowpanelProc;
    wc.hInstance = instance;
    wc.lpszClassName = "KvDemoRowpanel";
    RegisterClassA(&wc);
    // Has no visible style and no size: the window never shows and exists only to receive messages
    // for the rowpanel.
    HWND rowpanel = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    // A script's rowpanel object, with the rowpanel's window behind it.
    HostObject* data = HostScriptObjectCreate(g_host.session, rowpanel);
    HostScriptObjectSetInner(data, rowpanel);
    // The row number counts from 1 and is set only if the control accepted the data. Otherwise it
    // stays 0 and the title shows no row.
    if (Call("rtcrpShareData", {Object(data)}) == 1) g_host.row = 1;
}

// The export's result is taken as the number of the row now shown. Zero or a negative result, such
// as the -1 of a failed call, leaves the old number in place. The title is refreshed either way.
void MoveRow(const char* action) {
    const LONG row = Call(action);
    if (row > 0) g_host.row = row;
    ShowTitle();
}

// Reads the present state and sends the opposite: 1 becomes 0, and 0 becomes 1. No copy is kept in
// the host, so the state cannot drift from that of the control.
void Toggle(const char* getter, const char* setter) { Call(setter, {Int(Call(getter) ? 0 : 1)}); }

void Command(WORD id) {
    std::string text;
    switch (id) {
        case IdOpen:
            // The load is tried only after a file was chosen, and g_host.file changes only if the
            // control answers 1. After a cancel or a failed load the title keeps the former name.
            if (ChooseFile(false, "Documents\0*.rtf;*.txt\0All files\0*.*\0", text) &&
                Call("rtcInsertDocument", {Text(text.c_str()), Int(1)}) == 1)
                g_host.file = text;
            break;
        case IdSave:
            // The ending of the chosen name decides the format argument: "letter.txt" passes 0,
            // while "letter.rtf" or a bare "letter" passes 1. After a successful save the document
            // goes by the new name.
            if (ChooseFile(true, "RTF\0*.rtf\0Text\0*.txt\0", text) &&
                Call("rtcSaveDocument", {Text(text.c_str()), Int(text.ends_with(".txt") ? 0 : 1)}) == 1)
                g_host.file = text;
            break;
        case IdPrint:
            Call("rtcPrint", {Int(1), Text(nullptr), Int(1), Int(1)});
            break;
        case IdPreview:
            Call("rtcPreview", {Int(Call("rtcIsPreview") ? 0 : 1)});
            break;
        case IdExit:
            DestroyWindow(g_host.frame);
            // Returns instead of breaking, because the control is destroyed together with the
            // frame and must not be given the focus below.
            return;
        case IdUndo:
            Call("rtcUndo");
            break;
        case IdCut:
            Call("rtcCut");
            break;
        case IdCopy:
            Call("rtcCopy");
            break;
        case IdPaste:
            Call("rtcPaste");
            break;
        case IdSelectAll:
            Call("rtcSelectTextAll");
            break;
        case IdFind:
            // An empty or cancelled prompt starts no search, so Find Next keeps working from
            // whatever was searched for before.
            if (Ask("Find", text)) Call("rtcFind", {Text(text.c_str()), Int(1), Int(1), Int(0), Int(1)});
            break;
        case IdFindNext:
            Call("rtcFindNext");
            break;
        case IdPicture:
            if (ChooseFile(false, "Pictures\0*.bmp;*.wmf\0", text))
                Call("rtcInsertPicture", {Text(text.c_str())});
            break;
        case IdField:
            if (Ask("Input field name", text)) Call("rtcInputFieldInsert", {Text(text.c_str())});
            break;
        case IdHeaderFooter:
            Call("rtcShowHeadFoot", {Int(1)});
            break;
        case IdRuler:
            Toggle("rtc_attrRulerBarGet", "rtc_attrRulerBarSet");
            break;
        case IdTabBar:
            Toggle("rtc_attrTabBarGet", "rtc_attrTabBarSet");
            break;
        case IdToolBar:
            Toggle("rtc_attrToolBarGet", "rtc_attrToolBarSet");
            break;
        case IdNextRow:
            MoveRow("rtcScrollNextRow");
            break;
        case IdPriorRow:
            MoveRow("rtcScrollPriorRow");
            break;
        default:
            break;
    }
    // Dialogs take the focus away, so it goes back to the control after each command and typing
    // can continue.
    SetFocus(g_host.control);
}

const char* EventName(WORD code) {
    // Indexed by the event code, so the order of the entries must not change: code 7 gives
    // "modified" and code 18 "error". A code past the end gives the general word "event".
    static const char* const names[] = {
        "",         "picture activated", "field activated", "double click", "saving",   "page start",
        "page end", "modified",          "right button",    "scrolled",     "scrolled", "button down",
        "clicked",  "mouse move",        "right button up", "key",          "focus",    "focus lost",
        "error"};
    return code < std::size(names) ? names[code] : "event";
}

HMENU BuildMenu() {
    struct Item {
        WORD id;
        const char* text;
    };
    // Builds one drop-down menu from a list; an item with id 0 becomes a separator and its text is
    // not used.
    auto popup = [](std::initializer_list<Item> items) {
        HMENU menu = CreatePopupMenu();
        for (const Item& item : items)
            item.id ? AppendMenuA(menu, MF_STRING, item.id, item.text)
                    : AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        return menu;
    };
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP,
                reinterpret_cast<UINT_PTR>(popup({{IdOpen, "&Open..."},
                                                  {IdSave, "&Save As..."},
                                                  {0, nullptr},
                                                  {IdPrint, "&Print"},
                                                  {IdPreview, "Print Pre&view"},
                                                  {0, nullptr},
                                                  {IdExit, "E&xit"}})),
                "&File");
    AppendMenuA(bar, MF_POPUP,
                reinterpret_cast<UINT_PTR>(popup({{IdUndo, "&Undo"},
                                                  {0, nullptr},
                                                  {IdCut, "Cu&t"},
                                                  {IdCopy, "&Copy"},
                                                  {IdPaste, "&Paste"},
                                                  {IdSelectAll, "Select &All"},
                                                  {0, nullptr},
                                                  {IdFind, "&Find..."},
                                                  {IdFindNext, "Find &Next"}})),
                "&Edit");
    AppendMenuA(bar, MF_POPUP,
                reinterpret_cast<UINT_PTR>(popup({{IdPicture, "&Picture..."}, {IdField, "Input &Field..."}})),
                "&Insert");
    AppendMenuA(bar, MF_POPUP,
                reinterpret_cast<UINT_PTR>(popup({{IdHeaderFooter, "&Header and Footer"},
                                                  {IdRuler, "&Ruler"},
                                                  {IdTabBar, "&Tab Bar"},
                                                  {IdToolBar, "Tool &Bar"}})),
                "&View");
    AppendMenuA(bar, MF_POPUP,
                reinterpret_cast<UINT_PTR>(popup({{IdNextRow, "&Next Row"}, {IdPriorRow, "&Prior Row"}})),
                "&Data");
    // The bar is attached to the frame in WinMain. Windows destroys a window's menu, with its
    // submenus, along with the window, so the host does not free it.
    return bar;
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // Keeps the control as large as the client area. The test covers sizes that arrive
            // before WinMain has created the control.
            if (g_host.control) MoveWindow(g_host.control, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_COMMAND:
            // Menu commands and events share this message. An event carries the control's id in
            // the low word, its code in the high word and the control's window in lParam; for a
            // menu command lParam is 0, so it goes on to Command.
            if (LOWORD(wParam) == ControlId && reinterpret_cast<HWND>(lParam) == g_host.control) {
                // Events of the control: the host only shows which one came.
                if (HIWORD(wParam) != RTCN_MOUSEMOVE) {
                    g_host.lastEvent = EventName(HIWORD(wParam));
                    ShowTitle();
                }
                return 0;
            }
            Command(LOWORD(wParam));
            return 0;
        case WM_SETFOCUS:
            // When the frame is activated it hands the focus on, so that keystrokes reach the
            // control.
            SetFocus(g_host.control);
            return 0;
        case WM_DESTROY:
            // Ends the message loop in WinMain, which is how both the Exit command and the close
            // box finish the program.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The window's menu bar and client area as they are on the screen, as a 24-bit BMP.
bool SaveWindow(HWND window, const char* path) {
    RECT rect{};
    GetClientRect(window, &rect);
    // Converts both corners from client to screen coordinates in one call, since a RECT has the
    // layout of two POINTs. The menu bar lies just above the client area, so the top then moves up
    // by its height.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    rect.top -= GetSystemMetrics(SM_CYMENU);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // A positive height makes the rows run from bottom to top, the usual order in a BMP file, so
    // the pixels can be written out as they lie in memory.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies from the screen, not from the window, so the frame has to be visible and already
    // painted, and anything lying over it is copied too.
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // The bitmap has to be taken out of the device context before it can be deleted.
    SelectObject(memory, old);
    // Rows are padded to a multiple of 4 bytes, in memory as in the file. A width of 801 needs
    // 2403 bytes, which become 2404; a width of 800 needs 2400 and gets no padding.
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD size = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{0x4D42,
                          static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0,
                          0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    bool saved = false;
    if (FILE* out = std::fopen(path, "wb")) {
        // The file header, the info header and the pixels follow each other without a gap, which
        // is what the offset in the file header says. The chain stops at the first write that
        // fails, and `saved` is then false.
        saved = std::fwrite(&file, sizeof file, 1, out) == 1 &&
                std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                std::fwrite(bits, size, 1, out) == 1;
        std::fclose(out);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return saved;
}

// Handles messages for the given time so that the window can paint itself while the program waits.
// The short sleep between rounds keeps the loop from using a whole processor core.
void PumpFor(DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    MSG msg;
    while (GetTickCount() < end) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    const char* screenshot = nullptr;
    const char* file = nullptr;
    bool sample = false;  // the sample letter: the host goes on without it when it cannot be read
    for (int i = 1; i < __argc; ++i) {
        // An option counts only if a value follows it. As the last argument, "--screenshot" would
        // fall through to the final branch and be taken for a file name.
        if (std::strcmp(__argv[i], "--screenshot") == 0 && i + 1 < __argc) {
            screenshot = __argv[++i];
        } else if (std::strcmp(__argv[i], "--sample") == 0 && i + 1 < __argc) {
            file = __argv[++i];
            sample = true;
        } else {
            file = __argv[i];
        }
    }
    // Both come before everything else: the control's window class and its exports belong to the
    // library, and each Call opens its frame on the session.
    g_host.library = LoadLibraryA("kvrtc70.dll");
    g_host.session = HostScriptSessionCreate();
    if (!g_host.library || !g_host.session) {
        std::fprintf(stderr, "kvdemo: the control library kvrtc70.dll cannot be loaded\n");
        return 1;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = WindowClass;
    RegisterClassA(&wc);
    // Created without WS_VISIBLE, so the frame stays hidden until the document has been loaded and
    // the title set.
    g_host.frame = CreateWindowExA(0, WindowClass, "sample host", WS_OVERLAPPEDWINDOW, 20, 20, 820, 640,
                                   nullptr, BuildMenu(), instance, nullptr);

    // Settings not named below stay zero. The structure is handed to the control as the creation
    // parameter of CreateWindowExA, so it has to be filled in before that call.
    ControlCreateParams params{};
    params.unit = RTC_UNIT_INCH;
    params.wordWrap = params.vScrollBar = 1;
    params.rulerBar = params.tabBar = params.toolBar = 1;
    params.headerFooter = params.popMenu = 1;
    params.fieldsVisible = 1;
    params.backColor = RGB(255, 255, 255);
    params.fieldBackColor = RGB(255, 255, 200);
    params.undoDepth = 50;
    params.marginLeft = params.marginRight = params.marginTop = params.marginBottom = 1000;
    params.documentName = "Sample letter";
    RECT client{};
    GetClientRect(g_host.frame, &client);
    g_host.control = CreateWindowExA(
        0, RTC_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, g_host.frame,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId)), instance, &params);
    if (!g_host.control) {
        std::fprintf(stderr, "kvdemo: the control could not be created\n");
        return 1;
    }
    // The script object that stands for the control. It has to exist before the first Call, which
    // names it as the object the export works on.
    g_host.object = HostScriptObjectCreate(g_host.session, g_host.control);

    const std::string document = file ? file : "";
    // Without a file name nothing is loaded and the title says "untitled". The sample data is
    // shared only after its letter is in the control.
    if (document.empty() || Call("rtcInsertDocument", {Text(document.c_str()), Int(1)}) == 1) {
        g_host.file = document;
        if (sample) ShareSampleData(instance);
    } else if (!sample) {
        std::fprintf(stderr, "kvdemo: %s cannot be read as a document\n", document.c_str());
        return ExitLoadFailed;
    } else {
        std::fprintf(stderr,
                     "kvdemo: the sample letter could not be loaded; starting with an empty document\n");
    }
    ShowTitle();
    // For a screenshot the window is shown without being activated, so it does not take the focus
    // from the program in use.
    ShowWindow(g_host.frame, screenshot ? SW_SHOWNOACTIVATE : show);
    UpdateWindow(g_host.frame);
    SetFocus(g_host.control);

    if (screenshot) {
        // Gives the frame and the control time to paint, since SaveWindow copies what is on the
        // screen. The window may be destroyed only after the copy; the second, shorter wait
        // handles the messages left over from that.
        PumpFor(800);
        const bool saved = SaveWindow(g_host.frame, screenshot);
        DestroyWindow(g_host.frame);
        PumpFor(50);
        return saved ? 0 : 1;
    }
    MSG msg;
    // GetMessage returns 0 for WM_QUIT and -1 for an error, so comparing with 0 ends the loop in
    // both cases. The session is destroyed only after the loop, when no menu command can start
    // another Call.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    HostScriptSessionDestroy(g_host.session);
    return 0;
}
