/*
 * Fills the printer entries of the module's table and carries a changed printer into the engine
 * windows. A request, with names from the host or from the system default, becomes a new settings
 * record that is measured on the printer; if a named printer cannot be reached the old record is
 * put back, while for the default printer the screen stands in. A real change is recorded together
 * with the old settings, and the message handlers then broadcast it. Each window compares its own
 * serial with the table's, then adjusts text area, margins, fields, tabs, fonts and layout in that
 * order.
 */
#include "store/printer_setup.h"

#include <commdlg.h>
#include <winspool.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include "base/device_context.h"
#include "base/global_block.h"
#include "base/units.h"
#include "engine/notify.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvvm70/kvvm70.h"
#include "layout/view_progress.h"
#include "print/preview.h"
#include "resource_ids.h"
#include "store/engine_window_list.h"
#include "store/font_devices.h"
#include "store/font_table.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/page_store.h"
#include "store/tab_table.h"

namespace kvrtc {

namespace {

// The settings were measured on the screen, since the printer could not be reached.
constexpr PrinterFlag MeasuredOnScreen = static_cast<PrinterFlag>(0x8000);

// A DEVMODE can be shorter than the structure compiled here, so only the leading bytes that are
// needed are asked for: 44 up to the end of dmFields, 46 up to the end of dmOrientation.
constexpr size_t DevModeFieldsEnd = offsetof(DEVMODEA, dmFields) + sizeof(DWORD);
constexpr size_t DevModeOrientationEnd = offsetof(DEVMODEA, dmOrientation) + sizeof(short);

// The orientation a DEVMODE block names, when it names one.
std::optional<bool> LandscapeOf(HGLOBAL devMode) {
    GlobalBlockLock block(devMode);
    if (!block || block.Size() < DevModeOrientationEnd) return std::nullopt;
    DEVMODEA mode;
    // Only the first 46 bytes of mode are filled; fields after dmOrientation hold nothing and must
    // not be read here.
    std::memcpy(&mode, block.Data(), DevModeOrientationEnd);
    if (mode.dmSize < DevModeOrientationEnd || !(mode.dmFields & DM_ORIENTATION)) return std::nullopt;
    return mode.dmOrientation == DMORIENT_LANDSCAPE;
}

int ScreenDpi(HDC screen, int index) {
    if (screen) return GetDeviceCaps(screen, index);
    WindowDC desktop(nullptr);
    return desktop ? GetDeviceCaps(desktop.get(), index) : 0;
}

// The names as one NUL-terminated string at `offset` inside `block`.
std::optional<std::string_view> NameAt(const std::byte* block, size_t size, size_t offset) {
    if (offset < DevNamesHeaderSize || offset >= size) return std::nullopt;
    const char* text = reinterpret_cast<const char*>(block + offset);
    const size_t length = strnlen(text, size - offset);
    // Reaching the end of the block means there is no terminator: in a block of 20 bytes, four
    // letters at offset 16 give length 4, equal to 20 - 16, and the name is refused.
    if (length == size - offset) return std::nullopt;
    return std::string_view(text, length);
}

// Whether the paper, in the old printer's pixels, or the orientation differ.
bool PaperChanged(const PrinterSettings& before, const PrinterSettings& now) {
    if (!before.DpiX || !before.DpiY || !now.DpiX || !now.DpiY) return false;
    if (before.Flags.Has(MeasuredOnScreen) || now.Flags.Has(MeasuredOnScreen)) return false;
    if (before.Flags.Has(PrinterFlag::Landscape) != now.Flags.Has(PrinterFlag::Landscape)) return true;
    // The new paper is expressed in the old printer's pixels, so a mere change of resolution does
    // not count: 5100 pixels at 600 dpi become 2550 at 300 dpi, the same width as before.
    const int64_t x = int64_t{now.PhysicalSize.x} * before.DpiX / now.DpiX;
    const int64_t y = int64_t{now.PhysicalSize.y} * before.DpiY / now.DpiY;
    return x != before.PhysicalSize.x || y != before.PhysicalSize.y;
}

// Keeps the text area's margins on the new paper: the text grows or shrinks by what the
// paper gained or lost, and turns with the paper when its orientation changes. Works in
// the old printer's pixels and converts back to units with its resolution.
void FollowPaper(EngineRecord& rec, const PrinterSettings& before, const PrinterSettings& now) {
    if (!before.DpiX || !before.DpiY || !now.DpiX || !now.DpiY) return;
    if (before.Flags.Has(MeasuredOnScreen) || now.Flags.Has(MeasuredOnScreen)) return;
    const int64_t newX = int64_t{now.PhysicalSize.x} * before.DpiX / now.DpiX;
    const int64_t newY = int64_t{now.PhysicalSize.y} * before.DpiY / now.DpiY;
    int64_t width = rec.TextWidthPx;
    int64_t height = rec.TextHeightPx;
    int64_t widthUnits = rec.TextWidth;
    int64_t heightUnits = rec.TextHeight;
    int64_t growX = 0;
    int64_t growY = 0;
    // On a turn the old height becomes the horizontal side, hence the crossed subtraction. Paper
    // of 2550 x 3300 turned to 3300 x 2550 grows by 0 both ways, and a text of 1950 x 2700 simply
    // becomes 2700 x 1950.
    if (before.Flags.Has(PrinterFlag::Landscape) != now.Flags.Has(PrinterFlag::Landscape)) {
        std::swap(width, height);
        std::swap(widthUnits, heightUnits);
        growX = newX - before.PhysicalSize.y;
        growY = newY - before.PhysicalSize.x;
    } else {
        growX = newX - before.PhysicalSize.x;
        growY = newY - before.PhysicalSize.y;
    }
    // Without growth the units are kept as they are, which spares them a rounding trip through
    // pixels. From 3300 to 4200 pixels of paper height, growY is 900 and a text height of 2700
    // becomes 3600.
    if (growX || growY) {
        width += growX;
        height += growY;
        widthUnits = PixelsToUnits(width, rec.UnitsPerInch, before.DpiX);
        heightUnits = PixelsToUnits(height, rec.UnitsPerInch, before.DpiY);
    }
    rec.TextWidthPx = Saturate<int16_t>(width);
    rec.TextHeightPx = Saturate<int16_t>(height);
    rec.TextWidth = Saturate<uint16_t>(widthUnits);
    rec.TextHeight = Saturate<uint16_t>(heightUnits);
}

// The pixel geometry from the document units, at the printer's resolution.
void RederivePixels(EngineRecord& rec, const PrinterSettings& s) {
    // The document units are the source here and the pixels follow. Mind the argument order:
    // UnitsToPixels and PixelsToUnits both take the resolution being converted to first.
    const uint16_t u = rec.UnitsPerInch;
    rec.TextWidthPx = Saturate<int16_t>(UnitsToPixels(rec.TextWidth, s.DpiX, u));
    rec.LeftMarginPx = Saturate<uint16_t>(UnitsToPixels(rec.LeftMargin, s.DpiX, u));
    // At least one pixel, so that a tiny default tab cannot round down to a step of 0.
    rec.DefTabPx = std::max<uint16_t>(1, Saturate<uint16_t>(UnitsToPixels(rec.DefTab, s.DpiX, u)));
    rec.TextHeightPx = Saturate<int16_t>(UnitsToPixels(rec.TextHeight, s.DpiY, u));
    rec.TopMarginPx = Saturate<uint16_t>(UnitsToPixels(rec.TopMargin, s.DpiY, u));
}

// The printer cannot print closer to the edge than its printing offset. The screen,
// standing in for a printer that cannot be reached, has none: the offset kept from the
// last printer is in that printer's pixels.
void RaiseMarginsToPrintOffset(EngineRecord& rec, const PrinterSettings& s) {
    if (s.Flags.Has(MeasuredOnScreen)) return;
    // Margins are only raised, in pixels and units together so that the two stay in step. At 300
    // dpi and 2540 units per inch, an offset of 75 pixels lifts a margin of 50 to 75 pixels, or
    // 635 units.
    if (s.PrintOffset.x > rec.LeftMarginPx) {
        rec.LeftMarginPx = Saturate<uint16_t>(s.PrintOffset.x);
        rec.LeftMargin = Saturate<uint16_t>(PixelsToUnits(s.PrintOffset.x, rec.UnitsPerInch, s.DpiX));
    }
    if (s.PrintOffset.y > rec.TopMarginPx) {
        rec.TopMarginPx = Saturate<uint16_t>(s.PrintOffset.y);
        rec.TopMargin = Saturate<uint16_t>(PixelsToUnits(s.PrintOffset.y, rec.UnitsPerInch, s.DpiY));
    }
}

// The page metrics that need the printer DC; the DC is let go again at once.
void MeasurePrintable(PrinterTable& table, uint16_t index, PrinterSettings& s) {
    UniqueDC dc(table.MakeDC(index));
    // The local object owns the DC and deletes it on return, so the table must not keep the handle
    // in its cache.
    table.SetCachedDC(index, nullptr);
    if (!dc) return;
    GetClipBox(dc.get(), &s.Printable);
    s.PrintOffset = {GetDeviceCaps(dc.get(), PHYSICALOFFSETX), GetDeviceCaps(dc.get(), PHYSICALOFFSETY)};
}

}  // namespace

bool PrinterSettingsSetNames(PrinterSettings& settings, const PrinterNames& names) {
    // The 3 counts the terminators. The test comes before any write, so a refused call leaves the
    // settings untouched.
    const size_t needed = names.driver.size() + names.device.size() + names.port.size() + 3;
    if (needed > PrinterNamesSize) return false;
    // The names are gathered in a separate area first, so they may even be views into
    // settings.Names. For "winspool", "Laser" and "LPT1:" the offsets are 0, 9 and 15, and 21
    // bytes are used.
    char area[PrinterNamesSize] = {};
    size_t at = 0;
    auto place = [&](std::string_view name) {
        const auto offset = static_cast<uint16_t>(at);
        name.copy(area + at, name.size());
        at += name.size() + 1;
        return offset;
    };
    settings.DriverOffset = place(names.driver);
    settings.DeviceOffset = place(names.device);
    settings.PortOffset = place(names.port);
    std::memcpy(settings.Names, area, sizeof area);
    return true;
}

bool ReadDevNames(const std::byte* block, size_t size, PrinterNames& names) {
    if (!block || size < DevNamesHeaderSize) return false;
    DEVNAMES header;
    std::memcpy(&header, block, DevNamesHeaderSize);
    const auto driver = NameAt(block, size, header.wDriverOffset);
    const auto device = NameAt(block, size, header.wDeviceOffset);
    const auto port = NameAt(block, size, header.wOutputOffset);
    if (!driver || !device || !port) return false;
    // The names are views into the block, not copies: the block has to stay locked for as long as
    // they are used.
    names = {*driver, *device, *port};
    return true;
}

bool DevModeBlockValid(HGLOBAL devMode) {
    GlobalBlockLock block(devMode);
    if (!block || block.Size() < DevModeFieldsEnd) return false;
    DEVMODEA mode;
    std::memcpy(&mode, block.Data(), DevModeFieldsEnd);
    // The driver's private bytes follow the public part, so both must fit: a dmSize of 156 with
    // 1000 extra bytes needs a block of at least 1156.
    return mode.dmSize >= DevModeFieldsEnd && size_t{mode.dmSize} + mode.dmDriverExtra <= block.Size();
}

HGLOBAL PrnLoadDriverDevMode(const char*, const char* device, const char*) {
    // The driver's own entry point is not called: the system's spooler answers for it.
    if (!device || !*device) return nullptr;
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<char*>(device), &printer, nullptr)) return nullptr;
    UniqueGlobal block;
    // With mode 0 the call only returns the size needed, the driver's private bytes included; the
    // second call fills the block. The block returned belongs to the caller, and null means that
    // no DEVMODE could be read.
    const LONG size = DocumentPropertiesA(nullptr, printer, const_cast<char*>(device), nullptr, nullptr, 0);
    if (size > 0) {
        block = UniqueGlobal(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<size_t>(size)));
        GlobalBlockLock mode(block.get());
        if (!mode ||
            DocumentPropertiesA(nullptr, printer, const_cast<char*>(device),
                                reinterpret_cast<DEVMODEA*>(mode.Data()), nullptr, DM_OUT_BUFFER) != IDOK)
            block.reset();
    }
    ClosePrinter(printer);
    return block.release();
}

