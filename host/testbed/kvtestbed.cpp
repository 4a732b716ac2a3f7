// Sets up the test bed's printers inside a Wine prefix. Run once from a program
// of each width, since each width keeps its own printer-driver environment. Each printer has a
// driver of its own name, whose data file is the printer's PPD.
//
//   kvtestbed printer NAME PPD PORT [default]
//
// PPD and PORT are Windows paths; PORT is a file that receives every job.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>

namespace {

int AddDriver(const char* name, const char* ppd) {
    char driverFile[] = "wineps.drv";
    char dataType[] = "RAW";
    DRIVER_INFO_3A driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<char*>(name);
    driver.pDriverPath = driverFile;
    driver.pConfigFile = driverFile;
    driver.pDataFile = const_cast<char*>(ppd);
    driver.pDefaultDataType = dataType;
    if (AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driver),
                            APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
        return 0;
    std::fprintf(stderr, "AddPrinterDriverEx failed: %lu\n", GetLastError());
    return 1;
}

int InstallPrinter(const char* name, const char* ppd, const char* port, bool makeDefault) {
    if (AddDriver(name, ppd)) return 1;
    char processor[] = "WinPrint";
    char dataType[] = "RAW";
    PRINTER_INFO_2A info{};
    info.pPrinterName = const_cast<char*>(name);
    info.pPortName = const_cast<char*>(port);
    info.pDriverName = const_cast<char*>(name);
    info.pPrintProcessor = processor;
    info.pDatatype = dataType;
    HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (printer) {
        ClosePrinter(printer);
    } else if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) {
        std::fprintf(stderr, "AddPrinter failed: %lu\n", GetLastError());
        return 1;
    }
    if (makeDefault && !SetDefaultPrinterA(name)) {
        std::fprintf(stderr, "SetDefaultPrinter failed: %lu\n", GetLastError());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "printer") == 0)
        return InstallPrinter(argv[2], argv[3], argv[4], argc > 5 && std::strcmp(argv[5], "default") == 0);
    std::fprintf(stderr, "usage: kvtestbed printer NAME PPD PORT [default]\n");
    return 2;
}
