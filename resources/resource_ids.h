/* Resource ids of the library, shared by the resource scripts and the code (plain
   defines, so that the resource compiler reads them too). */
#pragma once

/* Marks the engine window draws. */
#define IDB_TABMARK 60
#define IDB_LINEBREAKMARK 65

/* Prefixes of the progress display of long operations. */
#define IDS_PROGRESSLOAD 20
#define IDS_PROGRESSSAVE 21
#define IDS_PROGRESSFORMAT 22
#define IDS_PROGRESSFIELD 24
#define IDS_PROGRESSPAGINATE 25
#define IDS_PROGRESSPAGE 27
#define IDS_PROGRESSFILECOPY 28
#define IDS_PROGRESSPRINTER 29

/* Cursors over the handles of an object frame. */
#define IDCUR_FRAME_HORZ 11
#define IDCUR_FRAME_VERT 12
#define IDCUR_FRAME_NESW 13
#define IDCUR_FRAME_NWSE 14
#define IDCUR_FRAME_MOVE 15

/* Texts of the engine's print job. */
#define IDS_PRINTPAGEOF 34
#define IDS_PRINTDOCNAME 35
#define IDS_PRINTTO 36

/* Tab bar marker bitmaps, one per marker kind, and the default tab mark. */
#define IDB_TAB_LEFT 30
#define IDB_TAB_RIGHT 31
#define IDB_TAB_DECIMAL 32
#define IDB_TAB_CENTER 33
#define IDB_TAB_COLUMN 34
#define IDB_TAB_BOUND_LEFT 35
#define IDB_TAB_BOUND_RIGHT 36
#define IDB_TAB_INDENT_LEFT 37
#define IDB_TAB_INDENT_RIGHT 38
#define IDB_TAB_INDENT_FIRST 39
#define IDB_TAB_DEFAULT 40
