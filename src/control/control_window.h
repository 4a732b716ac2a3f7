// The control window (class KVRTC70): creation, layout and teardown, the window
// procedure, and the parts of it that live in files of their own.
#pragma once

#include <windows.h>

#include <kvrtc/ruler.h>

#include <optional>

#include "control/control_state.h"

extern "C" LRESULT CALLBACK RTC_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace kvrtc::control {

inline constexpr int IconBarHeight = 32;
inline constexpr int RulerHeight = 16;
inline constexpr int TabBarHeight = 16;

inline DWORD RulerStyle(int unit) {
    return WS_CHILD | WS_VISIBLE | RULS_HORIZONTAL | (unit == RTC_UNIT_INCH ? RULS_INCHES : RULS_CENTIMETRES);
}

// WM_CREATE: -1 when the control's heap, state or engine cannot be made.
LRESULT RTC_Create(HWND window, const CREATESTRUCTA* create, HINSTANCE hostInstance);
int RTC_Layout(HWND window, ControlState& s);
int RTC_LoadPainterModule(ControlState& s);
void RTC_Destroy(HWND window);

// One message in the window procedure's frame: its answer, and the standalone event
// it leaves for the end of the frame.
struct MessageFrame {
    LRESULT answer = 0;
    WORD pendingEvent = 0;
};

// Engine notifications (WM_COMMAND from the engine): tool windows and host events.
void EngineNotification(HWND window, ControlState& s, WORD code, HWND engine, MessageFrame& frame);
// The icon bar shows the format at the caret; a bar made after the text was formatted
// has heard none of the engine's notifications.
void ShowCaretFormat(const ControlState& s);
// Focus and size events of the control window itself.
void FocusEvent(HWND window, ControlState& s, bool gained, MessageFrame& frame);
void ResizeEvent(HWND window, ControlState& s, WPARAM type, int width, int height);

// The control's own messages (RTCM_*) and the report protocol (RTCM_RPT_*); empty
// when the number is not one of theirs.
std::optional<LRESULT> ControlMessage(HWND window, ControlState& s, UINT message, WPARAM wParam,
                                      LPARAM lParam);
std::optional<LRESULT> ReportMessage(HWND window, ControlState& s, UINT message, WPARAM wParam,
                                     LPARAM lParam);

// Commands of the popup menu and of senders of the host.
std::optional<LRESULT> MenuCommand(HWND window, ControlState& s, WORD id);
// The property sheet that fits the caret (field, selection, picture, else General).
LRESULT FieldPropertySheet(HWND window, ControlState& s);

}  // namespace kvrtc::control
