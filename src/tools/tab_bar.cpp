// The tab and indent marker bar: shows the current paragraph's tab stops and indents and
// lets the user drag them, drop new stops and drag stops off the bar. Positions are kept in
// bar pixels and reported in document units.
#include "tools/tab_bar.h"

#include <kvrtc/tab_bar.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>

#include "resource_ids.h"
#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "base/module_instance.h"
#include "base/units.h"
#include "tools/paint_scope.h"
#include "tools/tab_markers.h"
#include "tools/tool_window.h"

namespace kvrtc::tools {

namespace {

constexpr COLORREF BottomLine = RGB(0x7F, 0x7F, 0x7F);
constexpr int MarkerTop = 1;
constexpr int MinimumDefaultTab = 100;  // shorter default tab distances show no marks
constexpr uint16_t DefaultUnit = UnitsMetric;

// The marker bitmaps, shared by every bar of the module and deleted with the last one.
class SharedBitmaps {
public:
    // Built on the first call; the bitmaps themselves wait for the first Acquire.
    static SharedBitmaps& Instance() {
        static SharedBitmaps bitmaps;
        return bitmaps;
    }

    void Acquire() {
        // Only the first user loads the bitmaps; later bars just raise the count.
        if (users_++ > 0) return;
        for (size_t kind = 0; kind < kinds_.size(); ++kind)
            kinds_[kind].reset(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(KindIds[kind])));
        defaultMark_.reset(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IDB_TAB_DEFAULT)));
    }

    void Release() {
        // The zero test comes first so that the count can't go below 0. With two bars, the first
        // release takes it from 2 to 1 and returns, the second reaches 0 and frees the bitmaps.
        if (users_ == 0 || --users_ > 0) return;
        for (UniqueBitmap& bitmap : kinds_) bitmap.reset();
        defaultMark_.reset();
    }

    // The kind is checked before it serves as an index; a rejected one gives null, which
    // BitmapSize reports as 0 by 0.
    HBITMAP Kind(uint8_t kind) const { return KnownTabKind(kind) ? kinds_[kind].get() : nullptr; }
    HBITMAP DefaultMark() const { return defaultMark_.get(); }

private:
    // A marker's kind is the index here and in kinds_, so the order has to match the TAB_ values
    // and both arrays need the same length.
    static constexpr std::array<int, 10> KindIds = {
        IDB_TAB_LEFT,        IDB_TAB_RIGHT,       IDB_TAB_DECIMAL,      IDB_TAB_CENTER, IDB_TAB_BOUND_LEFT,
        IDB_TAB_BOUND_RIGHT, IDB_TAB_INDENT_LEFT, IDB_TAB_INDENT_RIGHT, IDB_TAB_COLUMN, IDB_TAB_INDENT_FIRST,
    };

    std::array<UniqueBitmap, 10> kinds_;
    UniqueBitmap defaultMark_;
    int users_ = 0;
};

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    // A null or unreadable bitmap counts as empty, so widths derived from it are 0.
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {};
    return {info.bmWidth, info.bmHeight};
}

void BlitAnd(HDC dc, HDC memory, HBITMAP bitmap, int x, int y) {
    const SIZE size = BitmapSize(bitmap);
    SelectedObject selected{memory, bitmap};
    // SRCAND leaves the background as it is under white bitmap pixels and blackens it under black
    // ones, so markers need no mask but do need a light background.
    if (selected) BitBlt(dc, x, y, size.cx, size.cy, memory, 0, 0, SRCAND);
}

POINT PointOf(LPARAM lParam) {
    // The coordinates are signed: with the mouse captured, a pointer left of or above the bar
    // gives negative values, and 0xFFFB has to become -5.
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// The button that starts a drag is also the one that has to end it.
enum class DragButton { Left, Right };

}  // namespace

