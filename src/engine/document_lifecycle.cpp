/*
 * Builds, frees and replaces the document of an engine window. BuildDocument works in a fixed
 * order: printer settings, store, tables, caret and view, page geometry, defaults, first line,
 * panes, then the notifications to the parent. VXDocFree releases what lies outside the store and
 * then an own store, or sets both aside until the outermost engine message returns. DocumentSerial
 * tells nested builds apart, because a parent may start another document from inside a
 * notification. VXNewDocument joins freeing and building and refreshes the window.
 */
#include "engine/document_lifecycle.h"

#include <memory>
#include <new>

#include "base/try_alloc.h"
#include "base/units.h"
#include "base/wait_cursor.h"
#include "engine/child_ids.h"
#include "engine/caret_context.h"
#include "engine/custom_control.h"
#include "engine/engine_lifetime.h"
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/panes.h"
#include "engine/undo_list.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "state/state_hooks.h"
#include "store/caret_attributes.h"
#include "store/char_format.h"
#include "store/color_table.h"
#include "store/date_time_text.h"
#include "store/doc_settings.h"
#include "store/font_devices.h"
#include "store/font_table.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/memory_reserve.h"
#include "store/printer_setup.h"
#include "layout/caret_update.h"
#include "layout/pagination.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "objects/field_editor.h"

