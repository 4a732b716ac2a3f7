// A control record over a scripted engine window: the engine keeps a field table
// (ids, names, data texts, occurrences) and records what it is asked, so that the
// binding and print code can be driven without the engine's field and print handling.
#pragma once

#include <windows.h>

#include <kvrtc/engine_messages.h>

#include <string>
#include <vector>

#include "control/control_state.h"

namespace kvrtc::test {

struct ScriptedField {
    uint32_t id = 0;
    std::string name;
    std::string data;
    int occurrences = 1;
    int colored = 0;  // colour changes applied to its occurrences
    uint16_t flags = 0;
    int width = -1;
};

struct PrintedPage {
    int pageInRow = 0;
    std::string text;  // what the page shows: "page N" and every field's data
};

struct ScriptedEngine {
    std::vector<ScriptedField> fields;
    std::vector<UINT> messages;  // every VXM_* message received, in order
    std::vector<PrintedPage> printed;
    int pagesPerRow = 1;
    bool editing = false;
    bool refuseEndEdit = false;
    bool failPrint = false;
    bool drawPages = true;  // off: pages stay blank (and cost the printer nothing)
    int splitMode = 0;
    uint32_t caretField = 0;
    // A one-line document for searching: the selection runs from anchor to caret. A "?"
    // in a search text stands for any character.
    std::string text;
    int anchor = 0;
    int caret = 0;
    bool wrapSearch = false;  // a search that reaches the end goes on from the other end  // the field the
                              // caret is in, 0 outside fields
    int redrawOff = 0;        // WM_SETREDRAW 0 minus WM_SETREDRAW 1
    // A hook run on each printed page (to cancel, to start a second job...).
    void (*onPrint)(HWND control) = nullptr;

    ScriptedField* Field(uint32_t id);
    ScriptedField* Named(const std::string& name);
    std::string Data(const std::string& name);
    int Count(UINT message) const;
};

class BindingBed {
public:
    BindingBed();
    ~BindingBed();
    BindingBed(const BindingBed&) = delete;
    BindingBed& operator=(const BindingBed&) = delete;

    HWND Control() const { return control_; }
    control::ControlState& State() { return state_; }
    ScriptedEngine& Engine() { return engine_; }
    // A field in the engine's table, as a document would bring it.
    void AddEngineField(uint32_t id, const char* bracketedName, int occurrences = 1);
    // Destroys the control window (its record is then gone, as after WM_DESTROY).
    void DestroyControl();

private:
    control::ControlState state_;
    ScriptedEngine engine_;
    HWND control_ = nullptr;
    void* engineData_ = nullptr;
};

}  // namespace kvrtc::test
