// The record of one engine window: page geometry, caret and scroll state, flag words,
// child windows, notification slots, and the embedded document and selection.
// One lives for each DU70RichTextEdit window, owned through window long 0.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/gdi_objects.h"
#include "base/pos64.h"
#include "kvrtc/drop_mark.h"
#include "state/doc_context.h"
#include "state/engine_flags.h"
#include "state/notify_slots.h"
#include "state/selection_range.h"
#include "store/doc_info.h"
#include "store/line_record.h"

namespace kvrtc {

class PageStore;
class PageLock;
struct FindContext;
struct RtfConversion;
struct PrintState;
class PgnProgress;

enum class PgnFlag : uint16_t {
    ReportPaginated = 0x0001,  // report VXN_PAGINATED at the end of the step
    RestartAtPage = 0x0002,    // resume at the first line of the mark's page
    Complete = 0x0004,         // every page has been found
};

// A font the window answered WM_GETFONT with, and the entry it was made for.
struct HandedOutFont {
    HFONT handle;
    uint16_t index;
    ATOM face;
    uint16_t size;
    uint8_t style;
};

struct EngineRecord {
    EngineRecord();
    ~EngineRecord();
    EngineRecord(const EngineRecord&) = delete;
    EngineRecord& operator=(const EngineRecord&) = delete;

    // Page geometry in printer pixels, then the same values in document units.
    int16_t TextWidthPx = 0;  // 0 or less: the text follows the window width
    int16_t TextHeightPx = 0;
    uint16_t DefTabPx = 0;
    uint16_t LeftMarginPx = 0;
    uint16_t TopMarginPx = 0;
    uint16_t TextWidth = 0;
    uint16_t TextHeight = 0;
    uint16_t DefTab = 0;
    uint16_t LeftMargin = 0;
    uint16_t TopMargin = 0;

    // Scrolling and the view, in view pixels.
    int32_t HScrollPos = 0;
    int32_t FrozenHScrollPos = 0;
    int32_t HeaderHScrollPos = 0;
    int32_t FooterHScrollPos = 0;
    Pos64 ViewTopY{};
    RECT TextRect{};
    HRGN TextRegion = nullptr;

    // Caret and document extent.
    uint16_t CaretPage = 0;
    uint16_t PageCount = 0;
    uint16_t CaretColumn = 0;
    int32_t CaretX = 0;
    int32_t GoalX = 0;
    uint32_t CaretLine = 0;
    int16_t CaretY = 0;
    LineRef CaretLineRef{};
    uint32_t LineCount = 0;
    Pos64 DocHeight{};
    uint32_t PageViewLine = 0;
    LineRef PageViewLineRef{};
    Pos64 CaretDocY{};
    int16_t PageViewTopOffset = 0;

    // Where pagination resumes: the first line whose layout changed since it last ran.
    uint32_t PgnMarkLine = 0;
    uint16_t PgnPage = 0;
    LineRef PgnMarkRef{};
    int32_t PgnRepaintLine = -1;
    uint16_t PgnFlags = 0;         // PgnFlag bits
    uint16_t PgnReportedPage = 0;  // the PgnPage last reported to the parent
    int32_t PgnBodyHeight = 0;     // printer px of a page's body
    int32_t PgnUsedHeight = 0;     // printer px used on the page at the mark
    uint32_t PgnProgressStep = 1;
    PgnProgress* PgnProgressShown = nullptr;  // the progress of the pagination under way
    uint16_t ColorCount = 0;
    uint16_t Pt12Height = 0;

    // Attributes at the caret, which typed text takes.
    uint16_t CaretRunType = 0;
    uint8_t CaretStyle = 0;
    uint8_t CaretColor = 0;
    uint8_t CaretSpacing = 0;
    uint8_t CaretAlign = 0;
    int16_t CaretFont = 0;
    uint8_t CaretStep = 1;
    uint8_t EndMark = 0;
    char DecimalSep = ',';
    uint16_t CaretLineHeight = 0;
    uint16_t CaretWidth = 0;
    uint16_t HScrollRange = 0;
    uint16_t UnitsPerInch = 0;
    int16_t SplitPos = 0;
    uint32_t SavedStyle = 0;

    OptionFlags Options;
    StateFlags States;
    ViewFlags Views;
    ModeFlags Modes;
    PaneFlags Panes;

    uint32_t ExtVScroll = 0;
    uint32_t ExtHScroll = 0;

