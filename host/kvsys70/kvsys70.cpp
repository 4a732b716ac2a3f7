// Stand-in for the host's system module: context help of the property pages.
#include <kvrtc/painter.h>

namespace {
int g_helpCalls = 0;
}

extern "C" int WINAPI KV_HelpForDialogEx(PainterHandle, void*, void*) { return ++g_helpCalls, 1; }
extern "C" int WINAPI HelpCallCount() { return g_helpCalls; }
