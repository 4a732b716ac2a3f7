#include "engine/clipboard.h"

#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/global_block.h"
#include "base/wait_cursor.h"
#include "engine/clipboard_owner.h"
#include "engine/notify.h"
#include "engine/packet.h"
#include "engine/selection_commands.h"
#include "engine/undo_history.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "kvvm70/kvvm70.h"
#include "layout/status_line.h"
#include "objects/dib.h"
#include "objects/object_insert.h"
#include "objects/picture_object.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/page_store.h"

namespace kvrtc {

namespace {

// A new movable block holding the bytes and, for text, a terminating NUL.
HGLOBAL NewBlock(const void* data, size_t size, bool terminate) {
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, size + (terminate ? 1 : 0)));
    if (!block) return nullptr;
    GlobalBlockLock lock(block.get());
    if (!lock) return nullptr;
    if (size) std::memcpy(lock.Data(), data, size);
    if (terminate) lock.Data()[size] = std::byte{0};
    return block.release();
}

bool Editable(const EngineRecord& rec) {
    return rec.States.Has(State::DocUsable) && !rec.States.Has(State::FieldEditorOpen) &&
           !rec.Modes.Has(Mode::DisplayOnly) && !rec.Modes.Has(Mode::EditingObject);
}

void EndSelection(Engine& e) {
    EngineRecord& rec = e.rec;
    rec.States.Clear(State::HighlightFlag);
    rec.States.Clear(State::HasSelection);
    e.sel.more.reset();
}

enum class InsertOutcome : uint8_t {
    Done,     // inserted, or refused with nothing changed
    Damaged,  // the blocks were refused as damaged; nothing changed
    Failed,   // memory ran out part way
};

bool CaretLineRefuses(Engine& e) {
    if (e.rec.Modes.Has(Mode::ProtectedEditable)) return false;
    const auto line = LockLine(e, e.rec.CaretLineRef);
    return line && (line->flags & static_cast<uint16_t>(LineFlag::Protected));
}

// The selection that the data replaces goes first, without painting in between.
InsertOutcome DeleteSelectionFirst(Engine& e, RecordUndo undo, bool& vetoed) {
    EngineRecord& rec = e.rec;
    vetoed = false;
    if (!rec.States.Has(State::HasSelection)) return InsertOutcome::Done;
    const bool redraw = rec.States.Has(State::Redraw);
    rec.States.Clear(State::Redraw);
    const bool ok = EditDeleteSelection(e, true, undo, vetoed);
    if (!rec.WindowGone) rec.States.Set(State::Redraw, redraw);
    if (!ok) return InsertOutcome::Failed;
    if (!rec.WindowGone) EndSelection(e);
    return InsertOutcome::Done;
}

InsertOutcome InsertData(Engine& e, HGLOBAL text, HGLOBAL native, RecordUndo undo) {
    if (CaretLineRefuses(e)) return InsertOutcome::Done;
    std::optional<WaitCursor> wait;
    if (!e.rec.States.Has(State::FormMode)) wait.emplace();
    std::optional<Payload> payload;
    {
        // Both blocks are read only up to the sizes the system gives for them.
        GlobalBlockLock nativeLock(native), textLock(text);
        if (!nativeLock || !textLock) return InsertOutcome::Damaged;
        const std::span nativeBytes{reinterpret_cast<const uint8_t*>(nativeLock.Data()), nativeLock.Size()};
        const std::span textBytes{reinterpret_cast<const uint8_t*>(textLock.Data()), textLock.Size()};
        payload = PayloadDecode(nativeBytes, textBytes);
    }
    if (!payload) return InsertOutcome::Damaged;
    bool vetoed = false;
    const InsertOutcome deleted = DeleteSelectionFirst(e, undo, vetoed);
    if (deleted != InsertOutcome::Done || vetoed || e.rec.WindowGone) return deleted;
    // Text that goes in without a record (every packet does) would leave the older
    // records pointing at wrong text.
    const RecordUndo record = payload->packet ? RecordUndo::No : undo;
    if (record == RecordUndo::No) UndoClear(e);
    return PayloadInsert(e, *payload, record) ? InsertOutcome::Done : InsertOutcome::Failed;
}

