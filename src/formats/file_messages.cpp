// Native and text files, RTF import and export: their section of the engine's message table.
#include <span>

#include "engine/caret_context.h"
#include "engine/message_table.h"
#include "formats/file_commands.h"
#include "formats/native/native_format.h"
#include "kvrtc/engine_messages.h"

namespace kvrtc {
namespace {

template <FileFormat format>
LRESULT Load(Engine& e, WPARAM wParam, LPARAM lParam) {
    return EndEditsBeforeCommand(e) ? FileLoadCmd(e, format, wParam, lParam) : 0;
}
template <FileFormat format>
LRESULT Insert(Engine& e, WPARAM wParam, LPARAM lParam) {
    return EndEditsBeforeCommand(e) ? FileInsertCmd(e, format, wParam, lParam) : 0;
}
// wParam is the OpenFile mode of the file.
template <FileFormat format>
LRESULT Save(Engine& e, WPARAM wParam, LPARAM lParam) {
    return EndEditsBeforeCommand(e) ? FileSaveCmd(e, format, static_cast<unsigned>(wParam), 0, lParam) : 0;
}
// wParam holds writer flags; the file is created.
LRESULT SaveNativeCreate(Engine& e, WPARAM wParam, LPARAM lParam) {
    return EndEditsBeforeCommand(e)
               ? FileSaveCmd(e, FileFormat::Native, OpenCreateMode, static_cast<uint32_t>(wParam), lParam)
               : 0;
}
LRESULT SaveNativeMemory(Engine& e, WPARAM, LPARAM lParam) {
    return EndEditsBeforeCommand(e) ? FileSaveCmd(e, FileFormat::NativeMemory, 0, NWF_MEMORY, lParam) : 0;
}

using R = Route;
using G = Guard;
constexpr MessageRow Rows[] = {
    {VXM_INSERTANSIFILE, R::Pane, G::Editable, Insert<FileFormat::Ansi>},
    {VXM_INSERTNATIVEFILE, R::Pane, G::Editable, Insert<FileFormat::Native>},
    {VXM_INSERTOEMFILE, R::Pane, G::Editable, Insert<FileFormat::Oem>},
    {VXM_LOADANSIFILE, R::Own, G::Document, Load<FileFormat::Ansi>},
    {VXM_LOADNATIVEFILE, R::Own, G::Document, Load<FileFormat::Native>},
    {VXM_LOADOEMFILE, R::Own, G::Document, Load<FileFormat::Oem>},
    {VXM_SAVEANSIFILE, R::Own, G::Document, Save<FileFormat::Ansi>},
    {VXM_SAVENATIVEFILE, R::Own, G::Document, Save<FileFormat::Native>},
    {VXM_SAVEOEMFILE, R::Own, G::Document, Save<FileFormat::Oem>},
    {VXM_SAVENATIVECREATE, R::Own, G::Document, SaveNativeCreate},
    {VXM_GETSAVEDSIZE, R::Own, G::None, FileGetSavedSize},
    {VXM_SAVENATIVEMEM, R::Own, G::Document, SaveNativeMemory},
    {VXM_LOADNATIVEMEM, R::Own, G::Document, Load<FileFormat::NativeMemory>},
    {VXM_INSERTNATIVEMEM, R::Pane, G::Editable, Insert<FileFormat::NativeMemory>},
    {VXM_LOADNATIVEPART, R::Own, G::Document, FileLoadFieldsCmd},
    {VXM_LOADRTFFILE, R::Own, G::Document, Load<FileFormat::Rtf>},
    {VXM_INSERTRTFFILE, R::Pane, G::Editable, Insert<FileFormat::Rtf>},
    {VXM_SAVERTFFILE, R::Own, G::Document, Save<FileFormat::Rtf>},
};

}  // namespace

std::span<const MessageRow> FileMessageRows() { return Rows; }

}  // namespace kvrtc
