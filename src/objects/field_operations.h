// Operations on input fields: the field at the caret (text, width, flags, number,
// deletion, filling), sets of fields chosen by id lists, the search for the next or
// previous field, and the names and numbers display modes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

enum class FlagMerge : uint8_t { Assign = 0, Set = 1, Clear = 2 };

struct MergedFlags {
    uint16_t flags = 0;
    bool collapsed = false;
};
// The field's new flag word, and whether its line is to be collapsed (the last line never is).
MergedFlags FieldMergeFlags(uint16_t flags, bool collapsed, uint16_t word, FlagMerge mode, bool lastLine);

// Search options, the high byte of the locate messages' wParam.
enum LocateOption : uint8_t {
    LOCATE_FORWARD = 0x01,
    LOCATE_INPUT = 0x02,    // fields with IFF_INPUT only, any field in numbers mode
    LOCATE_UNUSED = 0x04,   // set by the Tab key; no meaning
    LOCATE_ENABLED = 0x10,  // enabled fields in shown lines only
    LOCATE_WRAP = 0x20,     // go on at the other end of the document
};
// The next or previous field from the caret whose id is listed (any id without a list).
struct FoundField {
    LineRef line{};
    uint32_t number = 0;
    uint16_t column = 0;
    uint16_t id = 0;
};
std::optional<FoundField> FieldFind(Engine& e, uint8_t options, const std::vector<uint16_t>* ids);
// FieldFind, and the caret moved onto the field; its id, 0 when there is none.
uint16_t FieldLocate(Engine& e, uint8_t options, const std::vector<uint16_t>* ids);

// Gives every listed field with a settable width the width (printer pixels when
// `printerPixels`, else document units). Raises VXN_IFSIZECHANGED.
void FieldSetSizeList(Engine& e, std::span<const uint16_t> ids, int32_t width, bool printerPixels);

// The in-place editor's commit: the text (LengthToNul: up to its NUL) becomes the field's
// data text, or its own text with ownText or for an own-text field.
bool FieldSetCurrentText(Engine& e, uint16_t length, const char* text, bool ownText);

LRESULT FieldDeleteMessage(Engine& e, WPARAM wParam, LPARAM);               // VXM_IFDELETE
LRESULT FieldGetTextMessage(Engine& e, WPARAM, LPARAM buffer);              // VXM_IFGETTEXT
LRESULT FieldGetFlagsMessage(Engine& e, WPARAM, LPARAM);                    // VXM_IFGETFLAGS
LRESULT FieldGetTextLengthMessage(Engine& e, WPARAM, LPARAM);               // VXM_IFGETTEXTLENGTH
LRESULT FieldLocateByteMessage(Engine& e, WPARAM options, LPARAM list);     // VXM_IFLOCATEB
LRESULT FieldLocateMessage(Engine& e, WPARAM options, LPARAM list);         // VXM_IFLOCATE
LRESULT FieldAssignFlagsByteMessage(Engine& e, WPARAM flags, LPARAM list);  // VXM_IFASSIGNFLAGSB
LRESULT FieldSetFlagsByteMessage(Engine& e, WPARAM flags, LPARAM list);     // VXM_IFSETFLAGSB
LRESULT FieldClearFlagsByteMessage(Engine& e, WPARAM flags, LPARAM list);   // VXM_IFCLEARFLAGSB
LRESULT FieldAssignFlagsMessage(Engine& e, WPARAM flags, LPARAM list);      // VXM_IFASSIGNFLAGS
LRESULT FieldSetFlagsMessage(Engine& e, WPARAM flags, LPARAM list);         // VXM_IFSETFLAGS
LRESULT FieldClearFlagsMessage(Engine& e, WPARAM flags, LPARAM list);       // VXM_IFCLEARFLAGS
LRESULT FieldAssignCurFlagsMessage(Engine& e, WPARAM flags, LPARAM);        // VXM_IFASSIGNCURFLAGS
LRESULT FieldSetCurFlagsMessage(Engine& e, WPARAM flags, LPARAM);           // VXM_IFSETCURFLAGS
LRESULT FieldClearCurFlagsMessage(Engine& e, WPARAM flags, LPARAM);         // VXM_IFCLEARCURFLAGS
LRESULT FieldShowNamesMessage(Engine& e, WPARAM on, LPARAM);                // VXM_SETSHOWFIELDNAMES
LRESULT FieldShowNumbersMessage(Engine& e, WPARAM on, LPARAM);              // VXM_SETIFATTRMODE
LRESULT FieldFillMessage(Engine& e, WPARAM character, LPARAM);              // VXM_IFFILL
LRESULT FieldGetSizeMessage(Engine& e, WPARAM, LPARAM);                     // VXM_IFGETSIZE
LRESULT FieldSetSizeMessage(Engine& e, WPARAM width, LPARAM);               // VXM_IFSETSIZE
LRESULT FieldSetSizeListByteMessage(Engine& e, WPARAM width, LPARAM list);  // VXM_IFSETSIZELISTB
LRESULT FieldSetSizeListMessage(Engine& e, WPARAM width, LPARAM list);      // VXM_IFSETSIZELIST
LRESULT FieldGetNumberMessage(Engine& e, WPARAM, LPARAM);                   // VXM_IFGETATTR
LRESULT FieldSetNumberMessage(Engine& e, WPARAM number, LPARAM);            // VXM_IFSETATTR

}  // namespace kvrtc
