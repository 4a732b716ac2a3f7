// The state of one native read, shared by the reader of the current format and the reader
// of the legacy forms. Private to the native reader.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/native/native_format.h"
#include "formats/native/native_reader.h"
#include "formats/native/native_records.h"
#include "formats/native/native_stream.h"
#include "formats/native/native_writer.h"
#include "layout/view_progress.h"
#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// A length measured on a device of `from` pixels per inch, on one of `to`; unchanged when
// the file gave no resolution.
inline int32_t ScaleTo(int32_t value, uint16_t to, uint16_t from) {
    return from == 0 || from == to ? value : static_cast<int32_t>(int64_t{value} * to / from);
}

struct FontLoad {
    StoredFont printer;
    StoredFont screen;
    bool screenOverride = false;
    uint16_t index = 0xFFFF;  // the document's font, once resolved
};

class NativeReader {
public:
    NativeReader(Engine& e, NativeStream& stream, bool insert, uint32_t flags, const HeaderRecord& header);

    // Shows the share of the stream read while the document's records come in.
    void ShowProgress(ViewProgress& progress) { progress_ = &progress; }

    // Reads the records after the header up to the end record and finishes the document.
    bool ReadDocument();
    // Reads the field records only.
    bool ReadFieldsOnly();

private:
    struct Frame {
        uint16_t tag = 0;
        uint16_t length = 0;
    };
    struct OpenLine {
        LineRef ref{};
        RunRef lastRun{};
        bool hasRuns = false;
        PageHandle tabsReadHere = NullPageHandle;
        bool joinPrevious = false;  // the first line of an insert in the middle of a line
    };

    bool Before(uint32_t version) const;
    void ShowLines(uint32_t lines);

    bool ReadFrame(Frame& frame);
    bool ReadPayload(const Frame& frame);
    // The data of a split run: the first payload's bytes from `prefix` on, then continuation
    // records of the split tags, until one is shorter than a full payload; `declared` bytes.
    bool ReadSplitData(const Frame& first, size_t prefix, uint32_t declared, uint16_t splitTagA,
                       uint16_t splitTagB, std::vector<uint8_t>& data, uint16_t* lastTag = nullptr);

    bool Record(const Frame& frame);
    bool LegacyRecord(const Frame& frame, bool& handled);

    bool Page();
    bool LegacyPixelPage();
    bool Info(uint16_t tag);
    bool FontCount();
    bool ScreenFont();
    bool Font();
    bool LegacyFont();
    bool LegacyFontSlot(uint16_t tag);
    bool Colors();
    bool FieldRecord(const Frame& frame);
    bool LegacyFieldRecord(const Frame& frame);
    bool PaneImage(const Frame& frame);
    bool Line(uint16_t tag);
    bool Run();
    bool LegacyRun();
    bool ObjectRun();
    bool LegacyObject(uint16_t tag);
    bool OldObject();
    bool Object7();
    bool Bitmap(const Frame& frame);
    bool Metafile(const Frame& frame);
    bool OldBitmap(const Frame& frame);
    bool Tabs();
    bool LineEnd();
    bool Finish();
    bool LastReadIsEmpty();
    void RepairWordBreak(LineRef added, Bytes text);
    void NoteWordBreak(LineRef added, Bytes text);

    // Links a run after the current line's last; false without a current line.
    bool LinkRun(uint16_t type, uint16_t length, uint8_t style, uint8_t color, uint16_t font,
                 PageHandle object);
    bool MakeFieldRun(uint16_t type, uint8_t style, uint8_t color, uint16_t fileFont, uint16_t width,
                      uint16_t flags, uint8_t lines, Bytes text,
                      std::optional<uint16_t> docFont = std::nullopt);
    bool PictureRun(const PictureBytesArray& source, std::optional<uint16_t> docFont, HGLOBAL dib,
                    HMETAFILE metafile);
    bool CoverText(LineRef ref);
    void NextNumberingState(LineRef ref);

    uint16_t ResolveFont(uint16_t fileIndex);
    uint16_t ResolveEntry(FontLoad& entry);
    uint16_t EnterFont(const StoredFont& font, uint8_t style, bool screen);
    uint8_t MapColor(uint8_t fileIndex) const;
    uint16_t ScaleWidth(uint16_t width) const;
    void ScaleFont(StoredFont& font) const;
    bool SetFieldName(uint16_t id, const std::string& name);
    void RenameField(uint16_t id, const std::string& name);

    Engine& e_;
    NativeStream& in_;
    ViewProgress* progress_ = nullptr;
    bool insert_;
    uint32_t flags_;
    HeaderRecord header_;
    uint32_t version_;
    bool legacy_;

    std::vector<uint8_t> payload_;
    DeviceResolutions current_;
    DeviceResolutions file_;
    uint16_t fileUnits_;
    uint16_t startUnits_;
    bool pageRead_ = false;

    std::vector<FontLoad> fonts_;
    uint32_t fontsDeclared_ = 0;
    std::optional<StoredFont> pendingScreen_;
    std::array<uint16_t, 4> fontSlots_{};
    std::vector<uint8_t> colorMap_;
    bool colorsRead_ = false;

    std::optional<OpenLine> line_;
    LineRef lastAdded_{};
    uint32_t linesRead_ = 0;
    PageHandle lastTabs_ = NullPageHandle;
    uint8_t numberingState_ = 0;
    bool numberingOpen_ = false, itemClosed_ = false;
    bool mergeFirstLine_ = false;
    // Legacy word-wrap repair: how the line read last ended.
    bool wordBreak_ = false, markerWordBreak_ = false;
};

}  // namespace kvrtc
