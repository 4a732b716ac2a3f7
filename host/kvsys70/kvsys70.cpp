// Stand-in for the host's system module: context help of the property pages.
#include <kvrtc/painter.h>

namespace {
int g_helpCalls = 0;
int g_lastHelpId = 0;
}  // namespace

extern "C" int WINAPI KV_HelpForDialogEx(void*, int helpId) {
    g_lastHelpId = helpId;
    return ++g_helpCalls, 1;
}
extern "C" int WINAPI HelpCallCount() { return g_helpCalls; }
extern "C" int WINAPI LastHelpId() { return g_lastHelpId; }
