// Arguments of the last notifications, kept for the parent to read back with the
// getter messages while it handles the WM_COMMAND.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kvrtc {

inline constexpr size_t NotifyTextSize = 80;  // status text and its terminator

struct NotifySlots {
    char NotifyText[NotifyTextSize] = {};
    HGLOBAL NotifyHandle = nullptr;         // text copy of the field notifications
    const void* NotifyFieldData = nullptr;  // locked ruler-data block
    uint16_t NotifyRunType = 0;
    uint16_t NotifyWordC = 0;
    uint8_t NotifyByteB = 0;
    uint8_t NotifyByteA = 0;
    int16_t NotifyVDelta = 0;
    uint16_t NotifyVRange = 0;
    uint16_t NotifyVPosA = 0;
    uint16_t NotifyVPosB = 0;
    int16_t NotifyHDelta = 0;
    uint16_t NotifyHRange = 0;
    uint16_t NotifyHPosA = 0;
    uint16_t NotifyHPosB = 0;
    uint16_t NotifyFieldSize = 0;
    uint16_t NotifyArg33 = 0;
    uint16_t NotifyTextLen = 0;
    int16_t NotifyItemKind = 0;
    uint16_t NotifyWord = 0;
    uint32_t NotifyLong = 0;
    uint16_t NotifyPageArg = 0;
    uint16_t NotifyPosLow = 0;
    uint32_t NotifyPosHigh = 0;
};

}  // namespace kvrtc
