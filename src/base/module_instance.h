// The instance handle of the module that holds the library's code and resources.
#pragma once

#include <windows.h>

namespace kvrtc {

// The library's instance once its classes are registered; before that, and in a
// program that links the code directly, the instance of the running program.
HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);

}  // namespace kvrtc
