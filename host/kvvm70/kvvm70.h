// Services of the host's virtual-machine module that the library imports by ordinal.
// The ordinals are fixed by the host; kvvm70.exports lists them.
#pragma once

#include <windows.h>

extern "C" {

// OpenFile semantics for the modes the library passes (create, read, write, share
// and delete); the result is an HFILE, negative on failure.
HFILE WINAPI HostOpenFile(LPCSTR fileName, OFSTRUCT* info, UINT mode);

HFONT WINAPI HostCreateFontIndirect(const LOGFONTA* font);
HFONT WINAPI HostCreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                            DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                            DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);

// Writes the default printer's driver, device and port names into `buffer`
// (at least HostPrinterNamesSize bytes) and points the three pointers at them.
// Answers nonzero when there is a default printer; otherwise 0 and three empty names.
int WINAPI HostGetDefaultPrinter(char** driver, char** device, char** port, char* buffer);

// Clipboard text conversion: the length agrees with what HostConvertText writes.
int WINAPI HostConvertTextLength(const char* text, int length, int flagA, int flagB);
void WINAPI HostConvertText(const char* text, int length, char* destination, int size, int flagA, int flagB);

}  // extern "C"

inline constexpr int HostPrinterNamesSize = 81;
