// The forms of native streams of versions 1.00 to 1.13: character formats in four font slots,
// a 63-byte font record, old runs and field objects with shorter heads, numbering marks stored
// as field objects, page settings in printer pixels, and lines broken by word wrap between
// which a space must come back.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "base/global_block.h"
#include "base/try_alloc.h"
#include "engine/notify.h"
#include "formats/native/native_reader_state.h"
#include "kvrtc/char_format.h"
#include "kvrtc/engine_notifications.h"
#include "objects/field_table.h"
#include "store/color_table.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/line_text.h"
#include "store/style_runs.h"

namespace kvrtc {
namespace {

constexpr uint8_t FontStyleMask = 0x0F;
constexpr uint16_t FieldNameFlag = 0x08;
constexpr uint16_t NumberItemMark = 8, NumberEndMark = 9;
constexpr uint8_t NumberingItem = 1, NumberingEnd = 3;

bool IsWordChar(uint8_t byte) { return byte > 0x20 && byte != '-'; }

// A line's numbering data: {u32 length, the text}.
PageHandle NumberingTextBlock(PageStore& store, Bytes text) {
    const auto length = static_cast<uint32_t>(text.size());
    const PageHandle block = store.Alloc(sizeof length + length);
    if (!block) return NullPageHandle;
    const PageLock lock(store, block);
    if (!lock) {
        store.Free(block);
        return NullPageHandle;
    }
    std::memcpy(lock.Data(), &length, sizeof length);
    std::memcpy(lock.Data() + sizeof length, text.data(), length);
    return block;
}

}  // namespace

bool NativeReader::LegacyRecord(const Frame& frame, bool& handled) {
    handled = true;
    switch (frame.tag) {
        case NTAG_OLDLINE:
            return Line(frame.tag);
        case NTAG_OLDRUN:
            return LegacyRun();
        case NTAG_OLDFIELD:
            return LegacyObject(frame.tag);
        case NTAG_OLDFIELDDEF:
        case NTAG_OLDFIELDNAME:
            return (flags_ & NRF_NOFIELDS) || LegacyFieldRecord(frame);
        default:
            if (frame.tag >= NTAG_OLDFONTSLOT1 && frame.tag <= NTAG_OLDFONTSLOT4)
                return LegacyFontSlot(frame.tag);
            handled = false;
            return true;
    }
}

bool NativeReader::LegacyPixelPage() {
    PageRecord page;
    if (!DecodePage(payload_, page)) return false;
    EngineRecord& r = e_.rec;
    const auto scale = [](uint16_t v, uint16_t to, uint16_t from) {
        return static_cast<uint16_t>(from == 0 || from == to ? v : int64_t{v} * to / from);
    };
    r.LeftMarginPx = scale(page.leftMargin, current_.printerX, file_.printerX);
    r.TextWidthPx = static_cast<int16_t>(scale(page.textWidth, current_.printerX, file_.printerX));
    r.DefTabPx = scale(page.defaultTab, current_.printerX, file_.printerX);
    r.TopMarginPx = scale(page.topMargin, current_.printerY, file_.printerY);
    r.TextHeightPx = static_cast<int16_t>(scale(page.textHeight, current_.printerY, file_.printerY));
    r.UnitsPerInch = fileUnits_;
    const auto units = [&](int64_t px, uint16_t dpi) {
        return static_cast<uint16_t>(
            std::clamp<int64_t>(px * fileUnits_ / std::max<uint16_t>(dpi, 1), 0, 0xFFFF));
    };
    r.LeftMargin = units(r.LeftMarginPx, current_.printerX);
    r.TextWidth = units(r.TextWidthPx, current_.printerX);
    r.DefTab = units(r.DefTabPx, current_.printerX);
    r.TopMargin = units(r.TopMarginPx, current_.printerY);
    r.TextHeight = units(r.TextHeightPx, current_.printerY);
    pageRead_ = true;
    return true;
}

bool NativeReader::LegacyFont() {
    StoredFont font;
    if (!DecodeLegacyFont(payload_, font) || fonts_.size() >= fontsDeclared_) return false;
    ScaleFont(font);
    if (VersionMajorMinor(version_) == NativeVersion(1, 10) && VersionRevision(version_) <= 0x61) {
        // These writers stored a LOGFONT that did not follow the style bits.
        font.italic = font.style & 0x04 ? 1 : 0;
        font.underline = font.style & 0x02 ? 1 : 0;
        font.strikeOut = font.style & 0x08 ? 1 : 0;
        font.weight = font.style & 0x01 ? BoldWeight : NormalWeight;
        font.width = 0;
    }
    FontLoad entry;
    entry.printer = font;
    fonts_.push_back(entry);
    if (!insert_) ResolveEntry(fonts_.back());
    return true;
}

bool NativeReader::LegacyFontSlot(uint16_t tag) {
    ByteReader in{payload_};
    StoredFont font;
    if (!ReadLogFontRecord(in, font)) return false;
    font.size = 0;
    ScaleFont(font);
    fontSlots_[tag - NTAG_OLDFONTSLOT1] = EnterFont(font, 0, false);
    return true;
}

// The font of a slot with a run's style bits, as records before 1.10 give it.
static uint16_t SlotFont(Engine& e, uint16_t slotFont, uint8_t style) {
    const uint16_t index = FontTableStyleIndex(e, slotFont, style & FontStyleMask);
    if (index == FontFailed || index == FontNotFound) {
        NotifyParent(e.hwnd, e.rec, VXN_FONTFAILED);
        return 0;
    }
    return index;
}

bool NativeReader::LegacyRun() {
    LegacyRunRecord record;
    const bool slotForm = Before(NativeVersion(1, 10));
    if (!line_ || !DecodeLegacyRun(payload_, slotForm, record)) return false;
    RunRecord& run = record.run;
    const uint16_t font =
        slotForm ? SlotFont(e_, fontSlots_[record.fontSlot], run.style) : ResolveFont(run.font);
    if (Before(DocVersionSince)) run.color = ColorMapLegacyIndex(run.color);
    return LinkRun(run.type, run.count, run.style, MapColor(run.color), font, NullPageHandle);
}

bool NativeReader::LegacyObject(uint16_t tag) {
    LegacyObjectRecord record;
    const bool oldField = tag == NTAG_OLDFIELD;
    const bool slotForm = oldField && Before(NativeVersion(1, 10));
    if (!line_ || !DecodeLegacyObject(payload_, oldField, slotForm, record)) return false;
    const ObjectRunRecord& object = record.object;
    const uint16_t type = object.type;
    const uint16_t flags = object.flags;
    const Bytes text = object.text;
    std::optional<uint16_t> docFont;
    if (slotForm) docFont = SlotFont(e_, fontSlots_[record.fontSlot], object.style);
    uint8_t color = object.color;
    if (oldField && Before(DocVersionSince)) color = ColorMapLegacyIndex(color);
    if (object.width == 0 && !(flags & FieldNameFlag) && (type == NumberItemMark || type == NumberEndMark)) {
        // The numbering mark of the line: it becomes the line's numbering kind, its text the
        // line's numbering text, and it goes with its marker byte.
        auto line = LockLine(e_, line_->ref);
        if (!line) return false;
        line->outlineKind = type == NumberItemMark ? NumberingItem : NumberingEnd;
        line->outlineLevel = 0;
        if (!text.empty() && !line->extraData) {
            // A numbering text that finds no memory is passed over; the line keeps its kind.
            line->extraData = NumberingTextBlock(e_.store, text);
            if (line->extraData)
                line->flags = static_cast<uint16_t>(line->flags | static_cast<uint16_t>(LineFlag::ExtraData));
        }
        if (line->usedLen > 0) {
            TextLock bytes = LockLineText(e_, *line);
            if (!bytes) return false;
            std::memmove(bytes.data(), bytes.data() + 1, line->usedLen - 1u);
            --line->usedLen;
        }
        return true;
    }
    constexpr uint16_t FirstFieldMark = 8;
    if (type < FirstFieldMark && type != RUN_SEGMENT) return false;
    constexpr uint8_t OldObjectLines = 1;
    return MakeFieldRun(type, object.style, color, object.font, object.width, flags, OldObjectLines, text,
                        docFont);
}

namespace {

// A packed DIB of the same depth from the bits of a device-dependent bitmap.
HGLOBAL DibFromBitmapBits(const StoredBitmap& bitmap, const std::vector<uint8_t>& bits) {
    // CreateBitmap takes rows padded to 16 bits, as the stream's rows may be wider.
    const auto rowBytes = static_cast<size_t>((int64_t{bitmap.width} * bitmap.bitsPixel + 15) / 16 * 2);
    std::vector<uint8_t> rows;
    if (!TryAlloc([&] { rows.resize(rowBytes * static_cast<size_t>(bitmap.height)); })) return nullptr;
    for (int32_t y = 0; y < bitmap.height; ++y)
        std::memcpy(rows.data() + rowBytes * static_cast<size_t>(y),
                    bits.data() + static_cast<size_t>(bitmap.widthBytes) * static_cast<size_t>(y), rowBytes);
    const UniqueBitmap ddb(CreateBitmap(bitmap.width, bitmap.height, 1, bitmap.bitsPixel, rows.data()));
    if (!ddb) return nullptr;
    const uint32_t palette = DibPaletteBytes(sizeof(BITMAPINFOHEADER), bitmap.bitsPixel, 0, BI_RGB);
    const auto stride = static_cast<uint32_t>((int64_t{bitmap.width} * bitmap.bitsPixel + 31) / 32 * 4);
    const uint64_t size = uint64_t{sizeof(BITMAPINFOHEADER)} + palette + uint64_t{stride} * bitmap.height;
    if (size > UINT32_MAX) return nullptr;
    UniqueGlobal dib(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size)));
    const GlobalBlockLock lock(dib.get());
    if (!lock) return nullptr;
    auto* data = reinterpret_cast<uint8_t*>(lock.Data());
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = bitmap.width;
    header.biHeight = bitmap.height;
    header.biPlanes = 1;
    header.biBitCount = bitmap.bitsPixel;
    header.biCompression = BI_RGB;
    std::memcpy(data, &header, sizeof header);
    const WindowDC screen(nullptr);
    const bool made = screen && GetDIBits(screen.get(), ddb.get(), 0, static_cast<UINT>(bitmap.height),
                                          data + sizeof header + palette, reinterpret_cast<BITMAPINFO*>(data),
                                          DIB_RGB_COLORS) == bitmap.height;
    return made ? dib.release() : nullptr;
}

}  // namespace

