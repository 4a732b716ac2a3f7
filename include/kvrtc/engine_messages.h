// Messages of the engine window (class DU70RichTextEdit). Their numbers are part of
// the interface between the engine and every program that drives it.
//
// Conventions of the comments below:
// - An argument that is not named is ignored; a message that names no result returns 0.
// - Lengths and positions count bytes of the document's single-byte text; columns and
//   lines are 0-based. "Document units" are 1/1000 inch or 1/100 mm (VXM_SETUNIT).
// - Messages about the text, the caret and the selection act on the header or footer
//   pane while one is active (VXM_SETSPLITMODE). Setters marked "all panes" act on the
//   body and then on both panes.
// - A refused message does nothing and returns 0. "Editable only" messages are refused
//   while the document is not usable, the field editor is open or an embedded object is
//   being edited; "not while editing" ones while the field editor is open or an object
//   is being edited. VXM_ISFIELDEDITING and VXM_GETDISPLAYONLY tell a refusal apart.
// - Several getters answer two 32-bit values by returning the address of a small reply
//   area inside the engine; it stays valid while the window exists, and the values
//   until the next such message to the same window.
#pragma once

#include <windows.h>

// --- The document and its lines ------------------------------------------------------

// Discard the document and start an empty one.
inline constexpr UINT VXM_NEWDOCUMENT = 1174;  // WM_USER + 150
// Re-lay out the whole document (with the wait cursor).
inline constexpr UINT VXM_REFORMATALL = 1085;  // WM_USER + 61
// Rewrite the end of every line but the last: wParam 0 turns them into soft line
// breaks, non-zero into paragraph ends; marks the document modified. Editable only.
inline constexpr UINT VXM_SETALLLINEENDS = 1084;  // WM_USER + 60
// Toggle the page break before the caret paragraph, then move the caret one line down.
// Editable only.
inline constexpr UINT VXM_TOGGLEPAGEBREAK = 1086;  // WM_USER + 62
// 1 when the caret paragraph starts a new page, else 0. Editable only.
inline constexpr UINT VXM_GETPAGEBREAK = 1334;  // WM_USER + 310
// The number of lines.
inline constexpr UINT VXM_GETLINECOUNT = 1102;  // WM_USER + 78
// The number of characters of line lParam (the last line's end mark not counted).
inline constexpr UINT VXM_GETLINELENGTH = 1154;  // WM_USER + 130
// Copy the caret line's text from column 0 into the buffer lParam of wParam bytes,
// NUL-terminated (cut to fit); returns the bytes written including the NUL. Editable
// only.
inline constexpr UINT VXM_GETLINETEXT = 1101;  // WM_USER + 77
// As VXM_GETLINETEXT, from the caret column on. Editable only.
inline constexpr UINT VXM_GETLINETEXTATCARET = 1128;  // WM_USER + 104
// Overwrite wParam characters of the caret line at the caret with the text lParam; 1,
// or 0 when they do not fit in the line. Editable only.
inline constexpr UINT VXM_OVERWRITETEXT = 1194;  // WM_USER + 170
// Move the caret to the end of its line and split the paragraph there, leaving an empty
// paragraph after it (no undo record).
inline constexpr UINT VXM_SPLITATLINEEND = 1333;  // WM_USER + 309
// Protect the caret line (wParam 0) or make it editable again (non-zero).
inline constexpr UINT VXM_SETLINEEDITABLE = 1337;  // WM_USER + 313
// 1 when the caret line is not protected.
inline constexpr UINT VXM_GETLINEEDITABLE = 1338;  // WM_USER + 314
// Hide (wParam non-zero) or show the caret line.
inline constexpr UINT VXM_SETLINEHIDDEN = 1399;  // WM_USER + 375
// 1 when the caret line is hidden.
inline constexpr UINT VXM_GETLINEHIDDEN = 1400;  // WM_USER + 376
// 1 when the caret line ends its paragraph.
inline constexpr UINT VXM_GETLINEHARDEND = 1442;  // WM_USER + 418
// 1 when the caret line ends with a soft line break.
inline constexpr UINT VXM_GETLINEFLAG8 = 1443;  // WM_USER + 419
// The character that marks the end of the document (164 by default, 32 in form mode).
inline constexpr UINT VXM_GETENDCHAR = 1359;  // WM_USER + 335
// Set the end-mark character to wParam and repaint; control characters and 127 are
// refused. All panes.
inline constexpr UINT VXM_SETENDCHAR = 1360;  // WM_USER + 336
// 1 when the document, or a header or footer pane, is modified.
inline constexpr UINT VXM_GETMODIFY = 1164;  // WM_USER + 140
// Mark the document modified (wParam non-zero; the first change raises VXN_MODIFIED) or
// unmodified (0, which also clears both panes).
inline constexpr UINT VXM_SETMODIFY = 1294;  // WM_USER + 270
// Does nothing and answers 1: tells whether a window is an engine window.
inline constexpr UINT VXM_PING = 1290;  // WM_USER + 266

// --- The caret and the selection -----------------------------------------------------

// The caret position: address of the reply area holding {u32 column, u32 line}.
inline constexpr UINT VXM_GETCARETPOS = 1097;  // WM_USER + 73
// Clear the selection and put the caret at column wParam of line lParam, clamped to
// the document; 1 ok, 0 on failure.
inline constexpr UINT VXM_SETCARETPOS = 1225;  // WM_USER + 201
// Move the caret by wParam columns and lParam lines (signed), through VXM_GETCARETPOS
// and VXM_SETCARETPOS.
inline constexpr UINT VXM_MOVECARETBY = 2021;  // WM_USER + 997
// Clear the selection and put the caret at the start of the document.
inline constexpr UINT VXM_CARETTODOCSTART = 1070;  // WM_USER + 46
// Clear the selection and put the caret at the end of the document.
inline constexpr UINT VXM_CARETTODOCEND = 1069;  // WM_USER + 45
// The caret's horizontal position, horizontal scrolling included, in document units.
inline constexpr UINT VXM_GETCARETXPOS = 1339;  // WM_USER + 315
// MAKEWORD(character before the caret, character at the caret); a paragraph end reads
// as 13, a soft line break as 10, nothing as 0.
inline constexpr UINT VXM_GETCARETCHARS = 1095;  // WM_USER + 71
// The type of the run at the caret: text, tab, picture, object, or an input field's
// run type (field id and up).
inline constexpr UINT VXM_GETCARETRUNTYPE = 1106;  // WM_USER + 82
// The selection's first end: address of the reply area holding {u32 column, u32 line};
// 0 without a selection.
inline constexpr UINT VXM_GETSELANCHOR = 1362;  // WM_USER + 338
// The selection's extent: address of the reply area holding {u32 columns, u32 lines};
// 0 without a selection.
inline constexpr UINT VXM_GETSELSPAN = 1126;  // WM_USER + 102
// 1 when the selection is highlighted.
inline constexpr UINT VXM_GETSELHILITE = 1409;  // WM_USER + 385
// Select the whole document.
inline constexpr UINT VXM_SELECTALL = 1219;  // WM_USER + 195
// Select the word at the caret. Refused while the field editor is open, and in
// display-only mode unless the caret is kept there.
inline constexpr UINT VXM_SELECTWORD = 1221;  // WM_USER + 197
// Select from the caret, which stays, to a far end lParam lines away (signed): with
// lParam 0, wParam columns along the caret line; above 0, column wParam of that line;
// below 0, wParam columns back from its end. 0 and 0 select nothing. 1 ok, 0 when the
// far end lies outside the document. Not while editing.
inline constexpr UINT VXM_EXTENDSEL = 1242;  // WM_USER + 218
// Replace the selection (or insert at the caret) with the text lParam of wParam bytes
// (0: NUL-terminated); 1 ok, 0 on failure.
inline constexpr UINT VXM_REPLACESEL = 1208;  // WM_USER + 184
// Clear (wParam non-zero) or set the protection of the selected lines; 0 without a
// selection.
inline constexpr UINT VXM_PROTECTSELECTION = 1388;  // WM_USER + 364
// Hide (wParam non-zero) or show the selected lines; 0 without a selection.
inline constexpr UINT VXM_HIDESELECTION = 1403;  // WM_USER + 379
// Find the pattern lParam paragraph by paragraph and select the match. wParam: the
// VXFIND_* bits of dialogs.h (without VXFIND_NEWSEARCH the last pattern is reused).
// 1 found, 0 not found, 2 bad pattern. Not while editing.
inline constexpr UINT VXM_FINDTEXT = 1218;  // WM_USER + 194
// Push the caret, selection, scroll and search state on a stack. All panes.
inline constexpr UINT VXM_PUSHVIEWSTATE = 1383;  // WM_USER + 359
// Pop and restore the state pushed by VXM_PUSHVIEWSTATE. All panes.
inline constexpr UINT VXM_POPVIEWSTATE = 1384;  // WM_USER + 360

