// Runs a modal dialog as a user meets it: the dialog opens from its template and a script
// acts on it from a timer of the thread, inside the dialog's own message loop, setting
// controls, clicking buttons and closing it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace kvrtc::test {

struct DialogRun {
    INT_PTR result = 0;
    bool scriptRan = false;
    bool leftOpen = false;  // the script did not close the dialog; it was cancelled
    bool timedOut = false;  // the dialog was still open long after the script began: ended
};

// `open` runs the modal dialog (the box function) with `owner` as its owner; the script
// gets the dialog once it is shown.
DialogRun RunDialog(HWND owner, const std::function<INT_PTR()>& open,
                    const std::function<void(HWND)>& script);

// A click on a dialog's button, as the mouse would give it.
void ClickButton(HWND dialog, int id);
// Sets an edit field's (or combo box's) text; the control notifies its change.
void TypeInto(HWND dialog, int id, const char* text);
// Moves the focus away from a control, which then notifies that it lost it.
void LeaveControl(HWND dialog, int id);
// Selects an item of a list box and notifies the dialog as a click would.
void SelectListItem(HWND dialog, int id, int index, bool doubleClick = false);
// Selects an item of a combo box's list and notifies the dialog.
void SelectComboItem(HWND dialog, int id, int index);
std::string ItemText(HWND dialog, int id);
bool Checked(HWND dialog, int id);
bool Enabled(HWND dialog, int id);

}  // namespace kvrtc::test

namespace kvrtc::test {

// One of the user's locale settings (WIN.INI [intl]) for a scope; null removes it.
class IntlSettingScope {
public:
    IntlSettingScope(const char* key, const char* value);
    ~IntlSettingScope();
    IntlSettingScope(const IntlSettingScope&) = delete;
    IntlSettingScope& operator=(const IntlSettingScope&) = delete;

private:
    const char* key_;
    char saved_[16] = {};
    bool had_ = false;
};

// The user's decimal separator.
class DecimalSeparatorScope : public IntlSettingScope {
public:
    explicit DecimalSeparatorScope(const char* separator) : IntlSettingScope("sDecimal", separator) {}
};

}  // namespace kvrtc::test
