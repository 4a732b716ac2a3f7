// Property helpers: one per property of the control, shared by the script exports, the
// control's messages, its creation and its property pages. set 0 reads the property
// into *value, set 1 applies *value. 0 on success, -1 without a control.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kvrtc::control {

using PropHelper = int (*)(HWND window, LONG* value, int set);
// String properties: a buffer of at least PropTextSize bytes on get, a text on set.
using PropTextHelper = int (*)(HWND window, char* value, int set);
inline constexpr int PropTextSize = 256;

int RTC_PropBackColor(HWND window, LONG* value, int set);
int RTC_PropHeaderFooter(HWND window, LONG* value, int set);
int RTC_PropHScrollBar(HWND window, LONG* value, int set);
int RTC_PropVScrollBar(HWND window, LONG* value, int set);
int RTC_PropInputFieldBackColor(HWND window, LONG* value, int set);
int RTC_PropInputFieldsVisible(HWND window, LONG* value, int set);
int RTC_PropInputFieldNamesVisible(HWND window, LONG* value, int set);
int RTC_PropModified(HWND window, LONG* value, int set);
int RTC_PropPictureFrame(HWND window, LONG* value, int set);
int RTC_PropPopMenu(HWND window, LONG* value, int set);
int RTC_PropDisplayOnly(HWND window, LONG* value, int set);
int RTC_PropReturnsVisible(HWND window, LONG* value, int set);
int RTC_PropSpacesVisible(HWND window, LONG* value, int set);
int RTC_PropTabsVisible(HWND window, LONG* value, int set);
int RTC_PropRulerBar(HWND window, LONG* value, int set);
int RTC_PropTabBar(HWND window, LONG* value, int set);
int RTC_PropToolBar(HWND window, LONG* value, int set);
int RTC_PropUndoDepth(HWND window, LONG* value, int set);
int RTC_PropUnit(HWND window, LONG* value, int set);
int RTC_PropWordWrap(HWND window, LONG* value, int set);
int RTC_PropDocumentName(HWND window, char* value, int set);
int RTC_PropPointer(HWND window, char* value, int set);
// side: 1 right, 2 left, 3 top, 4 bottom; other sides do nothing and answer 0.
int RTC_PropMargin(HWND window, LONG* value, int16_t side, int set);

// A host colour value as a COLORREF: system-colour bits first, else the low 24 bits.
COLORREF RTC_TranslateColor(LONG hostColor);

// The helper behind an RTCP_* property id, or null.
PropHelper PropHelperById(UINT id);

}  // namespace kvrtc::control