// --- Keys sent as messages -----------------------------------------------------------

// Type the character wParam as WM_CHAR does.
inline constexpr UINT VXM_CHAR = 1605;  // WM_USER + 581
// Handle the virtual key wParam as WM_KEYDOWN does.
inline constexpr UINT VXM_KEYDOWN = 1606;  // WM_USER + 582
// Handle wParam (character) and lParam (key data) as WM_SYSCHAR does.
inline constexpr UINT VXM_SYSCHAR = 1607;  // WM_USER + 583
// Handle wParam (virtual key) and lParam (key data) as WM_SYSKEYDOWN does;
// Alt+Backspace undoes.
inline constexpr UINT VXM_SYSKEYDOWN = 1608;  // WM_USER + 584
// Handle wParam (virtual key) and lParam (key data) as WM_SYSKEYUP does.
inline constexpr UINT VXM_SYSKEYUP = 1609;  // WM_USER + 585

// --- Undo ----------------------------------------------------------------------------

// Undo the newest change and then up to wParam further ones, after closing an open
// field edit; 1 when something was undone, else 0.
inline constexpr UINT VXM_UNDO = 1352;  // WM_USER + 328
// Non-zero when there is something to undo; 0 while previewing or with undo off.
inline constexpr UINT VXM_CANUNDO = 1353;  // WM_USER + 329
// The type code of undo record wParam (0 the newest); -1 when there is none.
inline constexpr UINT VXM_GETUNDOTYPE = 1354;  // WM_USER + 330
// The number of changes kept for undo; 0 with undo off.
inline constexpr UINT VXM_GETUNDOLIMIT = 1448;  // WM_USER + 424
// Keep at most wParam changes (at least 1) for undo, dropping the oldest.
inline constexpr UINT VXM_SETUNDOLIMIT = 1449;  // WM_USER + 425
// Forget all changes kept for undo.
inline constexpr UINT VXM_CLEARUNDO = 1450;  // WM_USER + 426

// --- Paragraph and character formats -------------------------------------------------

// The alignment at the caret: 0 left, 1 right, 2 centre, 3 justified.
inline constexpr UINT VXM_GETALIGNMENT = 1094;  // WM_USER + 70
// Align the selected paragraphs: wParam AND 3 as in VXM_GETALIGNMENT. Refused while the
// field editor is open.
inline constexpr UINT VXM_SETALIGNMENT = 1222;  // WM_USER + 198
// The line spacing at the caret: 0 single, 1 one and a half, 2 double.
inline constexpr UINT VXM_GETLINESPACING = 1127;  // WM_USER + 103
// Set the line spacing of the selected paragraphs: wParam AND 3 as in
// VXM_GETLINESPACING. Not while editing.
inline constexpr UINT VXM_SETLINESPACING = 1234;  // WM_USER + 210
// The style bits at the caret: 1 bold, 2 underline, 4 italic, 8 strike-out,
// 16 subscript, 32 superscript.
inline constexpr UINT VXM_GETCHARSTYLE = 1105;  // WM_USER + 81
// The colour-table index of the text colour at the caret.
inline constexpr UINT VXM_GETTEXTCOLOR = 1096;  // WM_USER + 72
// The colour of colour-table index wParam (0xFFFF: the caret's); -1 when out of range.
inline constexpr UINT VXM_GETCOLORENTRY = 1323;  // WM_USER + 299
// Apply the style bits wParam (255: keep the style) and the COLORREF lParam (-1: keep
// the colour) to the selection, or to what is typed next.
inline constexpr UINT VXM_SETCHARATTR = 1244;  // WM_USER + 220
// The font-table index of the font at the caret.
inline constexpr UINT VXM_GETFONTINDEX = 1321;  // WM_USER + 297
// Create an HFONT for font-table entry wParam (0xFFFF: the caret's): lParam 0 the
// screen font, non-zero the printer font. The caller deletes it; 0 on failure.
inline constexpr UINT VXM_GETFONTHANDLE = 1098;  // WM_USER + 74
// Fill the CharFormat lParam with font wParam (-1: the caret's), printer font.
inline constexpr UINT VXM_GETCHARFORMAT = 1320;  // WM_USER + 296
// As VXM_GETCHARFORMAT with the screen font (wParam 65535: the caret's).
inline constexpr UINT VXM_GETSCREENCHARFORMAT = 1430;  // WM_USER + 406
// Apply the CharFormat lParam to the selection or what is typed next; wParam is the
// VXCF_* mask of char_format.h (which attributes, and the unit of lfHeight).
inline constexpr UINT VXM_SETCHARFORMAT = 1322;  // WM_USER + 298
// Make the HFONT wParam the document's default font, as WM_SETFONT does.
inline constexpr UINT VXM_SETDEFAULTFONT = 1363;  // WM_USER + 339
// Realize screen fonts as requested (wParam non-zero) instead of matching the printer.
inline constexpr UINT VXM_SETSCREENFONTS = 1427;  // WM_USER + 403
// 1 when screen fonts are realized as requested.
inline constexpr UINT VXM_GETSCREENFONTS = 1428;  // WM_USER + 404
// 1 when the screen font of font-table entry wParam came out as requested.
inline constexpr UINT VXM_ISFONTASREQUESTED = 1429;  // WM_USER + 405

