// The host control, class KVRTC70: its creation record, its messages, property ids,
// events and the records they carry. Hosts and the report engine rely on every number.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

inline constexpr char RTC_CLASS[] = "KVRTC70";

// Child windows of a control.
inline constexpr int RTC_ID_ENGINE = 3232;
inline constexpr int RTC_ID_TABBAR = 3238;
inline constexpr int RTC_ID_RULER = 3239;
inline constexpr int RTC_ID_ICONBAR = 3240;

// Control messages (WM_USER + 1976 onward).
// Insert the file lParam at the caret: wParam 1 as text, 3 as RTF. Refused (with a
// message box) while the caret is in an input field.
inline constexpr UINT RTCM_INSERTDOCUMENT = 3000;
// Delete the input field at the caret, or clear the selection outside a field.
inline constexpr UINT RTCM_DELETEFIELD = 3001;
// Copy the selection to the clipboard.
inline constexpr UINT RTCM_COPY = 3002;
// Cut the selection to the clipboard.
inline constexpr UINT RTCM_CUT = 3003;
// Set the data text lParam of the input field at the caret; 1 ok, -1 outside a
// field or on failure.
inline constexpr UINT RTCM_SETCURRENTFIELDTEXT = 3004;
// Insert the input field named lParam (without braces) with the IFF_* flags wParam
// at the caret, entering the name in the field table when it is new.
inline constexpr UINT RTCM_INSERTFIELD = 3006;
// The number of lines.
inline constexpr UINT RTCM_GETLINECOUNT = 3007;
// The number of characters of line lParam (1-based).
inline constexpr UINT RTCM_GETLINELENGTH = 3008;
// Insert the picture file lParam at the caret.
inline constexpr UINT RTCM_INSERTPICTURE = 3009;
// The number of pages.
inline constexpr UINT RTCM_GETPAGECOUNT = 3010;
// Paste the clipboard at the caret.
inline constexpr UINT RTCM_PASTE = 3011;
// Fill the PositionQuery lParam with the first and last selected characters (lines
// 1-based), or with the caret alone (1-based) in mode 2 or without a selection.
inline constexpr UINT RTCM_GETPOSITION = 3012;
// Show (wParam 1) or leave (0) the print preview; -1 on failure.
inline constexpr UINT RTCM_PREVIEW = 3013;
// Print the document once per data row, with the ControlPrintSpec lParam (null:
// the settings kept); 1 done or cancelled, -1 when no job could run.
inline constexpr UINT RTCM_PRINT = 3014;
// Save the document as RTF to the file lParam; 1 ok, -1 on failure.
inline constexpr UINT RTCM_SAVEDOCUMENT = 3016;
// Select from the caret over wParam characters and lParam lines.
inline constexpr UINT RTCM_EXTENDSEL = 3022;
// Select the whole document.
inline constexpr UINT RTCM_SELECTALL = 3023;
// Select the caret line.
inline constexpr UINT RTCM_SELECTLINE = 3024;
// Select the word at the caret.
inline constexpr UINT RTCM_SELECTWORD = 3025;
// Show (wParam non-zero) or hide the header and footer panes.
inline constexpr UINT RTCM_SHOWHEADERFOOTER = 3027;
// Copy the caret line's text into the buffer lParam of wParam bytes, as
// VXM_GETLINETEXT does.
inline constexpr UINT RTCM_GETLINETEXT = 3028;
// Non-zero when there is something to undo.
inline constexpr UINT RTCM_CANUNDO = 3038;
// The type of the newest undo record plus 1; 0 when there is none.
inline constexpr UINT RTCM_GETUNDOTYPE = 3040;
// Undo the newest change.
inline constexpr UINT RTCM_UNDO = 3041;
// Scroll one page down.
inline constexpr UINT RTCM_NEXTPAGE = 3043;
// Scroll one page up.
inline constexpr UINT RTCM_PRIORPAGE = 3044;
// Show the next row of the bound data.
inline constexpr UINT RTCM_NEXTROW = 3045;
// Show the previous row of the bound data.
inline constexpr UINT RTCM_PRIORROW = 3046;
// Show row lParam of the bound data.
inline constexpr UINT RTCM_SCROLLTOROW = 3047;
// Copy the whole document as RTF into the buffer lParam, which must hold
// RTCM_GETDOCRTFSIZE bytes.
inline constexpr UINT RTCM_GETDOCRTF = 3048;
// The size in bytes of the whole document as RTF.
inline constexpr UINT RTCM_GETDOCRTFSIZE = 3049;
// Insert the RTF text lParam into a band: wParam 0 or 1 the body, 2 the header,
// 3 the footer. Returns the characters inserted, or -1.
inline constexpr UINT RTCM_PASTERTF = 3050;
// Bind the input fields to the columns of the data source and show its first
// row; 1 built, -1 failed.
inline constexpr UINT RTCM_BUILDFIELDSFROMDATA = 3051;
// 1 when the header or footer pane is active or the panes are shown.
inline constexpr UINT RTCM_ISPANEACTIVE = 3052;
// 1 when there is something to cut or copy.
inline constexpr UINT RTCM_CANCOPY = 3053;
// 1 when the clipboard holds something that can be pasted now.
inline constexpr UINT RTCM_CANPASTE = 3054;
// The page being printed, or else the page of the caret.
inline constexpr UINT RTCM_GETABSOLUTEPAGE = 3055;
// Put the caret at column wParam of line lParam (0-based), as VXM_SETCARETPOS.
inline constexpr UINT RTCM_SETCARET = 3056;
// Send editing to the header pane when there is one; returns the band before.
inline constexpr UINT RTCM_SELECTHEADER = 3057;
// Send editing to the footer pane when there is one; returns the band before.
inline constexpr UINT RTCM_SELECTFOOTER = 3058;
// Send editing to the body; returns the band before.
inline constexpr UINT RTCM_SELECTBODY = 3059;
// Open the property sheet of computed fields; 1 when something was applied.
inline constexpr UINT RTCM_COMPUTEPROPERTIES = 3060;
// Open the property sheet that fits the caret (field, selection, picture, else
// general).
inline constexpr UINT RTCM_FIELDPROPERTIES = 3064;
// Open the general property sheet; 1 when something was applied.
inline constexpr UINT RTCM_GENERALPROPERTIES = 3065;
// Set property wParam (RTCP_*) to lParam; colours are host colour values. Returns
// lParam.
inline constexpr UINT RTCM_SETPROPERTY = 3070;
// The value of property wParam (RTCP_*); 0 for an unknown one.
inline constexpr UINT RTCM_GETPROPERTY = 3071;
// Apply style bits wParam and the COLORREF lParam, as VXM_SETCHARATTR.
inline constexpr UINT RTCM_SETCHARSTYLE = 3090;
// Discard the document and start an empty one.
inline constexpr UINT RTCM_NEWDOCUMENT = 3091;
// Apply the face and size (lfHeight in points) of the LOGFONTA lParam.
inline constexpr UINT RTCM_SETFONT = 3092;
// Align the selected paragraphs: wParam 0 left, 1 right, 2 centre, 3 justified.
inline constexpr UINT RTCM_SETALIGNMENT = 3093;
// Use the mouse pointer named lParam (such as "ARROW!") over the text.
inline constexpr UINT RTCM_SETPOINTER = 3094;
// Attach the expression of the FieldAddRequest lParam to its named field as a
// computed value.
inline constexpr UINT RTCM_ADDFIELD = 3095;
// The current row of the bound data.
inline constexpr UINT RTCM_GETROW = 3096;
// Address of the event's arguments (an INT_PTR array), valid while the parent
// handles an RTCN_* event.
inline constexpr UINT RTCM_GETNOTIFYARGS = 3097;
// The name of what is at the caret: the field's name, "bitmap" or "rte text", in a
// string of the control's heap.
inline constexpr UINT RTCM_GETOBJECTNAME = 3098;
// The data text of the input field at the caret (empty outside one), in a string
// of the control's heap.
inline constexpr UINT RTCM_GETCURRENTFIELDTEXT = 3100;
// The length of that text; -1 without a current row.
inline constexpr UINT RTCM_GETCURRENTFIELDTEXTLENGTH = 3101;
// Show row lParam again when it is the current row.
inline constexpr UINT RTCM_RELOADROW = 3102;
// Write the text lParam into the column bound to field id wParam in the current
// row.
inline constexpr UINT RTCM_SETFIELDVALUE = 3103;
// Set the text width as VXM_SETTEXTWIDTH.
inline constexpr UINT RTCM_SETTEXTWIDTH = 3104;
// Assign the flags wParam to the field at the caret, as VXM_IFASSIGNCURFLAGS.
inline constexpr UINT RTCM_SETFIELDATTRIBUTES = 3105;
// Take the column and compute attributes of the bound data onto their fields.
inline constexpr UINT RTCM_SYNCFIELDS = 3106;
// Select from the start of the document over wParam characters and lParam lines.
inline constexpr UINT RTCM_SELECTFROMSTART = 3107;
// Select from column wParam of line lParam to the end of the document.
inline constexpr UINT RTCM_SELECTTOEND = 3108;
// Select from the caret to the end of its line, less wParam characters.
inline constexpr UINT RTCM_SELECTLINEEND = 3109;
// Select wParam characters from the start of line lParam.
inline constexpr UINT RTCM_SELECTLINEPART = 3110;
// Copy the selection as RTF, NUL-terminated and cut to fit, into the SelRtfRequest
// lParam.
inline constexpr UINT RTCM_GETSELRTF = 3111;
// The size in bytes of the selection as RTF.
inline constexpr UINT RTCM_GETSELRTFSIZE = 3112;
// The band of the caret: 1 body, 2 header, 3 footer.
inline constexpr UINT RTCM_GETCARETBAND = 3113;
// How far the current row lies past the last row of the data, at least 1.
inline constexpr UINT RTCM_GETROWOVERFLOW = 3114;
// Delete every input field named lParam.
inline constexpr UINT RTCM_DELETEFIELDBYNAME = 3115;
// The style bits at the caret, as VXM_GETCHARSTYLE.
inline constexpr UINT RTCM_GETCHARSTYLE = 3116;
// The band that editing goes to: 0 body, 1 header, 2 footer.
inline constexpr UINT RTCM_GETBAND = 3117;
// Fill the CharFormatQuery lParam with the format at the caret; 1 ok, -1 when its
// size is too small.
inline constexpr UINT RTCM_GETCHARFORMAT = 3119;
// Clear the selection.
inline constexpr UINT RTCM_DESELECT = 3121;
// Move to the input field of data column LOWORD(wParam) (negative: the first that
// can take the focus) in row lParam; -1 when none can.
inline constexpr UINT RTCM_SETCOLUMN = 3122;
// Open the find dialog, then search.
inline constexpr UINT RTCM_FIND = 3123;
// Find the next match of the last search.
inline constexpr UINT RTCM_FINDNEXT = 3124;
// Find the previous match of the last search.
inline constexpr UINT RTCM_FINDPREVIOUS = 3125;
// Open the replace dialog.
inline constexpr UINT RTCM_REPLACE = 3126;

