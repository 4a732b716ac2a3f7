// The printer table: entries shared per module instance, and the printer an entry is set
// to, measured on the test bed's PostScript printers. No engine window takes part.
#include <doctest/doctest.h>

#include <windows.h>
#include <commdlg.h>

#include <cstddef>

#include <cstring>
#include <string>

#include "base/global_block.h"
#include "base/units.h"
#include "store/printer_setup.h"
#include "store/printer_table.h"
#include "support/test_printers.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Made-up handles that serve only as table keys. They have to differ from each other and from
// null, which Attach refuses.
const auto InstanceA = reinterpret_cast<HINSTANCE>(0x10000);
const auto InstanceB = reinterpret_cast<HINSTANCE>(0x20000);
const auto InstanceC = reinterpret_cast<HINSTANCE>(0x30000);

// The screen's resolution varies between machines, so the expected ratios are computed from it and
// not written as constants.
int ScreenDpiX() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// An entry and a way to set its printer by device name.
struct Entry {
    PrinterTable table;
    uint16_t index = NoPrinterSlot;

    // Each Entry has a table of its own, so the first attach must create the slot, and no test
    // sees another's printer.
    Entry() { REQUIRE(table.Attach(InstanceA, index) == PrinterTable::NewEntry); }

    // For callers that need only the result, 1 for set and 0 for refused; whether anything changed
    // is dropped.
    int Set(const TestPrinterNames& names, HGLOBAL devMode = nullptr, bool followDefault = false) {
        bool changed = false;
        return Set(names, devMode, followDefault, changed);
    }
    int Set(const TestPrinterNames& names, HGLOBAL devMode, bool followDefault, bool& changed) {
        PrinterRequest request{{names.driver, names.device, names.port}, devMode, followDefault};
        return PrnTableSetPrinter(table, index, request, nullptr, changed);
    }
    PrinterSettings Settings() const {
        PrinterSettings s;
        REQUIRE(table.Get(index, s));
        return s;
    }
};

// The device name recorded in a DEVMODE, or an empty string if the block cannot be locked.
std::string DevModeDevice(HGLOBAL devMode) {
    GlobalBlockLock data(devMode);
    if (!data) return {};
    const auto* mode = reinterpret_cast<const DEVMODEA*>(data.Data());
    // dmDeviceName is a fixed array that need not end in a zero, so the length is bounded by
    // CCHDEVICENAME.
    return std::string(reinterpret_cast<const char*>(mode->dmDeviceName),
                       strnlen(reinterpret_cast<const char*>(mode->dmDeviceName), CCHDEVICENAME));
}

}  // namespace

TEST_CASE("printer entries are shared per module instance and reused once free") {
    PrinterTable table;
    uint16_t a = NoPrinterSlot, again = NoPrinterSlot, b = NoPrinterSlot, c = NoPrinterSlot;
    CHECK(table.Attach(InstanceA, a) == PrinterTable::NewEntry);
    CHECK(table.Attach(InstanceA, again) == PrinterTable::Attached);
    CHECK(again == a);
    // Both attaches count, so two releases are needed before the slot is free.
    CHECK(table.References(a) == 2);
    CHECK(table.Attach(InstanceB, b) == PrinterTable::NewEntry);
    CHECK(b != a);

    // Releasing one window keeps the entry; the last release frees it for a newcomer.
    CHECK(table.Release(a) == 0);
    CHECK(table.Key(a) == InstanceA);
    CHECK(table.Release(a) == 1);
    CHECK_FALSE(table.Valid(a));
    CHECK(table.Attach(InstanceC, c) == PrinterTable::NewEntry);
    // C takes over the slot A left, so the table still has two entries and not three.
    CHECK(c == a);
    CHECK(table.Count() == 2);

    CHECK(table.Release(NoPrinterSlot) == 0);
    CHECK(table.Release(7) == 0);
    CHECK(table.Attach(nullptr, c) == PrinterTable::AttachFailed);
}