bool InsertPlainText(Engine& e, const char* text, size_t length, RecordUndo undo) {
    InsertOptions options;
    options.widthLimit = EditPageTextWidth(e);
    options.undo = undo;
    return EditInsertText(e, text, static_cast<uint32_t>(length), options);
}

// CF_TEXT read no further than its block, through the host's conversion.
bool InsertClipboardText(Engine& e, HGLOBAL handle, bool convert, RecordUndo undo) {
    std::string text;
    {
        GlobalBlockLock lock(handle);
        if (!lock) return false;
        const auto* bytes = reinterpret_cast<const char*>(lock.Data());
        text.assign(bytes, strnlen(bytes, lock.Size()));
    }
    if (convert && !text.empty()) {
        const int length = HostConvertTextLength(text.data(), static_cast<int>(text.size()), 0, 1);
        std::string converted(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
        HostConvertText(text.data(), static_cast<int>(text.size()), converted.data(), std::max(length, 0), 0,
                        1);
        converted.resize(strnlen(converted.data(), converted.size()));
        text = std::move(converted);
    }
    return InsertPlainText(e, text.c_str(), text.size(), undo);
}

// A failed insertion leaves a document that may be half changed: it is no longer edited.
void InsertionFailed(Engine& e) {
    EngineRecord& rec = e.rec;
    if (rec.WindowGone) return;
    rec.States.Clear(State::DocUsable);
    EndSelection(e);
    NotifyParent(e.hwnd, rec, VXN_FAILED);
    if (!rec.WindowGone) ViewRepaint(e, false);
}

// A damaged payload changes nothing; the parent hears that the paste failed.
void InsertionRefused(Engine& e) { NotifyParent(e.hwnd, e.rec, VXN_FAILED); }

bool Report(Engine& e, InsertOutcome outcome) {
    switch (outcome) {
        case InsertOutcome::Done:
            if (!e.rec.WindowGone) ViewUpdateStatusLine(e);
            return true;
        case InsertOutcome::Damaged:
            InsertionRefused(e);
            return false;
        case InsertOutcome::Failed:
            InsertionFailed(e);
            return false;
    }
    return false;
}

}  // namespace

size_t LineGetPlainText(Engine& e, const LineRecord& line, uint16_t count, char* out, size_t room) {
    if (room == 0 || !out) return 0;
    const size_t limit = room - 1;
    size_t written = 0;
    auto put = [&](const void* data, size_t n) {
        n = std::min(n, limit - written);
        std::memcpy(out + written, data, n);
        written += n;
    };
    const TextLock text = LockLineText(e, line);
    if (text) {
        size_t offset = 0;
        for (RunWalker run(e, line); run && offset < count && written < limit;
             offset += run->length, run.Next()) {
            const size_t end = std::min<size_t>(offset + run->length, count);
            if (!run->IsObject()) {
                if (end > offset) put(text.data() + offset, end - offset);
                continue;
            }
            if (run->type < RUN_FIELD || !run->object) continue;
            // An input field gives its current text.
            const TextLock head = LockText(e.store, run->object, sizeof(FieldHead));
            if (!head) continue;
            FieldHead field{};
            std::memcpy(&field, head.data(), sizeof field);
            const uint16_t length = field.nameLen;
            const TextLock whole = LockText(e.store, run->object, sizeof(FieldHead) + length);
            if (whole) put(whole.data() + sizeof(FieldHead), length);
        }
    }
    if (count == line.usedLen) {
        if ((line.flags & static_cast<uint16_t>(LineFlag::HardEnd)) && limit - written >= 2) put("\r\n", 2);
        if ((line.flags & static_cast<uint16_t>(LineFlag::PageBreak)) && limit - written >= 1) put("\f", 1);
    }
    out[written] = 0;
    return written;
}

