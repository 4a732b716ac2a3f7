// The RTF converter window (class RTF_CONVERTER_CLASS): it reads RTF into a stream of
// WM_COMMAND notifications to its parent, wParam = MAKELONG(converter id, IXN_*),
// lParam = the converter, and writes RTF from a stream of IXM_* messages. A notification
// carries no value itself: the parent fetches it with IXM_GETVALUE while it handles the
// notification. Record pointers in a value are valid only until the notification returns.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "kvrtc/rtf_values.h"

inline constexpr char RTF_CONVERTER_CLASS[] = "ZUREZ";

// Reading. IXM_LOADFILE answers the parent's answer to IXN_CANTOPEN or IXN_NOTRTF, IXR_FAILED
// when reading ran out of memory or the file could not be read to its end, else 0.
// IXM_LOADTEXT answers 0, IXR_NOTRTF for text that is not RTF (nothing is notified) and
// IXR_FAILED when memory ran out part-way.
inline constexpr UINT IXM_LOADFILE = 1025;  // lParam file name
inline constexpr UINT IXM_GETVALUE = 1026;  // -> the value of the notification in progress
inline constexpr UINT IXM_LOADTEXT = 1027;  // lParam NUL-terminated RTF text

inline constexpr LRESULT IXR_FAILED = -1;
inline constexpr LRESULT IXR_NOTRTF = -5;

// Writing: wParam is the sink (IX_SINK_*), lParam as noted. A message answers 1 when its
// piece was written, 0 when it was not; a failed write has then been reported with
// IXN_WRITEERROR. Numbers from lParam are written from its low 16 bits as a signed number,
// except for IXM_VERN and IXM_VERSION, which take all 32 bits.
inline constexpr UINT IXM_FONTENTRY = 1029;  // RtfFontEntry*
inline constexpr UINT IXM_FONTTBLBEGIN = 1030;
inline constexpr UINT IXM_FONTTBLEND = 1031;
inline constexpr UINT IXM_STYLESHEETBEGIN = 1032;
inline constexpr UINT IXM_STYLESHEETEND = 1033;
inline constexpr UINT IXM_INFOBEGIN = 1034;
inline constexpr UINT IXM_INFOEND = 1035;
inline constexpr UINT IXM_BITMAPPICT = 1036;  // RtfPictureRecord* with a bitmap
inline constexpr UINT IXM_HEADERBEGIN = 1038;
inline constexpr UINT IXM_HEADEREND = 1039;
inline constexpr UINT IXM_HEADERLRUN = 1040;  // RtfTextRun*
inline constexpr UINT IXM_HEADERRRUN = 1042;  // RtfTextRun*
inline constexpr UINT IXM_HEADERFRUN = 1044;  // RtfTextRun*
inline constexpr UINT IXM_FOOTERBEGIN = 1046;
inline constexpr UINT IXM_FOOTEREND = 1047;
inline constexpr UINT IXM_FOOTERLRUN = 1048;  // RtfTextRun*
inline constexpr UINT IXM_FOOTERRRUN = 1050;  // RtfTextRun*
inline constexpr UINT IXM_FOOTERFRUN = 1052;  // RtfTextRun*
inline constexpr UINT IXM_VERN = 1054;        // i32
inline constexpr UINT IXM_TITLE = 1055;       // RtfInfoText*
inline constexpr UINT IXM_CREATIM = 1056;     // RtfDate*
inline constexpr UINT IXM_REVTIM = 1057;      // RtfDate*
inline constexpr UINT IXM_PRINTIM = 1058;     // RtfDate*
inline constexpr UINT IXM_SUBJECT = 1059;     // RtfInfoText*
inline constexpr UINT IXM_OPERATOR = 1060;    // RtfInfoText*
inline constexpr UINT IXM_AUTHOR = 1061;      // RtfInfoText*
inline constexpr UINT IXM_KEYWORDS = 1062;    // RtfInfoText*
inline constexpr UINT IXM_DOCCOMM = 1063;     // RtfInfoText*
inline constexpr UINT IXM_VERSION = 1064;     // i32
inline constexpr UINT IXM_PAPERW = 1065;      // twips
inline constexpr UINT IXM_PAPERH = 1066;      // twips
inline constexpr UINT IXM_MARGL = 1067;       // twips
inline constexpr UINT IXM_MARGR = 1068;       // twips
inline constexpr UINT IXM_MARGT = 1069;       // twips
inline constexpr UINT IXM_MARGB = 1070;       // twips
inline constexpr UINT IXM_PGNSTART = 1071;    // number
inline constexpr UINT IXM_LANDSCAPE = 1072;   // IX_LANDSCAPE_OFF writes "\landscape0"
inline constexpr UINT IXM_FOOTERY = 1073;     // twips
inline constexpr UINT IXM_HEADERY = 1074;     // twips
inline constexpr UINT IXM_DEFTAB = 1075;      // twips
inline constexpr UINT IXM_PARD = 1076;
inline constexpr UINT IXM_STYLE = 1077;  // number
inline constexpr UINT IXM_QL = 1078;
inline constexpr UINT IXM_QR = 1079;
inline constexpr UINT IXM_QC = 1080;
inline constexpr UINT IXM_QJ = 1081;
inline constexpr UINT IXM_LI = 1082;  // twips
inline constexpr UINT IXM_RI = 1083;  // twips
inline constexpr UINT IXM_SL = 1084;  // number
inline constexpr UINT IXM_TQR = 1085;
inline constexpr UINT IXM_TQC = 1086;
inline constexpr UINT IXM_TQDEC = 1087;
inline constexpr UINT IXM_TX = 1088;       // twips
inline constexpr UINT IXM_TEXTRUN = 1090;  // RtfTextRun*
inline constexpr UINT IXM_GROUPEND = 1091;
inline constexpr UINT IXM_COLORTBLBEGIN = 1092;
inline constexpr UINT IXM_COLORENTRY = 1093;  // RtfColorEntry*
inline constexpr UINT IXM_TABRUN = 1094;      // RtfTextRun* or null
inline constexpr UINT IXM_PARRUN = 1095;      // RtfTextRun* or null
inline constexpr UINT IXM_FIELDBEGIN = 1096;
inline constexpr UINT IXM_FIELDEND = 1097;
inline constexpr UINT IXM_STYLEENTRY = 1099;  // RtfStyleEntry*
inline constexpr UINT IXM_BEGINDOC = 1100;    // file sink: lParam the file name
inline constexpr UINT IXM_ENDDOC = 1101;      // memory sink: then IXN_MEMORYDONE
inline constexpr UINT IXM_FLDRSLT = 1102;     // RtfTextRun*
inline constexpr UINT IXM_FLDINST = 1103;     // RtfTextRun*
inline constexpr UINT IXM_DEFF = 1104;        // number
inline constexpr UINT IXM_PAGE = 1105;
inline constexpr UINT IXM_FI = 1106;            // twips
inline constexpr UINT IXM_METAFILEPICT = 1107;  // RtfPictureRecord* with a metafile
inline constexpr UINT IXM_LINERUN = 1108;       // RtfTextRun* or null
inline constexpr UINT IXM_TROWD = 1109;
inline constexpr UINT IXM_TRGAPH = 1110;   // twips
inline constexpr UINT IXM_TRLEFT = 1111;   // twips
inline constexpr UINT IXM_CELLX = 1112;    // twips
inline constexpr UINT IXM_CELLRUN = 1113;  // RtfTextRun*
inline constexpr UINT IXM_ROW = 1114;
inline constexpr UINT IXM_INTBL = 1115;
inline constexpr UINT IXM_FLDMULI = 1116;
inline constexpr UINT IXM_FLDWIDTH = 1117;  // number

