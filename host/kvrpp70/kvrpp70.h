// The painter stand-in's own view of its calls and of the design it holds, for the
// sample host and tests.
#pragma once

#include <windows.h>

#include <kvrtc/painter.h>

#include <cstdint>

// What the painter knows of one control being designed.
struct PainterDesign {
    BOOL wordWrap, popMenu, headerFooter, fieldNamesVisible, fieldsVisible, tabsVisible, pictureFrame,
        spacesVisible, returnsVisible, rulerBar, tabBar, toolBar, displayOnly;
    uint16_t unit;
    COLORREF fieldBackColor, backColor;
    char documentName[PainterDocumentNameSize];
    int32_t margins[4];  // left, right, top, bottom
    int16_t orientation;
    uint16_t paperSize, paperSource;
    int16_t prompt;
    char pointer[64];
    // The one column and the one compute the stand-in keeps attributes for.
    char columnName[64];
    int columnFlags, columnWidth;
    char computeName[64];
    char computeExpression[256];
    int computeFlags, computeWidth, computeType;
};

extern "C" {
int WINAPI PainterCallCount(int fn);  // a PainterFn
const char* WINAPI PainterLastName();
PainterDesign* WINAPI PainterDesignState();
}