// Turns mouse input and owner messages into changes of markers_ and reports them through
// notifications. Three measures meet here: client x, bar pixels (client x less OriginX) and
// document units. A stored marker position is the left edge of its bitmap in bar pixels, while
// messages and dragging speak of the hot spot, so HotspotToOrigin and OriginToHotspot stand
// between the two. The owner reads the details of a change back through the query messages, so
// they have to be up to date before Notify.
class TabBar final : public ToolWindow {
public:
    static TabBar* Create(HWND window, const CREATESTRUCTA&) {
        auto* bar = new (std::nothrow) TabBar(window);
        if (!bar) return nullptr;
        // Paired with the Release in the destructor, which runs for every bar; a TabBar made
        // without this step would upset the count.
        SharedBitmaps::Instance().Acquire();
        // The width of the left tab bitmap stands for all kinds in hit tests and reach.
        const SIZE marker = BitmapSize(SharedBitmaps::Instance().Kind(TAB_LEFT));
        bar->markers_.SetMarkerWidth(marker.cx);
        bar->markerWidth_ = marker.cx;
        WindowDC dc{window};
        bar->dpi_ = dc ? GetDeviceCaps(dc.get(), LOGPIXELSX) : 96;
        return bar;
    }

    ~TabBar() override { SharedBitmaps::Instance().Release(); }

    static std::span<const MessageRoute<TabBar>> Routes();

private:
    explicit TabBar(HWND window) : ToolWindow(window) {}

    // --- geometry -----------------------------------------------------------------------

    // Client x of bar position 0.
    int OriginX() const { return origin_ - scroll_; }

    RECT Client() const {
        RECT client{};
        GetClientRect(Window(), &client);
        return client;
    }

    // Takes 64 bits and narrows at the end, so a far-off position doesn't wrap round.
    int32_t ToUnits(int64_t pixels) const { return Saturate<int32_t>(PixelsToUnits(pixels, unit_, dpi_)); }
    int32_t ToPixels(int64_t units) const { return Saturate<int32_t>(UnitsToPixels(units, dpi_, unit_)); }

    bool Dragging() const { return captured_; }

    void Repaint() {
        InvalidateRect(Window(), nullptr, FALSE);
        UpdateWindow(Window());
    }

    // The kind travels with the code, so currentKind_ has to be set before the call.
    void Notify(BYTE code) { NotifyOwner(TabBarCode(code, currentKind_)); }

    // --- painting -----------------------------------------------------------------------

    void DrawDefaultMarks(HDC dc, HDC memory, int clientWidth) const {
        // Also keeps a distance of 0 away from the divisions below.
        if (defaultTab_ < MinimumDefaultTab) return;
        const HBITMAP mark = SharedBitmaps::Instance().DefaultMark();
        const int halfMark = BitmapSize(mark).cx / 2;

        // Marks start after the last visible stop, else after the leftmost visible indent.
        std::optional<int32_t> start;
        // Runs from the end and stops at the first visible stop it meets. A stop being dragged is
        // hidden, so the marks follow the remaining stops during the drag.
        for (int i = markers_.Count() - 1; i >= FirstStopEntry && !start; --i)
            if (markers_[i].Visible())
                start = markers_.OriginToHotspot(markers_[i].position, markers_[i].kind);
        if (!start) {
            for (const int entry : {EntryLeftIndent, EntryFirstIndent}) {
                const TabMarker& indent = markers_[entry];
                if (!indent.Visible()) continue;
                const int32_t hotspot = markers_.OriginToHotspot(indent.position, indent.kind);
                if (!start || hotspot < *start) start = hotspot;
            }
        }
        // With no stop or indent in sight, counting starts from position 0.
        const int64_t from = start ? ToUnits(*start) : 0;
        // Without a visible right indent there is no limit, and the window edge ends the loop
        // instead.
        std::optional<int64_t> limit;
        const TabMarker& right = markers_[EntryRightIndent];
        if (right.Visible()) limit = ToUnits(markers_.OriginToHotspot(right.position, TAB_INDENT_RIGHT));

        const int64_t step = defaultTab_;
        // Rounds down for negative values too, where plain division would round towards zero. With
        // a step of 500, 1200 gives 1000 and -700 gives -1000.
        auto floorMultiple = [step](int64_t units) {
            return (units >= 0 ? units / step : -((-units + step - 1) / step)) * step;
        };
        // Marks scrolled out on the left are skipped, not drawn.
        const int64_t leftEdge = PixelsToUnits(-int64_t{OriginX()} - halfMark, unit_, dpi_);
        // The added step puts the first mark strictly after the start: with a step of 500, both
        // 1000 and 1200 lead to 1500. If the bar is scrolled so that its left edge is at 5200,
        // drawing begins at 5000 rather than walking through the unseen marks.
        const int64_t first = std::max(floorMultiple(from) + step, floorMultiple(leftEdge));
        for (int64_t units = first; !limit || units < *limit; units += step) {
            // Stays in 64 bits until the edge test has passed; only then is x narrowed to int.
            const int64_t x = UnitsToPixels(units, dpi_, unit_) + OriginX();
            if (x - halfMark >= clientWidth) break;  // the rest lies beyond the window
            BlitAnd(dc, memory, mark, static_cast<int>(x) - halfMark, MarkerTop);
        }
    }

