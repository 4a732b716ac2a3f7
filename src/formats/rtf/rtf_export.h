// Writing the document as RTF: the engine walks its fonts, colours, information, page
// format, panes and lines and drives a converter window with the writer's messages, so
// that the RTF comes out in a file or in a memory block.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "kvrtc/rtf_converter.h"
#include "state/engine.h"

namespace kvrtc {

class ViewProgress;

// Low words of RtfSaveDocument's result.
inline constexpr uint16_t RtfSaveDone = 0;
inline constexpr uint16_t RtfSaveFailed = 0xFFFE;
inline constexpr uint16_t RtfSaveInUse = 0xFFFA;

enum class RtfWriteFlag : uint8_t {
    IncludeHidden = 1,  // hidden and collapsed lines are written too
    SelectionOnly = 2,
};

// The converter window of an export. A converter of this module whose procedure nobody
// has subclassed takes the writer's messages by a call each instead of SendMessage: a
// document is written in tens of thousands of them.
struct ConverterLink {
    HWND window = nullptr;
    WNDPROC direct = nullptr;

    explicit operator bool() const { return window != nullptr; }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const {
        return direct ? direct(window, message, wParam, lParam)
                      : SendMessageA(window, message, wParam, lParam);
    }
};

// What the body writer of a window (the document's, or a pane's through VXM_RTFWRITEBODY)
// needs of the export in progress.
struct RtfWriteContext {
    ConverterLink converter;
    // The RTF font number of each document font index; a pane's fonts follow the main
    // document's, starting at fontOffset.
    std::vector<uint16_t> fontNumbers;
    size_t fontOffset = 0;
    uint32_t progressStep = 0;  // lines between updates of the progress; 0 counts as 1
    ViewProgress* progress = nullptr;
    WORD sink = IX_SINK_FILE;
    uint8_t flags = 0;  // RtfWriteFlag bits
    TextPos selectionStart{};
    TextPos selectionEnd{};

    bool Has(RtfWriteFlag flag) const { return flags & static_cast<uint8_t>(flag); }
};

struct RtfSaveOptions {
    const char* fileName = nullptr;  // the file sink's target
    bool includeHidden = false;
    bool selectionOnly = false;
    uint32_t progressStep = 0;  // lines between updates of the progress; 0 counts as 1
    ViewProgress* progress = nullptr;
    bool memory = false;
};

// Writes the document (or its selection) to a file or, with options.memory, to a memory
// block that is handed to `memoryResult`. The low word of the result is RtfSaveDone,
// RtfSaveFailed or RtfSaveInUse.
uint32_t RtfSaveDocument(Engine& e, const RtfSaveOptions& options, HGLOBAL* memoryResult = nullptr);

// The selection, hidden lines included, as a NUL-terminated RTF text in a block that the
// caller owns; false when it could not be written.
bool RtfSaveToMemory(Engine& e, HGLOBAL& out);

// Writes the window's paragraphs and runs; false when a writer message failed.
bool RtfWriteBody(Engine& e, RtfWriteContext& context);

// VXM_RTFWRITEBODY: lParam an RtfWriteContext. 1 when done, 0 when a writer message failed.
LRESULT RtfWriteBodyMessage(Engine& e, WPARAM wParam, LPARAM lParam);

// VXM_COPYRTF: the selection as RTF; the HGLOBAL of its text, which the caller owns, or 0.
LRESULT RtfCopyMessage(Engine& e, WPARAM wParam, LPARAM lParam);

// Reads "YYYY-MM-DD-hh.mm.ss", as information dates are stored, into a date; fields
// that are not digits read as 0. False for a text shorter than the pattern.
bool RtfParseInfoDate(const char* text, RtfDate& date);

// A run's look in the converter's terms: style bits, RTF font number, size in half
// points, raise or lowering, colour.
RtfTextRun RtfStyleToFlags(Engine& e, const RtfWriteContext& context, uint8_t style, uint16_t font,
                           uint8_t color);

}  // namespace kvrtc