int PrnTableSetPrinter(PrinterTable& table, uint16_t index, const PrinterRequest& request, HDC screen,
                       bool& changed) {
    // The result and changed are separate answers: 0 with changed set is possible when the default
    // printer cannot be reached and the screen was measured.
    changed = false;
    PrinterSettings old;
    if (PrintJobRunning() || !table.Get(index, old)) return 0;
    PrinterSettings next = old;
    if (!PrinterSettingsSetNames(next, request.names)) return 0;
    if (request.devMode && !DevModeBlockValid(request.devMode)) return 0;
    // The cached contexts belong to the old printer. They go only after the names and the DEVMODE
    // block have passed, so a request refused above costs nothing.
    table.DeleteDCs(index);

    const PrinterNames& n = request.names;
    // A different port alone is not a change of names.
    const bool namesChanged =
        !n.driver.empty() && !n.device.empty() && (n.device != old.Device() || n.driver != old.Driver());
    // The ratio in force until now is kept as the divisor with which PrnRescaleObjects converts
    // field widths.
    next.PrevRatioX = old.RatioX;
    next.PrevRatioY = old.RatioY;
    next.Flags.Set(PrinterFlag::FollowsDefault, request.followDefault);
    // Cleared first, so a printer whose DEVMODE names no orientation counts as portrait.
    next.Flags.Clear(PrinterFlag::Landscape);

    // The entry's own copy of the caller's DEVMODE; without one the driver's current
    // DEVMODE is read for its orientation only.
    UniqueGlobal devMode;
    std::optional<bool> landscape;
    if (request.devMode) {
        devMode.reset(DupGlobalBlock(request.devMode));
        if (!devMode) return 0;
        landscape = LandscapeOf(devMode.get());
    } else {
        UniqueGlobal current(PrnLoadDriverDevMode(next.Driver(), next.Device(), next.Port()));
        landscape = LandscapeOf(current.get());
    }
    if (landscape) next.Flags.Set(PrinterFlag::Landscape, *landscape);
    next.DevMode = devMode.get();

    // The entry is written before it is complete because MakeIC and MakeDC get only the index and
    // work from what the table holds.
    table.Put(index, next);
    HDC ic = table.MakeIC(index);
    // A named printer has to be reachable, or the old entry returns; a request for the default
    // printer carries on with the screen's resolution.
    if (!ic && !request.followDefault) {
        table.Put(index, old);
        return 0;
    }
    HDC measured = ic ? ic : screen;
    // Without an information context PhysicalSize still describes the earlier printer; the
    // MeasuredOnScreen flag set below keeps the paper comparisons from using it.
    if (ic) next.PhysicalSize = {GetDeviceCaps(ic, PHYSICALWIDTH), GetDeviceCaps(ic, PHYSICALHEIGHT)};
    next.DpiX =
        Saturate<uint16_t>(measured ? GetDeviceCaps(measured, LOGPIXELSX) : ScreenDpi(nullptr, LOGPIXELSX));
    next.DpiY =
        Saturate<uint16_t>(measured ? GetDeviceCaps(measured, LOGPIXELSY) : ScreenDpi(nullptr, LOGPIXELSY));
    // The height of 12 points in pixels, at 72 points to the inch: 600 dpi gives 100.
    next.Pt12Height = static_cast<uint16_t>(next.DpiY * 12 / 72);
    next.RatioX = ResolutionRatio(next.DpiX, ScreenDpi(screen, LOGPIXELSX));
    next.RatioY = ResolutionRatio(next.DpiY, ScreenDpi(screen, LOGPIXELSY));
    next.Flags.Set(MeasuredOnScreen, ic == nullptr);
    if (ic) MeasurePrintable(table, index, next);

    changed = namesChanged || PaperChanged(old, next);
    // An entry with no earlier ratio takes the new one as its previous ratio, so that a first
    // measurement does not look like a change of resolution.
    if (next.PrevRatioX == 0) next.PrevRatioX = next.RatioX;
    if (next.PrevRatioY == 0) next.PrevRatioY = next.RatioY;
    if (next.PrevRatioX != next.RatioX || next.PrevRatioY != next.RatioY) changed = true;

    // Only now is the old DEVMODE given up: every failure above keeps it in force.
    if (old.DevMode && old.DevMode != next.DevMode) GlobalFree(old.DevMode);
    // The entry owns the copy from here on; if devMode kept it, the handle in the table would be
    // freed on return.
    devMode.release();
    table.Put(index, next);
    if (changed) table.RecordChange(index, old);
    return ic ? 1 : 0;
}

