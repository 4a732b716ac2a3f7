// Notification codes of the engine window. They reach its parent as WM_COMMAND with
// wParam = MAKELONG(control id, code) and lParam = the engine window; the parent
// reads their arguments back with the getter messages (VXM_GETNOTIFY*) while it
// handles them. The answer matters only where a code says so. A header or footer pane
// tells its owner, which passes most codes on to its own parent.
#pragma once

#include <windows.h>

// The document's memory reserve was given up after an allocation failed; save soon.
inline constexpr WORD VXN_RESERVEFREED = 1;
// Cut, copy, clear or copy as RTF was asked for without a selection.
inline constexpr WORD VXN_NOSELECTION = 2;
// The file to load or insert is not a native document.
inline constexpr WORD VXN_NOTNATIVE = 3;
// The file to load or insert cannot be opened or read.
inline constexpr WORD VXN_OPENFAILED = 4;
// An operation failed for lack of memory, or was refused: loading, inserting,
// pasting, typing, a key, re-layout, copying, replacing, cutting or clearing.
inline constexpr WORD VXN_FAILED = 5;
// A save could not create or write its file.
inline constexpr WORD VXN_SAVEFAILED = 6;
// A document could not be set up (window creation, a load, a new document).
inline constexpr WORD VXN_INITFAILED = 7;
// The page store could not be closed when the document was freed.
inline constexpr WORD VXN_CLOSESTOREFAILED = 8;
// The page store could not be created.
inline constexpr WORD VXN_OPENSTOREFAILED = 9;
// A page could not be written to the swap file.
inline constexpr WORD VXN_SWAPWRITEFAILED = 10;
// The RTF to read is empty or not RTF.
inline constexpr WORD VXN_NOTRTF = 11;
// The native file comes from a newer major version and is not read.
inline constexpr WORD VXN_NEWERVERSION = 12;
// A font could not be entered in the font table; the default font is used.
inline constexpr WORD VXN_FONTFAILED = 13;
// The default printer could not be set up.
inline constexpr WORD VXN_NOPRINTER = 14;
// A save found its target file locked by another program.
inline constexpr WORD VXN_FILEINUSE = 15;
// Free system resources fell below 25 % before a font was made; the percentage
// is read with VXM_GETNOTIFYWORD.
inline constexpr WORD VXN_LOWRESOURCES = 16;
// The alignment at the caret changed (VXM_GETALIGNMENT). Held back, like the
// other "changed" codes, while a key is held, a drag runs or the view is frozen.
inline constexpr WORD VXN_ALIGNCHANGED = 20;
// The text was double-clicked with the left button.
inline constexpr WORD VXN_DBLCLKTEXT = 22;
// The in-place field edit ended (not in field-attribute mode): VXM_GETNOTIFYHANDLE
// gives a block with the field's own text (a table-valued field's name), freed after.
inline constexpr WORD VXN_FIELDEDITEND = 24;
// The field editor's text is about to be stored (only after a non-zero answer to
// VXN_FIELDEDITQUERY). VXM_GETNOTIFYHANDLE gives the typed text; the parent answers
// with a FieldCommitAnswer* naming the text to store, or 0 to refuse the commit.
inline constexpr WORD VXN_FIELDEDITCOMMIT = 25;
// With the parent's horizontal scroll bar in use: answer the bar's position.
inline constexpr WORD VXN_QUERYHSCROLL = 26;
// With the parent's vertical scroll bar in use: answer the bar's position.
inline constexpr WORD VXN_QUERYVSCROLL = 27;
// The view scrolled horizontally (VXM_GETNOTIFYHSCROLLPOS,
// VXM_GETNOTIFYHSCROLLDELTA).
inline constexpr WORD VXN_HSCROLLED = 28;
// The Insert key was pressed (not in display-only mode).
inline constexpr WORD VXN_INSERTKEY = 29;
// The engine lost the focus; VXM_GETNOTIFYWORD and VXM_GETNOTIFYLONG give the
// message's wParam and lParam.
inline constexpr WORD VXN_KILLFOCUS = 30;
// The field editor is about to commit: answer non-zero to be asked for the text
// to store with VXN_FIELDEDITCOMMIT, 0 to store the typed text.
inline constexpr WORD VXN_FIELDEDITQUERY = 32;
// An input field was double-clicked or activated with a key.
inline constexpr WORD VXN_FIELDACTIVATE = 34;
// The engine got the focus; arguments as VXN_KILLFOCUS.
inline constexpr WORD VXN_SETFOCUS = 35;
// Set the parent's horizontal bar to the offset in VXM_GETNOTIFYHSCROLLPOS.
inline constexpr WORD VXN_HSCROLLPOS = 36;
// The parent's horizontal bar was taken into use; its range comes from
// VXM_GETNOTIFYHSCROLLRANGE.
inline constexpr WORD VXN_HSCROLLRANGE = 37;
// The parent's vertical bar was taken into use; its range (100) comes from
// VXM_GETNOTIFYVSCROLLRANGE.
inline constexpr WORD VXN_VSCROLLRANGE = 39;
// Set the parent's vertical bar to the percentage in VXM_GETNOTIFYVSCROLLPOS.
inline constexpr WORD VXN_VSCROLLPOS = 40;
// A width was applied to a list of input fields (VXM_GETNOTIFYFIELDSIZE).
inline constexpr WORD VXN_IFSIZECHANGED = 41;
// The line spacing at the caret changed (VXM_GETLINESPACING); held back.
inline constexpr WORD VXN_SPACINGCHANGED = 42;
// The style bits or the colour at the caret changed (VXM_GETCHARSTYLE,
// VXM_GETCOLORENTRY); held back.
inline constexpr WORD VXN_STYLECHANGED = 43;
// The caret paragraph's tab stops and indents, for a ruler: VXM_GETNOTIFYFIELDDATA
// gives the block, which is freed when the parent returns; held back.
inline constexpr WORD VXN_RULERDATA = 44;
// The view scrolled vertically by copying pixels (VXM_GETNOTIFYVSCROLLPOS,
// VXM_GETNOTIFYVSCROLLDELTA).
inline constexpr WORD VXN_VSCROLLED = 46;
// Printing of a page begins.
inline constexpr WORD VXN_PRINTPAGESTART = 47;
// A page was printed.
inline constexpr WORD VXN_PRINTPAGEEND = 48;
// The page, line or column shown in the status line changed.
inline constexpr WORD VXN_STATUSPOS = 49;
// A status or progress text to show (VXM_GETNOTIFYTEXT); an empty text clears it.
inline constexpr WORD VXN_STATUSTEXT = 50;
// An existing file is about to be overwritten; a non-zero answer stops the save.
inline constexpr WORD VXN_BEFORESAVE = 52;
// The selection was deleted.
inline constexpr WORD VXN_SELDELETED = 53;
// A highlighted selection is about to be deleted; the answer 1 keeps it.
inline constexpr WORD VXN_QUERYDELETESEL = 55;
// The text of the input field at the caret was copied (VXM_IFGETTEXTNOTIFY):
// VXM_GETNOTIFYHANDLE, _TEXTLEN, _ITEMKIND and _RUNTYPE give it.
inline constexpr WORD VXN_IFTEXT = 57;
// The text of an input field at a position was copied: VXM_GETNOTIFYHANDLE,
// VXM_GETNOTIFYTEXTLEN and VXM_GETNOTIFYPOS give it.
inline constexpr WORD VXN_IFTEXTAT = 59;
// The font at the caret changed (VXM_GETCHARFORMAT); held back. It also covers a
// change of size.
inline constexpr WORD VXN_FONTCHANGED = 60;
// Only the font size at the caret changed (VXM_GETCHARFORMAT); held back.
inline constexpr WORD VXN_FONTSIZECHANGED = 61;
// A document was set up and is ready.
inline constexpr WORD VXN_DOCREADY = 62;
// Pagination finished; VXM_GETPAGINATEARG gives the page count.
inline constexpr WORD VXN_PAGINATED = 70;
// The engine received WM_TIMER.
inline constexpr WORD VXN_TIMER = 71;
// The left button was released inside the text; arguments as the mouse codes.
inline constexpr WORD VXN_CLICKTEXT = 82;
// As VXN_IFTEXTAT.
inline constexpr WORD VXN_IFTEXTAT2 = 84;
// An input field was inserted.
inline constexpr WORD VXN_IFINSERTED = 86;
// The held-back notifications were sent after the status position changed.
inline constexpr WORD VXN_KEYUPFLUSHED = 87;
// The page count changed during pagination (VXM_GETPAGINATEARG).
inline constexpr WORD VXN_PAGECOUNT = 88;
// A picture was double-clicked or activated with a key.
inline constexpr WORD VXN_PICTUREACTIVATE = 89;
// The page or wrap layout changed: a new or loaded document, a new default tab width.
inline constexpr WORD VXN_LAYOUTCHANGED = 90;
// The document changed for the first time since it was last marked unmodified.
// Sent only with VXS_INPUTEVENTS.
inline constexpr WORD VXN_MODIFIED = 91;
// A picture was resized with its frame.
inline constexpr WORD VXN_OBJECTRESIZED = 92;
// The defaults of a new document were applied.
inline constexpr WORD VXN_DEFAULTSSET = 93;
// Page Down reached the last line of the document.
inline constexpr WORD VXN_PAGEDOWN = 94;

