/*
 * Sets the document's page lengths, unit, defaults and view options, mostly on behalf of messages.
 * Lengths are held twice in the engine record: in document units (UnitsPerInch to the inch) and in
 * printer pixels derived through the current printer settings. The small setters write both forms
 * together, and the DocApply functions then mark pagination for renewal and, where the text width
 * changes, wrap the lines again. Many of the handlers do nothing while a field editor is open or
 * an object is being edited.
 */
#include "store/doc_settings.h"

#include <algorithm>

#include "base/units.h"
#include "base/wait_cursor.h"
#include "engine/notify.h"
#include "kvrtc/char_format.h"
#include "kvrtc/engine_notifications.h"
#include "engine/view_refresh.h"
#include "layout/caret_update.h"
#include "store/caret_attributes.h"
#include "store/color_table.h"
#include "store/font_devices.h"
#include "store/font_table.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_messages.h"
#include "store/printer_setup.h"
#include "store/tab_operations.h"
#include "store/tab_table.h"

namespace kvrtc {

namespace {

// A caret on a line that is no longer shown moves to the nearest shown line, the next
// one first; the caret row and the system caret follow.
void MoveCaretToShownLine(Engine& e) {
    // CaretUpdate runs only when CaretToShownLine returns true.
    if (CaretToShownLine(e, ShownLineSearch::ForwardThenBack, true)) CaretUpdate(e);
}

// A new document's default tab distance: 0.59 inch.
constexpr uint16_t DefaultTabUnits = 1500;

// The default font of a new document: 10 point Tms Rmn, roman family, variable pitch.
constexpr char DefaultFontFace[] = "Tms Rmn";
constexpr uint16_t DefaultFontSize = 40;  // quarter points
constexpr BYTE DefaultFontPitchAndFamily = FF_ROMAN | VARIABLE_PITCH;

PrinterSettings SettingsOf(const Engine& e) {
    PrinterSettings s;
    PrnSettingsOf(e, s);
    return s;
}

// Horizontal lengths use DpiX and vertical ones DpiY, as a printer's two resolutions may differ.
// At 600 dpi and 2540 units per inch, 1200 pixels are 5080 units.
uint16_t ToUnitsX(const EngineRecord& rec, const PrinterSettings& s, int64_t pixels) {
    return Saturate<uint16_t>(PixelsToUnits(pixels, rec.UnitsPerInch, s.DpiX));
}

int64_t ToPixelsX(const EngineRecord& rec, const PrinterSettings& s, int64_t units) {
    return UnitsToPixels(units, s.DpiX, rec.UnitsPerInch);
}

int64_t ToPixelsY(const EngineRecord& rec, const PrinterSettings& s, int64_t units) {
    return UnitsToPixels(units, s.DpiY, rec.UnitsPerInch);
}

// Measured in screen pixels; callers pass it through ScreenToPrinter before storing it.
int64_t VisibleWidth(const EngineRecord& rec) { return int64_t{rec.TextRect.right} - rec.TextRect.left; }

// The units come from the full pixel count, not from the saturated field. At 2400 dpi and 2540
// units per inch, 36000 pixels leave 32767 in TextWidthPx but 38100 in TextWidth.
void SetTextWidthPixels(EngineRecord& rec, const PrinterSettings& s, int64_t pixels) {
    rec.TextWidthPx = Saturate<int16_t>(pixels);
    rec.TextWidth = ToUnitsX(rec, s, pixels);
}

// Here too the second form is computed from the argument, so limiting one field does not distort
// the other.
void SetTextWidthUnits(EngineRecord& rec, const PrinterSettings& s, int64_t units) {
    rec.TextWidth = Saturate<uint16_t>(units);
    rec.TextWidthPx = Saturate<int16_t>(ToPixelsX(rec, s, units));
}

void SetTextHeightUnits(EngineRecord& rec, const PrinterSettings& s, int64_t units) {
    rec.TextHeight = Saturate<uint16_t>(units);
    rec.TextHeightPx = Saturate<int16_t>(ToPixelsY(rec, s, units));
}

void SetLeftMarginUnits(EngineRecord& rec, const PrinterSettings& s, int64_t units) {
    rec.LeftMargin = Saturate<uint16_t>(units);
    rec.LeftMarginPx = Saturate<uint16_t>(ToPixelsX(rec, s, units));
}

void SetTopMarginUnits(EngineRecord& rec, const PrinterSettings& s, int64_t units) {
    rec.TopMargin = Saturate<uint16_t>(units);
    rec.TopMarginPx = Saturate<uint16_t>(ToPixelsY(rec, s, units));
}

// Renews the pixel fields from the unit fields, which must already be expressed in
// rec.UnitsPerInch. The default tab distance is kept at 1 pixel or more, even when the units round
// down to 0.
void DerivePixelGeometry(EngineRecord& rec, const PrinterSettings& s) {
    rec.LeftMarginPx = Saturate<uint16_t>(ToPixelsX(rec, s, rec.LeftMargin));
    rec.TextWidthPx = Saturate<int16_t>(ToPixelsX(rec, s, rec.TextWidth));
    rec.TopMarginPx = Saturate<uint16_t>(ToPixelsY(rec, s, rec.TopMargin));
    rec.TextHeightPx = Saturate<int16_t>(ToPixelsY(rec, s, rec.TextHeight));
    rec.DefTabPx = std::max<uint16_t>(1, Saturate<uint16_t>(ToPixelsX(rec, s, rec.DefTab)));
}

// The brush belongs to the window class, so every window of that class erases with it from then
// on. Stock brushes need no deleting.
void SetClassBrush(HWND hwnd, int stockBrush) {
    if (hwnd)
        SetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetStockObject(stockBrush)));
}

