// The converter window's procedure: it sorts the IXM_* messages into reading, the value
// slot and the writer's pieces, and keeps its state alive while the parent, inside a
// notification, destroys the window.
#include "formats/rtf/converter_window.h"

#include <kvrtc/rtf_converter.h>

#include <exception>
#include <new>

#include "formats/rtf/converter.h"

namespace kvrtc::rtf {

LRESULT Converter::Notify(WORD code, LRESULT value) {
    value_ = value;
    return Notify(code);
}

LRESULT Converter::Notify(WORD code) {
    if (destroyed_) return 0;
    const HWND parent = readParent_ ? readParent_ : GetParent(window_);
    if (!parent) return 0;
    const WORD id = readParent_ ? readId_ : static_cast<WORD>(GetDlgCtrlID(window_));
    const WPARAM command = MAKEWPARAM(id, code);
    const auto from = reinterpret_cast<LPARAM>(window_);
    if (readParent_ && deliverTo_) return deliverTo_(parent, WM_COMMAND, command, from);
    return SendMessageA(parent, WM_COMMAND, command, from);
}

namespace {

struct WindowRoute {
    UINT message;
    LRESULT (*handle)(Converter&, WPARAM, LPARAM);
};

constexpr WindowRoute WindowRoutes[] = {
    {IXM_LOADFILE,
     [](Converter& c, WPARAM, LPARAM name) { return c.LoadFile(reinterpret_cast<const char*>(name)); }},
    {IXM_GETVALUE, [](Converter& c, WPARAM, LPARAM) { return c.Value(); }},
    {IXM_LOADTEXT,
     [](Converter& c, WPARAM, LPARAM text) { return c.LoadText(reinterpret_cast<const char*>(text)); }},
};

// Holds the state while a message is in progress; the last one out frees a state whose
// window is gone.
class InProgress {
public:
    explicit InProgress(Converter* converter) : converter_(converter) { converter_->Enter(); }
    ~InProgress() {
        if (converter_->Leave() && converter_->Destroyed()) delete converter_;
    }
    InProgress(const InProgress&) = delete;
    InProgress& operator=(const InProgress&) = delete;

private:
    Converter* converter_;
};

LRESULT Dispatch(Converter& converter, UINT message, WPARAM wParam, LPARAM lParam) {
    for (const WindowRoute& route : WindowRoutes)
        if (route.message == message) return route.handle(converter, wParam, lParam);
    LRESULT result = 0;
    if (converter.Write(message, wParam, lParam, result)) return result;
    return DefWindowProcA(converter.Window(), message, wParam, lParam);
}

}  // namespace

}  // namespace kvrtc::rtf

namespace kvrtc {

const rtf::Converter* ConverterOf(HWND window) {
    return reinterpret_cast<const rtf::Converter*>(GetWindowLongPtrA(window, 0));
}

LRESULT ConverterValue(const rtf::Converter& converter) { return converter.Value(); }

bool RunsOwnProcedure(HWND window, WNDPROC procedure) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == procedure;
}

void ConverterDeliverTo(HWND window, WNDPROC procedure) {
    if (auto* converter = reinterpret_cast<rtf::Converter*>(GetWindowLongPtrA(window, 0)))
        converter->DeliverTo(procedure);
}

}  // namespace kvrtc

extern "C" LRESULT CALLBACK RTFWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    using kvrtc::rtf::Converter;
    try {
        if (message == WM_CREATE) {
            // Without its state the window destroys itself, and its creation fails.
            auto* converter = new (std::nothrow) Converter(window);
            if (!converter) return -1;
            SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(converter));
            return 0;
        }
        auto* converter = reinterpret_cast<Converter*>(GetWindowLongPtrA(window, 0));
        if (!converter) return DefWindowProcA(window, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrA(window, 0, 0);
            converter->MarkDestroyed();
            if (!converter->Busy()) delete converter;
            return DefWindowProcA(window, message, wParam, lParam);
        }
        kvrtc::rtf::InProgress guard{converter};
        return kvrtc::rtf::Dispatch(*converter, message, wParam, lParam);
    } catch (const std::exception&) {
        return 0;  // out of memory in a handler: the message did nothing
    }
}