namespace kvrtc {

namespace {

// Scratch tables of line fitting.
constexpr size_t BreakTableBytes = 512;
constexpr size_t SpaceTableBytes = 2322;

constexpr uint16_t CaretWidthInText = 2;
constexpr uint16_t DocInfoFormatWord = 1;
constexpr uint32_t ReportRulerNextTime = 0xFFFFFFFF;

// Where the record's own store reports its failures.
StoreEvents* StoreEventsOf(HWND hwnd, EngineRecord& rec) {
    // Null for a record that is not the one in the window's own engine object; the store then
    // opens without a reporter.
    EngineWindow* window = EngineWindowOf(hwnd);
    return window && &window->rec == &rec ? &window->storeEvents : nullptr;
}

// What a document holds outside the store; its pools inside a shared store are given
// back one by one, since that store lives on.
void FreeContents(DocContext& doc, PageStore& store, bool sharedStore) {
    // The pools are freed while doc still describes them; an own store needs no such step, since
    // they go when it closes. A field table that a pane borrows is left alone, because
    // OwnsFieldTable is set only for a table made here.
    if (sharedStore) LinePoolsFree(doc, store);
    if (doc.Fonts) FontTableFree(*doc.Fonts);
    if (doc.OwnsFieldTable && doc.FieldTable) GlobalFree(doc.FieldTable);
    doc = DocContext();
}

void CloseStore(HWND hwnd, EngineRecord& rec, PageStore& store) {
    if (!store.Close()) NotifyParent(hwnd, rec, VXN_CLOSESTOREFAILED);
}

// A document and the store it lived in, freed once no message can hold them.
struct RetiredDocument {
    DocContext doc;
    // The shared store, or the object in ownStore; moving the unique_ptr does not move that
    // object, so the pointer stays valid.
    PageStore* store = nullptr;
    std::unique_ptr<PageStore> ownStore;
    bool sharedStore = false;
};

void FreeRetired(HWND hwnd, RetiredDocument& retired) {
    FreeContents(retired.doc, *retired.store, retired.sharedStore);
    if (!retired.ownStore || retired.ownStore->Close()) return;
    // The window may have gone while the document was waiting, so its record is looked up anew.
    if (EngineRecord* rec = EngineRecordOf(hwnd)) NotifyParent(hwnd, *rec, VXN_CLOSESTOREFAILED);
}

// Puts the document and the own store aside, leaving the record an empty document and a
// fresh store. False when there was no memory to do so.
bool RetireDocument(HWND hwnd, EngineRecord& rec, bool sharedStore) {
    std::shared_ptr<RetiredDocument> retired;
    std::unique_ptr<PageStore> fresh;
    // The allocations come first. When they fail the record is untouched and VXDocFree can free
    // the document on the spot.
    if (!TryAlloc([&] {
            retired = std::make_shared<RetiredDocument>();
            if (!sharedStore) fresh = std::make_unique<PageStore>();
        }))
        return false;
    retired->doc = std::move(rec.Doc);
    // A move may leave plain handles behind; the reset keeps the record from freeing them a second
    // time.
    rec.Doc = DocContext();
    retired->store = rec.PageStoreInUse;
    retired->sharedStore = sharedStore;
    if (!sharedStore) {
        retired->ownStore = std::move(rec.OwnStore);
        rec.OwnStore = std::move(fresh);
        rec.PageStoreInUse = rec.OwnStore.get();
    }
    // The callback's shared_ptr keeps the document alive after this function returns. It holds the
    // window handle and not the record, which may be gone by then.
    WhenMessagesReturn([hwnd, retired] { FreeRetired(hwnd, *retired); });
    return true;
}

// The window's DC keeps what was selected into it: the document's fonts and clipping go.
void ReleaseDeviceState(Engine& e) {
    EngineRecord& rec = e.rec;
    if (ScreenDC dc(e); dc) {
        // GDI does not delete a font while it is selected into a DC, so the stock font goes in
        // before VXDocFree frees the font table.
        SelectObject(dc.get(), GetStockObject(SYSTEM_FONT));
        SelectClipRgn(dc.get(), nullptr);
    }
    if (rec.PrinterSlot != NoPrinterSlot && !PrintJobRunning()) PrnTableDeleteDCs(rec.PrinterSlot);
    // The field brush and its colour outlive the document; they go with the window.
    if (rec.BackBrush) DeleteObject(rec.BackBrush);
    rec.BackBrush = nullptr;
}

void DestroyChild(EngineRecord& rec, HWND& child) {
    if (child && IsWindow(child)) {
        // DestroyWindow sends its messages before it returns; the flag lets handlers reached in
        // that time see that the engine itself is closing the child.
        rec.States.Set(State::ClosingChild);
        DestroyWindow(child);
        rec.States.Clear(State::ClosingChild);
    }
    child = nullptr;
}

void DestroyDocumentWindows(Engine& e) {
    EngineRecord& rec = e.rec;
    DestroyChild(rec, rec.FieldEditor);
    rec.States.Clear(State::FieldEditorOpen);
    DestroyChild(rec, rec.HeaderPane);
    DestroyChild(rec, rec.FooterPane);
    rec.Panes.SetField(Pane::ActiveMask, 0);
    if (rec.Splitter && IsWindow(rec.Splitter)) ShowWindow(rec.Splitter, SW_HIDE);
}

// A failure to open is reported to the parent even when the result is true because the store can
// work from memory.
bool OpenStore(Engine& e) {
    EngineRecord& rec = e.rec;
    if (rec.Views.Has(View::SharedStore) || e.store.IsOpen()) return true;
    if (e.store.Open(EngineBlockSize, StoreEventsOf(e.hwnd, rec))) return true;
    NotifyParent(e.hwnd, rec, VXN_OPENSTOREFAILED);
    // Without its swap file a store still keeps its pages in memory.
    return e.store.IsOpen();
}

bool CreateFieldTable(Engine& e) {
    e.rec.FieldTableSize = 0;
    if (IsPaneId(e.hwnd)) return true;  // a pane borrows its owner's table
    HGLOBAL table = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, FieldTableEntryBytes);
    if (!table) return false;
    e.doc.FieldTable = table;
    e.doc.OwnsFieldTable = true;
    e.rec.FieldTableSize = FieldTableEntryBytes;
    return true;
}

// False can leave some of the tables made; VXDocFree copes with that, since it frees only what it
// finds.
bool CreateTables(Engine& e) {
    DocContext& doc = e.doc;
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::FormMode) && !DocCreateReserve(doc)) return false;
    if (!TryAlloc([&] {
            doc.BreakTable.assign(BreakTableBytes, 0);
            doc.SpaceTable.assign(SpaceTableBytes, 0);
        }))
        return false;
    if (!FontTableInit(doc)) return false;
    rec.OwnerWindow = IsPaneId(e.hwnd) ? GetParent(e.hwnd) : e.hwnd;
    rec.HeaderPane = nullptr;
    rec.FooterPane = nullptr;
    if (!CreateFieldTable(e)) return false;
    if (rec.Modes.Has(Mode::UndoEnabled) && !TryAlloc([&] { doc.Undo = std::make_unique<UndoList>(); }))
        return false;
    if (!ColorTableInit(doc, rec)) return false;
    return LinePoolsCreate(e, rec.EndMark);
}

