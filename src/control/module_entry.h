// Module entry: registration of the window classes on load, and their removal.
#pragma once

#include <windows.h>

extern "C" {
BOOL WINAPI RTC_LibEntry(HINSTANCE instance, DWORD reason, LPVOID reserved);
void WINAPI WEP(DWORD reserved);
BOOL WINAPI RTC_LibInit(HINSTANCE instance);
BOOL WINAPI RTC_RegisterClasses(HINSTANCE instance);
void WINAPI RTC_LibExit();
}
