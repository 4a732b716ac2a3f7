/*
 * Takes an engine window from creation to the release of its resources. VXCreate allocates the
 * record, gives it a page store, attaches it to the window and then lets SetUpWindow prepare
 * printer, metrics, styles and document, in that order. Destruction has three stages:
 * OnEngineDestroy closes the field edit and the clipboard child, OnEngineNcDestroy detaches the
 * record, and TearDown frees it once running messages have returned. EngineWindowCreated is
 * balanced by EngineWindowDestroyed, also for a window that got no record.
 */
#include "engine/window_lifecycle.h"

#include <memory>
#include <new>
#include <optional>

#include "base/wait_cursor.h"
#include "engine/caret_context.h"
#include "engine/clipboard_owner.h"
#include "engine/document_lifecycle.h"
#include "engine/engine_lifetime.h"
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/shared_marks.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "store/doc_settings.h"
#include "store/engine_window_list.h"
#include "store/font_devices.h"
#include "store/printer_setup.h"

namespace kvrtc {

namespace {

constexpr char IntlSection[] = "intl";
constexpr char DecimalKey[] = "sDecimal";
constexpr char DefaultDecimal[] = ",";

constexpr uint8_t EndMarkDefault = 0xA4;
constexpr uint8_t EndMarkFormMode = ' ';

// The vertical bar shows the caret's line in percent of all lines.
constexpr int VScrollRangeMax = 100;
// The horizontal range, in screen pixels per logical inch.
constexpr int HScrollInches = 22;
constexpr int PointsPerInch = 72;
constexpr int Pt12 = 12;

bool Has(DWORD style, DWORD bit) { return (style & bit) != 0; }

// A window created with VXS_SHAREDSTORE names its creator's store in lpCreateParams; it
// is taken only when it is the store of the engine that is the new window's parent.
PageStore* CreatorStore(HWND hwnd, const CREATESTRUCTA& create) {
    // The pointer from the creator is compared with the parent's store before anything uses it. A
    // mismatch yields null, and TakeStore then gives the window a store of its own.
    if (!Has(static_cast<DWORD>(create.style), VXS_SHAREDSTORE) || !create.lpCreateParams) return nullptr;
    const EngineRecord* creator = EngineRecordOf(GetParent(hwnd));
    auto* named = static_cast<PageStore*>(create.lpCreateParams);
    return creator && creator->PageStoreInUse == named ? named : nullptr;
}

bool TakeStore(HWND hwnd, EngineRecord& rec, const CREATESTRUCTA& create) {
    if (PageStore* shared = CreatorStore(hwnd, create)) {
        // OwnStore stays empty here, so destroying this record does not delete the creator's
        // store. The creator must therefore outlive the use of it.
        rec.PageStoreInUse = shared;
        rec.Views.Set(View::SharedStore);
        return true;
    }
    rec.OwnStore.reset(new (std::nothrow) PageStore);
    rec.PageStoreInUse = rec.OwnStore.get();
    rec.Views.Clear(View::SharedStore);
    return rec.PageStoreInUse != nullptr;
}

void ReadDecimalSeparator(EngineRecord& rec) {
    char separator[2] = {};
    // The buffer holds one character and the terminator, so a longer setting is cut to its first
    // character.
    GetProfileStringA(IntlSection, DecimalKey, DefaultDecimal, separator, sizeof separator);
    rec.DecimalSep = separator[0] ? separator[0] : DefaultDecimal[0];
}

// Without a readable bitmap the sizes keep their values. They are stored in one byte, so a mark
// may measure at most 255 pixels each way.
void MarkSize(HBITMAP mark, uint8_t& width, uint8_t& height) {
    BITMAP look{};
    if (!mark || !GetObjectA(mark, sizeof look, &look)) return;
    width = static_cast<uint8_t>(look.bmWidth);
    height = static_cast<uint8_t>(look.bmHeight);
}

void ReadScreenMetrics(Engine& e) {
    EngineRecord& rec = e.rec;
    if (ScreenDC dc(e); dc) {
        // Multiplying before dividing keeps the integer result exact: 96 pixels per inch give 96 *
        // 12 / 72 = 16. The horizontal range at the same resolution is 96 * 22 = 2112.
        rec.Pt12Height =
            static_cast<uint16_t>((GetDeviceCaps(dc.get(), LOGPIXELSY) * Pt12 / PointsPerInch) & 0xFF);
        rec.HScrollRange = static_cast<uint16_t>(GetDeviceCaps(dc.get(), LOGPIXELSX) * HScrollInches);
    }
    const SharedMarks& marks = EngineSharedMarks();
    MarkSize(marks.tabMark, rec.TabMarkWidth, rec.TabMarkHeight);
    MarkSize(marks.lineBreakMark, rec.BreakMarkWidth, rec.BreakMarkHeight);
}

// Needs HScrollRange, so ReadScreenMetrics must have run before. The ranges are set without
// redrawing the bars.
void SetUpScrollBars(Engine& e, DWORD style) {
    EngineRecord& rec = e.rec;
    rec.States.Set(State::VScrollBar, Has(style, WS_VSCROLL));
    if (Has(style, WS_VSCROLL)) SetScrollRange(e.hwnd, SB_VERT, 0, VScrollRangeMax, FALSE);
    rec.States.Set(State::HScrollBar, Has(style, WS_HSCROLL));
    if (Has(style, WS_HSCROLL)) SetScrollRange(e.hwnd, SB_HORZ, 0, rec.HScrollRange, FALSE);
}

void ApplyCreateStyles(EngineRecord& rec, DWORD style) {
    rec.Modes.Set(Mode::InputEvents, Has(style, VXS_INPUTEVENTS));
    rec.Modes.Set(Mode::UndoEnabled, Has(style, VXS_UNDO));
    rec.Panes.Set(Pane::Owner, Has(style, VXS_PANEOWNER));
    const bool formMode = Has(style, VXS_FORMMODE);
    rec.States.Set(State::FormMode, formMode);
    // VXS_AUTOWIDTH and VXS_AUTOGROW count in form mode alone, VXS_STYLE80 outside it; the unused
    // styles are ignored.
    if (formMode) {
        rec.Views.Set(View::AutoWidth, Has(style, VXS_AUTOWIDTH));
        rec.Modes.Set(Mode::AutoGrow, Has(style, VXS_AUTOGROW));
        rec.Views.Clear(View::NoFormStyle80);
    } else {
        rec.Views.Set(View::NoFormStyle80, Has(style, VXS_STYLE80));
    }
    // The text cursor stays the class cursor: the system has no cursor of the id that
    // the engine once asked for.
    rec.TextCursor = nullptr;
    rec.EndMark = formMode ? EndMarkFormMode : EndMarkDefault;
}

// On false the record stays attached to the window and is freed through OnEngineNcDestroy, so a
// failed step needs no cleanup of its own here.
bool SetUpWindow(Engine& e, const CREATESTRUCTA& create) {
    EngineRecord& rec = e.rec;
    const auto style = static_cast<DWORD>(create.style);
    // Without a printer entry nothing can be measured: the window has no document.
    if (!PrnAttachWindow(e, create.hInstance)) {
        NotifyParent(e.hwnd, rec, VXN_INITFAILED);
        return false;
    }
    rec.Modes.Clear(Mode::CutOnReplace);
    rec.Panes.Set(Pane::TypingReplaces);
    rec.Panes.Set(Pane::ScrollTip);
    rec.CaretStep = 1;
    // Belongs to the record; TearDown deletes it.
    rec.TextRegion = CreateRectRgnIndirect(&rec.TextRect);
    ReadDecimalSeparator(rec);
    ReadScreenMetrics(e);
    SetUpScrollBars(e, style);
    ApplyCreateStyles(rec, style);
    // The host's own error-mode flags stay as they are.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS);

    if (!DocSetDefaults(e, DefaultsFor::Window)) return false;
    if (VXDocInit(e)) return true;
    // Cleared before the parent is told, so that a parent calling back finds the document marked
    // unusable.
    rec.States.Clear(State::DocUsable);
    NotifyParent(e.hwnd, rec, VXN_INITFAILED);
    return false;
}

// Nulling the handle makes a second call harmless. The object must no longer be selected into a
// DC, or DeleteObject fails.
template <class Handle>
void DeleteOwned(Handle& object) {
    if (object) DeleteObject(object);
    object = nullptr;
}

// Gives back everything of a destroyed window, once no message can reach its record.
void TearDown(EngineWindow* window) {
    // Holds the window to the end of the function, so the record outlives each use of it below.
    std::unique_ptr<EngineWindow> owned(window);
    EngineRecord& rec = window->rec;
    std::optional<WaitCursor> wait;
    if (!rec.States.Has(State::FormMode)) wait.emplace();
    if (rec.PageStoreInUse) {
        // The record is already detached from the window, so the engine is built from the pointer
        // instead of being looked up.
        Engine e = EngineFor(window->hwnd, rec);
        // The document goes first, while the window's printer entry is still attached.
        VXDocFree(e);
        PrnDetachWindow(e);
    }
    DeleteOwned(rec.DotPattern1);
    DeleteOwned(rec.DotPattern2);
    DeleteOwned(rec.FieldEditBitmap);
    DeleteOwned(rec.BackBitmap);
    DeleteOwned(rec.Snapshot);
    DeleteOwned(rec.TextRegion);
    DeleteOwned(rec.BackBrush);
    DeleteOwned(rec.FieldBackBrush);
    for (HandedOutFont& font : rec.HandedOutFonts) DeleteOwned(font.handle);
    rec.HandedOutFonts.clear();
    EngineWindowDestroyed();
}

}  // namespace

bool VXCreate(HWND hwnd, const CREATESTRUCTA& create) {
    WaitCursor wait;
    auto* window = new (std::nothrow) EngineWindow(hwnd);
    // Both failures leave nothing attached to the window, so the parent is told without a record.
    // Deleting null is harmless if the allocation itself failed.
    if (!window || !TakeStore(hwnd, window->rec, create)) {
        delete window;
        NotifyParentWithoutRecord(hwnd, VXN_INITFAILED);
        return false;
    }
    // Attached before the setup, so that messages arriving during it find the record.
    SetEngineWindow(hwnd, window);
    // The parent may destroy the window while it hears of the new document.
    MessageScope scope;
    Engine e = EngineFor(hwnd, window->rec);
    return SetUpWindow(e, create);
}

LRESULT OnEngineCreate(HWND hwnd, const CREATESTRUCTA* create) {
    EngineWindowCreated();
    // The result is not passed on: returning 0 lets creation go on, and the parent learns of a
    // failure by notification.
    if (create) VXCreate(hwnd, *create);
    // The parent may have destroyed the window during the setup, or no record was attached;
    // neither enters the list.
    if (IsWindow(hwnd) && EngineWindowOf(hwnd)) EngineWindowListAdd(hwnd);
    return 0;
}

LRESULT OnEngineDestroy(Engine& e, UINT, WPARAM, LPARAM) {
    EditEndFieldEdit(e);
    ClipViewDestroyChild(e);
    return 0;
}

void OnEngineNcDestroy(HWND hwnd) {
    EngineWindowListRemove(hwnd);
    EngineWindow* window = EngineWindowOf(hwnd);
    // A window whose creation got no record has nothing to tear down but is still counted out.
    if (!window) {
        EngineWindowDestroyed();
        return;
    }
    EngineRecord& rec = window->rec;
    // The parent still hears this while the window exists.
    if (rec.Views.Has(View::StatusShown)) {
        NotifyParent(hwnd, rec, VXN_STATUSTEXT, "", 0);
        rec.Views.Clear(View::StatusShown);
    }
    // From here new messages find no record, while calls already running may still hold a
    // reference to it.
    SetEngineWindow(hwnd, nullptr);
    // Tells those running calls that the window is gone; the record itself stays valid until
    // TearDown.
    rec.WindowGone = true;
    WhenMessagesReturn([window] { TearDown(window); });
}

}  // namespace kvrtc
