// The state of one converter window: the value of the notification in progress, and the
// writer's outputs. A window serves one read or one write; its parent runs inside every
// notification and may destroy it there, so the window procedure keeps this alive until
// the outermost message has returned.
#pragma once

#include <windows.h>

#include <string>

#include "formats/rtf/ix_stream.h"
#include "formats/rtf/rtf_writer.h"

namespace kvrtc::rtf {

struct WriterRoute;

class Converter {
public:
    explicit Converter(HWND window) : window_(window) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    HWND Window() const { return window_; }
    bool Destroyed() const { return destroyed_; }
    void MarkDestroyed() { destroyed_ = true; }
    // Messages in progress; Leave answers true when the last one ended.
    void Enter() { ++busy_; }
    bool Leave() { return --busy_ == 0; }
    bool Busy() const { return busy_ > 0; }

    LRESULT Value() const { return value_; }
    // A read's notifications go to `procedure`, the parent's own window procedure, by a
    // call in place of SendMessage.
    void DeliverTo(WNDPROC procedure) { deliverTo_ = procedure; }
    // Puts `value` in the slot, then sends WM_COMMAND(MAKELONG(own id, code), own window)
    // to the parent, or during a read calls the procedure given to DeliverTo with it; the
    // parent's answer, or 0 once the window is gone.
    LRESULT Notify(WORD code, LRESULT value);
    // A code without a value leaves the slot as it was.
    LRESULT Notify(WORD code);

    LRESULT LoadFile(const char* name);  // IXM_LOADFILE
    LRESULT LoadText(const char* text);  // IXM_LOADTEXT
    // A writer message of the route table; false when `message` is none.
    bool Write(UINT message, WPARAM sink, LPARAM argument, LRESULT& result);

private:
    // Takes the window's parent and id once for a whole read, which sends a notification
    // for every run of text; Notify looks them up itself outside a read.
    class ReadScope;

    // Formats the piece of one writer message and appends it to its sink.
    bool WritePiece(const WriterRoute& route, Sink sink, LPARAM argument);
    // Appends the formatted piece to the sink; false after a failed write or growth.
    bool Emit(Sink sink);
    bool BeginDocument(Sink sink, LPARAM name);
    bool EndDocument(Sink sink);

    HWND window_;
    HWND readParent_ = nullptr;  // the parent and id taken for the read in progress
    WORD readId_ = 0;
    WNDPROC deliverTo_ = nullptr;
    bool destroyed_ = false;
    int busy_ = 0;
    LRESULT value_ = 0;

    IxStream file_;
    std::string memory_;
    bool memoryOpen_ = false;
    int32_t nextColour_ = 0;  // the colour-table index the next entry is measured against
    std::string piece_;       // the piece being formatted
};

}  // namespace kvrtc::rtf