// The writer's outputs, in the low word of wParam: a movable memory block handed over
// with IXN_MEMORYDONE, or the file opened by IXM_BEGINDOC. Line breaks go to the file only.
inline constexpr WORD IX_SINK_MEMORY = 100;
inline constexpr WORD IX_SINK_FILE = 101;  // any value but IX_SINK_MEMORY selects the file

inline constexpr LPARAM IX_LANDSCAPE_OFF = 102;

// Notification codes. The value that IXM_GETVALUE answers is noted; a code without one
// leaves the previous value in place. u16 values are zero-extended, i16 and i32 values
// sign-extended into the LRESULT.
inline constexpr WORD IXN_NOTRTF = 2;     // IXM_LOADFILE: empty, or not "{\rtf"
inline constexpr WORD IXN_FONTENTRY = 3;  // RtfFontEntry*
inline constexpr WORD IXN_FONTTBLBEGIN = 4;
inline constexpr WORD IXN_FONTTBLEND = 5;
inline constexpr WORD IXN_STYLESHEETBEGIN = 6;
inline constexpr WORD IXN_STYLESHEETEND = 7;
inline constexpr WORD IXN_INFOBEGIN = 8;
inline constexpr WORD IXN_INFOEND = 9;
inline constexpr WORD IXN_PICTBEGIN = 10;
inline constexpr WORD IXN_BITMAPPICT = 11;  // RtfPictureRecord*; the bitmap lives for the notification
inline constexpr WORD IXN_HEADERBEGIN = 12;
inline constexpr WORD IXN_HEADEREND = 13;  // RtfTextRun* (the format in force)
inline constexpr WORD IXN_HEADERLBEGIN = 14;
inline constexpr WORD IXN_HEADERLEND = 15;  // RtfTextRun*
inline constexpr WORD IXN_HEADERRBEGIN = 16;
inline constexpr WORD IXN_HEADERREND = 17;  // RtfTextRun*
inline constexpr WORD IXN_HEADERFBEGIN = 18;
inline constexpr WORD IXN_HEADERFEND = 19;  // RtfTextRun*
inline constexpr WORD IXN_FOOTERBEGIN = 20;
inline constexpr WORD IXN_FOOTEREND = 21;  // RtfTextRun*
inline constexpr WORD IXN_FOOTERLBEGIN = 22;
inline constexpr WORD IXN_FOOTERLEND = 23;  // RtfTextRun*
inline constexpr WORD IXN_FOOTERRBEGIN = 24;
inline constexpr WORD IXN_FOOTERREND = 25;  // RtfTextRun*
inline constexpr WORD IXN_FOOTERFBEGIN = 26;
inline constexpr WORD IXN_FOOTERFEND = 27;  // RtfTextRun*
inline constexpr WORD IXN_VERN = 28;        // i32
inline constexpr WORD IXN_TITLE = 29;       // RtfInfoText*
inline constexpr WORD IXN_CREATIM = 30;     // RtfDate*
inline constexpr WORD IXN_REVTIM = 31;      // RtfDate*
inline constexpr WORD IXN_PRINTIM = 32;     // RtfDate*
inline constexpr WORD IXN_SUBJECT = 33;     // RtfInfoText*
inline constexpr WORD IXN_OPERATOR = 34;    // RtfInfoText*
inline constexpr WORD IXN_AUTHOR = 35;      // RtfInfoText*
inline constexpr WORD IXN_KEYWORDS = 36;    // RtfInfoText*
inline constexpr WORD IXN_DOCCOMM = 37;     // RtfInfoText*
inline constexpr WORD IXN_VERSION = 38;     // i32
inline constexpr WORD IXN_PAPERW = 39;      // u16 twips
inline constexpr WORD IXN_PAPERH = 40;      // u16 twips
inline constexpr WORD IXN_MARGL = 41;       // i16 twips
inline constexpr WORD IXN_MARGR = 42;       // i16 twips
inline constexpr WORD IXN_MARGT = 43;       // i16 twips
inline constexpr WORD IXN_MARGB = 44;       // i16 twips
inline constexpr WORD IXN_PGNSTART = 45;    // u16
inline constexpr WORD IXN_LANDSCAPE = 46;   // u16, always 0
inline constexpr WORD IXN_FOOTERY = 47;     // u16 twips
inline constexpr WORD IXN_HEADERY = 48;     // u16 twips
inline constexpr WORD IXN_DEFTAB = 49;      // u16 twips
inline constexpr WORD IXN_PARD = 50;        // after IXN_SL 0 and IXN_QL
inline constexpr WORD IXN_QL = 52;
inline constexpr WORD IXN_QR = 53;
inline constexpr WORD IXN_QC = 54;
inline constexpr WORD IXN_QJ = 55;
inline constexpr WORD IXN_LI = 56;  // i16 twips
inline constexpr WORD IXN_RI = 57;  // i16 twips, made positive
inline constexpr WORD IXN_SL = 58;  // i16
inline constexpr WORD IXN_TQR = 59;
inline constexpr WORD IXN_TQC = 60;
inline constexpr WORD IXN_TQDEC = 61;
inline constexpr WORD IXN_TX = 62;          // i16 twips
inline constexpr WORD IXN_CHARFORMAT = 63;  // never raised by the converter
inline constexpr WORD IXN_TEXT = 64;        // RtfTextRun*, capitals already applied
inline constexpr WORD IXN_COLORTBLEND = 65;
inline constexpr WORD IXN_COLORTBLBEGIN = 66;
inline constexpr WORD IXN_COLORENTRY = 67;  // RtfColorEntry*
inline constexpr WORD IXN_TAB = 68;
inline constexpr WORD IXN_PAR = 69;
inline constexpr WORD IXN_FIELDBEGIN = 70;
inline constexpr WORD IXN_FIELDEND = 71;
inline constexpr WORD IXN_STYLEENTRY = 73;  // RtfStyleEntry*
inline constexpr WORD IXN_PROGRESS = 74;    // u16 percent of the file read
inline constexpr WORD IXN_WRITEERROR = 75;
inline constexpr WORD IXN_FLDINSTBEGIN = 76;
inline constexpr WORD IXN_FLDINSTEND = 77;  // RtfTextRun*
inline constexpr WORD IXN_FLDRSLTBEGIN = 78;
inline constexpr WORD IXN_FLDRSLTEND = 79;  // RtfTextRun*
inline constexpr WORD IXN_MEMORYDONE = 80;  // HGLOBAL of the NUL-terminated RTF; the parent owns it
inline constexpr WORD IXN_DEFF = 81;        // u16 font number
inline constexpr WORD IXN_LINE = 82;
inline constexpr WORD IXN_PAGE = 84;
inline constexpr WORD IXN_FI = 85;            // i16 twips
inline constexpr WORD IXN_METAFILEPICT = 86;  // RtfPictureRecord*; the parent owns its metafileBits
inline constexpr WORD IXN_FLDDIRTY = 87;
inline constexpr WORD IXN_LANG = 88;
inline constexpr WORD IXN_CANTOPEN = 89;  // IXM_LOADFILE: the file cannot be opened
inline constexpr WORD IXN_TROWD = 90;
inline constexpr WORD IXN_TRGAPH = 91;  // i16
inline constexpr WORD IXN_TRLEFT = 92;  // i16
inline constexpr WORD IXN_CELLX = 93;   // i16
inline constexpr WORD IXN_CELL = 94;
inline constexpr WORD IXN_ROW = 95;
inline constexpr WORD IXN_INTBL = 96;
inline constexpr WORD IXN_IGNORABLEBEGIN = 97;  // "\*"
inline constexpr WORD IXN_IGNORABLEEND = 98;    // the brace that closes the "\*" group
inline constexpr WORD IXN_ABSW = 99;            // i16 twips
inline constexpr WORD IXN_FLDMULI = 100;
inline constexpr WORD IXN_FLDWIDTH = 101;  // i16
inline constexpr WORD IXN_PNTEXTBEGIN = 102;
inline constexpr WORD IXN_PNTEXTEND = 103;
inline constexpr WORD IXN_PAGEBB = 104;