    void Draw(HDC dc, const RECT& client) const {
        // The background has to come first, since the markers are combined with what is already
        // there.
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        {
            SelectedObject pen{dc, GetStockObject(WHITE_PEN)};
            MoveToEx(dc, 0, 0, nullptr);
            LineTo(dc, client.right, 0);
        }
        {
            UniquePen grey{CreatePen(PS_SOLID, 1, BottomLine)};
            // Declared after the pen, so the selection ends before the pen is deleted.
            SelectedObject pen{dc, grey.get()};
            MoveToEx(dc, 0, client.bottom - 1, nullptr);
            LineTo(dc, client.right, client.bottom - 1);
        }
        UniqueDC memory{CreateCompatibleDC(dc)};
        // Without a memory DC the bar still shows its background and edge lines.
        if (!memory) return;
        const SharedBitmaps& bitmaps = SharedBitmaps::Instance();
        for (int i = 0; i < markers_.Count(); ++i) {
            const TabMarker& marker = markers_[i];
            if (marker.Visible())
                BlitAnd(dc, memory.get(), bitmaps.Kind(marker.kind), OriginX() + marker.position, MarkerTop);
        }
        // The marker being dragged has a hidden position in markers_, so the loop above skipped it
        // and it appears just once.
        if (dragImage_)
            BlitAnd(dc, memory.get(), bitmaps.Kind(currentKind_), OriginX() + *dragImage_, MarkerTop);
        // Hiding the partner changed only its position; its kind can still be read from its entry.
        if (partnerImage_ && partner_ != NoEntry)
            BlitAnd(dc, memory.get(), bitmaps.Kind(markers_[partner_].kind), OriginX() + *partnerImage_,
                    MarkerTop);
        DrawDefaultMarks(dc, memory.get(), client.right);
    }

    LRESULT OnPaint(WPARAM, LPARAM) {
        PaintScope paint{Window()};
        const RECT client = Client();
        // Everything is drawn off screen first, so that clearing the background isn't seen as
        // flicker on each step of a drag.
        OffscreenCanvas canvas{paint.Dc(), client};
        Draw(canvas.Dc(), client);
        return 0;
    }

    LRESULT OnEraseBackground(WPARAM, LPARAM) { return 1; }  // the paint covers everything

    // --- fixed markers and messages -----------------------------------------------------

    template <int Entry>
    LRESULT HideMarker(WPARAM, LPARAM) {
        // Value and kind stay in the entry, and GetMarker still returns the value along with
        // HiddenPosition.
        markers_[Entry].position = HiddenPosition;
        Repaint();
        return 0;
    }

    template <int Entry, BYTE Kind>
    LRESULT ShowMarker(WPARAM, LPARAM hotspot) {
        // The position arrives in bar pixels, not document units, and the value starts again at 0.
        markers_[Entry] = {0, markers_.HotspotToOrigin(static_cast<int32_t>(hotspot), Kind), Kind};
        // Makes this the marker that a following TABBM_SETMARKERVALUE writes to.
        current_ = Entry;
        Repaint();
        return 0;
    }

    template <int Entry>
    LRESULT GetMarker(WPARAM, LPARAM) {
        const TabMarker& marker = markers_[Entry];
        result_ = {marker.Visible() ? ToUnits(marker.position) : HiddenPosition, marker.value};
        // The sender gets a pointer into the bar. The next marker query overwrites the same
        // record, so the contents have to be copied before that.
        return reinterpret_cast<LRESULT>(&result_);
    }

