#include "support/real_input.h"

#include <doctest/doctest.h>

namespace kvrtc::test {

namespace {

constexpr DWORD SettleMs = 150;

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

InputScript& InputScript::MoveTo(POINT client, DWORD pauseMs) {
    POINT screen = client;
    ClientToScreen(window_, &screen);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>(screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = static_cast<LONG>(screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    steps_.push_back({in, pauseMs});
    return *this;
}

InputScript& InputScript::Button(bool down, DWORD pauseMs) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    steps_.push_back({in, pauseMs});
    return *this;
}

InputScript& InputScript::Key(WORD virtualKey, bool down, DWORD pauseMs) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = virtualKey;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    steps_.push_back({in, pauseMs});
    return *this;
}

InputScript& InputScript::Type(std::string_view text) {
    for (char c : text) {
        const SHORT mapped = VkKeyScanA(c);
        REQUIRE(mapped != -1);
        const bool shift = (HIBYTE(mapped) & 1) != 0;
        if (shift) Key(VK_SHIFT, true);
        Key(LOBYTE(mapped), true);
        Key(LOBYTE(mapped), false);
        if (shift) Key(VK_SHIFT, false);
    }
    return *this;
}

DWORD WINAPI InputScript::Run(void* self) {
    for (Step& step : static_cast<InputScript*>(self)->steps_) {
        SendInput(1, &step.input, sizeof(INPUT));
        Sleep(step.pauseMs);
    }
    return 0;
}

void InputScript::Play() {
    HANDLE thread = CreateThread(nullptr, 0, &InputScript::Run, this, 0, nullptr);
    REQUIRE(thread);
    for (;;) {
        Pump();
        if (MsgWaitForMultipleObjects(1, &thread, FALSE, 20, QS_ALLINPUT) == WAIT_OBJECT_0) break;
    }
    CloseHandle(thread);
    const DWORD until = GetTickCount() + SettleMs;
    while (GetTickCount() < until) {
        Pump();
        Sleep(10);
    }
}

}  // namespace kvrtc::test
