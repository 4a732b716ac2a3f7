// The ruler: an engraved scale in centimetres, inches or points that follows the text's
// horizontal scrolling pixel by pixel.
#include "tools/ruler.h"

#include <kvrtc/ruler.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "tools/paint_scope.h"
#include "tools/ruler_scale.h"
#include "tools/tool_window.h"

namespace kvrtc::tools {

namespace {

constexpr COLORREF LabelBackground = RGB(192, 192, 192);
constexpr COLORREF Grey = RGB(128, 128, 128);

// How far a tick reaches, in tenths of the thickness measured from the base edge: the
// major tick is the longest, the half tick shorter, the subdivisions shortest.
constexpr int MajorDepth = 2;
constexpr int HalfDepth = 6;
constexpr int SubdivisionDepth = 9;

enum class Orientation : uint32_t { Unset = 0, Horizontal = 30, Vertical = 40 };

RulerUnit UnitFromStyle(DWORD style) {
    if (style & RULS_CENTIMETRES) return RulerUnit::Centimetres;
    if (style & RULS_INCHES) return RulerUnit::Inches;
    if (style & RULS_POINTS) return RulerUnit::Points;
    return RulerUnit::Centimetres;
}

Orientation OrientationFromStyle(DWORD style) {
    if (style & RULS_HORIZONTAL) return Orientation::Horizontal;
    if (style & RULS_VERTICAL) return Orientation::Vertical;
    return Orientation::Unset;
}

bool UnitFromMessage(WPARAM unitsPerInch, RulerUnit& unit) {
    switch (unitsPerInch) {
        case RUL_UNIT_POINTS:
            unit = RulerUnit::Points;
            return true;
        case RUL_UNIT_INCHES:
            unit = RulerUnit::Inches;
            return true;
        case RUL_UNIT_CENTIMETRES:
            unit = RulerUnit::Centimetres;
            return true;
    }
    return false;
}

}  // namespace

class Ruler final : public ToolWindow {
public:
    static Ruler* Create(HWND window, const CREATESTRUCTA& create) {
        auto* ruler = new (std::nothrow) Ruler(window);
        if (!ruler) return nullptr;
        ruler->unit_ = UnitFromStyle(create.style);
        ruler->orientation_ = OrientationFromStyle(create.style);
        return ruler;
    }

    static std::span<const MessageRoute<Ruler>> Routes();

private:
    explicit Ruler(HWND window) : ToolWindow(window) {}

    bool Horizontal() const { return orientation_ == Orientation::Horizontal; }

    void Repaint() {
        InvalidateRect(Window(), nullptr, TRUE);
        UpdateWindow(Window());
    }

    // --- painting -----------------------------------------------------------------------

    // Coordinates along the scale and across it; a vertical ruler exchanges x and y.
    struct Frame {
        HDC dc;
        bool horizontal;
        int thickness;  // client extent across the scale, less one
        bool ticksOnTop;

        POINT At(int64_t along, int across) const {
            const int a = static_cast<int>(along);
            return horizontal ? POINT{a, across} : POINT{across, a};
        }
        int TickEdge() const { return ticksOnTop ? 0 : thickness; }
        // The point `depth` tenths of the thickness away from the base edge.
        int DepthPoint(int depth) const {
            const int distance = depth * thickness / 10;
            return ticksOnTop ? thickness - distance : distance;
        }
        void Line(int64_t along0, int across0, int64_t along1, int across1) const {
            const POINT from = At(along0, across0);
            const POINT to = At(along1, across1);
            MoveToEx(dc, from.x, from.y, nullptr);
            LineTo(dc, to.x, to.y);
        }
        void Tick(int64_t along, int depth) const { Line(along, TickEdge(), along, DepthPoint(depth)); }
    };

