/*
 * Each notification to the parent goes out as a WM_COMMAND, after the arguments of codes in the
 * slot range are written to slots in the engine record. NotifyParentArgs is the single way out: it
 * drops what may not be sent, lets StoreArguments fill the slots or hold the code back, then sends
 * synchronously. While State::NotifyDeferred is set, format changes and ruler data leave only a
 * pending bit, however often they are raised. NotifyFlushPending clears that state and then sends
 * one notification for what is pending. The slots are shared between codes, so a parent has to
 * read them before its handler returns.
 */
#include "engine/notify.h"

#include <algorithm>
#include <cstring>

#include "base/global_block.h"
#include "kvrtc/engine_notifications.h"
#include "store/line_access.h"
#include "store/tab_table.h"

namespace kvrtc {

namespace {

// Codes that only store arguments: nothing in the engine raises them, yet a
// parent may read back what they stored.
constexpr WORD CodeArg33 = 33;
// Refused twice: NotifyParentArgs drops it before it looks at the record, and StoreArguments
// answers false for it too.
constexpr WORD CodeNeverSent = 38;
constexpr WORD CodeWordAndBytes51 = 51;
constexpr WORD CodeBytes54 = 54;
constexpr WORD CodeBytes56 = 56;
constexpr WORD CodeWordAndBytes58 = 58;

// Only these codes store arguments or can be held back.
constexpr WORD FirstSlotCode = VXN_LOWRESOURCES;
constexpr WORD LastSlotCode = VXN_MODIFIED;

uint16_t Low16(LPARAM value) { return static_cast<uint16_t>(value & 0xFFFF); }
uint8_t Low8(LPARAM value) { return static_cast<uint8_t>(value & 0xFF); }

// The tests are ranges, so they depend on the numeric order of the codes: a new code with a value
// inside a range becomes an input event as well.
bool IsInputEvent(WORD code) {
    return (code >= VXN_KEYDOWN && code <= VXN_SYSCHAR) ||
           (code >= VXN_LBUTTONDOWN && code <= VXN_CLICKTEXT) || code == VXN_MODIFIED;
}

// The pending bit of a notification that waits while the defer switch is on.
bool DeferredBit(WORD code, View& bit) {
    switch (code) {
        case VXN_STYLECHANGED:
            bit = View::PendingStyle;
            return true;
        case VXN_FONTCHANGED:
            bit = View::PendingFont;
            return true;
        case VXN_FONTSIZECHANGED:
            bit = View::PendingFontSize;
            return true;
        case VXN_ALIGNCHANGED:
            bit = View::PendingAlign;
            return true;
        case VXN_SPACINGCHANGED:
            bit = View::PendingSpacing;
            return true;
        default:
            // `bit` stays untouched here; StoreArguments reads it only after a true result.
            return false;
    }
}

void StoreStatusText(NotifySlots& slots, LPARAM text, LPARAM length) {
    // A null text counts as empty, and a long one is cut: length 200 keeps 79 bytes and puts the
    // terminator at index 79, so NotifyText needs 80 bytes.
    const uint16_t kept = text ? std::min(Low16(length), NotifyTextMax) : 0;
    if (kept) std::memcpy(slots.NotifyText, reinterpret_cast<const char*>(text), kept);
    slots.NotifyText[kept] = '\0';
    slots.NotifyTextLen = kept;
}

// Stores the arguments of a code; false when the notification is held back instead.
bool StoreArguments(EngineRecord& rec, WORD code, const NotifyArgs& arg) {
    NotifySlots& s = rec.Notify;
    // These codes have no arguments to store. While deferral is on, two font changes set the same
    // bit twice and reach the parent as one notification.
    if (View pending{}; DeferredBit(code, pending)) {
        if (!rec.States.Has(State::NotifyDeferred)) return true;
        rec.Views.Set(pending);
        return false;
    }
    if (IsInputEvent(code)) {
        // An input event that is switched off is lost, not postponed: no pending bit remembers it.
        // VXN_MODIFIED obeys the same switch.
        if (!rec.Modes.Has(Mode::InputEvents)) return false;
        s.NotifyWord = Low16(arg[0]);
        s.NotifyLong = static_cast<uint32_t>(arg[1]);
        return true;
    }
    // Several codes write the same slot, as VXN_HSCROLLED and VXN_HSCROLLPOS both do with
    // NotifyHPosA, so a later notification may overwrite what an earlier one left.
    switch (code) {
        case VXN_LOWRESOURCES:
            s.NotifyWord = Low16(arg[0]);
            break;
        case VXN_FIELDEDITEND:
        case VXN_FIELDEDITCOMMIT:
            s.NotifyHandle = reinterpret_cast<HGLOBAL>(arg[0]);
            break;
        case VXN_HSCROLLED:
            s.NotifyHPosA = Low16(arg[0]);
            s.NotifyHPosB = Low16(arg[1]);
            // The cast brings the sign back: a delta of -60 is cut to 65476 by Low16 and reads as
            // -60 again in 16 bits.
            s.NotifyHDelta = static_cast<int16_t>(Low16(arg[2]));
            break;
        case VXN_KILLFOCUS:
        case VXN_SETFOCUS:
            s.NotifyWord = Low16(arg[0]);
            s.NotifyLong = static_cast<uint32_t>(arg[1]);
            break;
        case CodeArg33:
            s.NotifyArg33 = Low16(arg[0]);
            break;
        case VXN_HSCROLLPOS:
            s.NotifyHPosA = Low16(arg[0]);
            break;
        case VXN_HSCROLLRANGE:
            s.NotifyHRange = Low16(arg[0]);
            break;
        case CodeNeverSent:
            return false;
        case VXN_VSCROLLRANGE:
            s.NotifyVRange = Low16(arg[0]);
            break;
        case VXN_VSCROLLPOS:
            s.NotifyVPosA = Low16(arg[0]);
            break;
        case VXN_IFSIZECHANGED:
            s.NotifyFieldSize = Low16(arg[0]);
            break;
        case VXN_RULERDATA:
            // The pointer is stored even when the code is held back. That leaves nothing stale,
            // because NotifyRulerData clears the slot after the call and a flush builds the data
            // afresh.
            s.NotifyFieldData = reinterpret_cast<const void*>(arg[0]);
            if (rec.States.Has(State::NotifyDeferred)) {
                rec.States.Set(State::RulerPending);
                return false;
            }
            break;
        case VXN_VSCROLLED:
            s.NotifyVPosA = Low16(arg[0]);
            s.NotifyVPosB = Low16(arg[1]);
            s.NotifyVDelta = static_cast<int16_t>(Low16(arg[2]));
            break;
        case VXN_STATUSPOS:
            // NotifyFlushPending looks at this flag to decide whether VXN_KEYUPFLUSHED is due.
            rec.Modes.Set(Mode::StatusPosSent);
            break;
        case VXN_STATUSTEXT:
            StoreStatusText(s, arg[0], arg[1]);
            break;
        case CodeWordAndBytes51:
        case CodeWordAndBytes58:
            s.NotifyWordC = Low16(arg[0]);
            s.NotifyByteA = Low8(arg[1]);
            s.NotifyByteB = Low8(arg[2]);
            break;
        case VXN_SELDELETED:
        case CodeBytes54:
        case VXN_QUERYDELETESEL:
        case CodeBytes56:
            s.NotifyByteA = Low8(arg[0]);
            s.NotifyByteB = Low8(arg[1]);
            break;
        case VXN_IFTEXT:
            s.NotifyItemKind = static_cast<int16_t>(Low16(arg[0]));
            s.NotifyHandle = reinterpret_cast<HGLOBAL>(arg[1]);
            s.NotifyTextLen = Low16(arg[2]);
            s.NotifyRunType = Low16(arg[3]);
            s.NotifyByteA = Low8(arg[4]);
            s.NotifyByteB = Low8(arg[5]);
            break;
        case VXN_IFTEXTAT:
        case VXN_IFTEXTAT2:
            s.NotifyHandle = reinterpret_cast<HGLOBAL>(arg[0]);
            s.NotifyTextLen = Low16(arg[1]);
            s.NotifyByteA = Low8(arg[2]);
            s.NotifyByteB = Low8(arg[3]);
            s.NotifyPosHigh = static_cast<uint32_t>(arg[4]);
            s.NotifyPosLow = 0;
            break;
        case VXN_PAGINATED:
        case VXN_PAGECOUNT:
            s.NotifyPageArg = Low16(arg[0]);
            break;
        // A code in the slot range that has nothing to store is still sent.
        default:
            break;
    }
    return true;
}

}  // namespace

LRESULT NotifyParentArgs(HWND hwnd, EngineRecord* rec, WORD code, const NotifyArgs& args) {
    if (code == CodeNeverSent) return 0;
    if (rec) {
        // The parent may have destroyed the window during an earlier notification; from then on a
        // caller's further notifications end here.
        if (rec->WindowGone) return 0;
        // Codes outside the slot range skip StoreArguments, so neither the deferral nor the input
        // event switch holds them back.
        if (code >= FirstSlotCode && code <= LastSlotCode && !StoreArguments(*rec, code, args)) return 0;
    }
    HWND parent = GetParent(hwnd);
    if (!parent) return 0;
    const auto id = static_cast<WORD>(GetWindowLongPtrA(hwnd, GWLP_ID) & 0xFFFF);
    return SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd));
}