// --- Tabs and indents ----------------------------------------------------------------

// Add a tab stop of kind wParam (TAB_*) at position lParam (document units;
// TAB_ATCARET: just right of the caret) in the selected paragraphs; returns its
// position in printer pixels, or TAB_NOTADDED. Editable only.
inline constexpr UINT VXM_ADDTAB = 1141;  // WM_USER + 117
// Delete the tab stop at printer-pixel position lParam in the selected paragraphs.
// Editable only.
inline constexpr UINT VXM_DELETETAB = 1075;  // WM_USER + 51
// Move a tab stop in the selected paragraphs as the TabMoveRequest lParam says; the
// request receives the outcome. Editable only.
inline constexpr UINT VXM_MOVETAB = 1165;  // WM_USER + 141
// Move one indent marker of the selected paragraphs as the IndentRequest lParam
// says; the request receives the new pixel positions. Editable only.
inline constexpr UINT VXM_SETINDENTS = 1166;  // WM_USER + 142
// Copy the caret paragraph's ruler data (RulerDataHeader, then TabEntry records) into
// a new global block stored at the HGLOBAL* lParam (the caller frees it); 1, or 0 when
// it cannot be allocated. Editable only.
inline constexpr UINT VXM_GETTABLIST = 1391;  // WM_USER + 367
// Replace the tab stops and indents of the selected paragraphs with the table lParam
// (TabTableHeader, then TabEntry records sorted by position). Editable only.
inline constexpr UINT VXM_SETTABLIST = 1245;  // WM_USER + 221
// Insert a tab at the caret (any selection is cleared first), with undo.
inline constexpr UINT VXM_INSERTTAB = 1335;  // WM_USER + 311
// The default tab width in document units.
inline constexpr UINT VXM_GETDEFTABWIDTH = 1270;  // WM_USER + 246
// Set the default tab width to wParam document units (0: 1500) and raise
// VXN_LAYOUTCHANGED. All panes; not while editing.
inline constexpr UINT VXM_SETDEFTABWIDTH = 1247;  // WM_USER + 223
// Raise VXN_RULERDATA with the caret paragraph's tab stops and indents.
inline constexpr UINT VXM_NOTIFYRULERDATA = 1619;  // WM_USER + 595

// --- Page layout, margins and units --------------------------------------------------

// The measurement unit in units per inch: 1000 or 2540.
inline constexpr UINT VXM_GETUNIT = 1327;  // WM_USER + 303
// Change the unit to wParam units per inch (1000 or 2540), converting the page and
// paragraph values. All panes.
inline constexpr UINT VXM_SETUNIT = 1326;  // WM_USER + 302
// The text width in document units.
inline constexpr UINT VXM_GETTEXTWIDTH = 1132;  // WM_USER + 108
// Set the text width to wParam document units (0: follow the window) and re-wrap. All
// panes.
inline constexpr UINT VXM_SETTEXTWIDTH = 1249;  // WM_USER + 225
// As VXM_SETTEXTWIDTH with the width in screen pixels. All panes; not while editing.
inline constexpr UINT VXM_SETTEXTWIDTHEX = 1604;  // WM_USER + 580
// Set the text height to wParam document units. All panes; not while editing.
inline constexpr UINT VXM_SETTEXTHEIGHT = 1248;  // WM_USER + 224
// MAKELONG(text width, text height) in document units.
inline constexpr UINT VXM_GETTEXTSIZE = 1275;  // WM_USER + 251
// Set the text size from lParam = MAKELONG(width, height) in document units (width 0:
// follow the window; height 0: unchanged). All panes.
inline constexpr UINT VXM_SETTEXTSIZE = 1274;  // WM_USER + 250
// Set the left margin to wParam document units. All panes; not while editing.
inline constexpr UINT VXM_SETLEFTMARGIN = 1231;  // WM_USER + 207
// Set the top margin to wParam document units. All panes; not while editing.
inline constexpr UINT VXM_SETTOPMARGIN = 1250;  // WM_USER + 226
// MAKELONG(left margin, top margin) in document units.
inline constexpr UINT VXM_GETLTMARGINS = 1272;  // WM_USER + 248
// Set the margins from lParam = MAKELONG(left, top) in document units and mark the
// document modified. All panes; not while editing.
inline constexpr UINT VXM_SETLTMARGINS = 1271;  // WM_USER + 247
// Size the text area from the page size, the left and top margins and lParam =
// MAKELONG(right, bottom margin) in document units. All panes; not while editing.
inline constexpr UINT VXM_SETRBMARGINS = 1364;  // WM_USER + 340
// MAKELONG(right, bottom margin): the page size less the left or top margin and the
// text size, in document units.
inline constexpr UINT VXM_GETRBMARGINS = 1365;  // WM_USER + 341
// The total height of the text in printer pixels; -1 on overflow.
inline constexpr UINT VXM_GETTEXTHEIGHT = 1130;  // WM_USER + 106
// The height of the caret line in printer pixels.
inline constexpr UINT VXM_GETCARETLINEHEIGHT = 1357;  // WM_USER + 333
// The height of the lines from the caret line to the end, in printer pixels.
inline constexpr UINT VXM_GETHEIGHTFROMCARET = 1358;  // WM_USER + 334
// The natural width of the caret line in printer pixels (alignment and end mark left
// out).
inline constexpr UINT VXM_GETCARETLINEWIDTH = 1451;  // WM_USER + 427
// Address of the RECT of the page header, as the page layout set it.
inline constexpr UINT VXM_GETHEADERRECT = 1107;  // WM_USER + 83
// Address of the RECT of the page footer, as the page layout set it.
inline constexpr UINT VXM_GETFOOTERRECT = 1108;  // WM_USER + 84
// MAKELONG(page of the caret, page count).
inline constexpr UINT VXM_GETPAGEINFO = 1124;  // WM_USER + 100
// Paginate the whole document. lParam: null, or a pointer to {header HWND, footer HWND}
// whose text heights are taken instead of the window's own panes. Editable only.
inline constexpr UINT VXM_PAGINATE = 1303;  // WM_USER + 279
// Advance background pagination by one step. Editable only.
inline constexpr UINT VXM_PAGINATESTEP = 1600;  // WM_USER + 576
// Move the caret to the start of page wParam, paginating as far as needed. Editable
// only.
inline constexpr UINT VXM_GOTOPAGE = 1379;  // WM_USER + 355
// Compute the page metrics for the page size lParam = MAKELONG(width, height).
inline constexpr UINT VXM_CALCPAGEMETRICS = 1603;  // WM_USER + 579

// --- The printer ---------------------------------------------------------------------