    // While a removed stop is being reported it is the current marker; after a reload that
    // cleared the bar there is none.
    LRESULT GetCurrentMarker(WPARAM, LPARAM) {
        // Comes first because Drop has already set current_ to NoEntry. lastUnits_ still holds the
        // last position tracked on the bar.
        if (removed_)
            result_ = {lastUnits_, removed_->value};
        else if (markers_.Valid(current_))
            result_ = {lastUnits_, markers_[current_].value};
        else
            result_ = {};
        return reinterpret_cast<LRESULT>(&result_);
    }

    // Places a stop of the kind for new stops; without the clear flag a marker already at
    // the position is moved onto it instead.
    LRESULT SetMarker(WPARAM clear, LPARAM hotspotPosition) {
        // A drag holds indexes and saved positions that the changes below would make stale, so it
        // is undone first.
        if (Dragging()) CancelDrag();
        const auto hotspot = static_cast<int32_t>(hotspotPosition);
        const uint8_t kind = newKind_;
        BYTE code = TABBN_NOCHANGE;
        int index = NoEntry;
        if (clear) {
            markers_.DropStops();
        } else {
            // The position has no height: look in the lower half, then in the upper one.
            const int height = Client().bottom;
            // The first match wins, so a marker in the lower half takes precedence over one in the
            // upper half.
            index = markers_.HitTest(hotspot, height - 2, height);
            if (index == NoEntry) index = markers_.HitTest(hotspot, 1, height);
        }
        if (index != NoEntry) {
            const uint8_t found = markers_[index].kind;
            // Uses the hot spot of the kind that was found, not of the kind for new stops. Move
            // returns the marker's index afterwards, which need not be the old one.
            current_ = markers_.Move(index, markers_.HotspotToOrigin(hotspot, found), PartnerDistance(index));
            currentKind_ = found;
            code = TABBN_MOVED;
        } else {
            currentKind_ = kind;
            index = markers_.Insert(0, markers_.HotspotToOrigin(hotspot, kind), kind);
            // If the insertion fails, current_ stays as it was and the owner hears TABBN_NOCHANGE.
            if (index != NoEntry) {
                current_ = index;
                code = TABBN_ADDED;
            }
        }
        // Set before Notify, so that the owner can ask for the position while it handles the
        // notification.
        lastUnits_ = ToUnits(hotspot);
        markerX_ = OriginX() + hotspot;
        Repaint();
        Notify(code);
        return 0;
    }

    LRESULT SetTabs(WPARAM clear, LPARAM list) {
        if (Dragging()) CancelDrag();
        if (clear) {
            markers_.HideFixed();
            markers_.DropStops();
            current_ = NoEntry;
        }
        // A null list is allowed; together with the clear flag it just empties the bar.
        if (const auto* header = reinterpret_cast<const TabListHeader*>(list)) {
            const TabListEntry* entries = TabListEntries(header);
            for (int i = 0; i < header->count; ++i) {
                TabListEntry entry{};
                // Copying the bytes avoids relying on the alignment of the caller's record.
                std::memcpy(&entry, &entries[i], sizeof entry);
                if (!KnownTabKind(entry.kind)) continue;
                // List positions are document units, unlike the pixel positions of
                // TABBM_SETMARKER, hence the extra conversion.
                const int32_t position = markers_.HotspotToOrigin(ToPixels(entry.position), entry.kind);
                const int index = markers_.Insert(entry.value, position, entry.kind);
                // After a clear no marker is current; when adding to the bar, the last one
                // inserted is.
                if (!clear && index != NoEntry) current_ = index;
            }
        }
        Repaint();
        return 0;
    }

    LRESULT SetOrigin(WPARAM repaint, LPARAM origin) {
        origin_ = static_cast<int>(origin);
        // Without the flag the new origin shows at the next paint, so a caller can combine it with
        // other changes.
        if (repaint) Repaint();
        return 0;
    }

    LRESULT SetMarkerValue(WPARAM, LPARAM values) {
        const auto* record = reinterpret_cast<const TabBarMarkerValues*>(values);
        // A null record, or no current marker, leaves everything unchanged.
        if (!record || !markers_.Valid(current_)) return 0;
        markers_[current_].value = record->value;
        // The second value belongs to the partner, the right bound here and the first-line indent
        // below. Values aren't drawn, so no repaint follows.
        if (current_ == EntryLeftBound) markers_[EntryRightBound].value = record->value2;
        if (current_ == EntryLeftIndent) markers_[EntryFirstIndent].value = record->value2;
        return 0;
    }