int PrnSetPrinter(Engine& e, HGLOBAL devNames, HGLOBAL devMode, uint16_t index, bool followDefault,
                  bool& changed) {
    changed = false;
    PrinterTable* table = ModulePrinterTable();
    // This lock must outlast the call below, since the request's names point into the locked
    // block.
    GlobalBlockLock names(devNames);
    PrinterRequest request{{}, devMode, followDefault};
    if (!table || !ReadDevNames(names.Data(), names.Size(), request.names)) return 0;
    ScreenDC screen(e);
    return PrnTableSetPrinter(*table, index, request, screen.get(), changed);
}

int PrnSetDefaultPrinter(Engine& e, uint16_t index, bool& changed) {
    changed = false;
    PrinterTable* table = ModulePrinterTable();
    // A running print job keeps its printer; that is no missing printer.
    if (!table || PrintJobRunning()) return 0;
    // One byte beyond the host's names area keeps every name terminated inside the buffer.
    char buffer[PrinterNamesSize + 1] = {};
    char* driver = nullptr;
    char* device = nullptr;
    char* port = nullptr;
    HostGetDefaultPrinter(&driver, &device, &port, buffer);
    // The host returns three pointers; one outside the buffer, or left null, yields no name, and
    // then the table is not touched.
    auto inside = [&](const char* name) -> std::optional<std::string_view> {
        if (name < buffer || name >= buffer + PrinterNamesSize) return std::nullopt;
        return std::string_view(name, strnlen(name, static_cast<size_t>(buffer + PrinterNamesSize - name)));
    };
    PrinterRequest request;
    request.followDefault = true;
    const auto d = inside(driver), v = inside(device), p = inside(port);
    int result = 0;
    if (d && v && p) {
        request.names = {*d, *v, *p};
        ScreenDC screen(e);
        result = PrnTableSetPrinter(*table, index, request, screen.get(), changed);
    }
    // The parent is told for any result of 0, including a default printer whose entry was filled
    // from the screen.
    if (!result) NotifyParent(e.hwnd, e.rec, VXN_NOPRINTER);
    return result;
}