// The size stands in both size and lfHeight, in quarter points, and needs VXCF_UNIT_POINTS when
// the format is looked up. The copied face includes its terminating NUL.
CharFormat DefaultFontFormat() {
    CharFormat format{};
    format.size = DefaultFontSize;
    format.font.lfHeight = DefaultFontSize;
    format.font.lfWeight = FW_NORMAL;
    format.font.lfCharSet = DEFAULT_CHARSET;
    format.font.lfOutPrecision = OUT_TT_PRECIS;
    format.font.lfPitchAndFamily = DefaultFontPitchAndFamily;
    std::copy(std::begin(DefaultFontFace), std::end(DefaultFontFace), format.font.lfFaceName);
    return format;
}

// Sets the unit without converting any stored length or deriving pixels; the page lengths are the
// concern of DocumentDefaults.
void WindowDefaults(Engine& e) {
    e.rec.UnitsPerInch = UnitsMetric;
    for (Option off : {Option::GreyBackground, Option::ShowTabs, Option::ShowReturns, Option::ShowSpaces,
                       Option::FieldsAllEnabled, Option::ShowCollapsed, Option::StoredOption10,
                       Option::PictureFrames, Option::ScreenFontsAsRequested})
        e.rec.Options.Clear(off);
    e.rec.Options.Set(Option::ShowFields);
    SetClassBrush(e.hwnd, WHITE_BRUSH);
}