void ClearSelection(EngineRecord& rec) {
    rec.Selection.first = {};
    rec.Selection.second = {};
    rec.Selection.more.reset();
    rec.States.Clear(State::HasSelection);
    rec.States.Clear(State::HighlightFlag);
}

// The caret at the start of the only line, the view at the top, the document usable and
// not modified; what the window is (scroll bars, form mode, caret) is kept.
void ResetCaretAndView(EngineRecord& rec) {
    rec.CaretPage = 0;
    rec.PageCount = 1;
    rec.CaretLineRef = LastLineRef;
    rec.CaretY = 0;
    rec.CaretColumn = 0;
    rec.CaretX = 0;
    rec.CaretLine = 0;
    rec.LineCount = 1;
    rec.ViewTopY = {};
    rec.CaretDocY = {};

    // Starting from an empty set drops every state not named here, so a flag that must survive a
    // new document has to be added to the list.
    StateFlags next;
    for (State kept : {State::VScrollBar, State::FormMode, State::CaretCreated, State::RulerPending,
                       State::RestoreClassCursor, State::HScrollBar})
        next.Set(kept, rec.States.Has(kept));
    next.Set(State::Redraw);
    next.Set(State::DocUsable);
    next.Set(State::CaretWanted);
    rec.States = next;
    rec.Modes.Clear(Mode::EditingObject);
    rec.Views.Clear(View::ObjectFrame);
    rec.Views.Set(View::LevelFilter);

    rec.CaretRunType = RUN_TEXT;
    rec.CaretStyle = 0;
    rec.CaretColor = 0;
    rec.CaretFont = 0;
    rec.CaretSpacing = 0;
    rec.CaretAlign = 0;
    rec.HScrollPos = 0;
    rec.LastRulerTable = 0;
    ClearSelection(rec);
}

// The page body of the printer in printer pixels and document units.
void ApplyPageGeometry(EngineRecord& rec, const PrinterSettings& printer) {
    rec.LeftMarginPx = Saturate<uint16_t>(printer.PrintOffset.x);
    rec.TopMarginPx = Saturate<uint16_t>(printer.PrintOffset.y);
    // The difference is taken in 64 bits and then clamped: a width of 40000 pixels is stored as
    // 32767 instead of wrapping to -25536. The document units below are computed from the clamped
    // value.
    rec.TextWidthPx = Saturate<int16_t>(int64_t{printer.Printable.right} - printer.Printable.left);
    rec.TextHeightPx = Saturate<int16_t>(int64_t{printer.Printable.bottom} - printer.Printable.top);
    const uint16_t units = rec.UnitsPerInch;
    rec.TopMargin = Saturate<uint16_t>(PixelsToUnits(rec.TopMarginPx, units, printer.DpiY));
    rec.LeftMargin = Saturate<uint16_t>(PixelsToUnits(rec.LeftMarginPx, units, printer.DpiX));
    rec.TextWidth = Saturate<uint16_t>(PixelsToUnits(rec.TextWidthPx, units, printer.DpiX));
    rec.TextHeight = Saturate<uint16_t>(PixelsToUnits(rec.TextHeightPx, units, printer.DpiY));
}

