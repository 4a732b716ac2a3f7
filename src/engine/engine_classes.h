// The engine's window classes and the module-wide tables that live as long as they are
// registered: the printer table and the texts of the print job.
#pragma once

#include <windows.h>

#include "kvrtc/engine_styles.h"

namespace kvrtc {

inline constexpr const char* EngineClassName = VX_ENGINECLASS;

// Registers the engine's classes for the module instance and sets up its tables; 1.
BOOL VXRegisterClasses(HINSTANCE instance);
// Unregisters the classes and frees the tables; 1.
BOOL VXUnregisterClasses();

// The instance the classes were registered with, whose resources the engine loads.
HINSTANCE EngineInstance();

// Texts of the print job, loaded from the string table at registration; empty before.
enum class PrintText { PageOf, DocName, ToPrinter };
const char* PrintTextOf(PrintText text);

}  // namespace kvrtc

// The class procedure of the field editor: the keys that end an edit go to the engine
// window that opened it, everything else to the engine window procedure.
extern "C" LRESULT CALLBACK ProtectEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