bool NativeReader::OldBitmap(const Frame& frame) {
    if (!line_) return false;
    ByteReader in{payload_};
    PictureBytesArray record;
    std::optional<uint16_t> docFont;
    if (legacy_ && Before(NativeVersion(1, 10))) {
        uint8_t slot = 0;
        if (!DecodeLegacyPictureHead(in, record, slot)) return false;
        docFont = SlotFont(e_, fontSlots_[slot], record[0]);
    } else {
        if (!DecodePicture(in, OldPictureBytes, record)) return false;
        record[PictureSizeModeOffset] = record[PictureSizeModeOffset + 1] = 0;
    }
    StoredBitmap bitmap;
    if (!DecodeBitmap(in, bitmap)) return false;
    std::vector<uint8_t> bits;
    if (frame.tag == NTAG_OLDBITMAPSPLIT) {
        if (!ReadSplitData(frame, in.Offset(), bitmap.BitsBytes(), NTAG_OLDBITMAPSPLIT, NTAG_OLDBITMAPSPLIT,
                           bits))
            return false;
    } else {
        const Bytes rest = in.Bytes(in.Remaining());
        if (rest.size() < bitmap.BitsBytes()) return false;
        bits.assign(rest.begin(), rest.begin() + bitmap.BitsBytes());
    }
    // A bitmap that the display cannot make or convert leaves the picture without data.
    return PictureRun(record, docFont, DibFromBitmapBits(bitmap, bits), nullptr);
}

