// Arrangement of a button group's buttons in rows and columns, either filling the window
// or spreading buttons of a fixed size evenly over it.
#pragma once

#include <windows.h>

#include <vector>

namespace kvrtc::tools {

struct ButtonArrangement {
    int columns = 0;
    int rows = 0;
    std::vector<RECT> buttons;  // filled row by row
};

// Buttons as large as the window allows, each as near as possible to 5 : 4 (width : height).
ButtonArrangement ArrangeByWindowSize(int count, int width, int height);

// Buttons of the given size with equal gaps left over between them and at the edges.
ButtonArrangement ArrangeByButtonSize(int count, int buttonWidth, int buttonHeight, int width, int height);

}  // namespace kvrtc::tools