TEST_CASE("the 600 dpi default printer gives Letter metrics") {
    Entry entry;
    const TestPrinterNames names = TestPrinterNamesOf(Printer600);
    REQUIRE_FALSE(names.driver.empty());
    bool changed = false;
    REQUIRE(entry.Set(names, nullptr, true, changed) == 1);
    CHECK(changed);

    const PrinterSettings s = entry.Settings();
    CHECK(std::string(s.Device()) == Printer600);
    CHECK(std::string(s.Driver()) == names.driver);
    CHECK(std::string(s.Port()) == names.port);
    CHECK(s.DpiX == 600);
    CHECK(s.DpiY == 600);
    // 12 points are a sixth of an inch: 600 / 6 = 100 pixels.
    CHECK(s.Pt12Height == 100);
    CHECK(s.RatioX == ResolutionRatio(600, ScreenDpiX()));
    // Letter at 600 dpi: 8.5 * 600 = 5100 by 11 * 600 = 6600. Taking 150 pixels off each side
    // leaves the printable 4800 by 6300.
    CHECK(s.PhysicalSize.x == 5100);
    CHECK(s.PhysicalSize.y == 6600);
    CHECK(s.PrintOffset.x == 150);
    CHECK(s.PrintOffset.y == 150);
    CHECK(s.Printable.right - s.Printable.left == 4800);
    CHECK(s.Printable.bottom - s.Printable.top == 6300);
    CHECK(s.Flags.Has(PrinterFlag::FollowsDefault));
    CHECK_FALSE(s.Flags.Has(PrinterFlag::Landscape));
    // No DEVMODE was passed in, so the entry holds none.
    CHECK(s.DevMode == nullptr);
    // The information context stays cached; the DC is let go after measuring.
    CHECK(entry.table.CachedIC(entry.index) != nullptr);
    CHECK(entry.table.CachedDC(entry.index) == nullptr);
}

TEST_CASE("a change of resolution or orientation is a change; the same printer again is none") {
    Entry entry;
    const TestPrinterNames p600 = TestPrinterNamesOf(Printer600);
    const TestPrinterNames p300 = TestPrinterNamesOf(Printer300);
    REQUIRE(entry.Set(p600) == 1);
    const uint32_t serial = entry.table.ChangeSerial(entry.index);

    // Starts as true, so the check below shows that the call itself cleared it.
    bool changed = true;
    REQUIRE(entry.Set(p600, nullptr, false, changed) == 1);
    CHECK_FALSE(changed);
    CHECK(entry.table.ChangeSerial(entry.index) == serial);

    REQUIRE(entry.Set(p300, nullptr, false, changed) == 1);
    CHECK(changed);
    PrinterSettings s = entry.Settings();
    CHECK(s.DpiX == 300);
    // The ratio in force before the change is kept beside the new one; here it is the one for 600
    // dpi.
    CHECK(s.PrevRatioX == ResolutionRatio(600, ScreenDpiX()));
    CHECK(s.RatioX == ResolutionRatio(300, ScreenDpiX()));
    CHECK(s.PhysicalSize.x == 2550);
    CHECK_FALSE(s.Flags.Has(PrinterFlag::FollowsDefault));
    // The serial moves by one for a real change and, as checked above, not at all for a repeated
    // printer.
    CHECK(entry.table.ChangeSerial(entry.index) == serial + 1);
    PrinterSettings before;
    REQUIRE(entry.table.GetBefore(entry.index, before));
    CHECK(before.DpiX == 600);

    UniqueGlobal landscape = DriverDevMode(Printer300, true);
    REQUIRE(landscape);
    // Same printer and resolution, so orientation alone has to count as a change.
    REQUIRE(entry.Set(p300, landscape.get(), false, changed) == 1);
    CHECK(changed);
    s = entry.Settings();
    CHECK(s.Flags.Has(PrinterFlag::Landscape));
    // The Letter sides change places: 11 * 300 = 3300 across and 8.5 * 300 = 2550 down.
    CHECK(s.PhysicalSize.x == 3300);
    CHECK(s.PhysicalSize.y == 2550);
    // The entry keeps a copy of its own; the caller's block stays the caller's.
    CHECK(s.DevMode != nullptr);
    CHECK(s.DevMode != landscape.get());
    // Turning the paper leaves the resolution at 300 dpi, so old and new ratio agree.
    CHECK(s.RatioX == s.PrevRatioX);
}

