// A parent window that speaks the converter's protocol as the engine does: it creates a
// converter child with the engine's id, drives it with IXM_* messages, and in each
// notification fetches the value with IXM_GETVALUE and writes it down (rtf_events.h).
//
//     RtfParent parent;
//     parent.LoadText("{\\rtf1 \\b bold\\b0 plain}");
//     CHECK(parent.log.stream == "boldplain");
#pragma once

#include <windows.h>

#include <kvrtc/rtf_converter.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/rtf_events.h"

namespace kvrtc::test {

inline constexpr int ConverterChildId = 3245;

struct BitmapCopy {
    BITMAP shape{};
    std::vector<uint8_t> rows;
};

class RtfParent {
public:
    RtfParent();
    ~RtfParent();
    RtfParent(const RtfParent&) = delete;
    RtfParent& operator=(const RtfParent&) = delete;

    HWND Window() const { return window_; }
    // A new converter child; the one before is destroyed first. Null when creation failed.
    HWND NewConverter();
    HWND Converter() const { return converter_; }
    void DestroyConverter();

    // Reads on a new converter and answers what the message answered.
    LRESULT LoadText(const char* rtf);
    LRESULT LoadFile(const std::string& path);

    // Sends to the current converter.
    LRESULT Send(UINT message, WPARAM sink = IX_SINK_FILE, LPARAM value = 0) const;
    template <class Record>
    LRESULT SendRecord(UINT message, WPARAM sink, const Record& record) const {
        return Send(message, sink, reinterpret_cast<LPARAM>(&record));
    }

    // What the parent answers to a code; 0 unless set.
    void Answer(WORD code, LRESULT answer) { answers_[code] = answer; }
    // Runs inside each notification, after it was written down.
    std::function<void(WORD code)> onNotify;

    void Clear();

    ReadLog log;              // every notification, described
    std::vector<WORD> codes;  // every notification code, in order
    bool keepProgress = false;
    std::vector<LRESULT> progress;                // IXN_PROGRESS values
    std::string memoryText;                       // the last IXN_MEMORYDONE block's text, up to its NUL
    SIZE_T memoryBlockSize = 0;                   // and the size of that block
    std::vector<std::vector<uint8_t>> metafiles;  // bits of each IXN_METAFILEPICT
    std::vector<BitmapCopy> bitmaps;              // each IXN_BITMAPPICT

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(HWND from, WORD code);
    void Describe(HWND from, WORD code);

    HWND window_ = nullptr;
    HWND converter_ = nullptr;
    std::map<WORD, LRESULT> answers_;
};

}  // namespace kvrtc::test
