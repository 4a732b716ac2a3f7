// The printer table: the printer settings of each module instance, shared with a reference
// count by the engine windows that instance creates. Every entry keeps the device names,
// the DEVMODE, the resolution and its ratio to the screen's, the page metrics, and a cached
// printer DC and information context.
//
// One table lives in the module, between class registration and unregistration
// (PrnTableInit, PrnTableFree); the Prn* functions below work on it. The class itself holds
// no global state, so tests can make their own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/flags.h"
#include "store/print_job_count.h"

namespace kvrtc {

// Driver, device and port name with their terminators fit in this many bytes.
inline constexpr size_t PrinterNamesSize = 81;

// The slot of a window that has no table entry; no entry ever has this index.
inline constexpr uint16_t NoPrinterSlot = 0xFFFF;

enum class PrinterFlag : uint16_t {
    Landscape = 0x0001,
    FollowsDefault = 0x0002,  // the entry follows the system default printer
};
using PrinterFlags = Flags<PrinterFlag>;

// What an entry knows of its printer; PrnTableGet copies it out whole.
struct PrinterSettings {
    // Driver, device and port name, each NUL-terminated, in this order.
    char Names[PrinterNamesSize] = {};
    uint16_t DeviceOffset = 0;
    uint16_t DriverOffset = 0;
    uint16_t PortOffset = 0;
    uint32_t RatioX = 0;  // printer LOGPIXELSX * 1000 div screen LOGPIXELSX
    uint32_t RatioY = 0;
    uint32_t PrevRatioX = 0;  // before the last change of printer; 0 before the first
    uint32_t PrevRatioY = 0;
    uint16_t DpiX = 0;  // printer LOGPIXELSX; 0 before the first printer was set
    uint16_t DpiY = 0;
    uint16_t Pt12Height = 0;  // 12 points in printer pixels
    PrinterFlags Flags;
    POINT PhysicalSize{};  // printer pixels
    POINT PrintOffset{};   // printer pixels
    RECT Printable{};      // clip box of the printer DC
    // The entry's DEVMODE block, owned by the entry; null for the driver's defaults. A copy
    // of the settings only names it.
    HGLOBAL DevMode = nullptr;

    const char* Driver() const { return Names + DriverOffset; }
    const char* Device() const { return Names + DeviceOffset; }
    const char* Port() const { return Names + PortOffset; }
};

class PrinterTable {
public:
    // The results of Attach.
    static constexpr int Attached = 0;  // an entry with the key existed
    static constexpr int NewEntry = 1;  // a fresh entry: fill it with a printer
    static constexpr int AttachFailed = -1;

    PrinterTable() = default;
    ~PrinterTable();
    PrinterTable(const PrinterTable&) = delete;
    PrinterTable& operator=(const PrinterTable&) = delete;

    // PrnTableAttach: the entry of `key`, or a free one, or a new one at the end.
    int Attach(HINSTANCE key, uint16_t& index);
    // PrnTableRelease: 1 when this was the last reference and the entry is free again,
    // 0 otherwise (also for an index outside the table).
    int Release(uint16_t index);

    // PrnTableGet, PrnTablePut: the whole settings block. Put stores the DEVMODE handle as
    // given; the caller has freed or kept the one it replaces.
    bool Get(uint16_t index, PrinterSettings& out) const;
    bool Put(uint16_t index, const PrinterSettings& settings);

    // PrnTableGetDC, PrnTableSetDC and the IC getter; the entry owns what it is given.
    HDC CachedDC(uint16_t index) const;
    HDC CachedIC(uint16_t index) const;
    void SetCachedDC(uint16_t index, HDC dc);
    // PrnTableCreateDC, PrnTableCreateIC: a new DC or IC for the entry's printer and
    // DEVMODE, stored in the entry (also when null) and returned.
    HDC MakeDC(uint16_t index);
    HDC MakeIC(uint16_t index);
    void DeleteDCs(uint16_t index);

    // Each change of an entry's printer counts up its serial and keeps the settings from
    // before it, so that every window applies a change once, against what it replaced.
    void RecordChange(uint16_t index, const PrinterSettings& before);
    uint32_t ChangeSerial(uint16_t index) const;
    bool GetBefore(uint16_t index, PrinterSettings& out) const;

    uint16_t Count() const { return static_cast<uint16_t>(entries_.size()); }
    bool Valid(uint16_t index) const { return index < entries_.size() && entries_[index].key; }
    HINSTANCE Key(uint16_t index) const { return index < entries_.size() ? entries_[index].key : nullptr; }
    uint16_t References(uint16_t index) const {
        return index < entries_.size() ? entries_[index].references : 0;
    }

private:
    struct Entry {
        HINSTANCE key = nullptr;  // null: a free entry
        uint16_t references = 0;
        PrinterSettings settings;
        HDC dc = nullptr;
        HDC ic = nullptr;
        uint32_t serial = 0;
        PrinterSettings before;  // its DevMode is not kept
    };

    Entry* At(uint16_t index);
    const Entry* At(uint16_t index) const;
    HDC Create(uint16_t index, bool informationOnly);

    std::vector<Entry> entries_;
};

// The module's table.
bool PrnTableInit();
void PrnTableFree();
PrinterTable* ModulePrinterTable();

int PrnTableAttach(HINSTANCE key, uint16_t& index);
int PrnTableRelease(uint16_t index);
void PrnTableDeleteDCs(uint16_t index);
bool PrnTableGet(uint16_t index, PrinterSettings& out);

// The cached printer DC, created on demand; null when the printer cannot be reached.
HDC PrnGetDC(uint16_t index);
// The cached information context, created on demand; null when the printer cannot be
// reached, and the callers then measure on the screen.
HDC PrnGetIC(uint16_t index);
// Deletes the cached printer DC, unless a print job runs.
void PrnReleaseDC(uint16_t index);

// The cached printer DC for a scope, released at its end.
class BorrowedPrinterDC {
public:
    explicit BorrowedPrinterDC(uint16_t index) : index_(index), dc_(PrnGetDC(index)) {}
    ~BorrowedPrinterDC() {
        if (dc_) PrnReleaseDC(index_);
    }
    BorrowedPrinterDC(const BorrowedPrinterDC&) = delete;
    BorrowedPrinterDC& operator=(const BorrowedPrinterDC&) = delete;

    explicit operator bool() const { return dc_ != nullptr; }
    HDC get() const { return dc_; }

private:
    uint16_t index_;
    HDC dc_;
};
bool PrnIsDefaultPrinter(uint16_t index);

}  // namespace kvrtc
