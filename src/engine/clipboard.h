// Moving document content between an engine window and the clipboard, and between engine
// windows and their callers through global memory blocks. A copy makes a text block (the
// CF_TEXT data) and, when wanted, the native payload that carries the lines' formats
// (engine/packet.h); a paste inserts the richest format the clipboard holds.
#pragma once

#include <windows.h>

#include "engine/edit_text.h"
#include "state/engine.h"

namespace kvrtc {

// The registered formats of the engine's own payload and of RTF text.
inline UINT ClipNativeFormat() { return RegisterClipboardFormatA("Vellumix"); }
inline UINT ClipRtfFormat() { return RegisterClipboardFormatA("Rich Text Format"); }

// A clipboard opened for one operation.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_;
};

// The blocks a copy makes. Each is null on entry and stays null when not wanted (a null
// pointer) or not made; the caller owns what it receives.
struct ClipBlocks {
    HGLOBAL text = nullptr;
    HGLOBAL native = nullptr;
    HGLOBAL rtf = nullptr;
    HBITMAP bitmap = nullptr;
    HGLOBAL metafile = nullptr;  // a METAFILEPICT
    HGLOBAL dib = nullptr;
};

struct ClipWanted {
    bool text = true;
    bool native = true;
    bool pictures = false;  // a picture at the caret, without a selection
    // Clear the selection and its highlight afterwards when the highlight flag is set.
    bool endHighlight = true;
};

// Copies the selection, range by range, into new blocks. False when a block could not be
// had; the blocks already made are then freed and `out` holds none.
bool ClipCopySelection(Engine& e, const ClipWanted& wanted, ClipBlocks& out);

void ClipFreeBlocks(const ClipBlocks& blocks);

// Empties the clipboard and puts every block given, in the order readers expect; the
// clipboard owns them afterwards. False when the clipboard could not be opened; the
// blocks are then freed.
bool ClipPutFormats(Engine& e, const ClipBlocks& blocks);

// Copies the selection to the clipboard (WM_COPY, the copy half of a cut). False, with
// nothing on the clipboard, when a block could not be had or the clipboard not opened.
bool ClipCopyToClipboard(Engine& e);

// Inserts the clipboard's richest format at the caret. True also when nothing was
// inserted because the window refused or the clipboard held nothing usable.
bool ClipPaste(Engine& e);

// Inserts a native payload (or formatted-text packet) with its text block, replacing the
// selection first (deleted with `undo`). Nothing in the document changes unless the
// whole payload was found sound. True on success or refusal; false when the payload
// was refused as damaged or memory ran out.
bool ClipInsertData(Engine& e, HGLOBAL text, HGLOBAL native, RecordUndo undo);

// VXM_INSERTHANDLES: the native payload when given, else the plain text.
bool ClipInsertHandles(Engine& e, HGLOBAL text, HGLOBAL native, RecordUndo undo);

// The plain text of a line: its text runs and field texts up to `count` bytes, objects
// left out, and the line end when `count` is its whole length. At most room - 1 bytes
// and a NUL are written; the bytes written without the NUL. Room 0 writes nothing.
size_t LineGetPlainText(Engine& e, const LineRecord& line, uint16_t count, char* out, size_t room);

}  // namespace kvrtc
