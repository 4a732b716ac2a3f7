// The five flag words of an engine window.
#pragma once

#include <cstdint>

#include "base/flags.h"

namespace kvrtc {

// Display options; most have a setter and a getter message.
enum class Option : uint16_t {
    InsertMode = 1 << 0,
    WordWrap = 1 << 1,
    GreyBackground = 1 << 2,
    ShowFields = 1 << 3,
    ShowTabs = 1 << 4,
    ShowReturns = 1 << 5,
    ShowSpaces = 1 << 6,
    ShowFieldNames = 1 << 7,
    FieldsAllEnabled = 1 << 8,  // every input field counts as enabled
    ShowCollapsed = 1 << 9,
    StoredOption10 = 1 << 10,  // kept and reported, without further effect
    PictureFrames = 1 << 11,
    ScreenFontsAsRequested = 1 << 12,
};

enum class State : uint16_t {
    Redraw = 1 << 0,
    HasSelection = 1 << 1,
    DocUsable = 1 << 2,
    Modified = 1 << 3,
    CaretWanted = 1 << 4,
    VScrollBar = 1 << 5,
    FormMode = 1 << 6,
    CaretCreated = 1 << 7,
    ClosingChild = 1 << 8,
    RulerPending = 1 << 9,
    NotifyDeferred = 1 << 10,
    HighlightFlag = 1 << 11,
    RestoreClassCursor = 1 << 12,
    HScrollBar = 1 << 13,
    FieldEditorOpen = 1 << 15,
};

enum class View : uint16_t {
    SharedStore = 1 << 0,
    ObjectFrame = 1 << 1,
    LevelFilter = 1 << 2,  // set for every new document; enables the outline filter of line walks
    AutoWidth = 1 << 3,
    HasFocus = 1 << 4,
    VScrolled = 1 << 6,
    StatusShown = 1 << 8,
    PendingStyle = 1 << 9,
    PendingFont = 1 << 10,
    PendingFontSize = 1 << 11,
    PendingAlign = 1 << 12,
    PendingSpacing = 1 << 13,
    NoFormStyle80 = 1 << 14,  // create style 0x80 outside form mode
    InputBusy = 1 << 15,
};

enum class Mode : uint16_t {
    DisplayOnly = 1 << 0,
    InputEvents = 1 << 1,
    UndoEnabled = 1 << 3,
    AutoGrow = 1 << 4,
    DoubleClick = 1 << 5,
    ButtonCaptured = 1 << 6,
    EditingObject = 1 << 7,
    DropMarker = 1 << 8,
    FieldAttributes = 1 << 9,
    KeepCaret = 1 << 10,  // caret kept in display-only mode
    PageView = 1 << 11,
    StatusPosSent = 1 << 12,
    ProtectedEditable = 1 << 13,
    ShowHidden = 1 << 14,
    CutOnReplace = 1 << 15,
};

enum class Pane : uint16_t {
    ScrollTip = 1 << 0,
    Owner = 1 << 1,
    PanesShown = 1 << 2,
    ActiveMask = 3 << 3,  // 0 body, 1 header, 2 footer, 3 body
    FooterFocus = 1 << 5,
    GoalXForScroll = 1 << 6,
    KeyDown = 1 << 9,
    ReactivatePosted = 1 << 10,
    TypingReplaces = 1 << 11,
};

using OptionFlags = Flags<Option>;
using StateFlags = Flags<State>;
using ViewFlags = Flags<View>;
using ModeFlags = Flags<Mode>;
using PaneFlags = Flags<Pane>;

}  // namespace kvrtc
