// The three-state button group: a row or grid of bitmap and text buttons, run as radio,
// toggle or push buttons, that takes the keyboard focus as one control.
#include "tools/button_group.h"

#include <kvrtc/button_group.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/gdi_objects.h"
#include "kvvm70/kvvm70.h"
#include "tools/button_layout.h"
#include "tools/paint_scope.h"
#include "tools/tool_window.h"

namespace kvrtc::tools {

namespace {

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Grey = RGB(128, 128, 128);
constexpr int EdgeMargin = 3;    // between an image or text and the button's edge
constexpr int PressedShift = 2;  // a pressed button's content moves this far right and down
constexpr int NoButton = -1;

UniqueFont MakeGroupFont() {
    return UniqueFont{HostCreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                     VARIABLE_PITCH | FF_SWISS, "MS Sans Serif")};
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void FrameIn(HDC dc, const RECT& rect, COLORREF color) {
    UniqueBrush brush{CreateSolidBrush(color)};
    FrameRect(dc, &rect, brush.get());
}

// Left and right edges (or top and bottom) of an extent placed in [low, high) by alignment
// bits; `fallbackHigh` says where it goes without any of the bits.
int Place(int low, int high, int extent, uint16_t align, uint16_t lowBit, uint16_t highBit,
          uint16_t centreBit, bool fallbackHigh) {
    if (align & lowBit) return low + EdgeMargin;
    if (align & highBit) return high - EdgeMargin - extent;
    if (align & centreBit) return low + (high - low - extent) / 2;
    return fallbackHigh ? high - EdgeMargin - extent : low + EdgeMargin;
}

// The letter after the first single '&' of a text, or 0.
char Mnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return text[i + 1];
        ++i;  // "&&" is a literal ampersand
    }
    return 0;
}

}  // namespace

class ButtonGroup final : public ToolWindow {
public:
    static ButtonGroup* Create(HWND window, const CREATESTRUCTA& create) {
        std::unique_ptr<ButtonGroup> group{new (std::nothrow) ButtonGroup(window)};
        if (!group) return nullptr;
        const auto* table = static_cast<const ButtonGroupTable*>(create.lpCreateParams);
        if (table && !(create.style & BTN3WS_EMPTY))
            group->Build(table);
        else
            group->font_ = MakeGroupFont();
        return group.release();
    }

    static std::span<const MessageRoute<ButtonGroup>> Routes();

private:
    using Flags = std::vector<uint16_t>;

    struct Button {
        RECT rect{};
        uint16_t flags = 0;
        HBITMAP image = nullptr;  // not owned
        HBITMAP disabledImage = nullptr;
        std::string text;
        uint16_t imageAlign = 0;
        uint16_t textAlign = 0;
    };

    // The button pressed two presses ago, the previous one and the current one.
    struct History {
        int beforePrevious = NoButton;
        int previous = NoButton;
        int current = NoButton;
    };

    explicit ButtonGroup(HWND window) : ToolWindow(window) {}

