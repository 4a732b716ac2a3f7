// The module's list of engine windows, in the order they were created. Every engine
// window enters it when it is created and leaves it when it is destroyed; printer changes
// reach the windows of a module instance through it.
#pragma once

#include <windows.h>

#include <vector>

namespace kvrtc {

// False when no memory could be had; a window already in the list is not entered twice.
bool EngineWindowListAdd(HWND window);
void EngineWindowListRemove(HWND window);
bool EngineWindowListContains(HWND window);
// A copy of the list, for walks during which windows may come and go; empty when no
// memory could be had.
std::vector<HWND> EngineWindowListSnapshot();

}  // namespace kvrtc