// Choose the printer: lParam null for the system default, else a PrinterHandles
// record (the sender keeps its blocks); on a change every engine window gets
// VXM_PRINTERCHANGED. 1 ok, 0 on failure.
inline constexpr UINT VXM_SETPRINTER = 1431;  // WM_USER + 407
// Recompute the page geometry after a printer change and re-lay out.
inline constexpr UINT VXM_PRINTERCHANGED = 1432;  // WM_USER + 408
// Copy the window's DEVNAMES and DEVMODE into the PrinterHandles record lParam, as new
// global blocks the caller frees.
inline constexpr UINT VXM_GETPRINTER = 1433;  // WM_USER + 409
// The printer DC (the preview's DC while a preview is shown). The engine owns it.
inline constexpr UINT VXM_GETPRINTERDC = 1123;  // WM_USER + 99
// The printer's information context. The engine owns it.
inline constexpr UINT VXM_GETPRINTERIC = 1302;  // WM_USER + 278
// Release the cached printer DC and IC; 0 while a print job runs, else 1.
inline constexpr UINT VXM_RELEASEPRINTERDC = 1452;  // WM_USER + 428
// MAKELONG(width, height) of the physical page in document units; 0 without a printer.
inline constexpr UINT VXM_GETPAGESIZE = 1273;  // WM_USER + 249
// MAKELONG(x, y) of the printer's printing offset in document units; 0 without one.
inline constexpr UINT VXM_GETPRINTOFFSET = 1282;  // WM_USER + 258
// MAKELONG(width, height) of the printable area in document units; 0 without a printer.
inline constexpr UINT VXM_GETPRINTABLESIZE = 1283;  // WM_USER + 259
// Fill the PageRectRequest lParam with the text's output rectangle in printer pixels;
// wParam = MAKEWORD(PAGERECT_FETCHDC or 0, PAGERECT_PLAIN or 0).
inline constexpr UINT VXM_GETPAGERECT = 1597;  // WM_USER + 573
// Split the body of the PagePartsRequest lParam into header, body and footer; the
// body is left with what the header and footer panes leave of it.
inline constexpr UINT VXM_GETPAGEPARTS = 1598;  // WM_USER + 574

// --- Document information ------------------------------------------------------------

// Copy the document information into the DocInfo record lParam; 1, or 0 when a text
// could not be copied.
inline constexpr UINT VXM_GETDOCINFO = 1318;  // WM_USER + 294
// Store the texts of the DocInfoTexts record lParam as the document information; 1,
// or 0 when a text could not be stored.
inline constexpr UINT VXM_SETDOCINFO = 1319;  // WM_USER + 295

// --- Display options -----------------------------------------------------------------

// 1: typing inserts (there is no overtype mode).
inline constexpr UINT VXM_GETINSERTMODE = 1099;  // WM_USER + 75
// Turn word wrap on or off from bit 0 of wParam; re-wrapping is up to the caller
// (VXM_REFORMATALL). All panes.
inline constexpr UINT VXM_SETWORDWRAP = 1233;  // WM_USER + 209
// 1 when word wrap is on.
inline constexpr UINT VXM_GETWORDWRAP = 1304;  // WM_USER + 280
// Switch the grey window background on (wParam non-zero) or off and repaint. All
// panes.
inline constexpr UINT VXM_SETGRAYBKGND = 1228;  // WM_USER + 204
// 1 when the background is grey.
inline constexpr UINT VXM_GETGRAYBKGND = 1305;  // WM_USER + 281
// Show (wParam non-zero) or hide input fields. All panes; not while editing.
inline constexpr UINT VXM_SETSHOWFIELDS = 1238;  // WM_USER + 214
// 1 when input fields are shown.
inline constexpr UINT VXM_GETSHOWFIELDS = 1306;  // WM_USER + 282
// Show (wParam non-zero) or hide tab marks. All panes; not while editing.
inline constexpr UINT VXM_SETSHOWTABS = 1246;  // WM_USER + 222
// 1 when tab marks are shown.
inline constexpr UINT VXM_GETSHOWTABS = 1307;  // WM_USER + 283
// Show (wParam non-zero) or hide paragraph-end marks. All panes; not while editing.
inline constexpr UINT VXM_SETSHOWRETURNS = 1226;  // WM_USER + 202
// 1 when paragraph-end marks are shown.
inline constexpr UINT VXM_GETSHOWRETURNS = 1308;  // WM_USER + 284
// Show (wParam non-zero) or hide space marks. All panes; not while editing.
inline constexpr UINT VXM_SETSHOWSPACES = 1243;  // WM_USER + 219
// 1 when space marks are shown.
inline constexpr UINT VXM_GETSHOWSPACES = 1309;  // WM_USER + 285
// Treat every input field as enabled in caret movement, layout and drawing (bit 0 of
// wParam). All panes; not while editing.
inline constexpr UINT VXM_SETVIEWFLAG8 = 1293;  // WM_USER + 269
// 1 when every input field is treated as enabled.
inline constexpr UINT VXM_GETVIEWFLAG8 = 1311;  // WM_USER + 287
// Show collapsed paragraphs and let the caret reach them (bit 0 of wParam); turned off,
// the caret leaves a collapsed paragraph. All panes; not while editing.
inline constexpr UINT VXM_SETVIEWFLAG9 = 1295;  // WM_USER + 271
// 1 when collapsed paragraphs are shown.
inline constexpr UINT VXM_GETVIEWFLAG9 = 1312;  // WM_USER + 288
// Store a caller's option bit (wParam non-zero sets it); the engine only keeps it. All
// panes; not while editing.
inline constexpr UINT VXM_SETVIEWFLAG10 = 1404;  // WM_USER + 380
// 1 when the option bit of VXM_SETVIEWFLAG10 is set.
inline constexpr UINT VXM_GETVIEWFLAG10 = 1405;  // WM_USER + 381
// Show (wParam non-zero) or hide frames around pictures. All panes.
inline constexpr UINT VXM_SETPICTFRAME = 1419;  // WM_USER + 395
// 1 when picture frames are shown.
inline constexpr UINT VXM_GETPICTFRAME = 1420;  // WM_USER + 396
// Lay out hidden paragraphs (wParam non-zero) or give them no height. All panes.
inline constexpr UINT VXM_SETSHOWHIDDEN = 1401;  // WM_USER + 377
// 1 when hidden paragraphs are laid out.
inline constexpr UINT VXM_GETSHOWHIDDEN = 1402;  // WM_USER + 378
// Set the input-field background to the COLORREF lParam (nearest colour). All panes.
inline constexpr UINT VXM_SETIFBACKCOLOR = 1355;  // WM_USER + 331
// The input-field background colour; 0xC0C0C0 when none was set.
inline constexpr UINT VXM_GETIFBACKCOLOR = 1356;  // WM_USER + 332
// Enter (wParam non-zero: the selection is cleared and the caret hidden) or leave
// display-only mode. All panes.
inline constexpr UINT VXM_SETDISPLAYONLY = 1329;  // WM_USER + 305
// 1 in display-only mode.
inline constexpr UINT VXM_GETDISPLAYONLY = 1330;  // WM_USER + 306
// Keep a caret (wParam non-zero) in display-only mode. All panes.
inline constexpr UINT VXM_SETCARETINREADONLY = 1376;  // WM_USER + 352
// 1 when a caret is kept in display-only mode.
inline constexpr UINT VXM_GETCARETINREADONLY = 1377;  // WM_USER + 353
// Allow (wParam non-zero) editing inside protected paragraphs. All panes.
inline constexpr UINT VXM_SETPROTECTOVERRIDE = 1386;  // WM_USER + 362
// 1 when protected paragraphs may be edited.
inline constexpr UINT VXM_GETPROTECTOVERRIDE = 1387;  // WM_USER + 363
// Typing over a selection cuts it to the clipboard (wParam non-zero) instead of
// deleting it, and Shift swaps its role for Delete and Backspace. All panes.
inline constexpr UINT VXM_SETCUTONREPLACE = 1407;  // WM_USER + 383
// 1 when typing over a selection cuts it.
inline constexpr UINT VXM_GETCUTONREPLACE = 1408;  // WM_USER + 384
// Typing or deleting over a selection removes it first (wParam non-zero; the default).
inline constexpr UINT VXM_SETTYPEREPLACES = 1462;  // WM_USER + 438
// 1 when typing over a selection removes it first.
inline constexpr UINT VXM_GETTYPEREPLACES = 1463;  // WM_USER + 439
// Form mode only: widen the window to its widest line after typing (wParam non-zero).
// Not while editing.
inline constexpr UINT VXM_SETAUTOWIDTH = 1224;  // WM_USER + 200
// Form mode only: let Enter grow the window with its text (wParam non-zero). Not while
// editing.
inline constexpr UINT VXM_SETAUTOGROW = 1361;  // WM_USER + 337
// Show the scroll position while the vertical thumb is dragged (wParam non-zero; the
// default). All panes.
inline constexpr UINT VXM_SETSCROLLTIP = 1410;  // WM_USER + 386
// 1 when the scroll position is shown while dragging the thumb.
inline constexpr UINT VXM_GETSCROLLTIP = 1411;  // WM_USER + 387