    bool Has(uint16_t bit) const { return (style_ & bit) != 0; }
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(buttons_.size()); }
    bool Enabled(int i) const { return Valid(i) && (buttons_[i].flags & BTN3F_ENABLED); }
    bool Pressed(int i) const { return Valid(i) && (buttons_[i].flags & BTN3F_PRESSED); }

    void Build(const ButtonGroupTable* table) {
        Clear();
        style_ = table->style;
        buttonWidth_ = table->buttonWidth;
        buttonHeight_ = table->buttonHeight;
        font_ = MakeGroupFont();
        const ButtonTableEntry* entries = ButtonGroupEntries(table);
        buttons_.resize(table->count);
        for (int i = 0; i < table->count; ++i) {
            ButtonTableEntry entry{};
            std::memcpy(&entry, &entries[i], sizeof entry);
            Button& button = buttons_[i];
            button.flags = entry.flags & (BTN3F_PRESSED | BTN3F_ENABLED);
            button.image = static_cast<HBITMAP>(LongToHandle(static_cast<LONG>(entry.image)));
            button.disabledImage = static_cast<HBITMAP>(LongToHandle(static_cast<LONG>(entry.disabledImage)));
            button.imageAlign = entry.imageAlign;
            button.textAlign = entry.textAlign;
            button.text.assign(entry.text, strnlen(entry.text, sizeof entry.text));
            if (button.flags & BTN3F_PRESSED) history_.current = i;
        }
        Arrange();
    }

    // Back to an empty group without a font.
    void Clear() {
        ResetPress();
        style_ = 0;
        focus_ = rememberedFocus_ = NoButton;
        history_ = {};
        buttonWidth_ = buttonHeight_ = 0;
        font_.reset();
        buttons_.clear();
    }

    void Arrange() {
        RECT client{};
        GetClientRect(Window(), &client);
        ButtonArrangement arrangement;
        const int count = static_cast<int>(buttons_.size());
        if (Has(BTN3S_ARRANGEBYWINDOW))
            arrangement = ArrangeByWindowSize(count, client.right, client.bottom);
        else if (Has(BTN3S_ARRANGEBYBUTTON))
            arrangement =
                ArrangeByButtonSize(count, buttonWidth_, buttonHeight_, client.right, client.bottom);
        else
            return;
        if (arrangement.buttons.size() != buttons_.size()) return;  // nothing to arrange in
        for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i].rect = arrangement.buttons[i];
    }

    int HitTest(POINT point) const {
        for (size_t i = 0; i < buttons_.size(); ++i)
            if (PtInRect(&buttons_[i].rect, point)) return static_cast<int>(i);
        return NoButton;
    }

    int FirstEnabled() const {
        for (int i = 0; Valid(i); ++i)
            if (Enabled(i)) return i;
        return NoButton;
    }
    int LastEnabled() const {
        for (int i = static_cast<int>(buttons_.size()) - 1; i >= 0; --i)
            if (Enabled(i)) return i;
        return NoButton;
    }

    // --- drawing ------------------------------------------------------------------------

    // The area a button paints, its focus frame included.
    RECT PaintArea(int i) const {
        RECT area = buttons_[i].rect;
        InflateRect(&area, 1, 1);
        return area;
    }

    void Repaint(int i) {
        if (!Valid(i)) return;
        const RECT area = PaintArea(i);
        InvalidateRect(Window(), &area, TRUE);
    }

    // Repaints the buttons whose pressed state differs from `before`.
    void RepaintChanged(const Flags& before) {
        for (size_t i = 0; i < buttons_.size() && i < before.size(); ++i)
            if ((buttons_[i].flags ^ before[i]) & BTN3F_PRESSED) Repaint(static_cast<int>(i));
        UpdateWindow(Window());
    }

    RECT TextRect(HDC dc, const Button& button) const {
        const RECT& r = button.rect;
        RECT measure{0, 0, (r.right - r.left) / 2, (r.bottom - r.top) / 2};
        const bool oneLine = button.textAlign & BTN3A_SINGLELINE;
        DrawTextA(dc, button.text.c_str(), -1, &measure, DT_CALCRECT | (oneLine ? 0 : DT_WORDBREAK));
        const int width = measure.right - measure.left;
        const int height = measure.bottom - measure.top;
        RECT text;
        text.left =
            Place(r.left, r.right, width, button.textAlign, BTN3A_LEFT, BTN3A_RIGHT, BTN3A_HCENTER, true);
        text.top =
            Place(r.top, r.bottom, height, button.textAlign, BTN3A_TOP, BTN3A_BOTTOM, BTN3A_VCENTER, true);
        text.right = text.left + width;
        text.bottom = text.top + height;
        IntersectRect(&text, &text, &r);
        if (button.flags & BTN3F_PRESSED) OffsetRect(&text, PressedShift, PressedShift);
        return text;
    }

    HBITMAP ShownImage(const Button& button) const {
        return (button.flags & BTN3F_ENABLED) ? button.image : button.disabledImage;
    }

    RECT ImageRect(const Button& button, HBITMAP image) const {
        BITMAP info{};
        if (!image || !GetObjectA(image, sizeof info, &info)) return {};
        const RECT& r = button.rect;
        const uint16_t align = button.imageAlign;
        RECT place;
        place.left =
            Place(r.left, r.right, info.bmWidth, align, BTN3A_LEFT, BTN3A_RIGHT, BTN3A_HCENTER, false);
        place.top =
            Place(r.top, r.bottom, info.bmHeight, align, BTN3A_TOP, BTN3A_BOTTOM, BTN3A_VCENTER, false);
        if ((align & BTN3A_VCENTER) && !(align & (BTN3A_TOP | BTN3A_BOTTOM))) ++place.top;
        place.right = place.left + info.bmWidth;
        place.bottom = place.top + info.bmHeight;
        if (button.flags & BTN3F_PRESSED) OffsetRect(&place, PressedShift, PressedShift);
        return place;
    }

    void DrawImage(HDC dc, HBITMAP image, const RECT& place) const {
        UniqueDC memory{CreateCompatibleDC(dc)};
        if (!memory) return;
        SelectedObject selected{memory.get(), image};
        if (!selected) return;
        BitBlt(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, memory.get(), 0,
               0, SRCCOPY);
    }

    void DrawFrame(HDC dc, const Button& button) const {
        const RECT& r = button.rect;
        FrameIn(dc, r, Black);
        UniquePen grey{CreatePen(PS_SOLID, 1, Grey)};
        UniquePen white{CreatePen(PS_SOLID, 1, White)};
        if (button.flags & BTN3F_PRESSED) {
            SelectedObject pen{dc, grey.get()};
            Line(dc, r.left + 1, r.top + 1, r.left + 1, r.bottom - 1);
            Line(dc, r.left + 1, r.top + 1, r.right - 1, r.top + 1);
            return;
        }
        const int lines = Has(BTN3S_INNERSHADE) ? 2 : 1;
        for (int k = 1; k <= lines; ++k) {
            {
                SelectedObject pen{dc, grey.get()};
                Line(dc, r.right - 1 - k, r.top + k, r.right - 1 - k, r.bottom - k);
                Line(dc, r.left + k, r.bottom - 1 - k, r.right - k, r.bottom - 1 - k);
            }
            SelectedObject pen{dc, white.get()};
            Line(dc, r.left + k, r.top + k, r.left + k, r.bottom - 1 - k);
            Line(dc, r.left + k, r.top + k, r.right - 1 - k, r.top + k);
        }
    }

    void DrawFocusMarks(HDC dc, const Button& button, const RECT& textRect, const RECT& imageRect) const {
        if (Has(BTN3S_FOCUSFRAME)) {
            RECT frame = button.rect;
            InflateRect(&frame, 1, 1);
            FrameIn(dc, frame, Black);
        }
        if (Has(BTN3S_NOFOCUSRECT)) return;
        RECT mark = button.text.empty() ? imageRect : textRect;
        if (IsRectEmpty(&mark)) return;
        if (!button.text.empty()) {  // clear of the letters' right and lower edges
            ++mark.right;
            ++mark.bottom;
        }
        DrawFocusRect(dc, &mark);
    }

    void DrawButton(HDC dc, int i) const {
        const Button& button = buttons_[i];
        RECT textRect{};
        if (!button.text.empty()) {
            textRect = TextRect(dc, button);
            const bool oneLine = button.textAlign & BTN3A_SINGLELINE;
            SetTextColor(dc, (button.flags & BTN3F_ENABLED) ? Black : Grey);
            RECT draw = textRect;
            DrawTextA(dc, button.text.c_str(), -1, &draw,
                      DT_CENTER | DT_NOCLIP | (oneLine ? 0 : DT_WORDBREAK));
        }
        const HBITMAP image = ShownImage(button);
        const RECT imageRect = ImageRect(button, image);
        if (image) DrawImage(dc, image, imageRect);
        DrawFrame(dc, button);
        if (i == focus_) DrawFocusMarks(dc, button, textRect, imageRect);
    }

    LRESULT OnPaint(WPARAM, LPARAM) {
        PaintScope paint{Window()};
        SelectedObject font{paint.Dc(), font_.get()};
        SetBkMode(paint.Dc(), TRANSPARENT);
        for (int i = 0; Valid(i); ++i) {
            RECT overlap;
            const RECT area = PaintArea(i);
            if (IntersectRect(&overlap, &area, &paint.Area())) DrawButton(paint.Dc(), i);
        }
        return 0;
    }

    // --- pressing -----------------------------------------------------------------------

    Flags SnapshotFlags() const {
        Flags flags;
        flags.reserve(buttons_.size());
        for (const Button& button : buttons_) flags.push_back(button.flags);
        return flags;
    }

    // Shows the pressed states of a snapshot; enabling stays as it is now.
    void ShowPressed(const Flags& flags) {
        const Flags before = SnapshotFlags();
        for (size_t i = 0; i < buttons_.size() && i < flags.size(); ++i)
            buttons_[i].flags = (buttons_[i].flags & ~BTN3F_PRESSED) | (flags[i] & BTN3F_PRESSED);
        RepaintChanged(before);
    }

    void ApplyPress(int i) {
        if (Has(BTN3S_RADIO) || Has(BTN3S_RADIORELEASE)) {
            for (int j = 0; Valid(j); ++j)
                if (j != i && Pressed(j) && Enabled(j)) buttons_[j].flags &= ~BTN3F_PRESSED;
            buttons_[i].flags ^= BTN3F_PRESSED;
        } else if (Has(BTN3S_TOGGLE) || Has(BTN3S_PUSH)) {
            buttons_[i].flags ^= BTN3F_PRESSED;
        }
    }

    // A press by click, Space, mnemonic or message. A refused press takes back its step in
    // the history. Pressing the pressed radio button changes nothing.
    void Press(int i) {
        history_ = {history_.previous, history_.current, i};
        if (Enabled(i) && !(Has(BTN3S_RADIO) && i == history_.previous)) {
            ApplyPress(i);
        } else {
            history_.current = history_.previous;
            history_.previous = history_.beforePrevious;
        }
    }

    void PressAndShow(int i) {
        const Flags before = SnapshotFlags();
        Press(i);
        RepaintChanged(before);
    }

    // A push button falls back to raised when its press completes.
    void ReleasePush() {
        const int current = history_.current;
        if (!Has(BTN3S_PUSH) || !Pressed(current)) return;
        const Flags before = SnapshotFlags();
        buttons_[current].flags &= ~BTN3F_PRESSED;
        RepaintChanged(before);
    }

    void EndPush() {
        if (Has(BTN3S_PUSH)) history_.current = NoButton;
    }

    // --- focus --------------------------------------------------------------------------

    void MoveFocus(int i) {
        if (i == focus_) return;
        Repaint(focus_);
        focus_ = i;
        Repaint(focus_);
        UpdateWindow(Window());
    }

    LRESULT OnSetFocus(WPARAM, LPARAM) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        int target;
        if (GetKeyState(VK_TAB) < 0) {
            target = shift ? LastEnabled() : FirstEnabled();
        } else if (Valid(rememberedFocus_)) {
            target = rememberedFocus_;
        } else {
            target = NoButton;
            if (GetKeyState(VK_LEFT) < 0 || GetKeyState(VK_DOWN) < 0)
                target = FirstEnabled();
            else if (GetKeyState(VK_RIGHT) < 0 || GetKeyState(VK_UP) < 0)
                target = LastEnabled();
            rememberedFocus_ = target;
        }
        MoveFocus(target);
        return 0;
    }

    LRESULT OnKillFocus(WPARAM, LPARAM) {
        rememberedFocus_ = focus_;
        MoveFocus(NoButton);
        return 0;
    }

    // Tab walks the enabled buttons; past either end the focus leaves the group.
    void TabFocus(bool backward) {
        if (!Valid(focus_)) return;
        const int step = backward ? -1 : 1;
        for (int i = focus_ + step; Valid(i); i += step) {
            if (Enabled(i)) {
                MoveFocus(i);
                return;
            }
        }
        const HWND next = GetNextDlgTabItem(GetParent(Window()), Window(), backward);
        if (next && next != Window()) SetFocus(next);
    }

    // --- keys ---------------------------------------------------------------------------

    void NotifyPressed() { NotifyOwner(BTN3N_PRESSED); }

    LRESULT OnKeyDown(WPARAM key, LPARAM flags) {
        constexpr LPARAM WasDown = 1 << 30;
        switch (key) {
            case VK_SPACE:
                if ((flags & WasDown) || mousePress_ || !Valid(focus_)) break;
                PressAndShow(focus_);
                if (Has(BTN3S_PUSH)) {
                    spacePush_ = true;
                } else {
                    NotifyPressed();
                }
                break;
            case VK_TAB:
                TabFocus(GetKeyState(VK_SHIFT) < 0);
                break;
            case VK_ESCAPE:
                SendMessageA(GetParent(Window()), WM_COMMAND, IDCANCEL, 0);
                break;
        }
        return 0;
    }

    LRESULT OnKeyUp(WPARAM key, LPARAM) {
        if (key != VK_SPACE || !spacePush_) return 0;
        spacePush_ = false;
        ReleasePush();
        NotifyPressed();
        if (!Destroyed()) EndPush();
        return 0;
    }

    LRESULT OnSysChar(WPARAM character, LPARAM flags) {
        const int wanted = std::toupper(static_cast<unsigned char>(character));
        for (int i = 0; Valid(i); ++i) {
            const char letter = Mnemonic(buttons_[i].text);
            if (!letter || std::toupper(static_cast<unsigned char>(letter)) != wanted || !Enabled(i))
                continue;
            if (GetFocus() != Window()) SetFocus(Window());
            if (Destroyed()) return 0;
            MoveFocus(i);
            PressAndShow(i);
            ReleasePush();
            NotifyPressed();
            if (Destroyed()) return 0;
            EndPush();
            break;
        }
        return DefWindowProcA(Window(), WM_SYSCHAR, character, flags);
    }

    LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTTAB; }

    // --- mouse --------------------------------------------------------------------------

    static POINT PointOf(LPARAM lParam) {
        return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    }

    LRESULT OnLButtonDown(WPARAM, LPARAM lParam) {
        const int i = HitTest(PointOf(lParam));
        if (!Enabled(i) || mousePress_) return 0;
        rememberedFocus_ = i;
        if (GetFocus() != Window()) SetFocus(Window());
        if (Destroyed()) return 0;
        MoveFocus(i);
        SetCapture(Window());
        beforePress_ = SnapshotFlags();
        Press(i);
        afterPress_ = SnapshotFlags();
        RepaintChanged(beforePress_);
        mousePress_ = true;
        pointerLeft_ = false;
        return 0;
    }

    // Leaving the pressed button shows the state before the press; coming back shows the
    // press again. A press that changed nothing has nothing to take back.
    LRESULT OnMouseMove(WPARAM keys, LPARAM lParam) {
        if (!mousePress_ || !(keys & MK_LBUTTON) || !Valid(history_.current)) return 0;
        const bool over = HitTest(PointOf(lParam)) == history_.current;
        if (!over && !pointerLeft_ && beforePress_ != afterPress_) {
            ShowPressed(beforePress_);
            pointerLeft_ = true;
        } else if (over && pointerLeft_) {
            ShowPressed(afterPress_);
            pointerLeft_ = false;
        }
        return 0;
    }

    // A press that was taken back leaves the history as it was before it.
    void ForgetPress() {
        std::swap(history_.current, history_.previous);
        pointerLeft_ = false;
    }

    void ResetPress() {
        mousePress_ = false;
        pointerLeft_ = false;
        spacePush_ = false;
        if (GetCapture() == Window()) ReleaseCapture();
    }

    LRESULT OnLButtonUp(WPARAM, LPARAM lParam) {
        if (!mousePress_) return 0;
        mousePress_ = false;  // first: releasing the capture must not cancel the press
        ReleasePush();
        ReleaseCapture();
        if (pointerLeft_) {
            ForgetPress();
        } else if (HitTest(PointOf(lParam)) != NoButton) {
            NotifyPressed();
            if (Destroyed()) return 0;
        }
        EndPush();
        return 0;
    }

    // Another window took the mouse: the press is taken back as if the pointer had left.
    LRESULT OnCaptureChanged(WPARAM, LPARAM newCapture) {
        if (!mousePress_ || reinterpret_cast<HWND>(newCapture) == Window()) return 0;
        mousePress_ = false;
        if (!pointerLeft_ && beforePress_ != afterPress_) {
            ShowPressed(beforePress_);
            pointerLeft_ = true;
        }
        if (pointerLeft_) ForgetPress();
        EndPush();
        return 0;
    }

    LRESULT OnSize(WPARAM, LPARAM) {
        if (Has(BTN3S_KEEPARRANGEMENT)) return 0;
        Arrange();
        if (!buttons_.empty()) InvalidateRect(Window(), nullptr, TRUE);
        return 0;
    }

    // --- messages -----------------------------------------------------------------------

    template <class Change>
    void ForButtons(WPARAM which, Change change) {
        const int index = static_cast<int>(which);
        if (index == -1) {
            for (Button& button : buttons_) change(button);
        } else if (Valid(index)) {
            change(buttons_[index]);
        }
    }

    LRESULT SetText(WPARAM which, LPARAM text) {
        const char* copy = reinterpret_cast<const char*>(text);
        ForButtons(which, [&](Button& button) {
            if (copy)
                button.text = copy;
            else
                button.text.clear();
        });
        if (static_cast<int>(which) == -1)
            InvalidateRect(Window(), nullptr, TRUE);
        else
            Repaint(static_cast<int>(which));
        UpdateWindow(Window());
        return 0;
    }

    LRESULT SetBitmap(WPARAM which, LPARAM image) {
        ForButtons(which, [&](Button& button) { button.image = reinterpret_cast<HBITMAP>(image); });
        return 0;
    }

    LRESULT GetPressed(WPARAM, LPARAM) { return history_.current; }

    LRESULT IsPressed(WPARAM which, LPARAM) { return Pressed(static_cast<int>(which)) ? 1 : 0; }

    LRESULT SetPressed(WPARAM which, LPARAM state) {
        const int i = static_cast<int>(which);
        if (Valid(i) && Pressed(i) != (state != 0)) PressAndShow(i);
        return 0;
    }

    LRESULT SetTable(WPARAM, LPARAM table) {
        const auto* record = reinterpret_cast<const ButtonGroupTable*>(table);
        if (record) {
            Build(record);
        } else {
            Clear();
            font_ = MakeGroupFont();
        }
        InvalidateRect(Window(), nullptr, TRUE);
        return 0;
    }

    LRESULT SetFont(WPARAM font, LPARAM) {
        font_.reset(reinterpret_cast<HFONT>(font));
        InvalidateRect(Window(), nullptr, TRUE);
        UpdateWindow(Window());
        return 0;
    }

    LRESULT Enable(WPARAM enable, LPARAM which) {
        const int i = static_cast<int>(which);
        if (!Valid(i)) return 0;
        Button& button = buttons_[i];
        if (enable && !(button.flags & BTN3F_ENABLED)) {
            button.flags |= BTN3F_ENABLED;
        } else if (!enable && (button.flags & BTN3F_ENABLED)) {
            button.flags &= ~BTN3F_ENABLED;
            if (focus_ == i) MoveFocus(FirstEnabled());
        } else {
            return 0;
        }
        Repaint(i);
        UpdateWindow(Window());
        return 0;
    }

    uint16_t style_ = 0;
    int focus_ = NoButton;
    int rememberedFocus_ = NoButton;
    History history_;
    int buttonWidth_ = 0;
    int buttonHeight_ = 0;
    UniqueFont font_;
    std::vector<Button> buttons_;

    // A mouse press begun in the group: the flags before and after it, and whether the
    // pointer has left the pressed button.
    bool mousePress_ = false;
    bool pointerLeft_ = false;
    Flags beforePress_;
    Flags afterPress_;
    bool spacePush_ = false;  // a push button held down by Space

    friend struct ButtonGroupRoutes;
};

