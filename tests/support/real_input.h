// Input as a user makes it: pointer moves, button presses and keystrokes given to the
// system with SendInput from a second thread, while the test's thread runs the windows
// that receive them. Code that watches the physical keys and buttons (GetAsyncKeyState)
// sees them as it would for a person.
//
//     InputScript input(window);
//     input.MoveTo({10, 8}).Button(true).MoveTo({80, 8}).Button(false).Type("ok");
//     input.Play();
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

namespace kvrtc::test {

class InputScript {
public:
    // Points are client coordinates of `window`.
    explicit InputScript(HWND window) : window_(window) {}

    InputScript& MoveTo(POINT client, DWORD pauseMs = 30);
    InputScript& Button(bool down, DWORD pauseMs = 30);
    InputScript& Key(WORD virtualKey, bool down, DWORD pauseMs = 15);
    // Presses and releases the key of each character; letters, digits and blanks only.
    InputScript& Type(std::string_view text);

    // Plays the script, dispatching this thread's messages until it has ended and the
    // windows have settled.
    void Play();

private:
    struct Step {
        INPUT input;
        DWORD pauseMs;
    };
    static DWORD WINAPI Run(void* self);

    HWND window_;
    std::vector<Step> steps_;
};

}  // namespace kvrtc::test
