/* Resource ids of the engine's dialogs and the icon bar: dialog templates, their
   controls, bitmaps and strings (plain defines, so that the resource compiler reads them
   too). Dialog control ids are local to their template. */
#pragma once

/* Dialog templates. */
#define IDD_FILEOPEN 200
#define IDD_FILEINSERT 300
#define IDD_FILESAVE 400
#define IDD_FONT 600
#define IDD_SEARCH 700
#define IDD_SEARCHREPLACE 800
#define IDD_REPLACECONFIRM 900
#define IDD_FONTCOLOR 1000
#define IDD_DOCFORMAT 1100
#define IDD_INSERTPICTURE 1200
#define IDD_FILEDELETE 1300
#define IDD_DOCINFO 1500
#define IDD_BACKCOLOR 1600
#define IDD_PARAGRAPH 1800

/* Bitmaps of the icon bar's button groups. */
#define IDB_ALIGN_LEFT 1
#define IDB_ALIGN_CENTER 2
#define IDB_ALIGN_RIGHT 3
#define IDB_ALIGN_JUSTIFY 4
#define IDB_STYLE_BOLD 5
#define IDB_STYLE_ITALIC 6
#define IDB_STYLE_UNDERLINE 7
#define IDB_STYLE_STRIKEOUT 8
#define IDB_SPACING_SINGLE 9
#define IDB_SPACING_ONEHALF 10
#define IDB_SPACING_DOUBLE 11
#define IDB_RAISED 12
#define IDB_LOWERED 13
#define IDB_TABKIND_LEFT 14
#define IDB_TABKIND_RIGHT 15
#define IDB_TABKIND_DECIMAL 16
#define IDB_TABKIND_CENTER 17
#define IDB_CTRLCHARS 18
#define IDB_TEXTCOLOR 19
/* Face icons of the font lists and their one-bit masks. */
#define IDB_FACE_TRUETYPE 20
#define IDB_FACE_PRINTER 21
#define IDB_FACE_TRUETYPE_MASK 22
#define IDB_FACE_PRINTER_MASK 23
#define IDB_FACE_SCREEN 24
#define IDB_FACE_SCREEN_MASK 25
/* Tab kind pictures of the paragraph dialog. */
#define IDB_PARA_TAB_LEFT 26
#define IDB_PARA_TAB_RIGHT 27
#define IDB_PARA_TAB_DECIMAL 28
#define IDB_PARA_TAB_CENTER 29

/* Strings. */
#define IDS_FONTSAMPLE 51
#define IDS_EXT_NATIVE 53
#define IDS_EXT_ANSI 54
#define IDS_EXT_OEM 55
#define IDS_EXT_RTF 56
#define IDS_EXT_BMP 57
#define IDS_EXT_PCX 58
#define IDS_EXT_GIF 59
#define IDS_EXT_TIF 60
#define IDS_EXT_TGA 61
#define IDS_EXT_WMF 62

/* Controls shared by the colour dialogs and the font dialog. */
#define IDC_COLORLIST 602

/* Font dialog. */
#define IDC_FONT_BOLD 601
#define IDC_FONT_FACE 603
#define IDC_FONT_ITALIC 604
#define IDC_FONT_SAMPLE 605
#define IDC_FONT_SIZE 606
#define IDC_FONT_STRIKEOUT 607
#define IDC_FONT_UNDERLINE 608
#define IDC_FONT_SCREENFONTS 609

/* Background colour dialog. */
#define IDC_BACK_TEXTLIST 1601
#define IDC_BACK_FIELDLIST 1602

/* Paragraph dialog. */
#define IDC_PARA_LEFT 1801
#define IDC_PARA_RIGHT 1802
#define IDC_PARA_FIRST 1803
#define IDC_PARA_ALIGNLEFT 1804
#define IDC_PARA_ALIGNRIGHT 1805
#define IDC_PARA_ALIGNCENTER 1806
#define IDC_PARA_ALIGNJUSTIFY 1807
#define IDC_PARA_DELETE 1808
#define IDC_PARA_ADD 1809
#define IDC_PARA_DELETEALL 1810
#define IDC_PARA_TABLEFT 1811
#define IDC_PARA_TABRIGHT 1812
#define IDC_PARA_TABCENTER 1813
#define IDC_PARA_TABDECIMAL 1814
#define IDC_PARA_DEFTAB 1815
#define IDC_PARA_TABS 1816
#define IDC_PARA_SPACING1 1817
#define IDC_PARA_SPACING15 1818
#define IDC_PARA_SPACING2 1819

/* Document format dialog. */
#define IDC_DOCF_WIDTH 1101
#define IDC_DOCF_HEIGHT 1102
#define IDC_DOCF_TOP 1103
#define IDC_DOCF_LEFT 1104
#define IDC_DOCF_BOTTOM 1105
#define IDC_DOCF_RIGHT 1106
#define IDC_DOCF_PRINTER 1107
#define IDC_DOCF_TABS 1108

/* Document information dialog. */
#define IDC_DOCI_TITLE 1501
#define IDC_DOCI_THEME 1502
#define IDC_DOCI_OPERATOR 1503
#define IDC_DOCI_AUTHOR 1504
#define IDC_DOCI_KEYWORDS 1505
#define IDC_DOCI_COMMENT 1506
#define IDC_DOCI_WRITTEN 1507
#define IDC_DOCI_SAVED 1508
#define IDC_DOCI_PRINTED 1509
#define IDC_DOCI_VERSION 1510
#define IDC_DOCI_ENGINE 1511

/* Search dialogs and the replace confirmation. */
#define IDC_SRCH_PATTERN 701
#define IDC_SRCH_WHOLEWORDS 702
#define IDC_SRCH_IGNORECASE 703
#define IDC_SRCH_FROMCARET 704
#define IDC_SRCH_FORWARD 705
#define IDC_SRCH_BACKWARD 706
#define IDC_SRCH_REPLACEMENT 801
#define IDC_SRCH_REPLACEALL 802
#define IDC_CONF_REPLACEALL 901
#define IDC_CONF_SKIP 902

/* File dialogs. */
#define IDC_FILE_NAME 201
#define IDC_FILE_FILES 202
#define IDC_FILE_PATH 203
#define IDC_FILE_DIRS 204
#define IDC_FILE_NATIVE 205
#define IDC_FILE_ANSI 206
#define IDC_FILE_OEM 207
#define IDC_FILE_RTF 208
#define IDC_PICT_BMP 1201
#define IDC_PICT_PCX 1202
#define IDC_PICT_GIF 1203
#define IDC_PICT_TIFF 1204
#define IDC_PICT_TARGA 1205
#define IDC_PICT_WMF 1206
#define IDC_PICT_PREVIEWFRAME 1207
#define IDC_PICT_PREVIEW 1208
#define IDC_PICT_FORMATGROUP 1209