    LRESULT Scroll(WPARAM delta, LPARAM) {
        // The delta is signed and gives the movement of the picture: -20 shifts it left and raises
        // scroll_ by 20.
        const int pixels = static_cast<int>(delta);
        // Has to change before UpdateWindow, because painting the uncovered strip already uses the
        // new OriginX.
        scroll_ -= pixels;
        ScrollWindow(Window(), pixels, 0, nullptr, nullptr);
        UpdateWindow(Window());
        return 0;
    }

    LRESULT GetScroll(WPARAM, LPARAM) { return scroll_; }

    LRESULT SetUnit(WPARAM unitsPerInch, LPARAM) {
        // Zero would leave no scale to convert with, and larger values don't fit unit_.
        if (unitsPerInch == 0 || unitsPerInch > 0xFFFF) return 0;
        // Keeps the default distance the same on paper, so it has to be converted while unit_
        // still holds the old scale. Half an inch is 720 at 1440 units per inch and 360 at 720.
        // Marker positions are pixels and need no change.
        if (defaultTab_ != 0)
            defaultTab_ =
                Saturate<uint16_t>(ConvertUnits(defaultTab_, static_cast<int64_t>(unitsPerInch), unit_));
        unit_ = static_cast<uint16_t>(unitsPerInch);
        return 0;
    }

    LRESULT GetMarkerX(WPARAM, LPARAM) { return markerX_; }
    LRESULT GetKind(WPARAM, LPARAM) { return currentKind_; }

    LRESULT SetKind(WPARAM kind, LPARAM) {
        // Mouse moves and hits on markers overwrite currentKind_; newKind_ keeps the choice for
        // the next new stop.
        currentKind_ = newKind_ = static_cast<uint8_t>(kind);
        return 0;
    }

    LRESULT GetDefaultTab(WPARAM, LPARAM) { return defaultTab_; }

    LRESULT SetDefaultTab(WPARAM distance, LPARAM) {
        defaultTab_ = static_cast<uint16_t>(distance);
        Repaint();
        return 0;
    }

    LRESULT NoOperation(WPARAM, LPARAM) { return 0; }

    // --- dragging -----------------------------------------------------------------------

    // The marker that follows a dragged one, and how far from it.
    std::optional<int32_t> PartnerDistance(int index) const {
        // The link runs one way: the right bound and the first-line indent follow their leaders,
        // but move alone when dragged themselves.
        const int partner = index == EntryLeftBound    ? EntryRightBound
                            : index == EntryLeftIndent ? EntryFirstIndent
                                                       : NoEntry;
        // A hidden position is no coordinate, so no distance can be taken from it. Callers have to
        // ask before they hide either marker.
        if (partner == NoEntry || !markers_[partner].Visible() || !markers_[index].Visible())
            return std::nullopt;
        // Signed: a leader at 40 and a partner at 64 give 24, and a partner to the left gives a
        // negative distance.
        return markers_[partner].position - markers_[index].position;
    }

    bool OffBar(POINT point) const {
        // Kinds above TAB_CENTER can't be dragged off; for them a pointer above or below the bar
        // still counts as on it. The test reads currentKind_, which BeginDrag has to set first.
        return (point.y < 0 || point.y >= Client().bottom) && currentKind_ <= TAB_CENTER;
    }

    // Where a drag at client x puts the dragged marker's bitmap edge. The left button snaps
    // the hot spot; the right button keeps the grab offset and does not snap.
    int32_t DropPosition(int x) {
        // With OriginX at 10, a right-button grab 3 pixels right of the hot spot and the pointer
        // now at 63, the hot spot is 63 - 3 - 10 = 50.
        int32_t hotspot = x - grabOffset_ - OriginX();
        if (dragButton_ == DragButton::Left) {
            // Snapping works in document units and the pixels are derived from the result, so the
            // reported position and the drawn one agree.
            lastUnits_ = Saturate<int32_t>(SnapUnits(ToUnits(hotspot), unit_));
            hotspot = ToPixels(lastUnits_);
        } else {
            lastUnits_ = ToUnits(hotspot);
        }
        markerX_ = hotspot + OriginX();
        return markers_.HotspotToOrigin(hotspot, currentKind_);
    }

