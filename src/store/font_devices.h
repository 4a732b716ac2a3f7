// The devices that fonts and colours are realized on: the engine's screen DC, and the
// printer's information context, against which all layout is measured.
#pragma once

#include <windows.h>

#include <optional>

#include "base/device_context.h"
#include "state/engine.h"

namespace kvrtc {

// The screen DC of an engine: its output DC when one is set, else the window's DC for
// the scope of this object.
class ScreenDC {
public:
    explicit ScreenDC(Engine& e) {
        if (e.rec.OutputDC)
            dc_ = e.rec.OutputDC;
        else
            dc_ = owned_.emplace(e.hwnd).get();
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;

    explicit operator bool() const { return dc_ != nullptr; }
    HDC get() const { return dc_; }

private:
    std::optional<WindowDC> owned_;
    HDC dc_ = nullptr;
};

// Supplies the printer's information context to a font table in place of the printer
// table, as a test bed or a tool that measures against a chosen device does.
class PrinterContextSource {
public:
    // The context, owned by the source; null without a printer.
    virtual HDC PrinterIC() = 0;

protected:
    ~PrinterContextSource() = default;
};

// The printer's information context for the engine's fonts (not to be deleted); null
// when there is no printer, and fonts are then measured on the screen.
HDC FontPrinterIC(Engine& e);

}  // namespace kvrtc
