// The control's Find and Replace dialogs and the Find, Find Next and Find Previous
// commands, over the search settings kept between them.
#pragma once

#include <windows.h>

#include <cstdint>

#include "control/control_state.h"

namespace kvrtc::control {

enum class SearchDirection : uint16_t { None = 0, All = 1, Down = 2, Up = 3 };

// A stretch of text from its first character to the one after its last.
struct SearchSpan {
    CaretPos start;
    CaretPos end;
    bool operator==(const SearchSpan& o) const {
        return start.line == o.start.line && start.column == o.start.column && end.line == o.end.line &&
               end.column == o.end.column;
    }
};

// One per control, made with it (ControlState::searchRecord).
struct ControlSearchRecord {
    HWND control = nullptr;
    char* searchText = nullptr;
    char* replaceText = nullptr;
    SearchDirection direction = SearchDirection::None;
    uint32_t matchCase = 0;
    uint32_t wholeWords = 0;
    // What the last search of these commands selected, so that Replace takes that match
    // while it is still selected: a pattern with wildcards is not the text it matches.
    SearchSpan hit{};
    bool hitKnown = false;
};

// Find (dialog and search), Find Next, Find Previous and Replace, by menu item or
// control message; -1 for any other command.
int RTC_FindCommand(ControlState& s, UINT command);
// One search by the stored direction: the selected length when found, 0 when not,
// -1 on a bad pattern.
int RTC_FindRun(ControlState& s);
// Replaces every match once, in one pass by the stored direction; text put in is
// never searched again. The number of replacements.
int RTC_ReplaceAll(ControlState& s);
// Replaces the match still selected, else the next one found. 1 replaced, else 0.
int RTC_ReplaceOnce(ControlState& s);

ControlSearchRecord* SearchRecordOf(const ControlState& s);

}  // namespace kvrtc::control

extern "C" INT_PTR CALLBACK RTC_Find_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" INT_PTR CALLBACK RTC_Replace_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