// --- The view, scrolling and painting ------------------------------------------------

// Switch page view on (wParam non-zero) or off. All panes.
inline constexpr UINT VXM_SETPAGEVIEW = 1380;  // WM_USER + 356
// 1 when page view is on.
inline constexpr UINT VXM_GETPAGEVIEW = 1381;  // WM_USER + 357
// Set the viewport origin to lParam = MAKELONG(x, y) (signed); the visible size is the
// client size less the origin. wParam non-zero repaints. All panes; editable only.
inline constexpr UINT VXM_SETVIEWORIGIN = 1237;  // WM_USER + 213
// The horizontal scroll offset in pixels.
inline constexpr UINT VXM_GETHSCROLLPOS = 1421;  // WM_USER + 397
// Scroll horizontally to lParam pixels and re-place the caret.
inline constexpr UINT VXM_SETHSCROLLPOS = 1241;  // WM_USER + 217
// Move the caret by wParam pixels vertically (signed, not above the top), with an open
// field editor, and repaint.
inline constexpr UINT VXM_SCROLLLINES = 1621;  // WM_USER + 597
// Use the parent's horizontal scroll bar (wParam non-zero): raises VXN_HSCROLLRANGE,
// then VXN_QUERYHSCROLL and VXN_HSCROLLPOS to agree on the position.
inline constexpr UINT VXM_SETEXTHSCROLL = 1251;  // WM_USER + 227
// Use the parent's vertical scroll bar (wParam non-zero): raises VXN_VSCROLLRANGE with
// range 100, then VXN_QUERYVSCROLL and VXN_VSCROLLPOS.
inline constexpr UINT VXM_SETEXTVSCROLL = 1252;  // WM_USER + 228
// Attach the status window wParam with the StatusFieldLayout lParam and redraw it.
inline constexpr UINT VXM_SETSTATUSWINDOW = 1253;  // WM_USER + 229
// Use the HCURSOR wParam over the text; returns the previous one.
inline constexpr UINT VXM_SETMOUSECURSOR = 1236;  // WM_USER + 212
// Paint a copy of the bitmap wParam behind the text (null: none). The caller keeps its
// bitmap.
inline constexpr UINT VXM_SETBKBITMAP = 1375;  // WM_USER + 351
// Move the inverted drop marker to the DropMarkBlock lParam; null erases it.
inline constexpr UINT VXM_DRAWDROPMARK = 1370;  // WM_USER + 346
// Freeze the view and hold notifications back (wParam 0; HIWORD(lParam) non-zero
// shows a copy of the client area meanwhile), or thaw it (wParam non-zero; LOWORD(lParam)
// non-zero repaints and sends what was held back).
inline constexpr UINT VXM_VIEWSNAPSHOT = 1301;  // WM_USER + 277
// Paint into the HDC wParam instead of the window (0: back to the window).
inline constexpr UINT VXM_SETOUTPUTDC = 1594;  // WM_USER + 570
// The DC attached by VXM_SETOUTPUTDC, or 0.
inline constexpr UINT VXM_GETOUTPUTDC = 1596;  // WM_USER + 572
// Repaint the RECT lParam (null: the whole view) into the attached output DC.
inline constexpr UINT VXM_REPAINTDC = 1595;  // WM_USER + 571
// Repaint the header and footer panes.
inline constexpr UINT VXM_REPAINTPANES = 2020;  // WM_USER + 996

// --- Windows around the engine: field editor, preview, panes -------------------------

// 1 while the in-place field editor is open.
inline constexpr UINT VXM_ISFIELDEDITING = 1291;  // WM_USER + 267
// 1 while the print preview is shown.
inline constexpr UINT VXM_ISPREVIEW = 1328;  // WM_USER + 304
// Show (wParam non-zero) or hide the header and footer editing panes.
inline constexpr UINT VXM_SHOWHEADFOOT = 1415;  // WM_USER + 391
// 1 when the header or footer pane is active or the panes are shown.
inline constexpr UINT VXM_ISSPLITACTIVE = 1416;  // WM_USER + 392
// Choose the pane that text messages go to: wParam AND 3 = 0 body, 1 header, 2 footer.
// Returns the previous choice.
inline constexpr UINT VXM_SETSPLITMODE = 1417;  // WM_USER + 393
// The pane that text messages go to (0 body, 1 header, 2 footer, 3 body).
inline constexpr UINT VXM_GETSPLITMODE = 1418;  // WM_USER + 394
// Store the header and footer pane windows in the HWND[2] lParam.
inline constexpr UINT VXM_GETPANES = 1422;  // WM_USER + 398
// Use the shared input-field table lParam (HGLOBAL) of LOWORD(wParam) bytes; a pane
// owner sends it to its panes.
inline constexpr UINT VXM_SETIFTABLE = 2022;  // WM_USER + 998
// Grow the input-field table's size by wParam bytes (signed) and pass the table on to
// both panes.
inline constexpr UINT VXM_ADDIFTABLESIZE = 2023;  // WM_USER + 999

