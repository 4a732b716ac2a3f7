// The test bed's printers as the engine takes them: their names in a DEVNAMES block, and
// their driver's DEVMODE in either orientation.
#pragma once

#include <windows.h>

#include <string>

#include "base/global_block.h"

namespace kvrtc::test {

inline constexpr char Printer600[] = "KV PostScript 600";
inline constexpr char Printer300[] = "KV PostScript 300";

struct TestPrinterNames {
    std::string driver;
    std::string device;
    std::string port;
};

// The spooler's driver and port for a device; empty names when it does not know it.
TestPrinterNames TestPrinterNamesOf(const char* device);

// A DEVNAMES block of the three names, laid out as the common dialogs make it.
UniqueGlobal MakeDevNames(const TestPrinterNames& names);

// The driver's DEVMODE for the device, with the orientation set and, unless it is 0, the
// paper (DMPAPER_*); null without a driver.
UniqueGlobal DriverDevMode(const char* device, bool landscape, short paper = 0);

// The module's printer table for a scope: made when there is none, and freed again only
// when this scope made it.
class ModulePrinterTableScope {
public:
    ModulePrinterTableScope();
    ~ModulePrinterTableScope();
    ModulePrinterTableScope(const ModulePrinterTableScope&) = delete;
    ModulePrinterTableScope& operator=(const ModulePrinterTableScope&) = delete;

private:
    bool made_ = false;
};

}  // namespace kvrtc::test