    // Allows one marker width past the right edge, but nothing left of the client area.
    bool WithinReach(int x) const { return x >= 0 && x <= Client().right + markerWidth_; }

    void BeginDrag(POINT point, DragButton button) {
        // FinishDrag compares this with scroll_ to learn whether the bar was scrolled during the
        // drag.
        scrollAtDragStart_ = scroll_;
        captured_ = true;
        dragButton_ = button;
        SetCapture(Window());
        const int hit = markers_.HitTest(point.x - OriginX(), point.y, Client().bottom);
        partner_ = NoEntry;
        if (hit != NoEntry) {
            TabMarker& marker = markers_[hit];
            existing_ = true;
            current_ = hit;
            currentKind_ = marker.kind;
            // Saved before the position is hidden, so that RestoreDragged can put it back.
            positionBeforeDrag_ = marker.position;
            grabOffset_ =
                button == DragButton::Left
                    ? 0
                    : point.x - (OriginX() + markers_.OriginToHotspot(marker.position, marker.kind));
            // Has to come before the marker itself is hidden below, since PartnerDistance gives
            // nothing for a hidden marker.
            if (const auto distance = PartnerDistance(hit)) {
                partner_ = hit == EntryLeftBound ? EntryRightBound : EntryFirstIndent;
                partnerDistance_ = *distance;
                partnerBeforeDrag_ = markers_[partner_].position;
                // Hidden like the leader; during the drag partnerImage_ is drawn in its place.
                markers_[partner_].position = HiddenPosition;
            }
            marker.position = HiddenPosition;
        } else {
            existing_ = false;
            current_ = NoEntry;  // a new stop has no marker yet
            currentKind_ = newKind_;
            grabOffset_ = 0;
        }
        // Shows the marker and reports its position at the press, without waiting for a mouse
        // move.
        DragTo(point);
    }

    void DragTo(POINT point) {
        // Tested before the reach, so that pulling a stop off the bar counts at any x.
        if (OffBar(point)) {
            dragImage_.reset();
            partnerImage_.reset();
            markerX_ = 0;  // a drop now removes the stop
            Repaint();
            Notify(TABBN_TRACK);
            return;
        }
        // Beyond the ends the picture stays at its last place and nothing is reported.
        if (!WithinReach(point.x)) return;
        dragImage_ = DropPosition(point.x);
        if (partner_ != NoEntry) partnerImage_ = *dragImage_ + partnerDistance_;
        Repaint();
        Notify(TABBN_TRACK);
    }

    // Puts a dragged marker and its partner back where they were.
    void RestoreDragged() {
        // A new stop has no entry in markers_ during the drag, so there is nothing to put back.
        if (!existing_) return;
        if (markers_.Valid(current_)) markers_[current_].position = positionBeforeDrag_;
        if (partner_ != NoEntry) markers_[partner_].position = partnerBeforeDrag_;
    }

    void EndDrag() {
        // This flag and existing_ are cleared before ReleaseCapture, which sends WM_CAPTURECHANGED
        // at once; otherwise OnCaptureChanged would cancel the drag and undo the drop.
        captured_ = false;
        existing_ = false;
        dragImage_.reset();
        partnerImage_.reset();
        partner_ = NoEntry;
        // Leaves the capture alone when another window has taken it already.
        if (GetCapture() == Window()) ReleaseCapture();
    }

    void CancelDrag() {
        // Has to precede EndDrag, which clears the existing_ and partner_ that it depends on.
        RestoreDragged();
        EndDrag();
        Repaint();
    }

