// The markers of a tab bar: six fixed entries (indents and bounds) followed by the tab
// stops in position order, all in bar pixels of the marker bitmap's left edge. It knows
// the markers' hot spots and hit areas but nothing of the window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kvrtc::tools {

inline constexpr int32_t HiddenPosition = INT32_MIN;

struct TabMarker {
    uint32_t value = 0;  // the caller's value
    int32_t position = HiddenPosition;
    uint8_t kind = 0;

    bool Visible() const { return position != HiddenPosition; }
};

enum TabEntry : int {
    EntryLeftIndent = 0,
    EntryRightIndent = 1,
    EntryLeftBound = 2,
    EntryRightBound = 3,
    EntryFirstIndent = 4,
    EntryUnused = 5,
    FirstStopEntry = 6,
    NoEntry = -1,
};

// Whether a kind has a bitmap; markers of other kinds are never stored.
bool KnownTabKind(uint8_t kind);

// The fixed entry of an indent or bound kind, NoEntry for the kinds of tab stops.
int FixedEntryOf(uint8_t kind);

// Snaps a position in document units to 1/16 inch (1000 units per inch) or 2.5 mm (2540
// units per inch) within each 1000 units; other units snap to 1/16 inch.
int64_t SnapUnits(int64_t units, int unitsPerInch);

class TabMarkers {
public:
    static constexpr int MaxStops = 255;

    TabMarkers();

    // The point of a marker that stands for its position, from the bitmap's left edge.
    int Hotspot(uint8_t kind) const;
    int32_t HotspotToOrigin(int32_t hotspot, uint8_t kind) const { return hotspot - Hotspot(kind); }
    int32_t OriginToHotspot(int32_t origin, uint8_t kind) const { return origin + Hotspot(kind); }

    void SetMarkerWidth(int width) { width_ = width; }

    int Count() const { return static_cast<int>(markers_.size()); }
    int StopCount() const { return Count() - FirstStopEntry; }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    const TabMarker& operator[](int index) const { return markers_[index]; }
    TabMarker& operator[](int index) { return markers_[index]; }

    void HideFixed();
    void DropStops();

    // Places a marker: an indent or bound fills its fixed entry; a stop is inserted in
    // position order (after stops at the same place) when it lies between the visible
    // bounds. The marker's index, or NoEntry when refused.
    int Insert(uint32_t value, int32_t position, uint8_t kind);

    // Moves a marker; a partner (the right bound for the left bound, the first-line indent
    // for the left indent) follows at `partnerDistance`. A stop takes its place in position
    // order. The marker's new index.
    int Move(int index, int32_t position, std::optional<int32_t> partnerDistance);

    // Removes a tab stop and hands it back.
    TabMarker DeleteStop(int index);

    // The first visible marker, in array order, whose hit area holds the point; x is in
    // bar pixels (the window's x less origin plus scroll).
    int HitTest(int32_t x, int y, int barHeight) const;

    // Whether a marker of `entry` (NoEntry for a new stop) at `position` would overlap
    // another visible marker's hit area.
    bool Overlaps(int entry, int32_t position, int barHeight) const;

private:
    struct Area {
        int64_t left, right;  // right and bottom exclusive
        int top, bottom;
    };
    Area HitArea(int entry, int32_t position, int barHeight) const;
    int InsertStop(const TabMarker& marker);

    std::vector<TabMarker> markers_;
    int width_ = 0;
};

}  // namespace kvrtc::tools