void NotifyFlushPending(Engine& e) {
    EngineRecord& rec = e.rec;
    // This has to come first: with the state still set, StoreArguments would hold each code back
    // again, and clearing its bit afterwards would lose it.
    rec.States.Clear(State::NotifyDeferred);
    if (rec.States.Has(State::RulerPending)) {
        // The ruler data is taken from the caret's line as it is now, not from the line that
        // raised the held notification.
        if (auto line = LockLine(e, rec.CaretLineRef)) NotifyRulerData(e, *line);
        rec.States.Clear(State::RulerPending);
    }
    struct Pending {
        View bit;
        WORD code;
    };
    for (const Pending p :
         {Pending{View::PendingStyle, VXN_STYLECHANGED}, Pending{View::PendingAlign, VXN_ALIGNCHANGED},
          Pending{View::PendingSpacing, VXN_SPACINGCHANGED}}) {
        if (!rec.Views.Has(p.bit)) continue;
        NotifyParent(e.hwnd, rec, p.code);
        rec.Views.Clear(p.bit);
    }
    // A font change covers a change of its size.
    if (rec.Views.Has(View::PendingFont)) {
        NotifyParent(e.hwnd, rec, VXN_FONTCHANGED);
        rec.Views.Clear(View::PendingFont);
        rec.Views.Clear(View::PendingFontSize);
    } else if (rec.Views.Has(View::PendingFontSize)) {
        NotifyParent(e.hwnd, rec, VXN_FONTSIZECHANGED);
        rec.Views.Clear(View::PendingFontSize);
    }
    // With typed-ahead input still waiting the flag stays set, so a later flush can send the
    // notification.
    if (rec.Modes.Has(Mode::StatusPosSent) && rec.TypeAheadCount == 0) {
        NotifyParent(e.hwnd, rec, VXN_KEYUPFLUSHED);
        rec.Modes.Clear(Mode::StatusPosSent);
    }
}

void NotifyRulerData(Engine& e, const LineRecord& line) {
    // The parent reads the data back through this window's getters, which a pane owner
    // hands on to the selected pane: the owner then has nothing the parent could read.
    const auto selected = e.rec.Panes.Field(Pane::ActiveMask);
    if (e.rec.Panes.Has(Pane::Owner) && (selected == 1 || selected == 2)) return;
    // The parent copies what it needs while it handles the notification; then the block goes.
    UniqueGlobal block(TabGetRulerData(e, line));
    if (!block) return;
    // Declared after `block` and so destroyed before it: the lock ends before the memory goes.
    GlobalBlockLock data(block.get());
    if (data) NotifyParent(e.hwnd, e.rec, VXN_RULERDATA, data.Data());
    // The address is valid only during the call above, so the slot must not keep it.
    e.rec.Notify.NotifyFieldData = nullptr;
}

}  // namespace kvrtc