#pragma pack(push, 1)
// A character format with its text. Numbers that are negative are not written.
struct RtfTextRun {
    int32_t flags;     // RTF_ITALIC ...
    int32_t font;      // RTF font number, -1 none
    int32_t size;      // half points
    int32_t colour;    // colour-table index
    int32_t up;        // raise, half points
    int32_t down;      // lowering, half points
    const char* text;  // not terminated; null when there is none
    int32_t length;
};

struct RtfFontEntry {
    int32_t number;
    int32_t family;  // RTF_FAMILY_*
    int32_t nameLength;
    const char* name;  // not terminated; as read, it still ends with the entry's ";"
};

struct RtfColorEntry {
    int32_t index;
    COLORREF colour;
};

struct RtfInfoText {
    int32_t length;
    const char* text;  // not terminated
};

// A field not given is 0 when read; a negative field is not written.
struct RtfDate {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
};

struct RtfStyleEntry {
    int32_t number;
    int32_t language;
    int32_t flags;      // RTF_ITALIC ...
    int32_t alignment;  // RTF_ALIGN_*
    int32_t font;
    int32_t size;     // half points
    int32_t basedOn;  // -1 none
    int32_t next;     // -1 none
    int32_t leftIndent;
    int32_t rightIndent;
    int32_t nameLength;
    const char* name;
};

