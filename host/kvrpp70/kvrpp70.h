// The painter stand-in's own view of its calls, for the sample host and tests.
#pragma once

#include <windows.h>

extern "C" {
int WINAPI PainterCallCount(int fn);  // a PainterFn
const char* WINAPI PainterLastName();
}