TEST_CASE("a printer that cannot be set leaves the entry's printer and DEVMODE in force") {
    Entry entry;
    const TestPrinterNames p600 = TestPrinterNamesOf(Printer600);
    UniqueGlobal portrait = DriverDevMode(Printer600, false);
    REQUIRE(portrait);
    REQUIRE(entry.Set(p600, portrait.get()) == 1);
    // A copy of the settings, taken to compare the DEVMODE handle after each refused call.
    const PrinterSettings old = entry.Settings();
    REQUIRE(old.DevMode != nullptr);
    const uint32_t serial = entry.table.ChangeSerial(entry.index);

    // Run after each refusal: name, resolution, DEVMODE handle and contents, and change serial
    // must all be what they were.
    auto expectUnchanged = [&] {
        const PrinterSettings s = entry.Settings();
        CHECK(std::string(s.Device()) == Printer600);
        CHECK(s.DpiX == 600);
        CHECK(s.DevMode == old.DevMode);
        // The old block was not freed: it is still the whole record it was.
        CHECK(GlobalSize(s.DevMode) == GlobalSize(old.DevMode));
        CHECK(DevModeDevice(s.DevMode) == DevModeDevice(portrait.get()));
        CHECK(entry.table.ChangeSerial(entry.index) == serial);
    };

    SUBCASE("the printer cannot be reached") {
        // Landscape, unlike the entry's own DEVMODE, so the handle check would show it if the
        // refused request had replaced the old block.
        UniqueGlobal other = DriverDevMode(Printer600, true);
        bool changed = true;
        CHECK(entry.Set({p600.driver, "KV No Such Printer", p600.port}, other.get(), false, changed) == 0);
        CHECK_FALSE(changed);
        expectUnchanged();
        // The kept names must still be good enough to open a context.
        CHECK(entry.table.MakeIC(entry.index) != nullptr);
    }
    SUBCASE("the names do not fit the names area") {
        const std::string longDevice(80, 'D');
        // Names that are too long are refused, not cut short, since a shortened name would mean
        // another printer.
        CHECK(entry.Set({p600.driver, longDevice, p600.port}) == 0);
        expectUnchanged();
    }
    SUBCASE("the caller's DEVMODE is shorter than it claims") {
        // The block is requested just long enough to reach the end of dmFields, which is 44 bytes,
        // while dmSize is set to the full structure. Believing dmSize would mean reading past the
        // end.
        UniqueGlobal truncated(
            GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, offsetof(DEVMODEA, dmFields) + sizeof(DWORD)));
        {
            // The inner scope unlocks the block before it is handed over.
            GlobalBlockLock data(truncated.get());
            auto* mode = reinterpret_cast<DEVMODEA*>(data.Data());
            mode->dmSize = sizeof(DEVMODEA);
        }
        CHECK(entry.Set(p600, truncated.get()) == 0);
        expectUnchanged();
    }
    SUBCASE("a print job runs") {
        // Fetched before the job starts, to show that the refusal also leaves the cached context
        // in place.
        HDC ic = entry.table.CachedIC(entry.index);
        PrintJobScope job;
        CHECK(entry.Set(TestPrinterNamesOf(Printer300)) == 0);
        expectUnchanged();
        CHECK(entry.table.CachedIC(entry.index) == ic);
    }
}