    // The drop: what changed, as the notification code; 0 for a new stop dropped off the bar.
    BYTE Drop(POINT point) {
        if (OffBar(point)) {
            if (!existing_) return 0;
            // The deleted stop is kept so that the owner can still ask for its value during the
            // notification.
            removed_ = markers_.DeleteStop(current_);
            current_ = NoEntry;
            return TABBN_REMOVED;
        }
        // A release out of reach falls back on the last place shown. There is none if the stop was
        // off the bar just before.
        std::optional<int32_t> position = dragImage_;
        if (WithinReach(point.x)) position = DropPosition(point.x);
        if (!position) {
            RestoreDragged();
            return TABBN_NOCHANGE;
        }
        // These two may land on other markers; the overlap test further down applies to the rest.
        if (existing_ && (current_ == EntryLeftBound || current_ == EntryLeftIndent)) {
            // Both markers are hidden at this point, so the distance saved at the start of the
            // drag is used rather than a fresh one.
            const std::optional<int32_t> distance =
                partner_ != NoEntry ? std::optional<int32_t>{partnerDistance_} : std::nullopt;
            markers_.Move(current_, *position, distance);
            return TABBN_MOVED;
        }
        // A marker already in the list is left out of the comparison with itself.
        if (markers_.Overlaps(existing_ ? current_ : NoEntry, *position, Client().bottom)) {
            RestoreDragged();
            return TABBN_NOCHANGE;
        }
        if (existing_) {
            // Moving can change the marker's index, so current_ takes the returned one.
            current_ = markers_.Move(current_, *position, std::nullopt);
            return TABBN_MOVED;
        }
        const int index = markers_.Insert(0, *position, currentKind_);
        if (index == NoEntry) return TABBN_NOCHANGE;
        current_ = index;
        return TABBN_ADDED;
    }

    void FinishDrag(POINT point) {
        // Runs before EndDrag because it reads the drag image, the partner and existing_, which
        // EndDrag clears.
        const BYTE code = Drop(point);
        EndDrag();
        Repaint();
        if (code) Notify(code);
        // Kept until the notification has returned, as GetCurrentMarker answers from it in the
        // meantime.
        removed_.reset();
        // The owner may destroy the window while it handles the notification, so nothing more is
        // sent after that.
        if (Destroyed()) return;
        // Scrolling during the drag earns a second notification, sent with the kind TAB_LEFT.
        if (scroll_ != scrollAtDragStart_) {
            currentKind_ = TAB_LEFT;
            Notify(TABBN_SCROLLED);
        }
    }

    LRESULT OnButtonDown(WPARAM, LPARAM point, DragButton button) {
        // A press of the other button during a drag is ignored, so the saved start positions
        // aren't overwritten.
        if (!Dragging()) BeginDrag(PointOf(point), button);
        return 0;
    }
    LRESULT OnLButtonDown(WPARAM keys, LPARAM point) { return OnButtonDown(keys, point, DragButton::Left); }
    LRESULT OnRButtonDown(WPARAM keys, LPARAM point) { return OnButtonDown(keys, point, DragButton::Right); }

    LRESULT OnButtonUp(LPARAM point, DragButton button) {
        if (Dragging() && button == dragButton_) FinishDrag(PointOf(point));
        return 0;
    }
    LRESULT OnLButtonUp(WPARAM, LPARAM point) { return OnButtonUp(point, DragButton::Left); }
    LRESULT OnRButtonUp(WPARAM, LPARAM point) { return OnButtonUp(point, DragButton::Right); }

    LRESULT OnMouseMove(WPARAM, LPARAM lParam) {
        const POINT point = PointOf(lParam);
        if (Dragging()) {
            DragTo(point);
            return 0;
        }
        // Without a drag the owner is told the pointer's x along with TAB_KIND_NONE, which sets
        // this apart from tracking a marker.
        currentKind_ = TAB_KIND_NONE;
        markerX_ = point.x;
        Notify(TABBN_TRACK);
        return 0;
    }

    // Another window took the mouse: the drag ends as if it had never begun.
    LRESULT OnCaptureChanged(WPARAM, LPARAM newCapture) {
        // A capture that stays with this window isn't a loss, and EndDrag has cleared the flag
        // before it releases the mouse itself.
        if (Dragging() && reinterpret_cast<HWND>(newCapture) != Window()) CancelDrag();
        return 0;
    }

    TabMarkers markers_;
    int dpi_ = 96;
    int markerWidth_ = 0;
    int origin_ = 0;  // client x of bar position 0, before scrolling
    int scroll_ = 0;
    int scrollAtDragStart_ = 0;
    uint16_t defaultTab_ = 0;  // document units
    uint16_t unit_ = DefaultUnit;
    // The kind sent with each notification, which isn't necessarily the kind for new stops.
    uint8_t currentKind_ = TAB_KIND_NONE;
    uint8_t newKind_ = TAB_LEFT;
    // Index into markers_, or NoEntry; inserting or moving can make it stale, so it is set again
    // from their results.
    int current_ = NoEntry;
    // Document units of the last tracked or placed hot spot, as returned by GetCurrentMarker.
    int32_t lastUnits_ = 0;
    int markerX_ = 0;  // client x of the tracked hot spot
    // Backs the pointers that the marker queries return, so it has to outlive the call.
    TabBarMarker result_{};
    std::optional<TabMarker> removed_;  // while TABBN_REMOVED is being sent

