// The engine's file messages: load, insert and save in the native format and as text, from
// and to files and memory images, and reading only the input-field records of a native
// stream. Each turns the format code's result into a notification to the parent.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// Which format a file message names.
enum class FileFormat { Native, NativeMemory, Ansi, Oem, Rtf };

LRESULT FileLoadCmd(Engine& caller, FileFormat format, WPARAM wParam, LPARAM lParam);
LRESULT FileInsertCmd(Engine& e, FileFormat format, WPARAM wParam, LPARAM lParam);
// `openMode` for files; `writerFlags` for the native writer.
LRESULT FileSaveCmd(Engine& e, FileFormat format, unsigned openMode, uint32_t writerFlags, LPARAM lParam);
LRESULT FileLoadFieldsCmd(Engine& e, WPARAM wParam, LPARAM lParam);

// VXM_GETSAVEDSIZE: the bytes the last native save left in its stream.
LRESULT FileGetSavedSize(Engine& e, WPARAM wParam, LPARAM lParam);

}  // namespace kvrtc
