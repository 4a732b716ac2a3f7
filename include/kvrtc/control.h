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
inline constexpr UINT RTCM_INSERTDOCUMENT = 3000;
inline constexpr UINT RTCM_DELETEFIELD = 3001;
inline constexpr UINT RTCM_COPY = 3002;
inline constexpr UINT RTCM_CUT = 3003;
inline constexpr UINT RTCM_SETCURRENTFIELDTEXT = 3004;
inline constexpr UINT RTCM_INSERTFIELD = 3006;
inline constexpr UINT RTCM_GETLINECOUNT = 3007;
inline constexpr UINT RTCM_GETLINELENGTH = 3008;
inline constexpr UINT RTCM_INSERTPICTURE = 3009;
inline constexpr UINT RTCM_GETPAGECOUNT = 3010;
inline constexpr UINT RTCM_PASTE = 3011;
inline constexpr UINT RTCM_GETPOSITION = 3012;
inline constexpr UINT RTCM_PREVIEW = 3013;
inline constexpr UINT RTCM_PRINT = 3014;
inline constexpr UINT RTCM_SAVEDOCUMENT = 3016;
inline constexpr UINT RTCM_EXTENDSEL = 3022;
inline constexpr UINT RTCM_SELECTALL = 3023;
inline constexpr UINT RTCM_SELECTLINE = 3024;
inline constexpr UINT RTCM_SELECTWORD = 3025;
inline constexpr UINT RTCM_SHOWHEADERFOOTER = 3027;
inline constexpr UINT RTCM_GETLINETEXT = 3028;
inline constexpr UINT RTCM_CANUNDO = 3038;
inline constexpr UINT RTCM_GETUNDOTYPE = 3040;
inline constexpr UINT RTCM_UNDO = 3041;
inline constexpr UINT RTCM_NEXTPAGE = 3043;
inline constexpr UINT RTCM_PRIORPAGE = 3044;
inline constexpr UINT RTCM_NEXTROW = 3045;
inline constexpr UINT RTCM_PRIORROW = 3046;
inline constexpr UINT RTCM_SCROLLTOROW = 3047;
inline constexpr UINT RTCM_GETDOCRTF = 3048;
inline constexpr UINT RTCM_GETDOCRTFSIZE = 3049;
inline constexpr UINT RTCM_PASTERTF = 3050;
inline constexpr UINT RTCM_BUILDFIELDSFROMDATA = 3051;
inline constexpr UINT RTCM_ISPANEACTIVE = 3052;
inline constexpr UINT RTCM_CANCOPY = 3053;
inline constexpr UINT RTCM_CANPASTE = 3054;
inline constexpr UINT RTCM_GETABSOLUTEPAGE = 3055;
inline constexpr UINT RTCM_SETCARET = 3056;
inline constexpr UINT RTCM_SELECTHEADER = 3057;
inline constexpr UINT RTCM_SELECTFOOTER = 3058;
inline constexpr UINT RTCM_SELECTBODY = 3059;
inline constexpr UINT RTCM_COMPUTEPROPERTIES = 3060;
inline constexpr UINT RTCM_FIELDPROPERTIES = 3064;
inline constexpr UINT RTCM_GENERALPROPERTIES = 3065;
inline constexpr UINT RTCM_SETPROPERTY = 3070;
inline constexpr UINT RTCM_GETPROPERTY = 3071;
inline constexpr UINT RTCM_SETCHARSTYLE = 3090;
inline constexpr UINT RTCM_NEWDOCUMENT = 3091;
inline constexpr UINT RTCM_SETFONT = 3092;
inline constexpr UINT RTCM_SETALIGNMENT = 3093;
inline constexpr UINT RTCM_SETPOINTER = 3094;
inline constexpr UINT RTCM_ADDFIELD = 3095;
inline constexpr UINT RTCM_GETROW = 3096;
inline constexpr UINT RTCM_GETNOTIFYARGS = 3097;
inline constexpr UINT RTCM_GETOBJECTNAME = 3098;
inline constexpr UINT RTCM_GETCURRENTFIELDTEXT = 3100;
inline constexpr UINT RTCM_GETCURRENTFIELDTEXTLENGTH = 3101;
inline constexpr UINT RTCM_RELOADROW = 3102;
inline constexpr UINT RTCM_SETFIELDVALUE = 3103;
inline constexpr UINT RTCM_SETTEXTWIDTH = 3104;
inline constexpr UINT RTCM_SETFIELDATTRIBUTES = 3105;
inline constexpr UINT RTCM_SYNCFIELDS = 3106;
inline constexpr UINT RTCM_SELECTFROMSTART = 3107;
inline constexpr UINT RTCM_SELECTTOEND = 3108;
inline constexpr UINT RTCM_SELECTLINEEND = 3109;
inline constexpr UINT RTCM_SELECTLINEPART = 3110;
inline constexpr UINT RTCM_GETSELRTF = 3111;
inline constexpr UINT RTCM_GETSELRTFSIZE = 3112;
inline constexpr UINT RTCM_GETCARETBAND = 3113;
inline constexpr UINT RTCM_GETROWOVERFLOW = 3114;
inline constexpr UINT RTCM_DELETEFIELDBYNAME = 3115;
inline constexpr UINT RTCM_GETCHARSTYLE = 3116;
inline constexpr UINT RTCM_GETBAND = 3117;
inline constexpr UINT RTCM_GETCHARFORMAT = 3119;
inline constexpr UINT RTCM_DESELECT = 3121;
inline constexpr UINT RTCM_SETCOLUMN = 3122;
inline constexpr UINT RTCM_FIND = 3123;
inline constexpr UINT RTCM_FINDNEXT = 3124;
inline constexpr UINT RTCM_FINDPREVIOUS = 3125;
inline constexpr UINT RTCM_REPLACE = 3126;

