#include "support/test_printers.h"

#include <commdlg.h>
#include <winspool.h>

#include <cstring>
#include <vector>

#include "store/printer_setup.h"
#include "store/printer_table.h"

namespace kvrtc::test {

TestPrinterNames TestPrinterNamesOf(const char* device) {
    TestPrinterNames names;
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<char*>(device), &printer, nullptr)) return names;
    DWORD needed = 0;
    GetPrinterA(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (needed && GetPrinterA(printer, 2, info.data(), needed, &needed)) {
        const auto* level2 = reinterpret_cast<const PRINTER_INFO_2A*>(info.data());
        names = {level2->pDriverName ? level2->pDriverName : "", device,
                 level2->pPortName ? level2->pPortName : ""};
    }
    ClosePrinter(printer);
    return names;
}

UniqueGlobal MakeDevNames(const TestPrinterNames& names) {
    const size_t size =
        DevNamesHeaderSize + names.driver.size() + names.device.size() + names.port.size() + 3;
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
    GlobalBlockLock data(block.get());
    if (!data) return {};
    DEVNAMES header{};
    size_t at = DevNamesHeaderSize;
    auto place = [&](const std::string& name) {
        std::memcpy(data.Data() + at, name.c_str(), name.size() + 1);
        const auto offset = static_cast<WORD>(at);
        at += name.size() + 1;
        return offset;
    };
    header.wDriverOffset = place(names.driver);
    header.wDeviceOffset = place(names.device);
    header.wOutputOffset = place(names.port);
    std::memcpy(data.Data(), &header, DevNamesHeaderSize);
    return block;
}

UniqueGlobal DriverDevMode(const char* device, bool landscape, short paper) {
    UniqueGlobal mode(PrnLoadDriverDevMode(nullptr, device, nullptr));
    GlobalBlockLock data(mode.get());
    if (!data) return {};
    auto* devMode = reinterpret_cast<DEVMODEA*>(data.Data());
    devMode->dmFields |= DM_ORIENTATION;
    devMode->dmOrientation = static_cast<short>(landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    if (paper) {
        devMode->dmFields |= DM_PAPERSIZE;
        devMode->dmPaperSize = paper;
    }
    return mode;
}

ModulePrinterTableScope::ModulePrinterTableScope() : made_(ModulePrinterTable() == nullptr) {
    PrnTableInit();
}

ModulePrinterTableScope::~ModulePrinterTableScope() {
    if (made_) PrnTableFree();
}

}  // namespace kvrtc::test