// Property ids of RTCM_SETPROPERTY and RTCM_GETPROPERTY (wParam). Their values are 0 or
// 1, except RTCP_UNIT (RTC_UNIT_*) and the two colours (host colour values).
inline constexpr UINT RTCP_WORDWRAP = 3072;
inline constexpr UINT RTCP_RETURNSVISIBLE = 3073;
inline constexpr UINT RTCP_SPACESVISIBLE = 3074;
inline constexpr UINT RTCP_TABSVISIBLE = 3075;
inline constexpr UINT RTCP_HEADERFOOTER = 3076;
inline constexpr UINT RTCP_INPUTFIELDSVISIBLE = 3077;
inline constexpr UINT RTCP_PICTUREFRAME = 3078;
inline constexpr UINT RTCP_INPUTFIELDNAMESVISIBLE = 3079;
inline constexpr UINT RTCP_POPMENU = 3080;
inline constexpr UINT RTCP_UNIT = 3081;
inline constexpr UINT RTCP_BACKCOLOR = 3082;
inline constexpr UINT RTCP_INPUTFIELDBACKCOLOR = 3083;
inline constexpr UINT RTCP_TABBAR = 3084;
inline constexpr UINT RTCP_RULERBAR = 3085;
inline constexpr UINT RTCP_TOOLBAR = 3086;
inline constexpr UINT RTCP_DISPLAYONLY = 3087;

