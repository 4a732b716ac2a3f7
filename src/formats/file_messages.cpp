// Native and text files, RTF import and export: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"
#include "formats/file_commands.h"
#include "formats/native/native_format.h"
#include "kvrtc/engine_messages.h"

namespace kvrtc {
namespace {

template <FileFormat format>
LRESULT Load(Engine& e, WPARAM wParam, LPARAM lParam) {
    return FileLoadCmd(e, format, wParam, lParam);
}
template <FileFormat format>
LRESULT Insert(Engine& e, WPARAM wParam, LPARAM lParam) {
    return FileInsertCmd(e, format, wParam, lParam);
}
// wParam is the OpenFile mode of the file.
template <FileFormat format>
LRESULT Save(Engine& e, WPARAM wParam, LPARAM lParam) {
    return FileSaveCmd(e, format, static_cast<unsigned>(wParam), 0, lParam);
}
// wParam holds writer flags; the file is created.
LRESULT SaveNativeCreate(Engine& e, WPARAM wParam, LPARAM lParam) {
    return FileSaveCmd(e, FileFormat::Native, OpenCreateMode, static_cast<uint32_t>(wParam), lParam);
}
LRESULT SaveNativeMemory(Engine& e, WPARAM, LPARAM lParam) {
    return FileSaveCmd(e, FileFormat::NativeMemory, 0, NWF_MEMORY, lParam);
}

using R = Route;
using G = Guard;
constexpr MessageRow Rows[] = {
    {VXM_INSERTANSIFILE, R::Pane, G::Editable, Insert<FileFormat::Ansi>},
    {VXM_INSERTNATIVEFILE, R::Pane, G::Editable, Insert<FileFormat::Native>},
    {VXM_INSERTOEMFILE, R::Pane, G::Editable, Insert<FileFormat::Oem>},
    {VXM_LOADANSIFILE, R::Own, G::NoEditorNoObject, Load<FileFormat::Ansi>},
    {VXM_LOADNATIVEFILE, R::Own, G::NoEditorNoObject, Load<FileFormat::Native>},
    {VXM_LOADOEMFILE, R::Own, G::NoEditorNoObject, Load<FileFormat::Oem>},
    {VXM_SAVEANSIFILE, R::Own, G::NoEditorNoObject, Save<FileFormat::Ansi>},
    {VXM_SAVENATIVEFILE, R::Own, G::NoEditorNoObject, Save<FileFormat::Native>},
    {VXM_SAVEOEMFILE, R::Own, G::NoEditorNoObject, Save<FileFormat::Oem>},
    {VXM_SAVENATIVECREATE, R::Own, G::NoEditorNoObject, SaveNativeCreate},
    {VXM_GETSAVEDSIZE, R::Own, G::None, FileGetSavedSize},
    {VXM_SAVENATIVEMEM, R::Own, G::NoEditorNoObject, SaveNativeMemory},
    {VXM_LOADNATIVEMEM, R::Own, G::NoEditorNoObject, Load<FileFormat::NativeMemory>},
    {VXM_INSERTNATIVEMEM, R::Pane, G::Editable, Insert<FileFormat::NativeMemory>},
    {VXM_LOADNATIVEPART, R::Own, G::Document, FileLoadFieldsCmd},
    {VXM_LOADRTFFILE, R::Own, G::NoEditorNoObject, Load<FileFormat::Rtf>},
    {VXM_INSERTRTFFILE, R::Pane, G::Editable, Insert<FileFormat::Rtf>},
    {VXM_SAVERTFFILE, R::Own, G::NoEditorNoObject, Save<FileFormat::Rtf>},
};

}  // namespace

std::span<const MessageRow> FileMessageRows() { return Rows; }

}  // namespace kvrtc