// --- Files and memory images ---------------------------------------------------------
// Loads and saves return 1 on success and 0 on failure, which a notification explains
// (VXN_OPENFAILED, VXN_NOTNATIVE, VXN_NOTRTF, VXN_SAVEFAILED, ...). lParam is the file
// name; the save mode in wParam is an OpenFile mode (0x1042 creates the file).

// Replace the document with the ANSI text file lParam.
inline constexpr UINT VXM_LOADANSIFILE = 1155;  // WM_USER + 131
// Replace the document with the OEM text file lParam.
inline constexpr UINT VXM_LOADOEMFILE = 1157;  // WM_USER + 133
// Replace the document with the native file lParam; wParam: reader flags (0x20 only
// the field records, 0x40 skip the field definitions).
inline constexpr UINT VXM_LOADNATIVEFILE = 1156;  // WM_USER + 132
// Replace the document with the RTF file lParam.
inline constexpr UINT VXM_LOADRTFFILE = 1287;  // WM_USER + 263
// Read only the settings and field records of a native document: the file lParam, or
// with reader flag 0x08 in wParam the memory image lParam (HGLOBAL).
inline constexpr UINT VXM_LOADNATIVEPART = 1612;  // WM_USER + 588
// Insert the ANSI text file lParam at the caret. Editable only.
inline constexpr UINT VXM_INSERTANSIFILE = 1044;  // WM_USER + 20
// Insert the OEM text file lParam at the caret. Editable only.
inline constexpr UINT VXM_INSERTOEMFILE = 1046;  // WM_USER + 22
// Insert the native file lParam at the caret; wParam as in VXM_LOADNATIVEFILE.
// Editable only.
inline constexpr UINT VXM_INSERTNATIVEFILE = 1045;  // WM_USER + 21
// Insert the RTF file lParam at the caret. Editable only.
inline constexpr UINT VXM_INSERTRTFFILE = 1288;  // WM_USER + 264
// Save the document as ANSI text to the file lParam in mode wParam.
inline constexpr UINT VXM_SAVEANSIFILE = 1214;  // WM_USER + 190
// Save the document as OEM text to the file lParam in mode wParam.
inline constexpr UINT VXM_SAVEOEMFILE = 1216;  // WM_USER + 192
// Save the document in the native format to the file lParam in mode wParam.
inline constexpr UINT VXM_SAVENATIVEFILE = 1215;  // WM_USER + 191
// Save the document in the native format to the file lParam, created anew.
inline constexpr UINT VXM_SAVENATIVECREATE = 1266;  // WM_USER + 242
// Save the document as RTF to the file lParam in mode wParam.
inline constexpr UINT VXM_SAVERTFFILE = 1289;  // WM_USER + 265
// Save the document in the native format into a new global block stored at the
// HGLOBAL* lParam (the caller frees it); its size comes from VXM_GETSAVEDSIZE.
inline constexpr UINT VXM_SAVENATIVEMEM = 1601;  // WM_USER + 577
// The byte count of the last native save.
inline constexpr UINT VXM_GETSAVEDSIZE = 1406;  // WM_USER + 382
// Replace the document with the native image in the global block lParam.
inline constexpr UINT VXM_LOADNATIVEMEM = 1602;  // WM_USER + 578
// Insert the native image in the global block lParam at the caret. Editable only.
inline constexpr UINT VXM_INSERTNATIVEMEM = 1611;  // WM_USER + 587

// --- RTF conversion ------------------------------------------------------------------
// The converter window drives the engine with VXM_RTFBEGIN to VXM_RTFEVENT while it
// reads or writes RTF; other callers use the file, clipboard and memory messages.

// Begin a conversion with the converter window wParam.
inline constexpr UINT VXM_RTFBEGIN = 1616;  // WM_USER + 592
// Write the document body to the converter with the write context lParam; 1 ok.
inline constexpr UINT VXM_RTFWRITEBODY = 1615;  // WM_USER + 591
// Handle the reader event wParam of the converter window.
inline constexpr UINT VXM_RTFEVENT = 1618;  // WM_USER + 594
// End the conversion and free its buffers.
inline constexpr UINT VXM_RTFEND = 1617;  // WM_USER + 593
// Copy the selection as RTF into a new global block and return it (the caller frees
// it); 0 without a selection. Editable only.
inline constexpr UINT VXM_COPYRTF = 1453;  // WM_USER + 429
// Insert the RTF text in the global block lParam at the caret. Editable only.
inline constexpr UINT VXM_PASTERTF = 1454;  // WM_USER + 430

// --- Clipboard data ------------------------------------------------------------------

// 1 when there is something to cut or copy: a selection or a picture at the caret.
// Editable only.
inline constexpr UINT VXM_CANCOPY = 1280;  // WM_USER + 256
// 1 when the clipboard offers a format the engine pastes (its own, CF_TEXT, CF_BITMAP,
// CF_DIB, CF_METAFILEPICT) and pasting is allowed now.
inline constexpr UINT VXM_CANPASTE = 1281;  // WM_USER + 257
// Copy the selected text, NUL-terminated, into a new global block stored at the
// HGLOBAL* lParam (the caller frees it); 1 ok, 0 without a selection or on failure.
inline constexpr UINT VXM_GETSELTEXT = 1131;  // WM_USER + 107
// Copy the selection into new global blocks {text, native} stored in the HGLOBAL[2]
// lParam (the caller frees them); returns lParam, or 0 without a selection or on
// failure.
inline constexpr UINT VXM_COPYSELTOHANDLES = 1277;  // WM_USER + 253
// Insert at the caret from the HGLOBAL[2] lParam = {text, native (0: use the text)},
// with undo when wParam is non-zero; 1 (also for a null lParam), 0 on failure.
inline constexpr UINT VXM_INSERTHANDLES = 1278;  // WM_USER + 254
// Store the {text, native} handles kept for delayed clipboard rendering in the
// HGLOBAL[2] lParam. The engine keeps them.
inline constexpr UINT VXM_GETCLIPHANDLES = 1610;  // WM_USER + 586

// --- Pictures ------------------------------------------------------------------------
// The size and offset messages go to the active header or footer pane when there is
// one; sizes are in document units, and 0x80008000 answers "no picture at the caret".

// Insert a copy of the HBITMAP wParam at the caret as a resizable picture; 1 ok, 0 on
// failure. Editable only.
inline constexpr UINT VXM_INSERTBITMAP = 1134;  // WM_USER + 110
// Insert the BMP picture file lParam with the sizing option wParam at the caret, then
// move the caret past it; 1 ok, 0 on failure. Editable only.
inline constexpr UINT VXM_INSERTPICTUREFILE = 1392;  // WM_USER + 368
// Set the sizing option wParam of the picture at the caret; 1 when it changed.
// Editable only.
inline constexpr UINT VXM_SETPICTOPTION = 1397;  // WM_USER + 373
// The sizing option of the picture at the caret; 0xFFFF when there is none. Editable
// only.
inline constexpr UINT VXM_GETPICTOPTION = 1398;  // WM_USER + 374
// Resize the picture at the caret to lParam = MAKELONG(cx, cy); 1 when it changed.
// Editable only.
inline constexpr UINT VXM_SETPICTSIZE = 1423;  // WM_USER + 399
// MAKELONG(cx, cy) of the picture at the caret. Editable only.
inline constexpr UINT VXM_GETPICTSIZE = 1425;  // WM_USER + 401
// Set the crop offsets of the picture at the caret to lParam = MAKELONG(x, y)
// (signed); 1 when they changed. Editable only.
inline constexpr UINT VXM_SETPICTOFFSET = 1424;  // WM_USER + 400
// MAKELONG(x, y) of the crop offsets of the picture at the caret. Editable only.
inline constexpr UINT VXM_GETPICTOFFSET = 1426;  // WM_USER + 402

