// Pictures in the text: a packed DIB or a metafile standing in a line like one character,
// behind a marker byte, a RUN_PICTURE run and a 48-byte PictureObject in the page store.
// The document owns a picture's data from its insertion on, through its DibList or
// MetafileList.
#pragma once

#include <windows.h>

#include <cstdint>

#include "objects/dib_format.h"
#include "state/engine.h"
#include "store/object_records.h"

namespace kvrtc {

// The answers of the getters at a caret that stands on no picture.
inline constexpr LRESULT NoPictureMode = 0xFFFF;
inline constexpr LRESULT NoPictureSize = static_cast<LRESULT>(0x80008000u);

// A width or height of 0 takes the natural one. With moveCaret the caret ends after the
// picture. Each answers whether the picture went in; on failure the handle stays the
// caller's and the document is unchanged.
bool PictInsertDibObject(Engine& e, HGLOBAL dib, bool moveCaret, uint16_t sizeMode, uint16_t width,
                         uint16_t height);
// The caller keeps the bitmap: a DIB copy goes in.
bool PictInsertBitmapHandle(Engine& e, HBITMAP bitmap, bool moveCaret, uint16_t sizeMode, uint16_t width,
                            uint16_t height);
// Only the type "BMP" is known.
bool PictInsertFileByType(Engine& e, const char* fileName, const char* type, uint16_t sizeMode);
bool PictInsertMetafileObject(Engine& e, HMETAFILE metafile, bool moveCaret, uint16_t sizeMode,
                              uint16_t width, uint16_t height, uint16_t naturalWidth, uint16_t naturalHeight,
                              const MetaPlaceable* placeable);
// The METAFILEPICT stays the caller's; a copy of its metafile goes in.
bool PictInsertMetafilePict(Engine& e, HGLOBAL metafilePict, bool moveCaret);
// Undo of a deletion: the saved record with the caret's style, colour and font; its
// handles come back into the document's lists. The undo history stays.
bool PictReinsertObject(Engine& e, const PictureObject& saved, bool moveCaret);

// Puts a picture's marker at the caret, which stays before it, with the caret's style,
// colour and font, and hands its image (either handle, or neither for a picture without
// one) to the document. Nothing is prepared or re-broken. False, with the handles still
// the caller's and the line as it was, when memory ran out.
bool PictPlaceRecord(Engine& e, PictureObject picture, HGLOBAL dib, HMETAFILE metafile);

// The size a picture shows, and where it is drawn in a box.
struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
};
PictureSize PictGetVisibleSize(const PictureObject* picture);
RECT PictGetDrawRect(const RECT& box, const PictureObject* picture);

// Draws the picture of `record` into the box; `background` fills what the picture leaves.
void PictDraw(Engine& e, HDC dc, const RECT& box, PageHandle record, HBRUSH background);

// The picture messages.
LRESULT PictInsertBitmapMessage(Engine& e, WPARAM bitmap, LPARAM);       // VXM_INSERTBITMAP
LRESULT PictInsertFileMessage(Engine& e, WPARAM sizeMode, LPARAM name);  // VXM_INSERTPICTUREFILE
LRESULT PictSetSizeModeMessage(Engine& e, WPARAM sizeMode, LPARAM);      // VXM_SETPICTOPTION
LRESULT PictGetSizeModeMessage(Engine& e, WPARAM, LPARAM);               // VXM_GETPICTOPTION
LRESULT PictSetSizeMessage(Engine& e, WPARAM wParam, LPARAM size);       // VXM_SETPICTSIZE
LRESULT PictSetOffsetMessage(Engine& e, WPARAM wParam, LPARAM offsets);  // VXM_SETPICTOFFSET
LRESULT PictGetSizeMessage(Engine& e, WPARAM wParam, LPARAM lParam);     // VXM_GETPICTSIZE
LRESULT PictGetOffsetMessage(Engine& e, WPARAM wParam, LPARAM lParam);   // VXM_GETPICTOFFSET

}  // namespace kvrtc