// Returns false when the default font cannot be entered; the lengths and options set before that
// stay in place.
bool DocumentDefaults(Engine& e) {
    EngineRecord& rec = e.rec;
    const PrinterSettings s = SettingsOf(e);
    // The defaults are defined in hundredths of a millimetre; a document in another unit
    // has its lengths taken there and back.
    const uint16_t units = rec.UnitsPerInch ? rec.UnitsPerInch : UnitsMetric;
    // A unit of 0 has been replaced by the metric one above, so such lengths are taken as metric
    // without conversion.
    if (units != UnitsMetric) DocConvertPageUnits(rec, UnitsMetric);
    rec.UnitsPerInch = UnitsMetric;
    rec.DefTab = DefaultTabUnits;
    rec.Options.Clear(Option::ShowFieldNames);
    rec.Options.Set(Option::InsertMode);
    rec.Options.Set(Option::WordWrap);
    // The pixels are derived while lengths and unit are both metric. Converting back afterwards
    // leaves them valid, because the physical lengths stay the same. With 1440 units per inch the
    // tab distance of 1500 becomes 850.
    DerivePixelGeometry(rec, s);
    if (units != UnitsMetric) {
        DocConvertPageUnits(rec, units);
        rec.UnitsPerInch = units;
    }

    const CharFormat font = DefaultFontFormat();
    const uint16_t index = FontTableGetIndex(e, &font, rec.CaretStyle, VXCF_UNIT_POINTS);
    if (index == FontFailed) return false;
    rec.CaretFont = static_cast<int16_t>(index);
    if (rec.Views.Has(View::NoFormStyle80)) {
        const int black = ColorFindIndex(e, RGB(0, 0, 0));
        // The index is negative when the document has no colour table; the caret then keeps its
        // colour.
        if (black >= 0) rec.CaretColor = static_cast<uint8_t>(black);
    }
    return true;
}

// The layout changed: pagination starts again from the first line.
void MarkReflow(Engine& e) {
    // The last line's Next() is the first line, so the start is found without a separate reference
    // to it.
    auto last = LockLine(e, LastLineRef);
    if (last) layout_pending::LayoutMarkReflow(e, last->Next());
}

// Without word wrap the text width does not decide where lines end, so there is nothing to redo.
void Rewrap(Engine& e) {
    if (e.rec.Options.Has(Option::WordWrap)) DocReformatAll(e);
}

}  // namespace

// Every call advances EditSerial, but the parent hears of it only when the Modified bit was clear.
// The bit is set after NotifyParent returns, so it still reads as clear during the notification.
void DocMarkModified(Engine& e) {
    ++e.rec.EditSerial;
    if (e.rec.States.Has(State::Modified)) return;
    NotifyParent(e.hwnd, e.rec, VXN_MODIFIED);
    e.rec.States.Set(State::Modified);
}

bool DocEditingElsewhere(const EngineRecord& rec) {
    return rec.States.Has(State::FieldEditorOpen) || rec.Modes.Has(Mode::EditingObject);
}

// The notification goes out before any default is set, for either form. Window defaults cannot
// fail; document defaults can.
bool DocSetDefaults(Engine& e, DefaultsFor form) {
    NotifyParent(e.hwnd, e.rec, VXN_DEFAULTSSET);
    if (form == DefaultsFor::Window) {
        WindowDefaults(e);
        return true;
    }
    return DocumentDefaults(e);
}

// Converts the five unit lengths but leaves rec.UnitsPerInch to the caller, who must set it before
// the next conversion or the lengths would be scaled twice. The pixel fields need no change, as
// the physical lengths are kept. Going from 2540 to 1440 units per inch, a length of 5080 becomes
// 2880.
void DocConvertPageUnits(EngineRecord& rec, uint16_t unitsPerInch) {
    const uint16_t from = rec.UnitsPerInch;
    if (!from || !unitsPerInch) return;
    auto convert = [&](uint16_t v) { return Saturate<uint16_t>(ConvertUnits(v, unitsPerInch, from)); };
    rec.TextWidth = convert(rec.TextWidth);
    rec.TextHeight = convert(rec.TextHeight);
    rec.DefTab = convert(rec.DefTab);
    rec.LeftMargin = convert(rec.LeftMargin);
    rec.TopMargin = convert(rec.TopMargin);
}