bool GiveFirstLineAttributes(Engine& e, uint8_t align, uint8_t spacing) {
    EngineRecord& rec = e.rec;
    auto line = LockLine(e, LastLineRef);
    if (!line || !RunInsertAttr(e, *line, line->usedLen)) return false;
    rec.CaretAlign = align;
    rec.CaretSpacing = spacing;
    rec.CaretLineHeight = static_cast<uint16_t>(line->Height());
    rec.CaretWidth = CaretWidthInText;
    RunGetCaretAttributes(e, *line, LastLineRef, true, false);
    rec.DocHeight = Pos64{line->Height()};
    return true;
}

// A pane owner that showed its panes becomes a single window again.
void LeavePaneView(Engine& e) {
    EngineRecord& rec = e.rec;
    if (rec.Panes.Has(Pane::Owner) && rec.Panes.Has(Pane::PanesShown)) {
        // The saved style bits come back by OR, and SWP_FRAMECHANGED in the SetWindowPos call
        // below makes Windows recompute the frame for them.
        SetWindowLongPtrA(e.hwnd, GWL_STYLE,
                          GetWindowLongPtrA(e.hwnd, GWL_STYLE) | static_cast<LONG_PTR>(rec.SavedStyle));
        rec.Panes.Clear(Pane::PanesShown);
        rec.Panes.SetField(Pane::ActiveMask, 0);
        rec.Panes.Clear(Pane::FooterFocus);
        SetWindowPos(e.hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        UpdateWindow(e.hwnd);
        SetFocus(e.hwnd);
        rec.States.Set(State::CaretWanted);
        rec.States.Set(State::CaretCreated);
        CaretUpdate(e);
    }
    rec.Panes.SetField(Pane::ActiveMask, 0);
    // CreateTables has nulled both pane handles, so an owner gets new panes here even when the old
    // ones were not shown.
    if (rec.Panes.Has(Pane::Owner)) PaneCreateHeaderFooter(e);
}

// A new document's information: its format, the engine that made it and when.
void StampDocCreated(Engine& e) {
    DocInfoState& info = e.rec.Info;
    info.FormatWord = DocInfoFormatWord;
    info.SavedByVersion = EngineVersion;
    // A document without its creation time is still a document.
    MakeDateTimeText(e.store, info.Texts[VXDI_WRITTENAT]);
}

// Stops at the first failing step without undoing the earlier ones; VXDocInit then marks the
// document unusable, and VXDocFree releases what was made.
bool BuildDocument(Engine& e, uint32_t serial) {
    EngineRecord& rec = e.rec;
    PrinterSettings printer;
    if (!PrnSettingsOf(e, printer)) return false;
    // Saved here because ResetCaretAndView zeroes both; GiveFirstLineAttributes puts them back, so
    // alignment and spacing carry over into the new document.
    const uint8_t align = rec.CaretAlign;
    const uint8_t spacing = rec.CaretSpacing;
    rec.Info = DocInfoState{};

    if (!OpenStore(e)) return false;
    // The creation time is a text kept in the store, so the store must be open first.
    StampDocCreated(e);
    if (!CreateTables(e)) return false;
    rec.DocumentBuilt = true;

    if (rec.States.Has(State::RestoreClassCursor)) {
        SetClassLongPtrA(e.hwnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(rec.SavedClassCursor));
        rec.States.Clear(State::RestoreClassCursor);
    }
    ResetCaretAndView(rec);
    ApplyPageGeometry(rec, printer);
    if (!DocSetDefaults(e, DefaultsFor::Document)) return false;
    if (!rec.States.Has(State::FormMode) && e.doc.Reserve.empty()) return false;
    if (!GiveFirstLineAttributes(e, align, spacing)) return false;
    LeavePaneView(e);

    // The parent's handler runs before NotifyParent returns and may destroy the window or start
    // another document, hence the check after each code.
    for (WORD code : {VXN_FONTCHANGED, VXN_STYLECHANGED, VXN_DOCREADY, VXN_LAYOUTCHANGED}) {
        NotifyParent(e.hwnd, rec, code);
        if (WindowGone(e)) return false;
    }
    // A document built again meanwhile has done the rest.
    if (rec.DocumentSerial != serial) return rec.DocumentBuilt;

    rec.LastRulerTable = ReportRulerNextTime;
    if (auto line = LockLine(e, LastLineRef)) RunGetCaretAttributes(e, *line, LastLineRef, true, false);
    PgnCalcPageMetrics(e, 0, 0);
    layout_pending::LayoutMarkReflow(e, LastLineRef);
    return true;
}

}  // namespace