namespace {

// The picture at the caret as pictures alone: a DIB picture as a duplicate of its DIB and a
// bitmap made from it, a metafile picture as a METAFILEPICT of its natural size.
bool CopyPictureAtCaret(Engine& e, ClipBlocks& out) {
    const auto at = PictureAtCaret(e);
    if (!at) return false;
    PictureObject picture{};
    {
        const PageLock lock = LockBlock(e.store, at->record);
        if (!lock || lock.Size() < sizeof picture) return false;
        std::memcpy(&picture, lock.Data(), sizeof picture);
    }
    if (const auto metafile = HandleFor<HMETAFILE>(picture.metafile)) {
        out.metafile = PictMetafileToMetafilePict(metafile, picture.naturalWidth, picture.naturalHeight);
        return out.metafile != nullptr;
    }
    const auto dib = HandleFor<HGLOBAL>(picture.dib);
    if (!dib) return false;
    UniqueGlobal copy(DupGlobalBlock(dib));
    const HBITMAP bitmap = copy ? DibToBitmap(copy.get(), nullptr) : nullptr;
    if (!bitmap) return false;
    out.dib = copy.release();
    out.bitmap = bitmap;
    return true;
}

}  // namespace

bool ClipCopySelection(Engine& e, const ClipWanted& wanted, ClipBlocks& out) {
    EngineRecord& rec = e.rec;
    out = {};
    std::optional<WaitCursor> wait;
    if (!rec.States.Has(State::FormMode)) wait.emplace();
    if (wanted.pictures && !rec.States.Has(State::HasSelection)) return CopyPictureAtCaret(e, out);
    if (!rec.States.Has(State::HasSelection)) return false;
    PayloadWriteOptions options;
    options.native = wanted.native;
    options.objectMarkers = wanted.native;
    PayloadBytes bytes;
    SelRangesSort(e.sel);  // further ranges are copied in document order
    if (!PayloadWriteSelection(e, options, bytes)) return false;
    ClipBlocks made;
    if (wanted.text && !(made.text = NewBlock(bytes.text.data(), bytes.text.size(), true))) return false;
    if (wanted.native && !(made.native = NewBlock(bytes.native.data(), bytes.native.size(), false))) {
        ClipFreeBlocks(made);
        return false;
    }
    out = made;
    if (wanted.endHighlight && rec.States.Has(State::HighlightFlag)) {
        EndSelection(e);
        ViewRepaint(e, false);
    }
    return true;
}

void ClipFreeBlocks(const ClipBlocks& blocks) {
    for (HGLOBAL block : {blocks.text, blocks.native, blocks.rtf, blocks.metafile, blocks.dib})
        if (block) GlobalFree(block);
    if (blocks.bitmap) DeleteObject(blocks.bitmap);
}

bool ClipPutFormats(Engine& e, const ClipBlocks& blocks) {
    OpenedClipboard clipboard(e.hwnd);
    if (!clipboard || !EmptyClipboard()) {
        ClipFreeBlocks(blocks);
        return false;
    }
    // The system owns what it accepts; what it refuses stays ours to free.
    auto put = [](UINT format, HGLOBAL data) -> HGLOBAL {
        if (!data) return nullptr;
        if (SetClipboardData(format, data)) return data;
        GlobalFree(data);
        return nullptr;
    };
    const HGLOBAL native = put(ClipNativeFormat(), blocks.native);
    // A viewer asks the window itself to draw what it holds.
    if (native) SetClipboardData(CF_OWNERDISPLAY, nullptr);
    const HGLOBAL text = put(CF_TEXT, blocks.text);
    const HGLOBAL rtf = put(ClipRtfFormat(), blocks.rtf);
    ClipRemember({native, text, rtf});
    ClipViewLoad(e);
    // Readers that know only metafiles still get a bitmap's picture.
    put(CF_METAFILEPICT,
        blocks.metafile || !blocks.bitmap ? blocks.metafile : PictBitmapToMetafilePict(blocks.bitmap));
    put(CF_DIB, blocks.dib);
    if (blocks.bitmap && !SetClipboardData(CF_BITMAP, blocks.bitmap)) DeleteObject(blocks.bitmap);
    return true;
}

