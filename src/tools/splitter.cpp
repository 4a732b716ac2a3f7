/*
 * Lets the user drag a horizontal line over the parent window to choose a split position, from a
 * pane that shows a black strip at its right. A press captures the mouse and draws the line by
 * inverting screen pixels, moves shift it, and a release takes it away and notifies the owner,
 * which can ask for the position with PANEM_GETSPLIT. Inverting means that each drawing needs a
 * matching second one at the same place, which fixes the order of steps in the drag handlers.
 */
#include "tools/splitter.h"

#include <kvrtc/splitter.h>

#include <cstdint>
#include <new>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "tools/paint_scope.h"
#include "tools/tool_window.h"

namespace kvrtc::tools {

namespace {

// Null before loading and after freeing; mouse moves then leave the cursor as it is.
HCURSOR g_splitCursor = nullptr;
// The black strip on the right stands where the panes show their vertical scroll bars.
int g_stripWidth = 0;

}  // namespace

void SplitterLoadModuleResources(HINSTANCE instance) {
    g_splitCursor = LoadCursorA(instance, "SPLITV_CURSOR");
    g_stripWidth = GetSystemMetrics(SM_CXVSCROLL) - 1;
}

void SplitterFreeModuleResources() {
    if (g_splitCursor) DestroyCursor(g_splitCursor);
    g_splitCursor = nullptr;
}

class Splitter final : public ToolWindow {
public:
    static Splitter* Create(HWND window, const CREATESTRUCTA&) { return new (std::nothrow) Splitter(window); }
    static std::span<const MessageRoute<Splitter>> Routes();

private:
    using ToolWindow::ToolWindow;

    LRESULT OnPaint(WPARAM, LPARAM) {
        PaintScope paint(Window());
        RECT client{};
        GetClientRect(Window(), &client);
        client.left = client.right - g_stripWidth;
        // With a strip width of 16 and a client 100 wide, columns 84 to 99 turn black; a width of
        // 0 leaves nothing to fill.
        if (client.left < client.right)
            FillRect(paint.Dc(), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return 0;
    }

    LRESULT OnMouseMove(WPARAM, LPARAM lParam) {
        if (g_splitCursor) SetCursor(g_splitCursor);
        if (dragging_) MoveLine(lParam);
        return 0;
    }

    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam) {
        if (dragging_) return 0;
        SetCapture(Window());
        dragging_ = true;
        InvertLine();
        // Treating the press as a move takes the line from the previous split to the pointer at
        // once.
        return OnMouseMove(wParam, lParam);
    }

    LRESULT OnButtonUp(WPARAM, LPARAM) {
        if (!dragging_) return 0;
        EndDrag();
        NotifyOwner(PANEN_SPLITMOVED);
        return 0;
    }

    // Losing the capture in the middle of a drag takes the line away without a move.
    LRESULT OnCaptureChanged(WPARAM, LPARAM lParam) {
        if (dragging_ && reinterpret_cast<HWND>(lParam) != Window()) {
            dragging_ = false;
            InvertLine();
        }
        return 0;
    }

    // Only the low word is filled: a split of -5 comes back as 65531, so the caller has to
    // sign-extend it.
    LRESULT GetSplit(WPARAM, LPARAM) { return static_cast<WORD>(static_cast<int16_t>(split_)); }
    LRESULT Noop(WPARAM, LPARAM) { return 0; }

    void EndDrag() {
        // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED before it returns; with the
        // flag still set, that handler would invert the line too and the call below would draw it
        // again.
        dragging_ = false;
        ReleaseCapture();
        InvertLine();
    }

    void MoveLine(LPARAM lParam) {
        POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        MapWindowPoints(Window(), GetParent(Window()), &point, 1);
        // The old line has to go before split_ changes, since InvertLine works out its place from
        // split_.
        InvertLine();
        split_ = point.y;
        InvertLine();
    }

    // A one-pixel line across the pane, at the split position over the parent and kept
    // inside the parent's client area; drawing it twice takes it away again.
    void InvertLine() const {
        RECT parent{};
        const HWND owner = GetParent(Window());
        GetClientRect(owner, &parent);
        MapWindowPoints(owner, nullptr, reinterpret_cast<POINT*>(&parent), 2);
        RECT pane{};
        GetWindowRect(Window(), &pane);
        // Only the drawing is clamped, not split_. With a parent from 100 to 400 on the screen, a
        // split of -20 draws at 101 and one of 350 at 399.
        int y = parent.top + split_;
        if (y < parent.top + 1) y = parent.top + 1;
        if (y > parent.bottom - 1) y = parent.bottom - 1;
        WindowDC screen(nullptr);
        if (!screen) return;
        SelectedObject brush(screen.get(), GetStockObject(GRAY_BRUSH));
        PatBlt(screen.get(), pane.left, y, pane.right - pane.left, 1, PATINVERT);
    }

    int32_t split_ = 0;
    bool dragging_ = false;

    friend struct SplitterRoutes;
};

struct SplitterRoutes {
    using S = Splitter;
    static constexpr MessageRoute<S> Table[] = {
        {WM_PAINT, &S::OnPaint},
        {WM_MOUSEMOVE, &S::OnMouseMove},
        {WM_LBUTTONDOWN, &S::OnButtonDown},
        {WM_LBUTTONUP, &S::OnButtonUp},
        {WM_CAPTURECHANGED, &S::OnCaptureChanged},
        {PANEM_GETSPLIT, &S::GetSplit},
        {PANEM_NOOP, &S::Noop},
    };
};

std::span<const MessageRoute<Splitter>> Splitter::Routes() { return SplitterRoutes::Table; }

}  // namespace kvrtc::tools

extern "C" LRESULT CALLBACK PaneWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return kvrtc::tools::ToolWindowProc<kvrtc::tools::Splitter>(window, message, wParam, lParam);
}