// --- Input fields --------------------------------------------------------------------
// Field ids below 10 are the engine's own. "Byte lists" are {u8 count, u8 ids[]},
// "lists" {u16 count, u16 ids[]}; a null list changes nothing. Flag bits are the IFF_*
// values of field_records.h. Unless noted, a change answers 1 and a failure 0.

// Insert a field at the caret with the caret's look: LOBYTE(wParam) id, HIBYTE(wParam)
// flags, lParam its text; then the caret moves past it. Editable only.
inline constexpr UINT VXM_IFINSERT = 1138;  // WM_USER + 114
// Insert the field of the FieldInsertRecord lParam at the caret, then move past it; 0
// when its id is below 10. Editable only.
inline constexpr UINT VXM_IFINSERTEX = 1347;  // WM_USER + 323
// Remove the field at the caret; HIBYTE(LOWORD(wParam)) non-zero repaints. Editable
// only.
inline constexpr UINT VXM_IFDELETE = 1074;  // WM_USER + 50
// Add a field-table entry of id wParam named lParam (data "??"), or rename it. All
// panes; editable only.
inline constexpr UINT VXM_IFSETNAME = 1324;  // WM_USER + 300
// Set the data text lParam of field id wParam and redraw the fields that show it. All
// panes; editable only.
inline constexpr UINT VXM_IFSETDATA = 1065;  // WM_USER + 41
// Lock and return the data text (lParam 0) or the name (1) of field id wParam, 0 when
// there is none. Editable messages are refused until VXM_IFUNLOCKSTRING releases it.
inline constexpr UINT VXM_IFLOCKSTRING = 1159;  // WM_USER + 135
// Release the text handed out by VXM_IFLOCKSTRING. Not while editing.
inline constexpr UINT VXM_IFUNLOCKSTRING = 1264;  // WM_USER + 240
// The id of field-table entry wParam.
inline constexpr UINT VXM_IFGETID = 1412;  // WM_USER + 388
// The number of field-table entries less 1.
inline constexpr UINT VXM_IFGETMAXINDEX = 1413;  // WM_USER + 389
// Copy the text of the field at the caret into the buffer lParam, which must hold
// VXM_IFGETTEXTLENGTH + 1 bytes; returns the bytes copied, -1 when there is no field.
inline constexpr UINT VXM_IFGETTEXT = 1103;  // WM_USER + 79
// The text length of the field at the caret; -1 when there is none.
inline constexpr UINT VXM_IFGETTEXTLENGTH = 1125;  // WM_USER + 101
// Fill the field at the caret with as many characters wParam as fit in its width; 1
// when it changed.
inline constexpr UINT VXM_IFFILL = 1331;  // WM_USER + 307
// The flag word of the field at the caret; 0xFFFF when there is none. Editable only.
inline constexpr UINT VXM_IFGETFLAGS = 1104;  // WM_USER + 80
// Assign the flag word wParam to the field at the caret (assignable bits only).
// Editable only.
inline constexpr UINT VXM_IFASSIGNCURFLAGS = 1240;  // WM_USER + 216
// Set the flag bits wParam on the field at the caret. Editable only.
inline constexpr UINT VXM_IFSETCURFLAGS = 1296;  // WM_USER + 272
// Clear the flag bits wParam on the field at the caret. Editable only.
inline constexpr UINT VXM_IFCLEARCURFLAGS = 1297;  // WM_USER + 273
// Assign the flags wParam to every field of the list lParam. Editable only.
inline constexpr UINT VXM_IFASSIGNFLAGS = 1349;  // WM_USER + 325
// Set the flag bits HIBYTE(wParam) on every field of the list lParam. Editable only.
inline constexpr UINT VXM_IFSETFLAGS = 1350;  // WM_USER + 326
// Clear the flag bits HIBYTE(wParam) on every field of the list lParam. Editable only.
inline constexpr UINT VXM_IFCLEARFLAGS = 1351;  // WM_USER + 327
// Assign the flags HIBYTE(wParam) to every field of the byte list lParam. Editable
// only.
inline constexpr UINT VXM_IFASSIGNFLAGSB = 1223;  // WM_USER + 199
// Set the flag bits HIBYTE(wParam) on every field of the byte list lParam. Editable
// only.
inline constexpr UINT VXM_IFSETFLAGSB = 1298;  // WM_USER + 274
// Clear the flag bits wParam on every field of the byte list lParam. Editable only.
inline constexpr UINT VXM_IFCLEARFLAGSB = 1299;  // WM_USER + 275
// Close the field editor, find the next field (wParam 0; 0x100 the previous one) whose
// id is in the list lParam and select it; returns its id, or 0.
inline constexpr UINT VXM_IFLOCATE = 1348;  // WM_USER + 324
// As VXM_IFLOCATE with the byte list lParam.
inline constexpr UINT VXM_IFLOCATEB = 1175;  // WM_USER + 151
// The width of the field at the caret in document units; -1 when there is none.
inline constexpr UINT VXM_IFGETSIZE = 1366;  // WM_USER + 342
// Set the width of the field at the caret to wParam document units and re-lay out; 1
// when it changed (fixed-size fields keep theirs).
inline constexpr UINT VXM_IFSETSIZE = 1367;  // WM_USER + 343
// Set the width wParam on every field of the list lParam.
inline constexpr UINT VXM_IFSETSIZELIST = 1369;  // WM_USER + 345
// Set the width wParam on every field of the byte list lParam.
inline constexpr UINT VXM_IFSETSIZELISTB = 1368;  // WM_USER + 344
// The attribute byte of the field at the caret; 255 when there is none. Editable only.
inline constexpr UINT VXM_IFGETATTR = 1371;  // WM_USER + 347
// Set the attribute byte wParam of the field at the caret. Editable only.
inline constexpr UINT VXM_IFSETATTR = 1372;  // WM_USER + 348
// Draw fields by their attribute byte (wParam non-zero); in this mode the end of a
// field edit raises no VXN_FIELDEDITEND. All panes; not while editing.
inline constexpr UINT VXM_SETIFATTRMODE = 1373;  // WM_USER + 349
// 1 when fields are drawn by their attribute byte.
inline constexpr UINT VXM_GETIFATTRMODE = 1374;  // WM_USER + 350
// Show field names (wParam non-zero) instead of their text. All panes; not while
// editing.
inline constexpr UINT VXM_SETSHOWFIELDNAMES = 1239;  // WM_USER + 215
// 1 when field names are shown.
inline constexpr UINT VXM_GETSHOWFIELDNAMES = 1310;  // WM_USER + 286
// Commit and close the in-place field editor; wParam non-zero repaints. 1, or 0 when
// the commit failed.
inline constexpr UINT VXM_ENDFIELDEDIT = 1292;  // WM_USER + 268
// Copy the text of the field at the caret into a new global block and report it with
// VXN_IFTEXT.
inline constexpr UINT VXM_IFGETTEXTNOTIFY = 1599;  // WM_USER + 575