    void DrawTicks(const Frame& frame, const RulerScale& scale, int64_t x) const {
        for (int k = 0; k < scale.subdivisions; ++k)
            frame.Tick(x - (k * scale.step / scale.subdivisions) / 1000, SubdivisionDepth);
        frame.Tick(x, MajorDepth);
        frame.Tick(x - (scale.step / 2) / 1000, HalfDepth);
    }

    RECT LabelRect(const Frame& frame, const RECT& client, int64_t x) const {
        const int along = static_cast<int>(x) + 2;
        const int ascent = metrics_.tmAscent;
        if (Horizontal()) {
            RECT label{along, 0, along + labelSize_.cx, 0};
            if (frame.ticksOnTop) {
                label.bottom = frame.DepthPoint(MajorDepth) + 2;
                label.top = label.bottom - ascent;
            } else {
                label.top = 2 * frame.thickness / 10 - 2;
                label.bottom = label.top + ascent;
            }
            return label;
        }
        RECT label{0, along, client.right - 3, along + labelSize_.cy};
        if (frame.ticksOnTop) {
            label.left = client.left + 3;
            label.right = client.right - 1;
        }
        return label;
    }

    void DrawLabel(HDC dc, const RECT& label, int64_t number) const {
        char text[24];
        const int length = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(number));
        ExtTextOutA(dc, label.left, label.top, ETO_CLIPPED, &label, text, static_cast<UINT>(length), nullptr);
    }

    void Draw(HDC dc, const RECT& client, const RECT& area) const {
        const Frame frame{dc, Horizontal(), (Horizontal() ? client.bottom : client.right) - 1,
                          direction_ == RUL_DIRECTION_TOP};
        const int first = Horizontal() ? area.left : area.top;
        const int last = Horizontal() ? area.right : area.bottom;
        UniquePen grey{CreatePen(PS_SOLID, 1, Grey)};
        const HGDIOBJ black = GetStockObject(BLACK_PEN);
        const HGDIOBJ white = GetStockObject(WHITE_PEN);
        {
            const int inside = frame.ticksOnTop ? 1 : -1;
            SelectedObject pen{dc, black};
            frame.Line(first, frame.TickEdge(), last, frame.TickEdge());
            SelectedObject greyPen{dc, grey.get()};
            frame.Line(first, frame.TickEdge() + inside, last, frame.TickEdge() + inside);
        }
        SelectedObject font{dc, font_.get()};
        const COLORREF oldBackground = SetBkColor(dc, LabelBackground);

        const int dpi = GetDeviceCaps(dc, Horizontal() ? LOGPIXELSX : LOGPIXELSY);
        const RulerScale scale = ScaleOf(unit_, dpi);
        const RulerMarks marks{scale, offset_, wrap_};
        for (int64_t i = marks.FirstMark(first); i <= marks.LastMark(last); ++i) {
            const int64_t x = marks.MarkX(i);
            {
                SelectedObject pen{dc, black};
                DrawTicks(frame, scale, x);
            }
            {
                SelectedObject pen{dc, white};
                DrawTicks(frame, scale, x + 1);
            }
            {
                SelectedObject pen{dc, grey.get()};
                DrawTicks(frame, scale, x - 1);
            }
            DrawLabel(dc, LabelRect(frame, client, x), marks.LabelOf(i));
        }
        SetBkColor(dc, oldBackground);
    }

    LRESULT OnPaint(WPARAM, LPARAM) {
        if (!redraw_) {
            ValidateRect(Window(), nullptr);
            return 0;
        }
        PaintScope paint{Window()};
        RECT client{};
        GetClientRect(Window(), &client);
        if (IsRectEmpty(&client)) return 0;
        Draw(paint.Dc(), client, paint.Area());
        return 0;
    }

