// Stand-in for the host's virtual-machine module: the platform services the
// library imports, written on plain Win32.
#include "kvvm70/kvvm70.h"

#include <winspool.h>

#include <cstring>
#include <string>

namespace {

// OpenFile mode bits that the library passes.
constexpr UINT ModeAccessMask = 0x0003;  // OF_READ, OF_WRITE, OF_READWRITE
// The share modes are values in a field, not separate bits: OF_SHARE_DENY_READ (0x30) contains the
// bits of OF_SHARE_EXCLUSIVE (0x10) and OF_SHARE_DENY_WRITE (0x20). Mask and compare; testing
// single bits would mix them up.
constexpr UINT ModeShareMask = 0x0070;   // OF_SHARE_*
constexpr UINT ModeParse = OF_PARSE;     // fill the OFSTRUCT only
constexpr UINT ModeDelete = OF_DELETE;
constexpr UINT ModeCreate = OF_CREATE;
constexpr UINT ModeExist = OF_EXIST;  // open, then close again

constexpr WORD ErrorSharingViolation = 32;

// OF_READ is 0 and falls into the default, as does the undefined value 3.
DWORD AccessOf(UINT mode) {
    switch (mode & ModeAccessMask) {
        case OF_WRITE:
            return GENERIC_WRITE;
        case OF_READWRITE:
            return GENERIC_READ | GENERIC_WRITE;
        default:
            return GENERIC_READ;
    }
}

// Turns "deny" into "allow": the OF_ modes name what others may not do, the FILE_SHARE_ flags what
// they may. Mode 0x22 thus opens for reading and writing while others may only read. Compatibility
// mode and deny-none share both ways.
DWORD ShareOf(UINT mode) {
    switch (mode & ModeShareMask) {
        case OF_SHARE_EXCLUSIVE:
            return 0;
        case OF_SHARE_DENY_WRITE:
            return FILE_SHARE_READ;
        case OF_SHARE_DENY_READ:
            return FILE_SHARE_WRITE;
        default:
            return FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
}

// The record is optional. Its path field is shorter than MAX_PATH, so a long path is cut to
// OFS_MAXPATHNAME - 1 characters.
void FillInfo(OFSTRUCT* info, LPCSTR fileName, DWORD error) {
    if (!info) return;
    info->cBytes = sizeof(OFSTRUCT);
    info->fFixedDisk = 1;
    info->nErrCode = static_cast<WORD>(error == ERROR_SHARING_VIOLATION ? ErrorSharingViolation : error);
    char full[MAX_PATH] = {};
    if (!GetFullPathNameA(fileName, MAX_PATH, full, nullptr)) lstrcpynA(full, fileName, MAX_PATH);
    lstrcpynA(info->szPathName, full, OFS_MAXPATHNAME);
}

HFILE ToHFile(HANDLE file) {
    // Kernel handles carry only 32 significant bits, on either width.
    return static_cast<HFILE>(reinterpret_cast<INT_PTR>(file));
}

}  // namespace

// The mode bits are tested in a fixed order: parse wins over delete, and delete over create and
// open. Only the last return yields a real handle, which the caller must close; the 0 and 1 of the
// other modes are mere success codes.
extern "C" HFILE WINAPI HostOpenFile(LPCSTR fileName, OFSTRUCT* info, UINT mode) {
    if (!fileName) return HFILE_ERROR;
    if (mode & ModeParse) {
        FillInfo(info, fileName, 0);
        return 0;
    }
    if (mode & ModeDelete) {
        const bool deleted = DeleteFileA(fileName) != 0;
        FillInfo(info, fileName, deleted ? 0 : GetLastError());
        return deleted ? 1 : HFILE_ERROR;
    }
    // Creating empties a file that already exists. It also ignores the access bits and opens for
    // both reading and writing.
    const DWORD disposition = (mode & ModeCreate) ? CREATE_ALWAYS : OPEN_EXISTING;
    const DWORD access = (mode & ModeCreate) ? (GENERIC_READ | GENERIC_WRITE) : AccessOf(mode);
    HANDLE file =
        CreateFileA(fileName, access, ShareOf(mode), nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // GetLastError is evaluated as an argument, before FillInfo makes system calls of its own that
    // could overwrite it.
    FillInfo(info, fileName, file == INVALID_HANDLE_VALUE ? GetLastError() : 0);
    if (file == INVALID_HANDLE_VALUE) return HFILE_ERROR;
    // Tested after the open, so together with the create bit it leaves a new, empty file behind.
    if (mode & ModeExist) {
        CloseHandle(file);
        return 1;
    }
    return ToHFile(file);
}

extern "C" HFONT WINAPI HostCreateFontIndirect(const LOGFONTA* font) {
    return font ? CreateFontIndirectA(font) : nullptr;
}

extern "C" HFONT WINAPI HostCreateFont(int height, int width, int escapement, int orientation, int weight,
                                       DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                                       DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                                       DWORD pitchAndFamily, LPCSTR face) {
    return CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                       outPrecision, clipPrecision, quality, pitchAndFamily, face);
}

namespace {

struct PrinterNames {
    std::string driver, device, port;
};

// Fills names only on full success; on each false return they are still empty, which the caller
// relies on.
bool QueryDefaultPrinter(PrinterNames& names) {
    DWORD size = 0;
    // The first call only asks for the size, terminator included. Zero stands for no default
    // printer.
    GetDefaultPrinterA(nullptr, &size);
    if (size == 0) return false;
    std::string device(size, '\0');
    if (!GetDefaultPrinterA(device.data(), &size)) return false;
    // Drops the terminator from the count: a name of two letters came with size 3 and is now 2
    // long. Otherwise the sum of lengths in HostGetDefaultPrinter would be off.
    device.resize(std::strlen(device.c_str()));

    HANDLE printer = nullptr;
    if (!OpenPrinterA(device.data(), &printer, nullptr)) return false;
    DWORD needed = 0;
    // This call is expected to fail; it serves to learn the size needed.
    GetPrinterA(printer, 2, nullptr, 0, &needed);
    std::string info(needed, '\0');
    const bool ok = needed && GetPrinterA(printer, 2, reinterpret_cast<BYTE*>(info.data()), needed, &needed);
    ClosePrinter(printer);
    if (!ok) return false;
    // The record's string pointers point into info itself, so the names are copied into strings
    // before info goes away.
    const auto* level2 = reinterpret_cast<const PRINTER_INFO_2A*>(info.data());
    names.device = device;
    names.driver = level2->pDriverName ? level2->pDriverName : "";
    names.port = level2->pPortName ? level2->pPortName : "";
    return true;
}

}  // namespace

extern "C" int WINAPI HostGetDefaultPrinter(char** driver, char** device, char** port, char* buffer) {
    if (!buffer) return 0;
    PrinterNames names;
    const bool found = QueryDefaultPrinter(names);
    // One terminator for each name. With the limit of 81 bytes, the three names may have 78
    // characters together.
    const size_t needed = names.driver.size() + names.device.size() + names.port.size() + 3;
    if (!found || needed > static_cast<size_t>(HostPrinterNamesSize)) {
        // No printer, or names that would not fit: three empty names.
        buffer[0] = '\0';
        // All three pointers share the single terminator at the start of the buffer.
        if (driver) *driver = buffer;
        if (device) *device = buffer;
        if (port) *port = buffer;
        return 0;
    }
    char* cursor = buffer;
    // Packs the names one behind the other. Lengths 2, 6 and 5 put them at offsets 0, 3 and 10 and
    // use 16 bytes. A null out pointer skips only the pointer; the text is still written.
    auto place = [&cursor](const std::string& text, char** out) {
        std::memcpy(cursor, text.c_str(), text.size() + 1);
        if (out) *out = cursor;
        cursor += text.size() + 1;
    };
    place(names.driver, driver);
    place(names.device, device);
    place(names.port, port);
    return 1;
}

// The stand-in converts nothing: the converted text is the source text.
extern "C" int WINAPI HostConvertTextLength(const char* text, int length, int, int) {
    // Null text and zero or negative lengths count as empty, the same inputs for which
    // HostConvertText writes nothing.
    return text && length > 0 ? length : 0;
}

extern "C" void WINAPI HostConvertText(const char* text, int length, char* destination, int size, int, int) {
    if (!text || !destination || length <= 0 || size <= 0) return;
    // Copies the smaller of the two counts and adds no terminator: length 10 with size 4 writes 4
    // bytes. The buffers must not overlap.
    std::memcpy(destination, text, static_cast<size_t>(length < size ? length : size));
}
