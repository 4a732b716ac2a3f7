/*
 * Draws a percentage box straight onto the view's DC while the thumb is dragged. ScrollTipShow
 * saves the pixels under the box, ScrollTipUpdate draws over it, and ScrollTipEnd puts the pixels
 * back and undoes the caret and notification states. The saved bitmap, ScrollTipBits, doubles as
 * the sign that a tip is shown.
 */
#include "layout/scroll_tip.h"

#include <windows.h>

#include <utility>

#include "base/gdi_objects.h"
#include "state/engine_record.h"
#include "store/font_devices.h"

namespace kvrtc {

namespace {

constexpr uint32_t PercentScale = 100;

// The box is as high as a thumb plus two arrows and its top leaves out the upper arrow, which
// centres it on the thumb. With a bottom of 500, arrows and thumb 17 high and origin 0, travel is
// 449 and position 50 puts the top at 224.
RECT TipRect(HDC dc, const EngineRecord& rec, uint16_t position) {
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    const int width = GetSystemMetrics(SM_CXHTHUMB) + 2 * GetSystemMetrics(SM_CXHSCROLL);
    const int height = GetSystemMetrics(SM_CYVTHUMB) + 2 * GetSystemMetrics(SM_CYVSCROLL);
    // The thumb's travel, from the view's top to its bottom less the two arrows, in 16 bits.
    const auto travel = static_cast<int16_t>(rec.TextRect.bottom - 2 * GetSystemMetrics(SM_CYVSCROLL) +
                                             origin.y - GetSystemMetrics(SM_CYVTHUMB));
    const auto top = static_cast<int16_t>(travel * position / static_cast<int>(PercentScale) - origin.y);
    return RECT{rec.TextRect.right - width, top, rec.TextRect.right, top + height};
}

void DrawTip(HDC dc, const RECT& rect, uint32_t percent) {
    SelectedObject pen{dc, GetStockObject(BLACK_PEN)};
    SelectedObject brush{dc, GetStockObject(WHITE_BRUSH)};
    SelectedObject font{dc, GetStockObject(DEFAULT_GUI_FONT)};
    // Fills the box as well as framing it, so an update wipes the previous number without
    // restoring the screen first.
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    char text[16];
    const int length = wsprintfA(text, "%u %%", static_cast<unsigned>(percent));
    RECT inside{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
    DrawTextA(dc, text, length, &inside, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

}  // namespace

bool ScrollTipShown(const EngineRecord& rec) { return bool(rec.ScrollTipBits); }

uint32_t ScrollTipPercent(const EngineRecord& rec, uint32_t line) {
    if (rec.LineCount == 0) return 0;
    return static_cast<uint32_t>((uint64_t{line} + 1) * PercentScale / rec.LineCount);
}

// Call it only while no tip is shown; otherwise the old box would be saved as if it were the view.
// A failure to get the DC, the bitmap or the memory DC returns before any state changes.
void ScrollTipShow(Engine& e, uint16_t position, uint32_t percent) {
    EngineRecord& rec = e.rec;
    ScreenDC dc(e);
    if (!dc) return;
    const RECT rect = TipRect(dc.get(), rec, position);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    UniqueBitmap bits{CreateCompatibleBitmap(dc.get(), width, height)};
    UniqueDC memory{CreateCompatibleDC(dc.get())};
    if (!bits || !memory) return;
    {
        // The inner block deselects the bitmap again; ScrollTipRemove later selects it into
        // another DC, and a bitmap can be in only one at a time.
        SelectedObject use{memory.get(), bits.get()};
        BitBlt(memory.get(), 0, 0, width, height, dc.get(), rect.left, rect.top, SRCCOPY);
    }
    HideCaret(e.hwnd);
    rec.States.Clear(State::CaretCreated);
    rec.States.Set(State::NotifyDeferred);
    rec.ScrollTipBits = std::move(bits);
    rec.ScrollTipRect = rect;
    DrawTip(dc.get(), rect, percent);
}

void ScrollTipUpdate(Engine& e, uint32_t percent) {
    if (!ScrollTipShown(e.rec)) return;
    if (ScreenDC dc(e); dc) DrawTip(dc.get(), e.rec.ScrollTipRect, percent);
}

void ScrollTipRemove(Engine& e) {
    EngineRecord& rec = e.rec;
    if (!ScrollTipShown(rec)) return;
    const RECT& rect = rec.ScrollTipRect;
    ScreenDC dc(e);
    UniqueDC memory{CreateCompatibleDC(dc.get())};
    if (dc && memory) {
        SelectedObject use{memory.get(), rec.ScrollTipBits.get()};
        BitBlt(dc.get(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory.get(), 0,
               0, SRCCOPY);
    }
    // Dropped even if the pixels could not be copied back, so the tip never stays marked as shown.
    rec.ScrollTipBits.reset();
}

void ScrollTipEnd(Engine& e) {
    EngineRecord& rec = e.rec;
    if (!ScrollTipShown(rec)) return;
    ScrollTipRemove(e);
    rec.States.Clear(State::NotifyDeferred);
    rec.States.Set(State::CaretCreated);
    // Balances the HideCaret of ScrollTipShow, after the saved pixels are back so that they cannot
    // cover the caret.
    if (!rec.Views.Has(View::ObjectFrame)) ShowCaret(e.hwnd);
}

}  // namespace kvrtc