bool PrnGetDevNames(uint16_t index, HGLOBAL& devNames, HGLOBAL& devMode) {
    // Both results are null until everything has succeeded, so a failure never leaves the caller
    // half a pair.
    devNames = nullptr;
    devMode = nullptr;
    PrinterSettings s;
    if (!PrnTableGet(index, s)) return false;
    UniqueGlobal names(GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, DevNamesBlockSize));
    UniqueGlobal mode(s.DevMode ? DupGlobalBlock(s.DevMode) : nullptr);
    // A DEVMODE that exists but cannot be copied is a failure; null with an answer of true means
    // that the entry has none.
    if (!names || (s.DevMode && !mode)) return false;
    {
        GlobalBlockLock block(names.get());
        if (!block) return false;
        DEVNAMES header;
        // Stored offsets count from the start of the names area, those of DEVNAMES from the start
        // of the block: with a header of 8 bytes, 9 becomes 17.
        header.wDriverOffset = static_cast<WORD>(DevNamesHeaderSize + s.DriverOffset);
        header.wDeviceOffset = static_cast<WORD>(DevNamesHeaderSize + s.DeviceOffset);
        header.wOutputOffset = static_cast<WORD>(DevNamesHeaderSize + s.PortOffset);
        header.wDefault = s.Flags.Has(PrinterFlag::FollowsDefault) ? DN_DEFAULTPRN : 0;
        std::memcpy(block.Data(), &header, DevNamesHeaderSize);
        std::memcpy(block.Data() + DevNamesHeaderSize, s.Names, PrinterNamesSize);
    }
    devNames = names.release();
    devMode = mode.release();
    return true;
}

