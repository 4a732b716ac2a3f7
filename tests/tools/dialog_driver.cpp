/*
 * Lets a test operate a modal dialog from the thread that is blocked in it. RunDialog sets two
 * thread timers before opening the dialog, and the dialog's own message loop delivers them: one
 * waits for the dialog to show and runs the script on it, the other ends a dialog that stays open
 * too long. Timer callbacks take no user data, so both find their work through global pointers to
 * objects on RunDialog's stack. The remaining functions are the steps a script is made of.
 */
#include "tools/dialog_driver.h"

#include <doctest/doctest.h>

#include <vector>

namespace kvrtc::test {

namespace {

// Points into RunDialog's frame and its arguments, so it is valid only until RunDialog returns.
struct PendingScript {
    HWND owner = nullptr;
    const std::function<void(HWND)>* script = nullptr;
    DialogRun* run = nullptr;
    int ticks = 0;
};
PendingScript* g_pending = nullptr;

// A script that stopped half-way (a fault inside it ends only the timer's call) leaves
// its dialog open: the watchdog ends the dialog so that the test goes on and fails.
struct Watchdog {
    HWND owner;
    DialogRun* run;
};
Watchdog* g_watchdog = nullptr;
constexpr UINT WatchdogMilliseconds = 20000;
constexpr INT_PTR TimedOutResult = -99;

constexpr UINT TickMilliseconds = 20;
constexpr int MaxTicks = 500;  // ten seconds without a dialog: give up

// GetLastActivePopup answers the owner itself when it has no popup, hence the comparison. A dialog
// that is still being set up is not visible yet and does not count.
HWND ShownDialog(HWND owner) {
    HWND popup = GetLastActivePopup(owner);
    if (popup && popup != owner && IsWindowVisible(popup)) return popup;
    return nullptr;
}

void CALLBACK Bark(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (!g_watchdog) return;
    g_watchdog->run->timedOut = true;
    if (HWND dialog = ShownDialog(g_watchdog->owner)) EndDialog(dialog, TimedOutResult);
}

void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD) {
    PendingScript* pending = g_pending;
    if (!pending) {
        KillTimer(nullptr, timer);
        return;
    }
    HWND dialog = ShownDialog(pending->owner);
    if (!dialog) {
        if (++pending->ticks > MaxTicks) KillTimer(nullptr, timer);
        return;
    }
    // Both are cleared before the script runs, because a script that pumps messages would let
    // another tick in and start it a second time.
    KillTimer(nullptr, timer);
    g_pending = nullptr;
    pending->run->scriptRan = true;
    (*pending->script)(dialog);
    // EndDialog hides a dialog at once, but the window is destroyed only when its modal loop ends;
    // a window that still exists but is hidden was therefore closed properly.
    if (IsWindow(dialog) && IsWindowVisible(dialog)) {
        pending->run->leftOpen = true;
        // Posted rather than sent, so that this callback returns before the dialog handles the
        // Cancel.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
}

}  // namespace

DialogRun RunDialog(HWND owner, const std::function<INT_PTR()>& open,
                    const std::function<void(HWND)>& script) {
    DialogRun run;
    PendingScript pending{owner, &script, &run};
    g_pending = &pending;
    Watchdog watchdog{owner, &run};
    g_watchdog = &watchdog;
    const UINT_PTR timer = SetTimer(nullptr, 0, TickMilliseconds, Tick);
    const UINT_PTR watch = SetTimer(nullptr, 0, WatchdogMilliseconds, Bark);
    run.result = open();
    // Still set when no dialog was shown in time; the pointer must not outlive the object it
    // points to.
    if (g_pending == &pending) g_pending = nullptr;
    g_watchdog = nullptr;
    KillTimer(nullptr, timer);
    KillTimer(nullptr, watch);
    CHECK_MESSAGE(!run.timedOut, "the dialog's script stopped before it closed the dialog");
    return run;
}

void ClickButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // A user cannot click a disabled button either. The dialog then stays open, and the run
    // reports it as leftOpen.
    if (!button || !IsWindowEnabled(button)) return;
    SendMessageA(button, BM_CLICK, 0, 0);
}

void TypeInto(HWND dialog, int id, const char* text) {
    HWND control = GetDlgItem(dialog, id);
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    if (!lstrcmpiA(name, "ComboBox")) {
        SetWindowTextA(control, text);  // a combo box's edit field does not tell its parent
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(control));
    } else {
        SetWindowTextA(control, text);  // an edit field sends EN_CHANGE itself
    }
}

// Sends only the notification for the loss of focus, in the code that fits the control's class;
// the focus itself does not move.
void LeaveControl(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    const WORD code = !lstrcmpiA(name, "ComboBox") ? CBN_KILLFOCUS : EN_KILLFOCUS;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

void SelectListItem(HWND dialog, int id, int index, bool doubleClick) {
    HWND list = GetDlgItem(dialog, id);
    // LB_SETCURSEL does not notify the parent, so the message a user's click would cause is sent
    // by hand. SelectComboItem does the same for combo boxes.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    if (doubleClick)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
}

void SelectComboItem(HWND dialog, int id, int index) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

std::string ItemText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    const int length = GetWindowTextLengthA(control);
    std::vector<char> text(static_cast<size_t>(length) + 1, 0);
    GetWindowTextA(control, text.data(), length + 1);
    return text.data();
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

IntlSettingScope::IntlSettingScope(const char* key, const char* value) : key_(key) {
    // The count is 0 for a missing key and for an empty value, so both are treated as not set.
    had_ = GetProfileStringA("intl", key, "", saved_, sizeof saved_) > 0;
    WriteProfileStringA("intl", key, value);
}

// A null value deletes the key, which restores a setting that was not there before.
IntlSettingScope::~IntlSettingScope() { WriteProfileStringA("intl", key_, had_ ? saved_ : nullptr); }

}  // namespace kvrtc::test