// Report protocol: the report engine's item messages (WM_USER + 279 onward). The
// control answers the row and column questions itself; the FWD messages go to the
// report's own item procedure unchanged, and the NOTSUPPORTED ones answer -1.
// Print: the report engine's item procedure answers the printer DC, with which the
// control prints its document by the report's print specification; returns the DC.
inline constexpr UINT RTCM_RPT_PRINT = 1303;
// Rows were retrieved: passed on, then the fields are bound to the new data.
inline constexpr UINT RTCM_RPT_RETRIEVED = 1306;
// Make row lParam the current row and show it; 1 moved, -1 when the row is not there or
// the field being edited refuses its text.
inline constexpr UINT RTCM_RPT_SETROW = 1307;
// Passed on to the report's item procedure; then the first row is shown.
inline constexpr UINT RTCM_RPT_FWD1308 = 1308;
// As RTCM_RPT_FWD1308.
inline constexpr UINT RTCM_RPT_FWD1310 = 1310;
// Insert a row at lParam; returns its number, or -1.
inline constexpr UINT RTCM_RPT_NEWROW = 1312;
// The current row.
inline constexpr UINT RTCM_RPT_GETROW = 1313;
// wParam 0: the data column of the field at the caret (0 outside one); 1: the
// field's name in a string of the control's heap.
inline constexpr UINT RTCM_RPT_GETCOLUMN = 1314;
// As RTCM_SCROLLTOROW.
inline constexpr UINT RTCM_RPT_SCROLLTOROW = 1315;
// Show the next row.
inline constexpr UINT RTCM_RPT_NEXTROW = 1316;
// Show the previous row.
inline constexpr UINT RTCM_RPT_PRIORROW = 1317;
// Scroll one page down.
inline constexpr UINT RTCM_RPT_NEXTPAGE = 1318;
// Scroll one page up.
inline constexpr UINT RTCM_RPT_PRIORPAGE = 1319;
// Passed on: the number of rows of the data.
inline constexpr UINT RTCM_RPT_GETROWCOUNT = 1320;
// Passed on; then the control forgets its rows.
inline constexpr UINT RTCM_RPT_RESET = 1329;
// Passed on; then the column and compute attributes are taken onto the fields.
inline constexpr UINT RTCM_RPT_SYNCFORMATS = 1330;
// As RTCM_RPT_GETROW.
inline constexpr UINT RTCM_RPT_GETROW1334 = 1334;
// As RTCM_RPT_GETCOLUMN.
inline constexpr UINT RTCM_RPT_GETCOLUMN1335 = 1335;
// As RTCM_RPT_GETROW.
inline constexpr UINT RTCM_RPT_GETROW1336 = 1336;
// 1 when lParam is the current row.
inline constexpr UINT RTCM_RPT_ISCURRENTROW = 1337;
// Accept the text typed into the field at the caret (as Enter does).
inline constexpr UINT RTCM_RPT_ACCEPTTEXT = 1338;
// The control's window.
inline constexpr UINT RTCM_RPT_GETCONTROL = 1353;
// Passed on to the report's item procedure unchanged.
inline constexpr UINT RTCM_RPT_FWD1304 = 1304;
inline constexpr UINT RTCM_RPT_FWD1305 = 1305;
inline constexpr UINT RTCM_RPT_FWD1309 = 1309;
inline constexpr UINT RTCM_RPT_FWD1311 = 1311;
inline constexpr UINT RTCM_RPT_FWD1321 = 1321;
inline constexpr UINT RTCM_RPT_FWD1322 = 1322;
inline constexpr UINT RTCM_RPT_FWD1323 = 1323;
inline constexpr UINT RTCM_RPT_FWD1328 = 1328;
inline constexpr UINT RTCM_RPT_FWD1339 = 1339;
inline constexpr UINT RTCM_RPT_FWD1340 = 1340;
inline constexpr UINT RTCM_RPT_FWD1341 = 1341;
// Not supported: answered with -1.
inline constexpr UINT RTCM_RPT_NOTSUPPORTED1343 = 1343;
inline constexpr UINT RTCM_RPT_NOTSUPPORTED1344 = 1344;
inline constexpr UINT RTCM_RPT_NOTSUPPORTED1345 = 1345;
// 1 when a column of the data passes the report's column test.
inline constexpr UINT RTCM_RPT_HASTESTEDCOLUMN = 1357;

