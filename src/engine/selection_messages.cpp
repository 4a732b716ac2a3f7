// Caret movement, the mouse and the selection commands: their section of the engine's
// message table, with the handlers that only unpack a message's arguments.
#include <span>

#include "engine/caret_movement.h"
#include "engine/keyboard.h"
#include "engine/message_table.h"
#include "engine/mouse.h"
#include "engine/selection_commands.h"
#include "kvrtc/engine_messages.h"
#include "state/state_hooks.h"

namespace kvrtc {

namespace {

// Masks a wParam to the range 0 to 3, so that a larger value cannot spill into neighbouring flag
// bits: 5 becomes 1.
constexpr uint16_t TwoBits = 0x0003;
// Places a spacing in bits 8 and 9 of the flag word; spacing 2 becomes 0x0200.
constexpr unsigned SpacingShift = 8;

// The column is cut to 16 bits, so 65537 arrives as column 1, and the line to 32.
LRESULT SetCaretPos(Engine& e, WPARAM column, LPARAM line) {
    return SelSetRange(e, static_cast<uint16_t>(column), static_cast<uint32_t>(line)) ? 1 : 0;
}

// wParam is a signed 16-bit column count, lParam a signed line count.
LRESULT ExtendSel(Engine& e, WPARAM columns, LPARAM lines) {
    // LOWORD comes before the signed cast, so a wParam whose low word is 0xFFFF means one column
    // back, whatever its upper bits hold.
    return SelSelectText(e, static_cast<int16_t>(LOWORD(columns)), static_cast<int32_t>(lines)) ? 1 : 0;
}

LRESULT SelectAll(Engine& e, WPARAM, LPARAM) { return SelSelectAll(e) ? 1 : 0; }

LRESULT SetAlignment(Engine& e, WPARAM alignment, LPARAM) {
    // Alignment goes in unshifted, as it takes the two lowest bits; spacing below has to be
    // shifted.
    SelApplyParaAttr(e, static_cast<uint16_t>(alignment & TwoBits), ParaAttrMode::Alignment, {false, true});
    return 0;
}

LRESULT SetLineSpacing(Engine& e, WPARAM spacing, LPARAM) {
    // The mask has to come before the shift: 6 is first cut to 2 and then becomes 0x0200. Shifting
    // first would leave the mask nothing but zeros.
    const auto value = static_cast<uint16_t>((spacing & TwoBits) << SpacingShift);
    SelApplyParaAttr(e, value, ParaAttrMode::Spacing, {true, true});
    NotifyStateHook(e);
    return 0;
}

// A non-zero wParam removes protection; 0 protects.
LRESULT ProtectSelection(Engine& e, WPARAM unprotect, LPARAM) {
    // With no selection nothing changes and the answer is 0. The 1 at the end tells that a
    // selection was found, not that a line changed.
    if (!e.rec.States.Has(State::HasSelection)) return 0;
    const auto mode = unprotect != 0 ? ParaAttrMode::Clear : ParaAttrMode::Set;
    SelApplyParaAttr(e, static_cast<uint16_t>(LineFlag::Protected), mode, {false, false});
    return 1;
}

// A non-zero wParam hides; 0 shows again.
LRESULT HideSelection(Engine& e, WPARAM hide, LPARAM) {
    if (!e.rec.States.Has(State::HasSelection)) return 0;
    // The polarity is the reverse of ProtectSelection: here a non-zero wParam sets the flag, there
    // it clears it.
    const auto mode = hide != 0 ? ParaAttrMode::Set : ParaAttrMode::Clear;
    SelApplyParaAttr(e, static_cast<uint16_t>(LineFlag::Hidden), mode, {false, false});
    NotifyStateHook(e);
    return 1;
}

LRESULT GetSelSpan(Engine& e, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(SelGetSpan(e)); }

LRESULT ReplaceSel(Engine& e, WPARAM length, LPARAM text) {
    // The length is cut to 32 bits; lParam carries the address of the text.
    return SelReplaceText(e, static_cast<uint32_t>(length), reinterpret_cast<const char*>(text)) ? 1 : 0;
}

LRESULT GetCaretXPos(Engine& e, WPARAM, LPARAM) { return CaretGetDocX(e); }

using R = Route;
using G = Guard;

// The handlers above do not test for a document themselves, so a new row needs the guard that its
// handler relies on.
constexpr MessageRow Rows[] = {
    {VXM_CARETTODOCEND, R::Pane, G::Document, CaretToDocEndMessage},
    {VXM_CARETTODOCSTART, R::Pane, G::Document, CaretToDocStartMessage},
    {VXM_GETSELSPAN, R::Pane, G::Document, GetSelSpan},
    {VXM_REPLACESEL, R::Pane, G::Document, ReplaceSel},
    {VXM_SELECTALL, R::Pane, G::Document, SelectAll},
    {VXM_SELECTWORD, R::Pane, G::NoEditor, SelectWordMessage},
    {VXM_SETALIGNMENT, R::Pane, G::NoEditor, SetAlignment},
    {VXM_SETCARETPOS, R::Pane, G::Document, SetCaretPos},
    {VXM_SETLINESPACING, R::Pane, G::NoEditorNoObject, SetLineSpacing},
    {VXM_EXTENDSEL, R::Pane, G::NoEditorNoObject, ExtendSel},
    {VXM_GETCARETXPOS, R::Pane, G::Document, GetCaretXPos},
    {VXM_PROTECTSELECTION, R::Pane, G::Document, ProtectSelection},
    {VXM_HIDESELECTION, R::Pane, G::Document, HideSelection},
    {VXM_CHAR, R::Pane, G::Document, KeyCharMessage},
    {VXM_KEYDOWN, R::Pane, G::Document, KeyDownMessage},
    {VXM_SYSCHAR, R::Pane, G::Document, KeySysCharMessage},
    {VXM_SYSKEYDOWN, R::Pane, G::Document, KeySysKeyDownMessage},
    {VXM_SYSKEYUP, R::Pane, G::Document, KeySysKeyUpMessage},
};

}  // namespace

// The span points into a constant table with static storage, so it stays valid while the module is
// loaded.
std::span<const MessageRow> SelectionMessageRows() { return Rows; }

}  // namespace kvrtc
