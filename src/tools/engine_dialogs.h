// The engine's dialogs that are neither exported nor opened by the library itself: entry
// points for a caller that wants the engine's own dialogs. The exported ones are declared
// in include/kvrtc/dialogs.h.
#pragma once

#include <windows.h>

#include <kvrtc/dialogs.h>

// 1 after OK, 0 after Cancel.
int BackColorDialogBox(HWND owner, BackColorParams* params);
INT_PTR CALLBACK BackColorDlgProc(HWND, UINT, WPARAM, LPARAM);

int DocFormatDialogBox(HWND owner, DocFormatParams* params);
int DocInfoDialogBox(HWND owner, DocInfoParams* params);
INT_PTR CALLBACK DocFormatDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK DocInfoDlgProc(HWND, UINT, WPARAM, LPARAM);

// VXSEARCH_FIND, VXSEARCH_REPLACEALL (replace dialog only) or VXSEARCH_CANCEL.
int SearchDialogBox(HWND owner, SearchParams* params);
int SearchReplaceDialogBox(HWND owner, SearchParams* params);
// Replaces the selected match and searches on until the user stops or nothing is found;
// always 0.
int ReplaceConfirmDialogBox(HWND owner, SearchParams* params);
INT_PTR CALLBACK SearchDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK ReplaceConfirmDlgProc(HWND, UINT, WPARAM, LPARAM);

// 1 after OK, with directory, name and format in the record; 0 after Cancel, with the
// record as it came.
int OpenFileDialogBox(HWND owner, FileDialogParams* params);
int InsertFileDialogBox(HWND owner, FileDialogParams* params);
int SaveFileDialogBox(HWND owner, FileDialogParams* params);
int DeleteFileDialogBox(HWND owner, FileDialogParams* params);
int InsertPictureDialogBox(HWND owner, FileDialogParams* params);
int FileDialogBox(HWND owner, int templateId, FileDialogParams* params);
INT_PTR CALLBACK FileDlgProc(HWND, UINT, WPARAM, LPARAM);