bool ClipCopyToClipboard(Engine& e) {
    ClipWanted wanted;
    wanted.pictures = e.rec.CaretRunType == RUN_PICTURE;
    ClipBlocks blocks;
    if (!ClipCopySelection(e, wanted, blocks)) return false;
    if (!ClipPutFormats(e, blocks)) return false;
    if (!e.rec.WindowGone) ViewUpdateStatusLine(e);
    return true;
}

namespace {

// A metafile picture is taken only when the clipboard holds no bitmap of the same thing.
// The clipboard's blocks stay its own: a DIB goes in as a copy.
InsertOutcome PastePicture(Engine& e) {
    const auto dib = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    const auto bitmap = dib ? nullptr : static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    bool inserted = false;
    if (!dib && !bitmap) {
        const auto metafile = static_cast<HGLOBAL>(GetClipboardData(CF_METAFILEPICT));
        if (!metafile) {
            MessageBeep(0);
            return InsertOutcome::Done;
        }
        inserted = PictInsertMetafilePict(e, metafile, false);
    } else if (dib) {
        UniqueGlobal copy(DupGlobalBlock(dib));
        inserted = copy && PictInsertDibObject(e, copy.get(), false, PICT_RESIZABLE, 0, 0);
        if (inserted) copy.release();
    } else {
        inserted = PictInsertBitmapHandle(e, bitmap, false, PICT_RESIZABLE, 0, 0);
    }
    // A picture that is refused leaves the document as it was.
    return inserted ? InsertOutcome::Done : InsertOutcome::Damaged;
}

}  // namespace

bool ClipPaste(Engine& e) {
    if (!Editable(e.rec)) return true;
    std::optional<WaitCursor> wait;
    if (!e.rec.States.Has(State::FormMode)) wait.emplace();
    InsertOutcome outcome = InsertOutcome::Done;
    {
        OpenedClipboard clipboard(e.hwnd);
        if (!clipboard) {
            NotifyParent(e.hwnd, e.rec, VXN_FAILED);
            return false;
        }
        const HANDLE native = GetClipboardData(ClipNativeFormat());
        const HANDLE text = GetClipboardData(CF_TEXT);
        if (native) {
            outcome = InsertData(e, text, native, RecordUndo::Yes);
        } else if (text) {
            outcome = InsertClipboardText(e, text, true, RecordUndo::Yes) ? InsertOutcome::Done
                                                                          : InsertOutcome::Failed;
        } else {
            outcome = PastePicture(e);
        }
    }
    return Report(e, outcome);
}

bool ClipInsertData(Engine& e, HGLOBAL text, HGLOBAL native, RecordUndo undo) {
    return InsertData(e, text, native, undo) == InsertOutcome::Done;
}

bool ClipInsertHandles(Engine& e, HGLOBAL text, HGLOBAL native, RecordUndo undo) {
    const EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::DocUsable) || rec.Modes.Has(Mode::EditingObject) ||
        rec.States.Has(State::FieldEditorOpen))
        return true;
    if (native) return Report(e, InsertData(e, text, native, undo));
    if (!text) return true;
    const bool inserted = InsertClipboardText(e, text, false, undo);
    if (inserted && undo == RecordUndo::No) UndoClear(e);
    return Report(e, inserted ? InsertOutcome::Done : InsertOutcome::Failed);
}

}  // namespace kvrtc