// Standalone events: the high word of the WM_COMMAND sent to the parent, whose lParam
// is the control. The arguments are read with RTCM_GETNOTIFYARGS while it is handled.
// A picture was double-clicked or activated with a key.
inline constexpr WORD RTCN_PICTUREACTIVATE = 1;
// An input field was activated; argument 0: its name (a heap string).
inline constexpr WORD RTCN_FIELDACTIVATE = 2;
// The text was double-clicked; the word there is selected.
inline constexpr WORD RTCN_DBLCLK = 3;
// A save is about to overwrite a file; argument 0: its name.
inline constexpr WORD RTCN_SAVING = 4;
// A page starts printing; arguments: page, page count, current row.
inline constexpr WORD RTCN_PRINTPAGESTART = 5;
// A page was printed; arguments as RTCN_PRINTPAGESTART.
inline constexpr WORD RTCN_PRINTPAGEEND = 6;
// The document changed for the first time.
inline constexpr WORD RTCN_MODIFIED = 7;
// The right button went down (when the control shows no popup menu).
inline constexpr WORD RTCN_RBUTTONDOWN = 8;
// The view scrolled horizontally.
inline constexpr WORD RTCN_HSCROLLED = 9;
// The view scrolled vertically.
inline constexpr WORD RTCN_VSCROLLED = 10;
// The left or middle button went down.
inline constexpr WORD RTCN_BUTTONDOWN = 11;
// The left or middle button was released.
inline constexpr WORD RTCN_CLICKED = 12;
// The mouse moved over the text.
inline constexpr WORD RTCN_MOUSEMOVE = 13;
// The right button was released.
inline constexpr WORD RTCN_RBUTTONUP = 14;
// A key went down; arguments: the virtual key and the RTC_*_DOWN shift state. A
// non-zero answer swallows the key.
inline constexpr WORD RTCN_KEYDOWN = 15;
// The control got the focus.
inline constexpr WORD RTCN_SETFOCUS = 16;
// The control lost the focus.
inline constexpr WORD RTCN_KILLFOCUS = 17;
// An engine failure; argument 0: its error number.
inline constexpr WORD RTCN_ERROR = 18;