struct ButtonGroupRoutes {
    using G = ButtonGroup;
    static constexpr MessageRoute<G> Table[] = {
        {WM_SIZE, &G::OnSize},
        {WM_SETFOCUS, &G::OnSetFocus},
        {WM_KILLFOCUS, &G::OnKillFocus},
        {WM_PAINT, &G::OnPaint},
        {WM_KEYDOWN, &G::OnKeyDown},
        {WM_KEYUP, &G::OnKeyUp},
        {WM_SYSCHAR, &G::OnSysChar},
        {WM_MOUSEMOVE, &G::OnMouseMove},
        {WM_LBUTTONDOWN, &G::OnLButtonDown},
        {WM_LBUTTONUP, &G::OnLButtonUp},
        {WM_CAPTURECHANGED, &G::OnCaptureChanged},
        {WM_GETDLGCODE, &G::OnGetDlgCode},
        {BTN3M_SETTEXT, &G::SetText},
        {BTN3M_SETBITMAP, &G::SetBitmap},
        {BTN3M_GETPRESSED, &G::GetPressed},
        {BTN3M_ISPRESSED, &G::IsPressed},
        {BTN3M_SETPRESSED, &G::SetPressed},
        {BTN3M_SETTABLE, &G::SetTable},
        {BTN3M_SETFONT, &G::SetFont},
        {BTN3M_ENABLE, &G::Enable},
    };
};

std::span<const MessageRoute<ButtonGroup>> ButtonGroup::Routes() { return ButtonGroupRoutes::Table; }

}  // namespace kvrtc::tools

extern "C" LRESULT CALLBACK Button3WndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return kvrtc::tools::ToolWindowProc<kvrtc::tools::ButtonGroup>(window, message, wParam, lParam);
}
