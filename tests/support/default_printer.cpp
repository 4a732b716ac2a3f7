/*
 * Swaps the current user's default printer by rewriting one registry value, and puts the old value
 * back when the override goes out of scope. Reads and writes go through two small helpers that
 * report failure as false.
 */
#include "support/default_printer.h"

#include <winspool.h>

namespace kvrtc::test {

namespace {

// Where the system keeps the default printer as "device,driver,port".
constexpr char WindowsKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
constexpr char DeviceValue[] = "Device";

bool WriteDevice(const std::string& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, WindowsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const LSTATUS status =
        RegSetValueExA(key, DeviceValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool ReadDevice(std::string& value) {
    char buffer[512] = {};
    // One byte less than the buffer, so the last one stays zero.
    DWORD size = sizeof buffer - 1;
    if (RegGetValueA(HKEY_CURRENT_USER, WindowsKey, DeviceValue, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return false;
    value = buffer;
    return true;
}

}  // namespace

DefaultPrinterOverride::DefaultPrinterOverride(const char* device) {
    // The old value has to be read before the next line overwrites it.
    hadValue_ = ReadDevice(saved_);
    WriteDevice(std::string(device) + ",winspool,nowhere:");
}

DefaultPrinterOverride::~DefaultPrinterOverride() {
    if (hadValue_) WriteDevice(saved_);
}

std::string CurrentDefaultPrinter() {
    char device[256] = {};
    // In characters, including the closing zero.
    DWORD size = sizeof device;
    return GetDefaultPrinterA(device, &size) ? std::string(device) : std::string();
}

}  // namespace kvrtc::test