// --- Printing and preview ------------------------------------------------------------

// Show the print preview over the engine window, or remove it, with default settings.
inline constexpr UINT VXM_SHOWPREVIEW = 1184;  // WM_USER + 160
// As VXM_SHOWPREVIEW with the PreviewCreateParams lParam, which receives the
// preview's engine window.
inline constexpr UINT VXM_SHOWPREVIEWEX = 1336;  // WM_USER + 312
// Begin a print job with the PrintJobInfo lParam (its zero fields are filled in), or
// end it (lParam null).
inline constexpr UINT VXM_PRINTJOB = 1389;  // WM_USER + 365
// One step of printing: LOBYTE(wParam) is a PRN_* mode of print_records.h, lParam the
// PrintRangeInfo. 1 ok, 0 on failure or for an unknown mode.
inline constexpr UINT VXM_PRINTCMD = 1185;  // WM_USER + 161
// Format the next page into page elements; returns the first PageElement, or 0 at the
// end. Not while editing.
inline constexpr UINT VXM_FORMATPAGE = 1129;  // WM_USER + 105
// Draw the PageElement lParam, as VXM_FORMATPAGE handed it out, on the printer DC.
// Not while editing.
inline constexpr UINT VXM_PLAYPAGE = 1186;  // WM_USER + 162
// Set the page number being printed to LOWORD(wParam) and update the print status.
inline constexpr UINT VXM_PRINTPAGENO = 1390;  // WM_USER + 366
// The page formatter's position: address of the reply area holding {u32 page, u32
// line}.
inline constexpr UINT VXM_GETPRINTPOS = 1332;  // WM_USER + 308

// --- Arguments of the last notification ----------------------------------------------
// A parent reads these while it handles the notification; each returns what the last
// notification of its kind stored (0 before any), and the panes keep their own.

// The first argument (16 bits) of the last VXN_LOWRESOURCES, focus, key, mouse or
// VXN_MODIFIED notification.
inline constexpr UINT VXM_GETNOTIFYWORD = 1341;  // WM_USER + 317
// The same as VXM_GETNOTIFYWORD.
inline constexpr UINT VXM_GETNOTIFYWORD2 = 1345;  // WM_USER + 321
// The second argument (32 bits) of the last focus, key, mouse or VXN_MODIFIED
// notification.
inline constexpr UINT VXM_GETNOTIFYLONG = 1342;  // WM_USER + 318
// Address of the text of the last VXN_STATUSTEXT (NUL-terminated, at most 79 bytes).
inline constexpr UINT VXM_GETNOTIFYTEXT = 1121;  // WM_USER + 97
// The text length of the last VXN_STATUSTEXT, VXN_IFTEXT, VXN_IFTEXTAT or
// VXN_IFTEXTAT2.
inline constexpr UINT VXM_GETNOTIFYTEXTLEN = 1122;  // WM_USER + 98
// The same as VXM_GETNOTIFYTEXTLEN.
inline constexpr UINT VXM_GETNOTIFYTEXTLEN2 = 1314;  // WM_USER + 290
// The global block of text of the last field notification (VXN_FIELDEDITEND,
// VXN_FIELDEDITCOMMIT, VXN_IFTEXT, VXN_IFTEXTAT, VXN_IFTEXTAT2).
inline constexpr UINT VXM_GETNOTIFYHANDLE = 1112;  // WM_USER + 88
// The item kind of the last VXN_IFTEXT: 0 text, 3 tab, 4 or 8 picture, 5 frame,
// 6 field, -1 none.
inline constexpr UINT VXM_GETNOTIFYITEMKIND = 1313;  // WM_USER + 289
// The run type of the last VXN_IFTEXT.
inline constexpr UINT VXM_GETNOTIFYRUNTYPE = 1315;  // WM_USER + 291
// The position of the last VXN_IFTEXTAT or VXN_IFTEXTAT2: address of the reply area
// holding {u32 0, u32 position}.
inline constexpr UINT VXM_GETNOTIFYPOS = 1378;  // WM_USER + 354
// Address of the ruler data of the last VXN_RULERDATA (a u16 count, then that many
// 10-byte tab entries); valid only during the notification.
inline constexpr UINT VXM_GETNOTIFYFIELDDATA = 1109;  // WM_USER + 85
// The width of the last VXN_IFSIZECHANGED.
inline constexpr UINT VXM_GETNOTIFYFIELDSIZE = 1114;  // WM_USER + 90
// The page count of the last VXN_PAGINATED or VXN_PAGECOUNT.
inline constexpr UINT VXM_GETPAGINATEARG = 1344;  // WM_USER + 320
// The same as VXM_GETPAGINATEARG.
inline constexpr UINT VXM_GETPAGINATEARG2 = 1385;  // WM_USER + 361
// The range of the last VXN_HSCROLLRANGE.
inline constexpr UINT VXM_GETNOTIFYHSCROLLRANGE = 1117;  // WM_USER + 93
// The position of the last VXN_HSCROLLPOS (new offset in the low word) or
// VXN_HSCROLLED (MAKELONG(0, visible width)).
inline constexpr UINT VXM_GETNOTIFYHSCROLLPOS = 1118;  // WM_USER + 94
// The scroll of the last VXN_HSCROLLED: old less new offset, in pixels (signed).
inline constexpr UINT VXM_GETNOTIFYHSCROLLDELTA = 1116;  // WM_USER + 92
// The range of the last VXN_VSCROLLRANGE (100).
inline constexpr UINT VXM_GETNOTIFYVSCROLLRANGE = 1119;  // WM_USER + 95
// The position of the last VXN_VSCROLLPOS (0..100, percent of the lines, in the low
// word) or VXN_VSCROLLED (MAKELONG(top, bottom) of the scrolled band).
inline constexpr UINT VXM_GETNOTIFYVSCROLLPOS = 1120;  // WM_USER + 96
// The scroll of the last VXN_VSCROLLED: the negated pixel amount (signed).
inline constexpr UINT VXM_GETNOTIFYVSCROLLDELTA = 1115;  // WM_USER + 91

// --- Reserved ------------------------------------------------------------------------

// Do nothing and return 0; kept so that old senders are answered.
inline constexpr UINT VXM_RESERVED47 = 1071;   // WM_USER + 47
inline constexpr UINT VXM_RESERVED206 = 1230;  // WM_USER + 206