// Shift state of the key events.
inline constexpr int RTC_SHIFT_DOWN = 1;
inline constexpr int RTC_CTRL_DOWN = 2;

// Report events, fired through the report engine.
inline constexpr int RTCN_RPT_DOUBLECLICKED = 0x500;
inline constexpr int RTCN_RPT_CLICKED = 0x501;
inline constexpr int RTCN_RPT_ITEMFOCUSCHANGED = 0x700;
inline constexpr int RTCN_RPT_ROWFOCUSCHANGED = 0x800;
inline constexpr int RTCN_RPT_LOSEFOCUS = 0x905;
inline constexpr int RTCN_RPT_GETFOCUS = 0x906;
inline constexpr int RTCN_RPT_RBUTTONDOWN = 0x90A;
inline constexpr int RTCN_RPT_EDITCHANGED = 0x90C;
inline constexpr int RTCN_RPT_HSCROLLED = 0x90D;
inline constexpr int RTCN_RPT_VSCROLLED = 0x90E;
inline constexpr int RTCN_RPT_RESIZE = 0x910;
inline constexpr int RTCN_RPT_PRINTSTART = 0x913;
inline constexpr int RTCN_RPT_PRINTPAGE = 0x914;
inline constexpr int RTCN_RPT_PRINTEND = 0x915;
inline constexpr int RTCN_RPT_KEYDOWN = 0x916;

// Painter mode: to the painter window, the parent of the control's parent.
inline constexpr UINT RTCN_PAINTER_STATUSTEXT = 5555;
inline constexpr WORD RTCN_PAINTER_CLICKED = 24;
inline constexpr WORD RTC_PAINTER_CLICK_ID = 1;

// Window properties.
inline constexpr char RTC_STATE_PROP[] = "RTC";
inline constexpr char RTC_CLICK_PROP[] = "RTC_CLICK";

// Units per inch of a control.
inline constexpr int RTC_UNIT_INCH = 1000;
inline constexpr int RTC_UNIT_MM = 2540;

#pragma pack(push, 1)

// The creation data (lpCreateParams) of a KVRTC70 window; owned by the host. The
// control writes back the two translated colours and the normalised unit.
struct ControlCreateParams {
    // Each uint32_t switch below is 0 off or non-zero on.
    uint32_t fieldBackColor;  // host colour value
    uint32_t hScrollBar;
    uint32_t vScrollBar;
    uint32_t modified;  // the initial value of the Modified property
    uint32_t wordWrap;
    uint32_t pictureFrame;
    uint32_t returnsVisible;
    uint32_t spacesVisible;
    uint32_t tabsVisible;
    uint32_t fieldsVisible;
    uint32_t fieldNamesVisible;
    uint32_t rulerBar;
    uint32_t tabBar;
    uint32_t toolBar;
    uint32_t headerFooter;  // header and footer panes
    uint32_t popMenu;       // the right button opens the control's popup menu
    const char* bodyRtf;    // RTF text of each band, or null
    const char* headerRtf;
    const char* footerRtf;
    const char* rtfFile;  // an RTF file loaded before the bands' texts, or null
    uint32_t backColor;   // host colour value
    uint32_t undoDepth;
    uint32_t unused;
    const char* pointerName;  // the mouse pointer over the text; null: "ARROW!"
    void* computeList;        // the host's computed values
    void* columnList;         // the host's data columns
    void* painterObject;      // first 32-bit word: the painter handle; null outside painter mode
    int16_t unit;             // RTC_UNIT_INCH or RTC_UNIT_MM
    uint32_t embedded;        // inside a report: events go through the report engine
    uint32_t displayOnly;
    int32_t marginLeft;  // print margins in units, used outside reports and painter mode
    int32_t marginTop;
    int32_t marginRight;
    int32_t marginBottom;
    const char* documentName;  // the print job's name
    uint32_t fixedTextWidth;   // the text keeps its width when the window is resized
};

