// Resource ids of the print job dialog and the preview.
#pragma once

// The job dialog: the status, title and device lines; Cancel is IDCANCEL.
#define IDD_PRINTJOB 130
#define IDC_JOBSTATUS 301
#define IDC_JOBTITLE 302
#define IDC_JOBDEVICE 303

// The preview's side panel.
#define IDD_PREVIEWPANEL 100
#define IDC_PAPERWIDTH 101
#define IDC_PAPERHEIGHT 102
#define IDC_MARGINTOP 103
#define IDC_MARGINLEFT 104
#define IDC_MARGINRIGHT 105
#define IDC_MARGINBOTTOM 106
#define IDC_PAGENUMBER 107
#define IDC_PAGEBUTTONS 108

// The previous-page and next-page buttons, each an image and its pressed twin.
#define IDB_PREVPAGE 61
#define IDB_PREVPAGE2 62
#define IDB_NEXTPAGE 63
#define IDB_NEXTPAGE2 64

// The engine's name in the printer's document names.
#define IDS_PRINTENGINENAME 37