void PrnBroadcastChange(HWND sender) {
    const auto instance = GetWindowLongPtrA(sender, GWLP_HINSTANCE);
    // A window that a handler destroyed, or created, on the way is not sent to.
    for (HWND window : EngineWindowListSnapshot()) {
        if (!EngineWindowListContains(window) || !IsWindow(window)) continue;
        // Printer entries are attached per instance, so windows of another instance are passed
        // over.
        if (GetWindowLongPtrA(window, GWLP_HINSTANCE) != instance) continue;
        SendMessageA(window, VXM_PRINTERCHANGED, 0, 0);
    }
}

namespace {

void RescaleFieldWidths(Engine& e, const LineRecord& line, uint32_t ratio, uint32_t previous) {
    for (RunWalker run(e, line); run; run.Next()) {
        if (run->type < RUN_FIELD) continue;
        const PageLock lock = LockBlock(e.store, run->object);
        if (!lock || lock.Size() < sizeof(FieldHead)) continue;
        FieldHead head{};
        std::memcpy(&head, lock.Data(), sizeof head);
        // Multiplying first, in 64 bits, keeps the precision: a width of 100 going from ratio 200
        // to 300 becomes 150. The caller has made sure that previous is not 0.
        head.head.width = Saturate<uint16_t>(int64_t{head.head.width} * ratio / previous);
        std::memcpy(lock.Data(), &head, sizeof head);
    }
}

}  // namespace

