// The insert-file command: the file dialog, and the extension that picks the format.
#pragma once

#include <windows.h>

#include "control/control_state.h"

namespace kvrtc::control {

inline constexpr int FileNameSize = 256;

// 1 when the user chose a file, its full name in name (FileNameSize bytes); 0 when the
// dialog was cancelled or failed.
int RTC_InsertFileDialog(ControlState& s, HWND owner, char* name);
// The extension of the file's own name, at most 3 characters, into extension (4 bytes);
// empty when the name has none. A dot in a folder's name does not count.
void RTC_GetExtension(const char* name, char* extension);
// Menu command: choose a file and insert it at the caret, as RTF for ".rtf", else as text.
// Answers the dialog's answer: 1 when a file was chosen (whether or not it could be
// inserted), 0 when none was.
int RTC_InsertFileCommand(HWND window, ControlState& s);

}  // namespace kvrtc::control

extern "C" UINT_PTR CALLBACK RTC_FileDlgHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