bool IsPaneId(HWND hwnd) {
    const auto id = GetWindowLongPtrA(hwnd, GWLP_ID);
    return id == HeaderPaneId || id == FooterPaneId;
}

void StampDocSaved(Engine& e) {
    DocInfoState& info = e.rec.Info;
    info.SavedByVersion = EngineVersion;
    // A save without its time stamp is still a save.
    MakeDateTimeText(e.store, info.Texts[VXDI_LASTSAVED]);
}

bool VXDocInit(Engine& caller) {
    // A fresh Engine, because VXDocFree may have put another store and document into the record
    // since the caller's was made.
    Engine e = EngineFor(caller.hwnd, caller.rec);
    e.printer = caller.printer;
    // Each build takes a new number. If a notification from build 3 makes the parent start build
    // 4, build 3 finds 4 in the record, skips its last steps and returns whether a document is
    // built now.
    const uint32_t serial = ++e.rec.DocumentSerial;
    if (BuildDocument(e, serial)) return true;
    // An outdated build that failed must not mark the newer document unusable.
    if (e.rec.DocumentSerial == serial) {
        e.rec.DocumentBuilt = false;
        e.rec.States.Clear(State::DocUsable);
    }
    return false;
}

void VXDocFree(Engine& e) {
    EngineRecord& rec = e.rec;
    ReleaseDeviceState(e);
    DestroyDocumentWindows(e);
    rec.DocumentBuilt = false;
    rec.States.Clear(State::DocUsable);

    const bool shared = rec.Views.Has(View::SharedStore);
    // Texts in a shared store outlive nothing of this document; in an own store they go
    // with the store.
    if (shared) DocInfoClear(*rec.PageStoreInUse, rec.Info);
    rec.Info = DocInfoState{};
    rec.FieldTableSize = 0;

    // Outside engine messages, or without memory for setting it aside, the document is freed at
    // once. An own store's object then stays in the record, closed, and OpenStore opens it again.
    if (MessageDepth() > 0 && RetireDocument(e.hwnd, rec, shared)) return;
    FreeContents(rec.Doc, *rec.PageStoreInUse, shared);
    if (!shared) CloseStore(e.hwnd, rec, *rec.PageStoreInUse);
}

void VXNewDocument(Engine& caller) {
    WaitCursor wait;
    // A false answer from either call ends the command before anything is freed.
    if (!FieldEditFinish(caller, false) || !EditEndFieldEdit(caller)) return;
    VXDocFree(caller);
    Engine e = EngineFor(caller.hwnd, caller.rec);
    EngineRecord& rec = e.rec;
    const int32_t oldHScroll = rec.HScrollPos;
    // A failed build does not end the command: the parent is told, and the window is still
    // repainted so that the old text does not stay on the screen.
    if (!VXDocInit(e)) {
        rec.States.Clear(State::DocUsable);
        NotifyParent(e.hwnd, rec, VXN_INITFAILED);
    }
    if (WindowGone(e)) return;
    ViewRepaint(e, true);
    NotifyStateHook(e);
    ViewUpdateStatusLine(e);
    // The parent is given old minus new: going from 120 back to 0 it gets 120.
    if (rec.HScrollPos != oldHScroll) {
        NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, oldHScroll - rec.HScrollPos);
        if (WindowGone(e)) return;
        ScrollSyncHorz(e);
    }
    if (WindowGone(e)) return;
    ScrollSyncVert(e);
    ViewRefreshPreview(e);
}

}  // namespace kvrtc
