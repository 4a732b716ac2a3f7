// Mouse and key messages sent to a window as the system would deliver them for a user's
// input, and the thread's key state for the keys a window looks at with GetKeyState.
#pragma once

#include <windows.h>

#include <initializer_list>

namespace kvrtc::test {

inline LPARAM PointParam(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

inline void LeftDown(HWND w, int x, int y) { SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(x, y)); }
inline void LeftUp(HWND w, int x, int y) { SendMessageA(w, WM_LBUTTONUP, 0, PointParam(x, y)); }
inline void RightDown(HWND w, int x, int y) { SendMessageA(w, WM_RBUTTONDOWN, MK_RBUTTON, PointParam(x, y)); }
inline void RightUp(HWND w, int x, int y) { SendMessageA(w, WM_RBUTTONUP, 0, PointParam(x, y)); }
inline void MoveHolding(HWND w, int x, int y, WPARAM keys = MK_LBUTTON) {
    SendMessageA(w, WM_MOUSEMOVE, keys, PointParam(x, y));
}
inline void Click(HWND w, int x, int y) {
    LeftDown(w, x, y);
    LeftUp(w, x, y);
}

// lParam of a key message: repeat count 1, bit 30 for a key that was already down, bit 31
// for a release.
inline void KeyDown(HWND w, UINT key, bool repeat = false) {
    SendMessageA(w, WM_KEYDOWN, key, repeat ? 0x40000001 : 1);
}
inline void KeyUp(HWND w, UINT key) { SendMessageA(w, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u)); }
inline void AltLetter(HWND w, char letter) {
    SendMessageA(w, WM_SYSCHAR, static_cast<unsigned char>(letter), 0x20000001);  // bit 29: Alt held
}

// Marks keys as held in the thread's key state for a scope.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<int> keys) {
        GetKeyboardState(saved_);
        BYTE state[256];
        GetKeyboardState(state);
        for (int key : keys) state[key] = 0x80;
        SetKeyboardState(state);
    }
    ~HeldKeys() { SetKeyboardState(saved_); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE saved_[256]{};
};

}  // namespace kvrtc::test