    // Windows around the engine.
    HWND FieldEditor = nullptr;
    HWND StatusWindow = nullptr;
    HWND PreviewWindow = nullptr;
    HDC PreviewDC = nullptr;  // the preview's DC, which stands in for the printer DC while previewing
    HWND ClipRenderWindow = nullptr;
    HWND ClipViewerWindow = nullptr;
    HWND OwnerWindow = nullptr;  // a pane's owner engine, else the window itself
    HWND HeaderPane = nullptr;
    HWND FooterPane = nullptr;
    HWND Splitter = nullptr;
    HDC OutputDC = nullptr;
    const void* StatusLayout = nullptr;

    // GDI objects the window owns.
    HBITMAP DotPattern1 = nullptr;
    HBITMAP FieldEditBitmap = nullptr;
    HBITMAP BackBitmap = nullptr;
    HBITMAP Snapshot = nullptr;
    HBITMAP DotPattern2 = nullptr;
    HCURSOR TextCursor = nullptr;
    HCURSOR SavedClassCursor = nullptr;
    HCURSOR UserCursor = nullptr;  // shown over the text; the arrow until VXM_SETMOUSECURSOR
    HBRUSH BackBrush = nullptr;
    COLORREF BackBrushColor = 0;
    HBRUSH FieldBackBrush = nullptr;
    COLORREF FieldBackColor = 0;
    uint8_t TabMarkWidth = 0, TabMarkHeight = 0;
    uint8_t BreakMarkWidth = 0, BreakMarkHeight = 0;
    std::vector<HandedOutFont> HandedOutFonts;
    // The drop marker on the screen while Mode::DropMarker is set.
    DropMarkBlock DropMark{};
    // The screen under the scroll tip while the tip is shown, and where it lies.
    UniqueBitmap ScrollTipBits;
    RECT ScrollTipRect{};

    uint16_t FieldTableSize = 0;
    uint32_t LastSaveBytes = 0;  // what the last native save left in its stream
    uint16_t PrinterSlot = 0;
    uint16_t LowResourcesLevel = 0xFFFF;  // the last free-resources low reported; 0xFFFF: none
    uint32_t PrinterSerial = 0;           // the change of the printer entry this window last applied
    uint16_t TypeAheadCount = 0;
    bool TypeAheadFailed = false;  // a character of the batch being typed ran out of memory
    uint32_t LastRulerTable = 0;   // all bits set force the next report
    void* EditedObject = nullptr;
    PageStore* PageStoreInUse = nullptr;
    // The RTF conversion in progress, from its converter's creation to its destruction.
    std::unique_ptr<RtfConversion> Conversion;

    // The frame around the object at the caret (View::ObjectFrame), in view pixels, and
    // whether it has the nine handles of a picture or the one of an input field.
    RECT FrameRect{};
    uint8_t FrameHandleMode = 0;
    // The handle under the pointer, the pointer's offset from the edge that handle moves,
    // and whether a press on a handle is dragging the frame's outline.
    uint16_t FrameZone = 0;
    POINT FrameGrab{};
    bool FrameDragging = false;
    // The field-table string handed out by VXM_IFLOCKSTRING, locked until VXM_IFUNLOCKSTRING.
    std::unique_ptr<PageLock> LockedFieldString;

    NotifySlots Notify;
    RECT HeaderRect{};
    RECT FooterRect{};
    DocInfoState Info;

    SelectionRange Selection;
    DocContext Doc;
    std::unique_ptr<PageStore> OwnStore;
    std::unique_ptr<FindContext> Find;
    uint32_t ReplyScratch[2] = {};  // reply area of the getters that answer a pointer

    // Whether the document's tables were built; a failed or freed document has none,
    // and messages that would walk it answer 0.
    bool DocumentBuilt = false;
    // Set when the window is destroyed while one of its messages still runs: the
    // record lives on until that message returns, but sends nothing more.
    bool WindowGone = false;
    // Counts the documents built in this window, so that a build can tell that a newer
    // one replaced it while the parent was being notified.
    uint32_t DocumentSerial = 0;
    // Counts the changes of the document's content, so that a print job that pumps
    // messages can tell that its lines may have moved.
    uint32_t EditSerial = 0;
    // Counts the page ends that pagination added or took away, so that a page number
    // remembered with the count still holds while the count is unchanged.
    uint32_t PageBreakSerial = 0;
    // The print job's formatting state, made when the window first prints.
    std::unique_ptr<PrintState> Print;
};

}  // namespace kvrtc
