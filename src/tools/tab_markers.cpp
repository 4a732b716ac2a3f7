/*
 * Keeps the markers in one vector whose first six slots always exist, with the tab stops behind
 * them. Insert overwrites a fixed slot or, once the count and both bounds allow it, passes the
 * stop to InsertStop, while Move and DeleteStop shift the indices of later stops. Stored positions
 * are left edges, so the bound checks convert them through Hotspot. HitTest and Overlaps both take
 * their rectangles from HitArea. All this geometry rests on the marker width, which is 0 until
 * SetMarkerWidth is called.
 */
#include "tools/tab_markers.h"

#include <kvrtc/tab_bar.h>

#include "base/try_alloc.h"

namespace kvrtc::tools {

bool KnownTabKind(uint8_t kind) { return kind <= TAB_INDENT_FIRST; }

int FixedEntryOf(uint8_t kind) {
    switch (kind) {
        case TAB_INDENT_LEFT:
            return EntryLeftIndent;
        case TAB_INDENT_RIGHT:
            return EntryRightIndent;
        case TAB_BOUND_LEFT:
            return EntryLeftBound;
        case TAB_BOUND_RIGHT:
            return EntryRightBound;
        case TAB_INDENT_FIRST:
            return EntryFirstIndent;
    }
    return NoEntry;
}

int64_t SnapUnits(int64_t units, int unitsPerInch) {
    if (unitsPerInch <= 0) return units;
    // Rounding the magnitude sends halves away from zero and makes both signs mirror each other:
    // at 1000 per inch, 40 gives 62 and -40 gives -62.
    const bool negative = units < 0;
    const int64_t magnitude = negative ? -units : units;
    int64_t snapped;
    if (unitsPerInch == 1000 || unitsPerInch == 2540) {
        // Within each 1000 units (an inch, or a centimetre), to the nearest 62.5 or 250
        // units, worked in tenths and truncated back.
        const int64_t stepTenths = unitsPerInch == 1000 ? 625 : 2500;
        const int64_t whole = magnitude / 1000 * 1000;
        const int64_t tenths = magnitude % 1000 * 10;
        // Adding half a step before dividing rounds to the nearest: 1100 at 1000 per inch leaves
        // 1000 tenths, (2000 + 625) / 1250 = 2 steps, so 1125.
        snapped = whole + (tenths * 2 + stepTenths) / (2 * stepTenths) * stepTenths / 10;
    } else {
        // With 1440 units per inch, 100 gives (3200 + 1440) / 2880 = 1 sixteenth, which is 90
        // units.
        const int64_t sixteenths = (magnitude * 16 * 2 + unitsPerInch) / (2 * int64_t{unitsPerInch});
        snapped = sixteenths * unitsPerInch / 16;
    }
    return negative ? -snapped : snapped;
}

TabMarkers::TabMarkers() : markers_(FirstStopEntry) {}

int TabMarkers::Hotspot(uint8_t kind) const {
    switch (kind) {
        case TAB_LEFT:
        case TAB_RIGHT:
        case TAB_DECIMAL:
        case TAB_CENTER:
        case TAB_COLUMN:
            return width_ / 2;
        case TAB_BOUND_LEFT:
        case TAB_INDENT_RIGHT:
            return width_;
    }
    return 0;
}

void TabMarkers::HideFixed() {
    for (int entry = 0; entry < FirstStopEntry; ++entry) markers_[entry] = TabMarker{};
}

// Shrinks to the fixed entries and never below them, so indexing those stays valid.
void TabMarkers::DropStops() { markers_.resize(FirstStopEntry); }

int TabMarkers::InsertStop(const TabMarker& marker) {
    int at = FirstStopEntry;
    while (at < Count() && markers_[at].position <= marker.position) ++at;
    if (!TryAlloc([&] { markers_.insert(markers_.begin() + at, marker); })) return NoEntry;
    return at;
}

int TabMarkers::Insert(uint32_t value, int32_t position, uint8_t kind) {
    if (!KnownTabKind(kind)) return NoEntry;
    const TabMarker marker{value, position, kind};
    // A fixed entry is overwritten whatever it held, with neither the stop limit nor the bounds
    // applied.
    if (const int entry = FixedEntryOf(kind); entry != NoEntry) {
        markers_[entry] = marker;
        return entry;
    }
    if (StopCount() >= MaxStops) return NoEntry;
    const int32_t hotspot = OriginToHotspot(position, kind);
    const TabMarker& leftBound = markers_[EntryLeftBound];
    const TabMarker& rightBound = markers_[EntryRightBound];
    // Both limits are exclusive. With width 8 and the left bound at 0, its hot spot is 8, so a
    // centre stop at 4 is refused and one at 5 accepted.
    if (leftBound.Visible() && hotspot <= OriginToHotspot(leftBound.position, TAB_BOUND_LEFT)) return NoEntry;
    if (rightBound.Visible() && hotspot >= OriginToHotspot(rightBound.position, TAB_BOUND_RIGHT))
        return NoEntry;
    return InsertStop(marker);
}

int TabMarkers::Move(int index, int32_t position, std::optional<int32_t> partnerDistance) {
    if (!Valid(index)) return NoEntry;
    if (index < FirstStopEntry) {
        markers_[index].position = position;
        const int partner = index == EntryLeftBound    ? EntryRightBound
                            : index == EntryLeftIndent ? EntryFirstIndent
                                                       : NoEntry;
        if (partner != NoEntry && partnerDistance) markers_[partner].position = position + *partnerDistance;
        return index;
    }
    TabMarker moved = markers_[index];
    moved.position = position;
    markers_.erase(markers_.begin() + index);
    // Stops at the same position end up after the moved one, the reverse of InsertStop. Moving
    // entry 6 of stops 10, 20, 30 to 30 leaves 20, 30 and returns 7.
    int at = FirstStopEntry;
    while (at < Count() && markers_[at].position < position) ++at;
    markers_.insert(markers_.begin() + at, moved);  // the place it left is still allocated
    return at;
}

// A fixed or invalid index changes nothing and yields a hidden marker.
TabMarker TabMarkers::DeleteStop(int index) {
    if (index < FirstStopEntry || !Valid(index)) return {};
    const TabMarker removed = markers_[index];
    markers_.erase(markers_.begin() + index);
    return removed;
}

// A marker's hit area is its bitmap one pixel larger and the bar's full height, except that
// the left indent takes the lower half and the first-line indent the upper half.
TabMarkers::Area TabMarkers::HitArea(int entry, int32_t position, int barHeight) const {
    // The sum is widened first so that a position near the 32-bit limit cannot overflow.
    Area area{position, int64_t{position} + width_ + 1, 0, barHeight};
    // The halves share no row: a bar 20 high gives the first-line indent rows 0 to 10 and the left
    // indent 11 to 19.
    if (entry == EntryLeftIndent) area.top = barHeight / 2 + 1;
    if (entry == EntryFirstIndent) area.bottom = barHeight / 2 + 1;
    return area;
}

int TabMarkers::HitTest(int32_t x, int y, int barHeight) const {
    for (int i = 0; i < Count(); ++i) {
        if (!markers_[i].Visible()) continue;
        const Area area = HitArea(i, markers_[i].position, barHeight);
        if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) return i;
    }
    return NoEntry;
}

bool TabMarkers::Overlaps(int entry, int32_t position, int barHeight) const {
    const Area dropped = HitArea(entry, position, barHeight);
    for (int i = 0; i < Count(); ++i) {
        // Skipping its own entry lets a marker be dropped across its old place; NoEntry matches no
        // index, so a new stop is tested against every visible marker.
        if (i == entry || !markers_[i].Visible()) continue;
        const Area other = HitArea(i, markers_[i].position, barHeight);
        if (dropped.left < other.right && other.left < dropped.right && dropped.top < other.bottom &&
            other.top < dropped.bottom)
            return true;
    }
    return false;
}

}  // namespace kvrtc::tools
