/*
 * Keeps one instance handle and falls back to the running program's while it is null.
 */
#include "base/module_instance.h"

namespace kvrtc {

namespace {
HINSTANCE g_instance = nullptr;
}

HINSTANCE ModuleInstance() { return g_instance ? g_instance : GetModuleHandleA(nullptr); }

void SetModuleInstance(HINSTANCE instance) { g_instance = instance; }

}  // namespace kvrtc