// The print specification exchanged with the report engine and RTCM_PRINT.
struct ControlPrintSpec {
    char* pageRanges;  // null: all pages
    char* documentName;
    char* device;
    char* port;
    int32_t marginLeft;
    int32_t marginRight;
    int32_t marginTop;
    int32_t marginBottom;
    int16_t copies;
    uint16_t parity;
    uint16_t paperSize;
    uint16_t paperSource;
    uint16_t orientation;
    uint32_t collate;
    uint32_t callersDocument;
    uint32_t quiet;
    uint16_t prompt;
    uint16_t unused;
    uint32_t noAbortDialog;
};

// Kept under "RTC_CLICK" of the parent in painter mode, read by the host's painter.
struct ClickRecord {
    HWND control;
    uint16_t caretColumn;
    uint32_t caretLine;
    LOGFONTA font;  // lfHeight in points
    uint32_t background;
    uint32_t textColorIndex;
    uint16_t alignment;
    uint16_t zero;
    uint8_t unused[2];
    uint32_t inField;
};

// lParam of RTCM_ADDFIELD.
struct FieldAddRequest {
    const char* name;  // without braces
    const char* expression;
    uint32_t unused[2];
    const char* thirdText;
};

// lParam of RTCM_GETPOSITION: four out-pointers and a mode.
struct PositionQuery {
    int32_t* fromLine;
    int32_t* fromChar;
    int32_t* toLine;
    int32_t* toChar;
    int32_t mode;  // 2: the caret only
};

// lParam of RTCM_GETSELRTF.
struct SelRtfRequest {
    char* buffer;
    int32_t size;
};

// lParam of RTCM_GETCHARFORMAT, filled by the control.
struct CharFormatQuery {
    uint32_t size;  // set by the caller; at least CharFormatQueryMinSize
    uint8_t unused[4];
    uint32_t style;
    int32_t height;
    COLORREF color;
    uint8_t charSet;
    uint8_t pitchAndFamily;
    char face[32];
};

#pragma pack(pop)

inline constexpr uint32_t CharFormatQueryMinSize = 54;

#if !defined(_WIN64)
static_assert(sizeof(ControlCreateParams) == 142);
static_assert(offsetof(ControlCreateParams, bodyRtf) == 0x40);
static_assert(offsetof(ControlCreateParams, backColor) == 0x50);
static_assert(offsetof(ControlCreateParams, pointerName) == 0x5C);
static_assert(offsetof(ControlCreateParams, unit) == 0x6C);
static_assert(offsetof(ControlCreateParams, embedded) == 0x6E);
static_assert(offsetof(ControlCreateParams, marginLeft) == 0x76);
static_assert(offsetof(ControlCreateParams, documentName) == 0x86);
static_assert(offsetof(ControlCreateParams, fixedTextWidth) == 0x8A);
static_assert(sizeof(ControlPrintSpec) == 62);
static_assert(offsetof(ControlPrintSpec, copies) == 0x20);
static_assert(offsetof(ControlPrintSpec, collate) == 0x2A);
static_assert(offsetof(ControlPrintSpec, quiet) == 0x32);
static_assert(offsetof(ControlPrintSpec, noAbortDialog) == 0x3A);
static_assert(sizeof(ClickRecord) == 88);
static_assert(offsetof(ClickRecord, font) == 0x0A);
static_assert(offsetof(ClickRecord, background) == 0x46);
static_assert(offsetof(ClickRecord, alignment) == 0x4E);
static_assert(offsetof(ClickRecord, inField) == 0x54);
static_assert(sizeof(FieldAddRequest) == 20);
static_assert(sizeof(PositionQuery) == 20);
static_assert(sizeof(CharFormatQuery) == 54);
#endif