void DocChangeUnit(Engine& e, uint16_t unitsPerInch) {
    // No unit is 0: it would divide every later conversion by zero.
    if (unitsPerInch == 0 || unitsPerInch == e.rec.UnitsPerInch) return;
    WaitCursor wait;
    // This must precede the assignment below, since it reads the old unit from the record.
    DocConvertPageUnits(e.rec, unitsPerInch);
    e.rec.UnitsPerInch = unitsPerInch;
    const PrinterSettings s = SettingsOf(e);
    if (e.rec.DocumentBuilt) {
        LineWalker walk(e, LastLineRef);
        // The walk starts at the last line, and one step from there leads to the first.
        if (walk) walk.StepNext();
        for (; walk; walk.Next()) {
            const auto flags = Flags<LineFlag>::FromWord(walk->flags);
            // Lines with a tab table are handled only where HardEnd is set without LineBreak;
            // other lines are passed over.
            if (flags.Has(LineFlag::Tabs) && flags.Has(LineFlag::HardEnd) && !flags.Has(LineFlag::LineBreak))
                TabTableRecomputeUnits(e.store, walk->tabTable, s.DpiX, unitsPerInch);
        }
        TabReportRuler(e);
    }
}

// Margins shift the text without changing its width, so pagination is marked but no line is
// wrapped again.
void DocApplyMargins(Engine& e, int32_t left, int32_t top) {
    const PrinterSettings s = SettingsOf(e);
    SetLeftMarginUnits(e.rec, s, left);
    SetTopMarginUnits(e.rec, s, top);
    MarkReflow(e);
    DocMarkModified(e);
}

// A width of 0 stands for the visible width of the window, converted to printer pixels. A height
// of 0 keeps the present height.
void DocApplyTextSize(Engine& e, int32_t width, int32_t height) {
    const PrinterSettings s = SettingsOf(e);
    if (width == 0)
        SetTextWidthPixels(e.rec, s, ScreenToPrinter(VisibleWidth(e.rec), s.RatioX));
    else
        SetTextWidthUnits(e.rec, s, width);
    if (height != 0) SetTextHeightUnits(e.rec, s, height);
    MarkReflow(e);
    DocMarkModified(e);
    if (e.rec.DocumentBuilt) TabReportRuler(e);
    Rewrap(e);
}

// The width is in document units, or in screen pixels when screenPixels is set; 0 means the
// window's visible width in both cases. Unlike DocApplyTextSize, this does not call
// DocMarkModified.
void DocApplyTextWidth(Engine& e, int32_t width, bool screenPixels) {
    const PrinterSettings s = SettingsOf(e);
    if (width == 0)
        SetTextWidthPixels(e.rec, s, ScreenToPrinter(VisibleWidth(e.rec), s.RatioX));
    else if (screenPixels)
        SetTextWidthPixels(e.rec, s, ScreenToPrinter(width, s.RatioX));
    else
        SetTextWidthUnits(e.rec, s, width);
    MarkReflow(e);
    if (e.rec.DocumentBuilt) TabReportRuler(e);
    Rewrap(e);
}

// This is accepted during field or object editing as well; a unit of 0 or the current one changes
// nothing.
LRESULT DocSetUnit(Engine& e, WPARAM wParam, LPARAM) {
    DocChangeUnit(e, LOWORD(wParam));
    return 0;
}

LRESULT DocSetMargins(Engine& e, WPARAM, LPARAM lParam) {
    if (DocEditingElsewhere(e.rec)) return 0;
    DocApplyMargins(e, LOWORD(lParam), HIWORD(lParam));
    return 0;
}

// Only the margin and its pixel form are stored; reflow and repaint are not requested here.
LRESULT DocSetLeftMargin(Engine& e, WPARAM wParam, LPARAM) {
    if (DocEditingElsewhere(e.rec)) return 0;
    SetLeftMarginUnits(e.rec, SettingsOf(e), LOWORD(wParam));
    return 0;
}

LRESULT DocSetTopMargin(Engine& e, WPARAM wParam, LPARAM) {
    if (DocEditingElsewhere(e.rec)) return 0;
    SetTopMarginUnits(e.rec, SettingsOf(e), LOWORD(wParam));
    MarkReflow(e);
    return 0;
}

