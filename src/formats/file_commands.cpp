#include "formats/file_commands.h"

#include "base/wait_cursor.h"
#include "engine/child_ids.h"
#include "engine/document_lifecycle.h"
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/undo_list.h"
#include "engine/view_refresh.h"
#include "formats/native/native_reader.h"
#include "formats/native/native_writer.h"
#include "formats/rtf/rtf_export.h"
#include "formats/rtf/rtf_import.h"
#include "formats/text/text_file.h"
#include "kvrtc/engine_notifications.h"
#include "kvvm70/kvvm70.h"
#include "layout/caret_position.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "layout/view_freeze.h"
#include "store/caret_attributes.h"
#include "store/doc_settings.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/store_services.h"

namespace kvrtc {
namespace {

// A file name in lParam; the reader's memory flag belongs to the memory messages alone.
constexpr WPARAM FileReaderFlagsMask = ~WPARAM{NRF_MEMORY};

// The notification of a failed format call, by its code; saving adds its own two.
void NotifyFailure(Engine& e, FormatResult result, bool saving) {
    WORD code = 0;
    switch (FormatCodeOf(result)) {
        case FMT_CANNOT_READ:
            code = VXN_OPENFAILED;
            break;
        case FMT_CANNOT_WRITE:
            code = saving ? VXN_SAVEFAILED : 0;
            break;
        case FMT_NEWER_VERSION:
            code = VXN_NEWERVERSION;
            break;
        case FMT_NOT_NATIVE:
            code = VXN_NOTNATIVE;
            break;
        case FMT_NOT_RTF:
            code = VXN_NOTRTF;
            break;
        case FMT_IN_USE:
            code = VXN_FILEINUSE;
            break;
        default:
            break;
    }
    if (code) NotifyParent(e.hwnd, e.rec, code);
}

// The RTF reader's results as format codes; a change of the document that failed stops
// the command after the document changed.
FormatResult RtfReadResult(uint16_t result) {
    switch (result) {
        case RtfLoadDone:
            return FMT_OK;
        case RtfLoadNotRtf:
            return FormatFailure(FMT_NOT_RTF);
        case RtfLoadFailed:
            return FormatDamaged;
        default:
            return FormatFailure(FMT_CANNOT_READ);
    }
}

FormatResult RtfWriteResult(uint32_t result) {
    switch (LOWORD(result)) {
        case RtfSaveDone:
            return FMT_OK;
        case RtfSaveInUse:
            return FormatFailure(FMT_IN_USE);
        default:
            return FormatFailure(FMT_CANNOT_WRITE);
    }
}

FormatResult ReadFormat(Engine& e, FileFormat format, WPARAM wParam, LPARAM lParam, bool insert) {
    switch (format) {
        case FileFormat::Native: {
            NativeSource source;
            source.fileName = reinterpret_cast<const char*>(lParam);
            return NativeReadDocument(e, source, insert, static_cast<uint32_t>(wParam & FileReaderFlagsMask));
        }
        case FileFormat::NativeMemory: {
            NativeSource source;
            source.image = reinterpret_cast<HGLOBAL>(lParam);
            return NativeReadDocument(e, source, insert, NRF_MEMORY);
        }
        case FileFormat::Ansi:
        case FileFormat::Oem:
            return TextFileRead(e, reinterpret_cast<const char*>(lParam), format == FileFormat::Oem);
        case FileFormat::Rtf:
            return RtfReadResult(RtfLoadFile(e, reinterpret_cast<const char*>(lParam), insert));
    }
    return FormatFailure(FMT_CANNOT_READ);
}

// Empties the document; false, having told the parent, when no new one could be built.
bool EmptyDocument(Engine& e) {
    VXDocFree(e);
    if (VXDocInit(e)) return true;
    e.rec.States.Clear(State::DocUsable);
    NotifyParent(e.hwnd, e.rec, VXN_INITFAILED);
    return false;
}

// After lines came in: lines re-broken with word wrap, the caret at the start with the
// attributes of its run. False when re-breaking ran out of memory.
bool SettleView(Engine& e) {
    if (e.rec.Options.Has(Option::WordWrap)) {
        CaretToDocStart(e, false);
        if (!layout_pending::FmtReformatAll(e)) return false;
    } else {
        CaretToDocStart(e, false);
    }
    layout_pending::LayoutMarkReflow(e, e.rec.CaretLineRef);
    if (auto caret = LockLine(e, e.rec.CaretLineRef))
        RunGetCaretAttributes(e, *caret, e.rec.CaretLineRef, false, false);
    // A document may start with lines hidden or collapsed out of view.
    CaretToShownLine(e, ShownLineSearch::ForwardOnly, false);
    return true;
}

// Inserted lines invalidate what the undo history remembers of positions.
void ForgetUndo(Engine& e) {
    if (e.doc.Undo) e.doc.Undo->Clear();
}

// A load starts at the left edge of the text.
void ScrollToLeftEdge(Engine& e) {
    const int32_t offset = e.rec.HScrollPos;
    if (offset == 0) return;
    NotifyParent(e.hwnd, e.rec, VXN_HSCROLLED, 0, e.rec.TextRect.right, offset);
    if (WindowGone(e)) return;
    e.rec.HScrollPos = 0;
    ScrollSyncHorz(e);
}

// Drawing stays off while lines come in; the view is shown once, when they are all there.
void StopDrawing(Engine& e) {
    ViewRepaint(e, true);
    if (WindowGone(e)) return;
    ScrollSyncVert(e);
    ViewSetRedraw(e, false);
}

void ShowDocument(Engine& e, bool drawAgain) {
    if (WindowGone(e)) return;
    if (drawAgain) {
        ViewSetRedraw(e, true);
        if (WindowGone(e)) return;
    }
    NotifyParent(e.hwnd, e.rec, VXN_LAYOUTCHANGED);
    if (WindowGone(e)) return;
    ViewRefreshPreview(e);
}

}  // namespace

LRESULT FileLoadCmd(Engine& caller, FileFormat format, WPARAM wParam, LPARAM lParam) {
    WaitCursor wait;
    const bool memory = format == FileFormat::NativeMemory;
    const bool wasDrawing = caller.rec.States.Has(State::Redraw);
    const bool wasDeferring = caller.rec.States.Has(State::NotifyDeferred);
    ScrollToLeftEdge(caller);
    if (WindowGone(caller)) return 0;
    // A pane takes its owner's image into the document it has.
    const bool paneImage = memory && IsPaneId(caller.hwnd);
    const bool emptied = paneImage || EmptyDocument(caller);
    Engine e = EngineFor(caller.hwnd, caller.rec);
    e.printer = caller.printer;
    // An image loaded while its caller holds the drawing off stays undrawn, as the caller wants.
    const bool drawing = !(memory && !wasDrawing);
    if (!drawing) {
        e.rec.States.Clear(State::Redraw);
        e.rec.States.Set(State::NotifyDeferred, wasDeferring);
    }
    if (!emptied || !e.rec.States.Has(State::DocUsable)) {
        ShowDocument(e, drawing);
        return 0;
    }
    if (drawing) {
        StopDrawing(e);
        if (WindowGone(e)) return 0;
    }
    const FormatResult result = ReadFormat(e, format, wParam, lParam, false);
    const bool read = FormatCodeOf(result) == FMT_OK;
    const bool settled = read && SettleView(e);
    // A stream that failed half-way, or a view that could not be built, leaves an empty document.
    if ((!read && FormatChangedDocument(result)) || (read && !settled)) {
        EmptyDocument(e);
        if (!drawing) e.rec.States.Clear(State::Redraw);
    }
    Engine after = EngineFor(caller.hwnd, caller.rec);
    after.printer = caller.printer;
    if (!read) {
        NotifyFailure(after, result, false);
        if (WindowGone(after)) return 0;
        if (after.rec.DocumentBuilt) CaretToDocStart(after, true);
    } else if (!settled) {
        NotifyParent(after.hwnd, after.rec, VXN_FAILED);
    }
    if (WindowGone(after)) return 0;
    // Re-breaking marks lines changed; a loaded document, panes included, is as its file.
    after.rec.States.Clear(State::Modified);
    for (HWND pane : {after.rec.HeaderPane, after.rec.FooterPane})
        if (EngineRecord* record = pane ? EngineRecordOf(pane) : nullptr)
            record->States.Clear(State::Modified);
    ShowDocument(after, drawing);
    return settled ? 1 : 0;
}

LRESULT FileInsertCmd(Engine& e, FileFormat format, WPARAM wParam, LPARAM lParam) {
    WaitCursor wait;
    const bool wasModified = e.rec.States.Has(State::Modified);
    const bool drawing = e.rec.States.Has(State::Redraw);
    if (drawing) ViewSetRedraw(e, false);
    const FormatResult result = ReadFormat(e, format, wParam, lParam, true);
    LRESULT answer = 1;
    if (FormatCodeOf(result) != FMT_OK) {
        answer = 0;
        NotifyFailure(e, result, false);
        if (WindowGone(e)) return 0;
        CaretToDocStart(e, true);
    } else if (!SettleView(e)) {
        NotifyParent(e.hwnd, e.rec, VXN_FAILED);
        answer = 0;
    }
    if (WindowGone(e)) return 0;
    // Whatever came in, even part of a stream, changed the document.
    if (answer || FormatChangedDocument(result)) {
        ForgetUndo(e);
        e.rec.States.Set(State::Modified, wasModified);
        DocMarkModified(e);
    }
    ShowDocument(e, drawing);
    return answer;
}

LRESULT FileSaveCmd(Engine& e, FileFormat format, unsigned openMode, uint32_t writerFlags, LPARAM lParam) {
    const char* name = reinterpret_cast<const char*>(lParam);
    if (format != FileFormat::NativeMemory) {
        if (!name) return 0;
        OFSTRUCT info{};
        info.cBytes = sizeof info;
        if (HostOpenFile(name, &info, OpenExistShared) >= 0) {
            if (NotifyParent(e.hwnd, e.rec, VXN_BEFORESAVE) != 0 || WindowGone(e)) return 0;
        }
    }
    WaitCursor wait;
    StampDocSaved(e);
    FormatResult result = FormatFailure(FMT_CANNOT_WRITE);
    switch (format) {
        case FileFormat::Native: {
            NativeTarget target;
            target.fileName = name;
            target.openMode = openMode;
            // The memory flag names a handle; a file save never takes lParam as one.
            result = NativeWriteDocument(e, target, writerFlags & ~uint32_t{NWF_MEMORY});
            break;
        }
        case FileFormat::NativeMemory: {
            NativeTarget target;
            target.image = reinterpret_cast<HGLOBAL*>(lParam);
            result =
                target.image ? NativeWriteDocument(e, target, NWF_MEMORY) : FormatFailure(FMT_CANNOT_WRITE);
            break;
        }
        case FileFormat::Ansi:
        case FileFormat::Oem:
            result = TextFileWrite(e, name, openMode, format == FileFormat::Oem);
            break;
        case FileFormat::Rtf: {
            RtfSaveOptions options;
            options.fileName = name;
            options.includeHidden = true;
            result = RtfWriteResult(RtfSaveDocument(e, options));
            break;
        }
    }
    ++e.rec.Info.SaveCounter;  // every save that got this far counts, whatever its result
    if (FormatCodeOf(result) != FMT_OK) {
        NotifyFailure(e, result, true);
        return 0;
    }
    e.rec.States.Clear(State::Modified);
    return 1;
}

LRESULT FileLoadFieldsCmd(Engine& e, WPARAM wParam, LPARAM lParam) {
    WaitCursor wait;
    const uint32_t flags = static_cast<uint32_t>(wParam) | NRF_FIELDSONLY;
    NativeSource source;
    if (flags & NRF_MEMORY)
        source.image = reinterpret_cast<HGLOBAL>(lParam);
    else
        source.fileName = reinterpret_cast<const char*>(lParam);
    const FormatResult result = NativeReadDocument(e, source, false, flags);
    if (FormatCodeOf(result) != FMT_OK) NotifyFailure(e, result, false);
    if (WindowGone(e)) return 0;
    // Field values may have changed the height of any line.
    for (LineWalker walk(e, LastLineRef); walk;) {
        const int change = layout_pending::CalcLineHeight(e, *walk);
        if (Flags<LineFlag>::FromWord(walk->flags).Has(LineFlag::Displayed)) e.rec.DocHeight.value += change;
        if (!walk.StepNext() || walk.Ref() == LastLineRef) break;
    }
    if (auto caret = LockLine(e, e.rec.CaretLineRef)) {
        e.rec.CaretX = LayoutColumnToX(e, e.rec.CaretLineRef, *caret, e.rec.CaretColumn);
        RunGetCaretAttributes(e, *caret, e.rec.CaretLineRef, false, false);
    }
    ViewRepaint(e, true);
    if (WindowGone(e)) return 0;
    ViewRefreshPreview(e);
    ViewUpdateStatusLine(e);
    return FormatCodeOf(result) == FMT_OK ? 1 : 0;
}

LRESULT FileGetSavedSize(Engine& e, WPARAM, LPARAM) { return static_cast<LRESULT>(e.rec.LastSaveBytes); }

}  // namespace kvrtc
