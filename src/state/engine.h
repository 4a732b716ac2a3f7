// The standard arguments of the engine's operations travel together.
#pragma once

#include <windows.h>

#include "state/engine_record.h"

namespace kvrtc {

class PageStore;
struct PrinterSettings;

struct Engine {
    HWND hwnd = nullptr;
    EngineRecord& rec;
    DocContext& doc;
    PageStore& store;
    SelectionRange& sel;
    // Null stands for the window's own printer entry.
    PrinterSettings* printer = nullptr;
};

}  // namespace kvrtc