    // The label font is made anew for every real size; the label place is measured in the
    // window's own font, before the label font is selected.
    LRESULT OnSize(WPARAM kind, LPARAM size) {
        if (kind != SIZE_RESTORED && kind != SIZE_MAXIMIZED) return 0;
        if (LOWORD(size) < 1 || HIWORD(size) < 1) return 0;
        font_.reset(CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"));
        WindowDC dc{Window()};
        if (!dc) return 0;
        const char* sample = Horizontal() ? "0000" : "00";
        GetTextExtentPoint32A(dc.get(), sample, static_cast<int>(std::strlen(sample)), &labelSize_);
        SelectedObject font{dc.get(), font_.get()};
        GetTextMetricsA(dc.get(), &metrics_);
        return 0;
    }

    // --- messages -----------------------------------------------------------------------

    LRESULT Scroll(WPARAM distance, LPARAM) {
        const int pixels = static_cast<int>(distance);
        if (pixels == 0) return 0;
        offset_ -= pixels;
        if (Horizontal())
            ScrollWindow(Window(), pixels, 0, nullptr, nullptr);
        else
            ScrollWindow(Window(), 0, pixels, nullptr, nullptr);
        UpdateWindow(Window());
        return 0;
    }

    LRESULT SetOffset(WPARAM repaint, LPARAM offset) {
        offset_ = static_cast<int>(offset);
        if (repaint) Repaint();
        return 0;
    }

    LRESULT SetUnit(WPARAM unitsPerInch, LPARAM) {
        RulerUnit unit = unit_;
        if (UnitFromMessage(unitsPerInch, unit)) {
            wrap_ = ConvertWrap(wrap_, unit_, unit);
            unit_ = unit;
        }
        Repaint();
        return 0;
    }

    LRESULT SetWrap(WPARAM wrap, LPARAM) {
        wrap_ = static_cast<int>(wrap);
        Repaint();
        return 0;
    }

    LRESULT SetDirection(WPARAM direction, LPARAM) {
        direction_ = direction;
        Repaint();
        return 0;
    }

    LRESULT OnSetRedraw(WPARAM redraw, LPARAM) {
        redraw_ = redraw != 0;
        return 0;
    }

    LRESULT OnLButtonDblClk(WPARAM, LPARAM) {
        NotifyOwner(RULN_LDBLCLK);
        return 0;
    }

    LRESULT OnRButtonDblClk(WPARAM, LPARAM) {
        NotifyOwner(RULN_RDBLCLK);
        return 0;
    }

    LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTTAB; }

    WPARAM direction_ = RUL_DIRECTION_BOTTOM;
    RulerUnit unit_ = RulerUnit::Centimetres;
    UniqueFont font_;
    int offset_ = 0;  // the scale's zero lies this many pixels before the window's origin
    SIZE labelSize_{};
    int wrap_ = 0;
    Orientation orientation_ = Orientation::Unset;
    bool redraw_ = true;
    TEXTMETRICA metrics_{};

    friend struct RulerRoutes;
};

struct RulerRoutes {
    using R = Ruler;
    static constexpr MessageRoute<R> Table[] = {
        {WM_SIZE, &R::OnSize},
        {WM_PAINT, &R::OnPaint},
        {WM_SETREDRAW, &R::OnSetRedraw},
        {WM_GETDLGCODE, &R::OnGetDlgCode},
        {WM_LBUTTONDBLCLK, &R::OnLButtonDblClk},
        {WM_RBUTTONDBLCLK, &R::OnRButtonDblClk},
        {RULM_SCROLL, &R::Scroll},
        {RULM_SETOFFSET, &R::SetOffset},
        {RULM_SCROLL2, &R::Scroll},
        {RULM_SETUNIT, &R::SetUnit},
        {RULM_SETWRAP, &R::SetWrap},
        {RULM_SETDIRECTION, &R::SetDirection},
    };
};

std::span<const MessageRoute<Ruler>> Ruler::Routes() { return RulerRoutes::Table; }

}  // namespace kvrtc::tools

extern "C" LRESULT CALLBACK RulerWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return kvrtc::tools::ToolWindowProc<kvrtc::tools::Ruler>(window, message, wParam, lParam);
}