// Keyboard and mouse input, sent only with input-event notifications on (create style
// VXS_INPUTEVENTS). VXM_GETNOTIFYWORD and VXM_GETNOTIFYLONG give the message's wParam
// and lParam; a non-zero answer to a key notification swallows the key, the answer to
// a mouse notification is ignored.
inline constexpr WORD VXN_KEYDOWN = 64;        // WM_KEYDOWN
inline constexpr WORD VXN_KEYUP = 65;          // WM_KEYUP
inline constexpr WORD VXN_CHAR = 66;           // WM_CHAR
inline constexpr WORD VXN_SYSKEYDOWN = 67;     // WM_SYSKEYDOWN
inline constexpr WORD VXN_SYSKEYUP = 68;       // WM_SYSKEYUP
inline constexpr WORD VXN_SYSCHAR = 69;        // WM_SYSCHAR
inline constexpr WORD VXN_LBUTTONDOWN = 72;    // WM_LBUTTONDOWN
inline constexpr WORD VXN_MBUTTONDOWN = 73;    // WM_MBUTTONDOWN
inline constexpr WORD VXN_RBUTTONDOWN = 74;    // WM_RBUTTONDOWN
inline constexpr WORD VXN_LBUTTONUP = 75;      // WM_LBUTTONUP
inline constexpr WORD VXN_MBUTTONUP = 76;      // WM_MBUTTONUP
inline constexpr WORD VXN_RBUTTONUP = 77;      // WM_RBUTTONUP
inline constexpr WORD VXN_LBUTTONDBLCLK = 78;  // WM_LBUTTONDBLCLK
inline constexpr WORD VXN_MBUTTONDBLCLK = 79;  // WM_MBUTTONDBLCLK
inline constexpr WORD VXN_RBUTTONDBLCLK = 80;  // WM_RBUTTONDBLCLK
inline constexpr WORD VXN_MOUSEMOVE = 81;      // WM_MOUSEMOVE

// The host control's name for code 1.
inline constexpr WORD VXN_UNDODISCARDED = VXN_RESERVEFREED;
