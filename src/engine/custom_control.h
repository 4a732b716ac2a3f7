// Entry points that dialog editors look for in a custom-control library. Only the
// version word means anything: the native writer stamps it into every file.
#pragma once

#include <windows.h>

namespace kvrtc {
// Major version in bits 16-31, minor in bits 8-15, revision in bits 0-7.
inline constexpr DWORD EngineVersion = 0x000400DF;
}  // namespace kvrtc

extern "C" {
DWORD WINAPI VellumixVersion();
DWORD WINAPI VellumixInfo();
DWORD WINAPI VellumixStyle(DWORD, DWORD, DWORD, DWORD);
DWORD WINAPI VellumixFlags(DWORD, DWORD, DWORD);
LRESULT WINAPI VellumixDlgFn(HWND, UINT, WPARAM, LPARAM);
}