struct RtfPictureRecord {
    HBITMAP bitmap;        // written bitmaps; read bitmaps live for the notification
    HMETAFILE metafile;    // written metafiles
    HGLOBAL metafileBits;  // read metafiles, without a placeable header; the parent owns it
    uint8_t placeableHeader[RTF_PLACEABLE_HEADER_SIZE];  // zero unless the data began with one
    int32_t goalWidth;                                   // twips
    int32_t goalHeight;
    int32_t cropLeft;
    int32_t cropTop;
    int32_t cropRight;
    int32_t cropBottom;
    int32_t width;  // "\picw", "\pich"
    int32_t height;
    int32_t extentWidth;  // read: the bitmap's size, or the metafile's window extent
    int32_t extentHeight;
    int32_t scaleX;  // percent, 0 not given
    int32_t scaleY;
    const uint8_t* bytes;  // read: the picture's bytes as they stood in the RTF
    int32_t byteCount;
};
#pragma pack(pop)

// The 32-bit sizes; pointers and handles take their natural width.
static_assert(sizeof(RtfTextRun) == 28 + sizeof(void*));
static_assert(offsetof(RtfTextRun, text) == 24);
static_assert(sizeof(RtfFontEntry) == 12 + sizeof(void*));
static_assert(sizeof(RtfColorEntry) == 8);
static_assert(sizeof(RtfInfoText) == 4 + sizeof(void*));
static_assert(sizeof(RtfDate) == 24);
static_assert(sizeof(RtfStyleEntry) == 44 + sizeof(void*));
static_assert(sizeof(RtfPictureRecord) == 74 + 4 * sizeof(void*));
static_assert(offsetof(RtfPictureRecord, placeableHeader) == 3 * sizeof(void*));
static_assert(offsetof(RtfPictureRecord, goalWidth) == 22 + 3 * sizeof(void*));