bool NativeReader::LegacyFieldRecord(const Frame& frame) {
    ByteReader in{payload_};
    switch (frame.tag) {
        case NTAG_OLDFIELDDEF:
        case NTAG_FIELDDEF: {
            const bool old = frame.tag == NTAG_OLDFIELDDEF;
            const uint16_t id = old ? in.U8() : in.U16();
            in.Skip(old ? 5 : 8);
            if (!in) return false;
            const std::string data = TextToNul(in.Bytes(in.Remaining()));
            if (!FieldTableSet(e_, nullptr, 0, id)) return false;
            // Legacy streams always replace the document's value; one that finds no memory
            // is passed over.
            FieldTableStoreData(e_, id, data.c_str(), data.size());
            return true;
        }
        case NTAG_OLDFIELDNAME:
        case NTAG_FIELDNAME: {
            const bool old = frame.tag == NTAG_OLDFIELDNAME;
            const uint16_t id = old ? in.U8() : in.U16();
            if (!in) return false;
            if (!in.AtEnd()) RenameField(id, TextToNul(in.Bytes(in.Remaining())));
            return true;
        }
        default:
            return true;
    }
}

bool NativeReader::LastReadIsEmpty() {
    const auto caret = LockLine(e_, e_.rec.CaretLineRef);
    if (!caret) return false;
    const auto last = LockLine(e_, caret->Prev());
    return last && last->usedLen == 0;
}

