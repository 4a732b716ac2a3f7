/*
 * Answers the version query with 0x000400DF, major 4, minor 0, revision 223; the other entry
 * points ignore their arguments and return 0.
 */
#include "engine/custom_control.h"

extern "C" DWORD WINAPI VellumixVersion() { return kvrtc::EngineVersion; }
extern "C" DWORD WINAPI VellumixInfo() { return 0; }
extern "C" DWORD WINAPI VellumixStyle(DWORD, DWORD, DWORD, DWORD) { return 0; }
extern "C" DWORD WINAPI VellumixFlags(DWORD, DWORD, DWORD) { return 0; }
extern "C" LRESULT WINAPI VellumixDlgFn(HWND, UINT, WPARAM, LPARAM) { return 0; }
