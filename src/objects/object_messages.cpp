// Pictures, input fields, the field editor and object frames: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"
#include "kvrtc/engine_messages.h"
#include "objects/field_editor.h"
#include "objects/field_operations.h"
#include "objects/field_table.h"
#include "objects/picture_object.h"

namespace kvrtc {

namespace {

using R = Route;
using G = Guard;

// Each row gives, in this order, the message, its route, its guard and its handler; a handler
// takes the engine, WPARAM and LPARAM and returns an LRESULT. The picture size and offset messages
// are the rows with R::Own: their handlers call AskActivePane themselves and so choose between the
// header or footer pane and their own caret. The guard does not follow from whether a message
// reads or writes: VXM_GETPICTSIZE has G::Editable while VXM_IFSETSIZE has G::Document. Choose it
// for each new row instead of copying a neighbour's.
constexpr MessageRow Rows[] = {
    // Pictures.
    {VXM_INSERTBITMAP, R::Pane, G::Editable, PictInsertBitmapMessage},
    {VXM_INSERTPICTUREFILE, R::Pane, G::Editable, PictInsertFileMessage},
    {VXM_SETPICTOPTION, R::Pane, G::Editable, PictSetSizeModeMessage},
    {VXM_GETPICTOPTION, R::Pane, G::Editable, PictGetSizeModeMessage},
    {VXM_SETPICTSIZE, R::Own, G::Editable, PictSetSizeMessage},
    {VXM_SETPICTOFFSET, R::Own, G::Editable, PictSetOffsetMessage},
    {VXM_GETPICTSIZE, R::Own, G::Editable, PictGetSizeMessage},
    {VXM_GETPICTOFFSET, R::Own, G::Editable, PictGetOffsetMessage},

    // The field table.
    {VXM_IFSETDATA, R::All, G::Editable, FieldSetDataMessage},
    {VXM_IFINSERT, R::Pane, G::Editable, FieldInsertMessage},
    {VXM_IFINSERTEX, R::Pane, G::Editable, FieldInsertExMessage},
    {VXM_IFLOCKSTRING, R::Pane, G::Editable, FieldLockStringMessage},
    {VXM_IFUNLOCKSTRING, R::Pane, G::NoEditorNoObject, FieldUnlockStringMessage},
    {VXM_IFSETNAME, R::All, G::Editable, FieldSetNameMessage},
    {VXM_IFGETID, R::Pane, G::Document, FieldGetIdMessage},

    // The field at the caret, fields by id lists, the search and the display modes.
    {VXM_IFDELETE, R::Pane, G::Editable, FieldDeleteMessage},
    {VXM_IFGETTEXT, R::Pane, G::Document, FieldGetTextMessage},
    {VXM_IFGETFLAGS, R::Pane, G::Editable, FieldGetFlagsMessage},
    {VXM_IFGETTEXTLENGTH, R::Pane, G::Document, FieldGetTextLengthMessage},
    {VXM_IFLOCATEB, R::Pane, G::Document, FieldLocateByteMessage},
    {VXM_IFASSIGNFLAGSB, R::Pane, G::Editable, FieldAssignFlagsByteMessage},
    {VXM_SETSHOWFIELDNAMES, R::All, G::NoEditorNoObject, FieldShowNamesMessage},
    {VXM_IFASSIGNCURFLAGS, R::Pane, G::Editable, FieldAssignCurFlagsMessage},
    {VXM_IFSETCURFLAGS, R::Pane, G::Editable, FieldSetCurFlagsMessage},
    {VXM_IFCLEARCURFLAGS, R::Pane, G::Editable, FieldClearCurFlagsMessage},
    {VXM_IFSETFLAGSB, R::Pane, G::Editable, FieldSetFlagsByteMessage},
    {VXM_IFCLEARFLAGSB, R::Pane, G::Editable, FieldClearFlagsByteMessage},
    {VXM_IFFILL, R::Pane, G::Document, FieldFillMessage},
    {VXM_IFLOCATE, R::Pane, G::Document, FieldLocateMessage},
    {VXM_IFASSIGNFLAGS, R::Pane, G::Editable, FieldAssignFlagsMessage},
    {VXM_IFSETFLAGS, R::Pane, G::Editable, FieldSetFlagsMessage},
    {VXM_IFCLEARFLAGS, R::Pane, G::Editable, FieldClearFlagsMessage},
    {VXM_IFGETSIZE, R::Pane, G::Document, FieldGetSizeMessage},
    {VXM_IFSETSIZE, R::Pane, G::Document, FieldSetSizeMessage},
    {VXM_IFSETSIZELISTB, R::Pane, G::Document, FieldSetSizeListByteMessage},
    {VXM_IFSETSIZELIST, R::Pane, G::Document, FieldSetSizeListMessage},
    {VXM_IFGETATTR, R::Pane, G::Editable, FieldGetNumberMessage},
    {VXM_IFSETATTR, R::Pane, G::Editable, FieldSetNumberMessage},
    {VXM_SETIFATTRMODE, R::All, G::NoEditorNoObject, FieldShowNumbersMessage},

    // The in-place editor.
    {VXM_ENDFIELDEDIT, R::Pane, G::Document, FieldEndEditMessage},
};

}  // namespace

// The span refers to the constant table itself, which lives as long as the program, so nothing is
// copied and the caller may keep it. Its length comes from the array, so a new row needs no count
// changed.
std::span<const MessageRow> ObjectMessageRows() { return Rows; }

}  // namespace kvrtc
