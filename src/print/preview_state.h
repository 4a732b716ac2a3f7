// What the preview window, its monitor and its panel share: the window longs of both
// windows hold the engine's record and this state.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "kvrtc/print_records.h"
#include "state/engine.h"

namespace kvrtc {

struct PreviewState {
    HWND engine = nullptr;
    HWND panel = nullptr;
    HWND monitor = nullptr;
    HFONT panelFont = nullptr;  // deleted with the panel
    SIZE panelSize{};
    // As the panel shows them, in document units.
    uint16_t paperWidth = 0;
    uint16_t paperHeight = 0;
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t right = 0;
    uint16_t bottom = 0;
    bool refresh = true;  // the panel is filled from the engine at the next paint
    std::array<HBITMAP, 4> bitmaps{};
    PREVIEWPAINTPROC paint = nullptr;
    PrintRangeInfo range{};
    POINT physical{};  // the physical page, printer pixels
};

// The creation record of the monitor and the panel.
struct PreviewLink {
    EngineRecord* rec;
    PreviewState* state;
};

inline constexpr int PreviewRecordSlot = 0;
inline constexpr int PreviewStateSlot = sizeof(LONG_PTR);
inline constexpr int PreviewWindowExtraBytes = 2 * sizeof(LONG_PTR);

PreviewState* PreviewStateOf(HWND window);
// The engine of a preview window or monitor, null once it is gone.
EngineRecord* PreviewRecordOf(HWND window);

// The panes printed on the previewed page: the caller's, else the engine's own. The
// pages the preview finds leave room for them, as the printed pages do.
struct PreviewPanes {
    HWND header;
    HWND footer;
};
PreviewPanes PreviewPanesOf(const EngineRecord& rec, const PreviewState& state);

// Turns the monitor's DC into one whose logical units are printer pixels of the page.
void PreviewScaleMonitor(const PreviewState& state, int width, int height);

// The panel's page-number edit and page buttons follow the engine's current page.
void PreviewPageBack(Engine& e);
bool PreviewPageForward(Engine& e);
// Fills the panel from the engine's page settings.
void PreviewLoadPanel(Engine& e, PreviewState& state);

}  // namespace kvrtc