// A height of 0 is stored as 0 here, whereas DocApplyTextSize takes it as "keep the height".
LRESULT DocSetTextHeight(Engine& e, WPARAM wParam, LPARAM) {
    if (DocEditingElsewhere(e.rec)) return 0;
    SetTextHeightUnits(e.rec, SettingsOf(e), LOWORD(wParam));
    MarkReflow(e);
    return 0;
}

LRESULT DocSetTextSize(Engine& e, WPARAM, LPARAM lParam) {
    if (DocEditingElsewhere(e.rec)) return 0;
    // Heights of tall pages (Legal or A3 in hundredths of a millimetre) pass 32767.
    DocApplyTextSize(e, static_cast<int16_t>(LOWORD(lParam)), HIWORD(lParam));
    return 0;
}

LRESULT DocSetTextWidth(Engine& e, WPARAM wParam, LPARAM) {
    if (DocEditingElsewhere(e.rec)) return 0;
    DocApplyTextWidth(e, LOWORD(wParam), false);
    return 0;
}

LRESULT DocSetTextWidthScreen(Engine& e, WPARAM wParam, LPARAM) {
    if (DocEditingElsewhere(e.rec)) return 0;
    DocApplyTextWidth(e, LOWORD(wParam), true);
    return 0;
}

LRESULT ViewSetFlag100(Engine& e, WPARAM wParam, LPARAM) {
    if (DocEditingElsewhere(e.rec)) return 0;
    e.rec.Options.Set(Option::FieldsAllEnabled, wParam & 1);
    // Switching the option off reads the caret attributes again from the caret's line; switching
    // it on leaves them alone.
    if (!(wParam & 1)) {
        if (auto line = LockLine(e, e.rec.CaretLineRef))
            RunGetCaretAttributes(e, *line, e.rec.CaretLineRef, true, false);
    }
    ViewRepaint(e, false);
    return 0;
}

LRESULT ViewSetFlag200(Engine& e, WPARAM wParam, LPARAM) {
    if (DocEditingElsewhere(e.rec)) return 0;
    // The option changes before the caret is moved, so that the search for a shown line goes by
    // the new setting.
    e.rec.Options.Set(Option::ShowCollapsed, wParam & 1);
    MoveCaretToShownLine(e);
    ViewRepaint(e, false);
    return 0;
}

LRESULT ViewSetGrayBkgnd(Engine& e, WPARAM wParam, LPARAM) {
    e.rec.Options.Set(Option::GreyBackground, wParam & 1);
    SetClassBrush(e.hwnd, wParam ? LTGRAY_BRUSH : WHITE_BRUSH);
    ViewRepaint(e, true);
    return 0;
}

// The engine record owns the brush, so the previous one is deleted before its handle is replaced.
// The colour is first matched to the screen, which lets the brush paint solid rather than
// dithered; without a screen DC the requested colour is used as it is.
LRESULT DocSetFieldBackColor(Engine& e, WPARAM, LPARAM lParam) {
    const auto requested = static_cast<COLORREF>(lParam);
    if (e.rec.FieldBackBrush) DeleteObject(e.rec.FieldBackBrush);
    e.rec.FieldBackBrush = nullptr;
    ScreenDC screen(e);
    e.rec.FieldBackColor = screen ? GetNearestColor(screen.get(), requested) : requested;
    e.rec.FieldBackBrush = CreateSolidBrush(e.rec.FieldBackColor);
    ViewRepaint(e, false);
    return 0;
}

// These two serve messages whose whole answer is a constant; they neither read nor change the
// engine.
LRESULT VXTrueHandler(Engine&, WPARAM, LPARAM) { return 1; }
LRESULT VXNullHandler(Engine&, WPARAM, LPARAM) { return 0; }

}  // namespace kvrtc
