// Setting the printer of a table entry, from the system default or from a caller's
// DEVNAMES and DEVMODE, and bringing every engine window of the instance up to date with
// the change.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "state/engine.h"
#include "store/printer_table.h"

namespace kvrtc {

// The size of a DEVNAMES block: four offsets, a default flag and the names area.
inline constexpr size_t DevNamesHeaderSize = 4 * sizeof(WORD);
inline constexpr size_t DevNamesBlockSize = DevNamesHeaderSize + PrinterNamesSize;

struct PrinterNames {
    std::string_view driver;
    std::string_view device;
    std::string_view port;
};

// Puts the three names into the settings' names area. False, changing nothing, when they
// do not fit with their terminators; names are never cut.
bool PrinterSettingsSetNames(PrinterSettings& settings, const PrinterNames& names);

// The names of a locked DEVNAMES block of `size` bytes. False when an offset points
// outside the block or a name runs past its end.
bool ReadDevNames(const std::byte* block, size_t size, PrinterNames& names);

// Whether a caller's DEVMODE block holds the record its header announces.
bool DevModeBlockValid(HGLOBAL devMode);

// A new movable block with the driver's current DEVMODE for the device, or null.
HGLOBAL PrnLoadDriverDevMode(const char* driver, const char* device, const char* port);

// What PrnTableSetPrinter is asked to do.
struct PrinterRequest {
    PrinterNames names;
    HGLOBAL devMode = nullptr;  // the caller's block, copied; null for the driver's defaults
    bool followDefault = false;
};

// Sets the printer of one entry. 1 when the printer's information context was obtained;
// 0 when the screen stood in for it (with followDefault), or when the printer cannot be
// reached, its names do not fit, or a print job runs: the entry then keeps its settings.
// `changed` tells whether anything that page geometry depends on differs: device, driver,
// orientation, paper or resolution. `screen` gives the screen resolution.
int PrnTableSetPrinter(PrinterTable& table, uint16_t index, const PrinterRequest& request, HDC screen,
                       bool& changed);

// PrnSetPrinter: the same from a DEVNAMES block, for the window's entry.
int PrnSetPrinter(Engine& e, HGLOBAL devNames, HGLOBAL devMode, uint16_t index, bool followDefault,
                  bool& changed);

// Asks the host for the default printer and sets it, following the default from then on;
// VXN_NOPRINTER to the parent when it cannot be reached.
int PrnSetDefaultPrinter(Engine& e, uint16_t index, bool& changed);

// A new DEVNAMES block and a copy of the DEVMODE of the entry; the caller owns both. False
// when no memory could be had (nothing is left to free then).
bool PrnGetDevNames(uint16_t index, HGLOBAL& devNames, HGLOBAL& devMode);

// Sends VXM_PRINTERCHANGED to every engine window of the sender's module instance, the
// sender included, once each, in the order they were created.
void PrnBroadcastChange(HWND sender);

// Brings the window up to date with its entry's last change, once: its page geometry
// follows the new paper and resolution, margins make room for the printing offset, and
// tab positions are rescaled; then fonts, layout and ruler follow.
void PrnApplyChange(Engine& e);

// Re-derives the printer pixels of every paragraph's tab positions from their units.
void PrnRescaleObjects(Engine& e, const PrinterSettings& settings);

// Attaches a new engine window to the entry of its module instance, loading the default
// printer into a new entry. False when the table has no entry for it; the window then
// has PrinterSlot NoPrinterSlot and cannot be initialised.
bool PrnAttachWindow(Engine& e, HINSTANCE instance);
// Releases the window's entry, once.
void PrnDetachWindow(Engine& e);

// The printer settings an operation measures with: `e.printer`, or a copy of the
// window's entry. False without an entry.
bool PrnSettingsOf(const Engine& e, PrinterSettings& out);

}  // namespace kvrtc
