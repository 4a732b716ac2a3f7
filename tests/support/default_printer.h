// Points the user's default printer elsewhere for a scope: at a printer that is not
// installed, so that the library finds no printer, or at another installed one.
#pragma once

#include <windows.h>

#include <string>

namespace kvrtc::test {

inline constexpr char AbsentPrinter[] = "KV Absent Printer";

class DefaultPrinterOverride {
public:
    explicit DefaultPrinterOverride(const char* device = AbsentPrinter);
    ~DefaultPrinterOverride();
    DefaultPrinterOverride(const DefaultPrinterOverride&) = delete;
    DefaultPrinterOverride& operator=(const DefaultPrinterOverride&) = delete;

private:
    std::string saved_;
    bool hadValue_ = false;
};

// The device name the system now reports as the default printer, empty for none.
std::string CurrentDefaultPrinter();

}  // namespace kvrtc::test