TEST_CASE("DEVNAMES blocks are read within their bounds") {
    const TestPrinterNames p600 = TestPrinterNamesOf(Printer600);
    UniqueGlobal block = MakeDevNames(p600);
    GlobalBlockLock data(block.get());
    REQUIRE(data);
    PrinterNames names;
    REQUIRE(ReadDevNames(data.Data(), data.Size(), names));
    CHECK(names.device == Printer600);
    CHECK(names.driver == p600.driver);

    // Header, three names and their three terminators. GlobalAlloc may round a block up, so the
    // exact length is cut out here; otherwise dropping one byte might remove only padding.
    const size_t size = DevNamesHeaderSize + p600.driver.size() + p600.device.size() + p600.port.size() + 3;
    std::string bytes(reinterpret_cast<const char*>(data.Data()), size);
    auto read = [&](const std::string& b) {
        PrinterNames n;
        return ReadDevNames(reinterpret_cast<const std::byte*>(b.data()), b.size(), n);
    };
    SUBCASE("an offset beyond the block") {
        // Byte 2 is the low byte of the device offset, which becomes at least 240.
        bytes[2] = static_cast<char>(0xF0);
        CHECK_FALSE(read(bytes));
    }
    SUBCASE("an offset into the header") {
        // Bytes 0 and 1 form the driver offset. At 2 it would read the header's own fields as
        // text.
        bytes[0] = 2;
        bytes[1] = 0;
        CHECK_FALSE(read(bytes));
    }
    SUBCASE("the last name runs past the end") {
        // The byte dropped is the last name's terminator, so a search for its end would leave the
        // buffer.
        bytes.pop_back();
        CHECK_FALSE(read(bytes));
    }
    SUBCASE("a header alone") { CHECK_FALSE(read(bytes.substr(0, 4))); }
}

TEST_CASE("the entry hands out its names and a copy of its DEVMODE") {
    ModulePrinterTableScope scope;
    REQUIRE(ModulePrinterTable());
    uint16_t index = NoPrinterSlot;
    REQUIRE(PrnTableAttach(InstanceA, index) == PrinterTable::NewEntry);
    // Gives the slot back even when a REQUIRE ends the test early, and, being declared after
    // scope, does so while the module table still exists.
    struct Release {
        uint16_t index;
        ~Release() { PrnTableRelease(index); }
    } release{index};
    const TestPrinterNames p300 = TestPrinterNamesOf(Printer300);
    UniqueGlobal landscape = DriverDevMode(Printer300, true);
    bool changed = false;
    PrinterRequest request{{p300.driver, p300.device, p300.port}, landscape.get(), false};
    REQUIRE(PrnTableSetPrinter(*ModulePrinterTable(), index, request, nullptr, changed) == 1);

    HGLOBAL devNames = nullptr;
    HGLOBAL devMode = nullptr;
    REQUIRE(PrnGetDevNames(index, devNames, devMode));
    // Both blocks now belong to the caller, so they are wrapped at once and freed however the test
    // ends.
    UniqueGlobal ownNames(devNames), ownMode(devMode);
    {
        GlobalBlockLock data(devNames);
        PrinterNames names;
        REQUIRE(ReadDevNames(data.Data(), data.Size(), names));
        CHECK(names.device == Printer300);
        CHECK(names.port == p300.port);
        DEVNAMES header;
        // Copied out because the block is seen as plain bytes, with no DEVNAMES object to refer
        // to.
        std::memcpy(&header, data.Data(), sizeof header);
        CHECK(header.wDefault == 0);
    }
    PrinterSettings s;
    REQUIRE(PrnTableGet(index, s));
    // A different handle with equal size and device name: a copy, which the caller can free
    // without touching the entry's own.
    CHECK(devMode != s.DevMode);
    CHECK(GlobalSize(devMode) == GlobalSize(s.DevMode));
    CHECK(DevModeDevice(devMode) == DevModeDevice(s.DevMode));
    CHECK(PrnGetDC(index) != nullptr);
    // Releasing drops the cached DC, so the entry does not hold one between uses.
    PrnReleaseDC(index);
    CHECK(ModulePrinterTable()->CachedDC(index) == nullptr);
}