void PrnRescaleObjects(Engine& e, const PrinterSettings& settings) {
    ViewProgress progress(e, IDS_PROGRESSPRINTER);
    uint32_t passed = 0;
    // Field widths are printer pixels: they follow the printer's resolution.
    const bool rescaleFields = settings.PrevRatioX != 0 && settings.RatioX != settings.PrevRatioX;
    LineWalker walk(e, LastLineRef);
    // The walk is entered at the last line, and one step on from there leads to the first.
    if (walk) walk.StepNext();
    for (; walk; walk.Next()) {
        progress.Count(passed++, e.rec.LineCount, 0);
        if (rescaleFields) RescaleFieldWidths(e, *walk, settings.RatioX, settings.PrevRatioX);
        const auto flags = Flags<LineFlag>::FromWord(walk->flags);
        if (!flags.Has(LineFlag::Tabs) || !flags.Has(LineFlag::HardEnd) || flags.Has(LineFlag::LineBreak))
            continue;
        // Tab positions get the resolution and the units per inch rather than the pair of ratios,
        // so they are handled even when the field widths stay as they are.
        TabTableRescale(e.store, walk->tabTable, settings.DpiX, e.rec.UnitsPerInch);
    }
}

void PrnApplyChange(Engine& e) {
    PrinterTable* table = ModulePrinterTable();
    PrinterSettings now;
    PrinterSettings before;
    if (!table || !table->Get(e.rec.PrinterSlot, now) || !table->GetBefore(e.rec.PrinterSlot, before)) return;
    const uint32_t serial = table->ChangeSerial(e.rec.PrinterSlot);
    // Each change is applied once: a repeated message would rescale again.
    if (e.rec.PrinterSerial == serial) return;
    // Stored before the work starts: the notification below can lead to further messages, and a
    // nested one then finds the change already taken.
    e.rec.PrinterSerial = serial;

    // This must come before the pixels are derived again, because it reckons with text sizes still
    // in the old printer's pixels.
    FollowPaper(e.rec, before, now);
    const bool ratioChanged = now.RatioX != now.PrevRatioX || now.RatioY != now.PrevRatioY;
    if (ratioChanged) RederivePixels(e.rec, now);
    // The print offset is in the new printer's pixels, so the margins are compared only once they
    // are in those pixels too.
    RaiseMarginsToPrintOffset(e.rec, now);
    if (ratioChanged) PrnRescaleObjects(e, now);

    if (e.doc.Fonts) FontTableRealizeAll(e);
    NotifyParent(e.hwnd, e.rec, VXN_FONTCHANGED);
    // The settings and fonts are up to date by now; the steps below are for a document that
    // already has a layout.
    if (!e.rec.DocumentBuilt) return;
    if (e.rec.Options.Has(Option::WordWrap)) layout_pending::FmtReformatAll(e);
    if (auto line = LockLine(e, e.rec.CaretLineRef)) NotifyRulerData(e, *line);
    if (auto last = LockLine(e, LastLineRef)) layout_pending::LayoutMarkReflow(e, last->Next());
    PreviewPrinterChanged(e);
}

bool PrnAttachWindow(Engine& e, HINSTANCE instance) {
    uint16_t index = NoPrinterSlot;
    const int attached = PrnTableAttach(instance, index);
    if (attached == PrinterTable::AttachFailed) {
        e.rec.PrinterSlot = NoPrinterSlot;
        return false;
    }
    e.rec.PrinterSlot = index;
    // Only the window that creates the entry loads the default printer; later ones take the entry
    // as they find it.
    if (attached == PrinterTable::NewEntry) {
        bool changed = false;
        PrnSetDefaultPrinter(e, index, changed);
    }
    // Read after the default printer was loaded, so the new window does not later apply a change
    // that was made before it joined.
    if (const PrinterTable* table = ModulePrinterTable()) e.rec.PrinterSerial = table->ChangeSerial(index);
    return true;
}

void PrnDetachWindow(Engine& e) {
    // The slot is reset after its release, so a second call does not release the entry twice.
    if (e.rec.PrinterSlot == NoPrinterSlot) return;
    PrnTableRelease(e.rec.PrinterSlot);
    e.rec.PrinterSlot = NoPrinterSlot;
}

bool PrnSettingsOf(const Engine& e, PrinterSettings& out) {
    // Settings held by the engine itself take precedence over the shared table.
    if (e.printer) {
        out = *e.printer;
        return true;
    }
    return PrnTableGet(e.rec.PrinterSlot, out);
}

}  // namespace kvrtc