    // The drag in progress.
    bool captured_ = false;
    bool existing_ = false;  // an existing marker, not a new stop
    DragButton dragButton_ = DragButton::Left;
    int grabOffset_ = 0;  // from the hot spot
    int32_t positionBeforeDrag_ = 0;
    // Set only while a leader is dragged with its partner visible; positionBeforeDrag_ likewise
    // counts only while existing_ is set.
    int partner_ = NoEntry;
    int32_t partnerDistance_ = 0;
    int32_t partnerBeforeDrag_ = 0;
    std::optional<int32_t> dragImage_;  // bitmap edge of the dragged marker, none while off the bar
    std::optional<int32_t> partnerImage_;

    friend struct TabBarRoutes;
};

// A friend of TabBar, so that it can name the private handlers. The template handlers get their
// marker entry here, and the numbers in the TABBM_GETMARKER names aren't entry indexes.
struct TabBarRoutes {
    using T = TabBar;
    static constexpr MessageRoute<T> Table[] = {
        {WM_PAINT, &T::OnPaint},
        {WM_ERASEBKGND, &T::OnEraseBackground},
        {WM_LBUTTONDOWN, &T::OnLButtonDown},
        {WM_RBUTTONDOWN, &T::OnRButtonDown},
        {WM_MOUSEMOVE, &T::OnMouseMove},
        {WM_LBUTTONUP, &T::OnLButtonUp},
        {WM_RBUTTONUP, &T::OnRButtonUp},
        {WM_CAPTURECHANGED, &T::OnCaptureChanged},
        {TABBM_HIDELEFTINDENT, &T::HideMarker<EntryLeftIndent>},
        {TABBM_HIDEFIRSTINDENT, &T::HideMarker<EntryFirstIndent>},
        {TABBM_HIDERIGHTINDENT, &T::HideMarker<EntryRightIndent>},
        {TABBM_GETMARKER0, &T::GetMarker<EntryLeftIndent>},
        {TABBM_GETMARKER1, &T::GetMarker<EntryRightIndent>},
        {TABBM_GETCURMARKER, &T::GetCurrentMarker},
        {TABBM_SETLEFTINDENT, &T::ShowMarker<EntryLeftIndent, TAB_INDENT_LEFT>},
        {TABBM_SETFIRSTINDENT, &T::ShowMarker<EntryFirstIndent, TAB_INDENT_FIRST>},
        {TABBM_SETRIGHTINDENT, &T::ShowMarker<EntryRightIndent, TAB_INDENT_RIGHT>},
        {TABBM_SETMARKER, &T::SetMarker},
        {TABBM_SETTABS, &T::SetTabs},
        {TABBM_SETORIGIN, &T::SetOrigin},
        {TABBM_SETMARKERVALUE, &T::SetMarkerValue},
        {TABBM_SCROLL, &T::Scroll},
        {TABBM_GETSCROLL, &T::GetScroll},
        {TABBM_SETUNIT, &T::SetUnit},
        {TABBM_GETMARKERX, &T::GetMarkerX},
        {TABBM_GETKIND, &T::GetKind},
        {TABBM_SETKIND, &T::SetKind},
        {TABBM_GETDEFTAB, &T::GetDefaultTab},
        {TABBM_SETDEFTAB, &T::SetDefaultTab},
        {TABBM_GETMARKER4, &T::GetMarker<EntryFirstIndent>},
        {TABBM_NOOP, &T::NoOperation},
    };
};

// Defined after TabBarRoutes because the table has to be complete before a span over it can be
// formed.
std::span<const MessageRoute<TabBar>> TabBar::Routes() { return TabBarRoutes::Table; }

}  // namespace kvrtc::tools

extern "C" LRESULT CALLBACK TabWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return kvrtc::tools::ToolWindowProc<kvrtc::tools::TabBar>(window, message, wParam, lParam);
}