// Property ids of RTCM_SETPROPERTY and RTCM_GETPROPERTY (wParam).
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

// Report protocol: the report engine's item messages (WM_USER + 279 onward).
inline constexpr UINT RTCM_RPT_PRINT = 1303;
inline constexpr UINT RTCM_RPT_RETRIEVED = 1306;
inline constexpr UINT RTCM_RPT_SETROW = 1307;
inline constexpr UINT RTCM_RPT_FWD1308 = 1308;
inline constexpr UINT RTCM_RPT_FWD1310 = 1310;
inline constexpr UINT RTCM_RPT_NEWROW = 1312;
inline constexpr UINT RTCM_RPT_GETROW = 1313;
inline constexpr UINT RTCM_RPT_GETCOLUMN = 1314;
inline constexpr UINT RTCM_RPT_SCROLLTOROW = 1315;
inline constexpr UINT RTCM_RPT_NEXTROW = 1316;
inline constexpr UINT RTCM_RPT_PRIORROW = 1317;
inline constexpr UINT RTCM_RPT_NEXTPAGE = 1318;
inline constexpr UINT RTCM_RPT_PRIORPAGE = 1319;
inline constexpr UINT RTCM_RPT_GETROWCOUNT = 1320;
inline constexpr UINT RTCM_RPT_RESET = 1329;
inline constexpr UINT RTCM_RPT_SYNCFORMATS = 1330;
inline constexpr UINT RTCM_RPT_GETROW1334 = 1334;
inline constexpr UINT RTCM_RPT_GETCOLUMN1335 = 1335;
inline constexpr UINT RTCM_RPT_GETROW1336 = 1336;
inline constexpr UINT RTCM_RPT_ISCURRENTROW = 1337;
inline constexpr UINT RTCM_RPT_ACCEPTTEXT = 1338;
inline constexpr UINT RTCM_RPT_GETCONTROL = 1353;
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
inline constexpr UINT RTCM_RPT_NOTSUPPORTED1343 = 1343;
inline constexpr UINT RTCM_RPT_NOTSUPPORTED1344 = 1344;
inline constexpr UINT RTCM_RPT_NOTSUPPORTED1345 = 1345;
inline constexpr UINT RTCM_RPT_HASTESTEDCOLUMN = 1357;

// Standalone events: the high word of the WM_COMMAND sent to the parent.
inline constexpr WORD RTCN_PICTUREACTIVATE = 1;
inline constexpr WORD RTCN_FIELDACTIVATE = 2;
inline constexpr WORD RTCN_DBLCLK = 3;
inline constexpr WORD RTCN_SAVING = 4;
inline constexpr WORD RTCN_PRINTPAGESTART = 5;
inline constexpr WORD RTCN_PRINTPAGEEND = 6;
inline constexpr WORD RTCN_MODIFIED = 7;
inline constexpr WORD RTCN_RBUTTONDOWN = 8;
inline constexpr WORD RTCN_HSCROLLED = 9;
inline constexpr WORD RTCN_VSCROLLED = 10;
inline constexpr WORD RTCN_BUTTONDOWN = 11;
inline constexpr WORD RTCN_CLICKED = 12;
inline constexpr WORD RTCN_MOUSEMOVE = 13;
inline constexpr WORD RTCN_RBUTTONUP = 14;
inline constexpr WORD RTCN_KEYDOWN = 15;
inline constexpr WORD RTCN_SETFOCUS = 16;
inline constexpr WORD RTCN_KILLFOCUS = 17;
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
    uint32_t fieldBackColor;  // host colour value
    uint32_t hScrollBar;
    uint32_t vScrollBar;
    uint32_t modified;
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
    uint32_t headerFooter;
    uint32_t popMenu;
    const char* bodyRtf;
    const char* headerRtf;
    const char* footerRtf;
    const char* rtfFile;
    uint32_t backColor;  // host colour value
    uint32_t undoDepth;
    uint32_t unused;
    const char* pointerName;
    void* computeList;
    void* columnList;
    void* painterObject;  // first 32-bit word: the painter handle
    int16_t unit;
    uint32_t embedded;
    uint32_t displayOnly;
    int32_t marginLeft;
    int32_t marginTop;
    int32_t marginRight;
    int32_t marginBottom;
    const char* documentName;
    uint32_t fixedTextWidth;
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