void NativeReader::NoteWordBreak(LineRef added, Bytes text) {
    wordBreak_ = markerWordBreak_ = false;
    if (text.empty()) return;
    const auto line = LockLine(e_, added);
    if (!line) return;
    const uint16_t flags = line->flags;
    const bool wrapped = (flags & static_cast<uint16_t>(LineFlag::LineBreak)) &&
                         !(flags & static_cast<uint16_t>(LineFlag::HardEnd));
    if (!wrapped) return;
    if (IsWordChar(text.back()))
        wordBreak_ = true;
    else if (text.size() > 2 && text.back() == MARK_SPANCLOSE && IsWordChar(text[text.size() - 2]))
        markerWordBreak_ = true;
}

namespace {

// Puts a space of `type` into the line at `column` (at least 1), in the run of the byte before
// it when that run has the type, else in a run of its own. False when no memory could be had.
bool InsertSpace(Engine& e, LineRef ref, uint16_t column, uint16_t type) {
    auto line = LockLine(e, ref);
    if (!line || column == 0 || column > line->usedLen || !line->HasRuns()) return false;
    RunPosition before;
    if (!RunFindAtOffset(e.doc, e.store, *line, static_cast<uint16_t>(column - 1), before)) return false;
    {
        auto run = LockRun(e, before.run);
        if (!run) return false;
        const uint16_t within = static_cast<uint16_t>(column - before.start);
        const bool split = within < run->length;
        run.Release();
        if (split && !RunSplit(e, *line, before.run, within)) return false;
    }
    const PageHandle grown = TextBufAlloc(e, line->text, line->usedLen + 1u);
    if (!grown) return false;
    line->text = grown;
    {
        TextLock text = LockText(e.store, line->text, line->usedLen + 1u);
        if (!text) return false;
        std::memmove(text.data() + column + 1, text.data() + column, line->usedLen - column);
        text[column] = ' ';
    }
    auto run = LockRun(e, before.run);
    if (!run) return false;
    if (run->type == type) {
        ++run->length;
        ++line->usedLen;
        return true;
    }
    const StyleRun neighbour = *run;
    run.Release();
    RunRef space;
    if (!RunInsertRecord(e, *line, before.run, before.run, space, false)) return false;
    auto added = LockRun(e, space);
    if (!added) return false;
    added->type = type;
    added->length = 1;
    if (!neighbour.IsObject()) added->text = neighbour.text;
    ++line->usedLen;
    return true;
}

}  // namespace

void NativeReader::RepairWordBreak(LineRef added, Bytes text) {
    if ((!wordBreak_ && !markerWordBreak_) || text.empty()) return;
    LineRef previousRef;
    {
        const auto line = LockLine(e_, added);
        if (!line) return;
        previousRef = line->Prev();
    }
    if (previousRef == LastLineRef) return;
    uint16_t previousLength = 0;
    {
        const auto previous = LockLine(e_, previousRef);
        if (!previous) return;
        previousLength = previous->usedLen;
    }
    // A space that finds no memory is left out: the words then meet, as the file had them.
    if (wordBreak_) {
        if (IsWordChar(text.front())) InsertSpace(e_, previousRef, previousLength, RUN_TEXT);
        return;
    }
    // The words met across a closing span marker: the first opening marker of the new line
    // says whether a word goes on behind it.
    const auto open = std::find(text.begin(), text.end(), uint8_t{MARK_SPANOPEN});
    if (open != text.end() && open + 1 != text.end() && IsWordChar(*(open + 1)) && previousLength > 0)
        InsertSpace(e_, previousRef, static_cast<uint16_t>(previousLength - 1), RUN_TEXT2);
}

}  // namespace kvrtc
