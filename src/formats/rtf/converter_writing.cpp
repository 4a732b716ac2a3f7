// Writing: each writer message appends one piece of RTF to the memory block or the file.
// The route table says which piece a message writes; a message that fails answers 0, and
// a failed write or growth has then been reported with IXN_WRITEERROR.
#include <kvrtc/rtf_converter.h>

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "base/global_block.h"
#include "base/try_alloc.h"
#include "formats/rtf/converter.h"

namespace kvrtc::rtf {

// The shape of what a message writes, which lets one switch in WritePiece serve the whole route
// table. The two document pieces do their own output; the others fill piece_ and leave it to Emit.
enum class Piece : uint8_t {
    BeginDocument,
    EndDocument,
    Word,            // "\word"
    LineWord,        // a line break, then "\word"
    Number,          // "\word<n>", n the low 16 bits of lParam
    WholeNumber,     // "{\word<n>}", n all 32 bits of lParam
    GroupBegin,      // "{\word"
    LineGroupBegin,  // a line break, then "{\word"
    GroupEnd,        // "}"
    Landscape,
    FontEntry,
    ColorEntry,
    StyleEntry,
    InfoText,        // "{\word text}"
    Date,            // "{\word" date "}"
    Run,             // a run as `run` says
    DestinationRun,  // "{" + text + the run in its own group + "}"
    BitmapPicture,
    MetafilePicture,
};

// The text is a bare word where WritePiece adds the backslash through WriteWord or
// WriteWordNumber. For a DestinationRun it brings its own backslashes, since a destination can
// take two control words, as in "\*\fldinst". The run field has a meaning for Piece::Run alone.
struct WriterRoute {
    UINT message;
    Piece piece;
    std::string_view text = {};
    RunPiece run = RunPiece::Group;
};

namespace {

// Searched by message, so the order of the rows is free. A message without a row goes on to
// DefWindowProc. The various end messages write the same closing brace, and nothing here matches
// it with the group it closes: the sender must keep begin and end messages in balance.
constexpr WriterRoute WriterRoutes[] = {
    {IXM_FONTENTRY, Piece::FontEntry},
    {IXM_FONTTBLBEGIN, Piece::LineGroupBegin, "fonttbl"},
    {IXM_FONTTBLEND, Piece::GroupEnd},
    {IXM_STYLESHEETBEGIN, Piece::LineGroupBegin, "stylesheet"},
    {IXM_STYLESHEETEND, Piece::GroupEnd},
    {IXM_INFOBEGIN, Piece::LineGroupBegin, "info"},
    {IXM_INFOEND, Piece::GroupEnd},
    {IXM_BITMAPPICT, Piece::BitmapPicture},
    {IXM_HEADERBEGIN, Piece::GroupBegin, "header"},
    {IXM_HEADEREND, Piece::GroupEnd},
    {IXM_HEADERLRUN, Piece::DestinationRun, "\\headerl"},
    {IXM_HEADERRRUN, Piece::DestinationRun, "\\headerr"},
    {IXM_HEADERFRUN, Piece::DestinationRun, "\\headerf"},
    {IXM_FOOTERBEGIN, Piece::GroupBegin, "footer"},
    {IXM_FOOTEREND, Piece::GroupEnd},
    {IXM_FOOTERLRUN, Piece::DestinationRun, "\\footerl"},
    {IXM_FOOTERRRUN, Piece::DestinationRun, "\\footerr"},
    {IXM_FOOTERFRUN, Piece::DestinationRun, "\\footerf"},
    {IXM_VERN, Piece::WholeNumber, "vern"},
    {IXM_TITLE, Piece::InfoText, "title"},
    {IXM_CREATIM, Piece::Date, "creatim"},
    {IXM_REVTIM, Piece::Date, "revtim"},
    {IXM_PRINTIM, Piece::Date, "printim"},
    {IXM_SUBJECT, Piece::InfoText, "subject"},
    {IXM_OPERATOR, Piece::InfoText, "operator"},
    {IXM_AUTHOR, Piece::InfoText, "author"},
    {IXM_KEYWORDS, Piece::InfoText, "keywords"},
    {IXM_DOCCOMM, Piece::InfoText, "doccomm"},
    {IXM_VERSION, Piece::WholeNumber, "version"},
    {IXM_PAPERW, Piece::Number, "paperw"},
    {IXM_PAPERH, Piece::Number, "paperh"},
    {IXM_MARGL, Piece::Number, "margl"},
    {IXM_MARGR, Piece::Number, "margr"},
    {IXM_MARGT, Piece::Number, "margt"},
    {IXM_MARGB, Piece::Number, "margb"},
    {IXM_PGNSTART, Piece::Number, "pgnstart"},
    {IXM_LANDSCAPE, Piece::Landscape},
    {IXM_FOOTERY, Piece::Number, "footery"},
    {IXM_HEADERY, Piece::Number, "headery"},
    {IXM_DEFTAB, Piece::Number, "deftab"},
    {IXM_PARD, Piece::Word, "pard"},
    {IXM_STYLE, Piece::Number, "s"},
    {IXM_QL, Piece::Word, "ql"},
    {IXM_QR, Piece::Word, "qr"},
    {IXM_QC, Piece::Word, "qc"},
    {IXM_QJ, Piece::Word, "qj"},
    {IXM_LI, Piece::Number, "li"},
    {IXM_RI, Piece::Number, "ri"},
    {IXM_SL, Piece::Number, "sl"},
    {IXM_TQR, Piece::Word, "tqr"},
    {IXM_TQC, Piece::Word, "tqc"},
    {IXM_TQDEC, Piece::Word, "tqdec"},
    {IXM_TX, Piece::Number, "tx"},
    {IXM_TEXTRUN, Piece::Run, {}, RunPiece::Group},
    {IXM_GROUPEND, Piece::GroupEnd},
    {IXM_COLORTBLBEGIN, Piece::LineGroupBegin, "colortbl"},
    {IXM_COLORENTRY, Piece::ColorEntry},
    {IXM_TABRUN, Piece::Run, {}, RunPiece::Tab},
    {IXM_PARRUN, Piece::Run, {}, RunPiece::Par},
    {IXM_FIELDBEGIN, Piece::GroupBegin, "field"},
    {IXM_FIELDEND, Piece::GroupEnd},
    {IXM_STYLEENTRY, Piece::StyleEntry},
    {IXM_BEGINDOC, Piece::BeginDocument},
    {IXM_ENDDOC, Piece::EndDocument},
    {IXM_FLDRSLT, Piece::DestinationRun, "\\fldrslt"},
    {IXM_FLDINST, Piece::DestinationRun, "\\*\\fldinst"},
    {IXM_DEFF, Piece::Number, "deff"},
    {IXM_PAGE, Piece::LineWord, "page"},
    {IXM_FI, Piece::Number, "fi"},
    {IXM_METAFILEPICT, Piece::MetafilePicture},
    {IXM_LINERUN, Piece::Run, {}, RunPiece::Line},
    {IXM_TROWD, Piece::LineWord, "trowd"},
    {IXM_TRGAPH, Piece::Number, "trgaph"},
    {IXM_TRLEFT, Piece::Number, "trleft"},
    {IXM_CELLX, Piece::Number, "cellx"},
    {IXM_CELLRUN, Piece::Run, {}, RunPiece::Cell},
    {IXM_ROW, Piece::Word, "row"},
    {IXM_INTBL, Piece::LineWord, "intbl"},
    {IXM_FLDMULI, Piece::Word, "fldmuli"},
    {IXM_FLDWIDTH, Piece::Number, "fldwidth"},
};

constexpr std::string_view LandscapeWord = "landscape";

// Compares the low word only, and anything that is not IX_SINK_MEMORY means the file.
Sink SinkOf(WPARAM wParam) { return LOWORD(wParam) == IX_SINK_MEMORY ? Sink::Memory : Sink::File; }

template <class Record>
const Record* RecordOf(LPARAM argument) {
    return reinterpret_cast<const Record*>(argument);
}

// The counterpart of TextOrNull on the reading side: null, or a length of zero or less, gives an
// empty text. A positive length is taken at its word, without looking for a terminator, so the
// sender must have that many characters there.
std::string_view TextOf(const char* text, int32_t length) {
    return text && length > 0 ? std::string_view(text, static_cast<size_t>(length)) : std::string_view();
}

// The view points into the sender's text, so the result is good for the length of the message and
// no longer.
TextRun RunOf(const RtfTextRun& r) {
    return TextRun{RunFormat{r.flags, r.font, r.size, r.colour, r.up, r.down}, TextOf(r.text, r.length)};
}

// Size, goal and scale go on to the writer; crops and extents set in the record have no effect on
// the output.
PictureSize SizeOf(const RtfPictureRecord& p) {
    return PictureSize{p.width, p.height, p.goalWidth, p.goalHeight, p.scaleX, p.scaleY};
}

// Owns a metafile handle, null allowed. Copying is deleted because two owners would delete the
// same handle twice.
class UniqueMetafile {
public:
    explicit UniqueMetafile(HMETAFILE metafile) : metafile_(metafile) {}
    ~UniqueMetafile() {
        if (metafile_) DeleteMetaFile(metafile_);
    }
    UniqueMetafile(const UniqueMetafile&) = delete;
    UniqueMetafile& operator=(const UniqueMetafile&) = delete;
    HMETAFILE get() const { return metafile_; }

private:
    HMETAFILE metafile_;
};

// The bytes of a metafile; empty when it has none or they cannot be had.
std::vector<uint8_t> MetafileBytes(HMETAFILE metafile) {
    // Leaves the metafile with its owner. The first call, without a buffer, asks for the size; the
    // second copies the bits.
    std::vector<uint8_t> bytes;
    const UINT size = metafile ? GetMetaFileBitsEx(metafile, 0, nullptr) : 0;
    if (size == 0 || !TryAlloc([&] { bytes.resize(size); })) return {};
    // A short copy is dropped whole, since a metafile cut off in the middle could not be played.
    if (GetMetaFileBitsEx(metafile, size, bytes.data()) != size) return {};
    return bytes;
}

// A bitmap as a metafile that copies it into a window of its own size (IxBitmapToMetafile).
std::vector<uint8_t> BitmapAsMetafile(HBITMAP bitmap) {
    BITMAP shape{};
    // GetObject also fails for a handle that is no bitmap, which then ends as an empty result like
    // null does.
    if (!bitmap || !GetObjectA(bitmap, sizeof shape, &shape)) return {};
    UniqueDC source{CreateCompatibleDC(nullptr)};
    if (!source) return {};
    // Without a file name the metafile is recorded in memory. From here to CloseMetaFile there
    // must be no early return, or the recording context would be left behind.
    HDC recorder = CreateMetaFileA(nullptr);
    if (!recorder) return {};
    {
        // Windows lets a bitmap be selected into one memory context at a time, so the sender must
        // not have it selected elsewhere during the message.
        SelectedObject selected{source.get(), bitmap};
        SetWindowOrgEx(recorder, 0, 0, nullptr);
        // Makes one logical unit equal one pixel of the bitmap. A bitmap of 200 by 100 fills a
        // window of 200 by 100, and whoever plays the metafile scales it by choosing the viewport.
        SetWindowExtEx(recorder, shape.bmWidth, shape.bmHeight, nullptr);
        BitBlt(recorder, 0, 0, shape.bmWidth, shape.bmHeight, source.get(), 0, 0, SRCCOPY);
    }
    // Closing ends the recording and uses up the context, so the metafile is all that is left to
    // delete.
    const UniqueMetafile metafile{CloseMetaFile(recorder)};
    return MetafileBytes(metafile.get());
}

}  // namespace

// The return value says whether the message belongs to the writer, and `result` whether it worked.
// A known message that fails therefore returns true with a result of 0, and Dispatch does not pass
// it on to DefWindowProc.
bool Converter::Write(UINT message, WPARAM sink, LPARAM argument, LRESULT& result) {
    for (const WriterRoute& route : WriterRoutes) {
        if (route.message != message) continue;
        // Drops what an earlier message left, including a piece given up halfway, but keeps the
        // buffer for reuse.
        piece_.clear();
        result = WritePiece(route, SinkOf(sink), argument) ? 1 : 0;
        // A piece may be large; keep no more than a file buffer's worth between messages.
        if (piece_.capacity() > IxStream::BufferSize) std::string().swap(piece_);
        return true;
    }
    return false;
}

// Formats into piece_ and sends it at the end. A case that returns false on the way leaves the
// sink untouched and sends no IXN_WRITEERROR; the sender just gets 0.
bool Converter::WritePiece(const WriterRoute& route, Sink sink, LPARAM argument) {
    std::string& out = piece_;
    switch (route.piece) {
        case Piece::BeginDocument:
            return BeginDocument(sink, argument);
        case Piece::EndDocument:
            return EndDocument(sink);
        case Piece::Word:
            WriteWord(out, route.text);
            break;
        case Piece::LineWord:
            WriteLineBreak(out, sink);
            WriteWord(out, route.text);
            break;
        case Piece::Number:
            // The low word is read as signed, so 0xFE98 for "fi" gives "\fi-360". A width of 40000
            // is written as -25536, which the reading side turns back into 40000 for its unsigned
            // values.
            WriteWordNumber(out, route.text, static_cast<int16_t>(LOWORD(argument)));
            break;
        case Piece::WholeNumber:
            out.push_back('{');
            WriteWordNumber(out, route.text, static_cast<int32_t>(argument));
            out.push_back('}');
            break;
        case Piece::GroupBegin:
            out.push_back('{');
            WriteWord(out, route.text);
            break;
        case Piece::LineGroupBegin:
            WriteLineBreak(out, sink);
            out.push_back('{');
            WriteWord(out, route.text);
            break;
        case Piece::GroupEnd:
            out.push_back('}');
            break;
        case Piece::Landscape:
            WriteWord(out, LandscapeWord);
            // Writes "\landscape0" for IX_LANDSCAPE_OFF; any other argument gives the bare word,
            // which means on.
            if (argument == IX_LANDSCAPE_OFF) out.push_back('0');
            break;
        case Piece::FontEntry: {
            const auto* font = RecordOf<RtfFontEntry>(argument);
            // A font entry can be refused by its formatter as well as for a null record.
            if (!font || !WriteFontEntry(out, rtf::FontEntry{font->number, font->family,
                                                             TextOf(font->name, font->nameLength)}))
                return false;
            break;
        }
        case Piece::ColorEntry: {
            const auto* colour = RecordOf<RtfColorEntry>(argument);
            if (!colour) return false;
            const COLORREF rgb = colour->colour;
            WriteColorEntry(out, sink,
                            rtf::ColorEntry{colour->index, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)},
                            nextColour_);
            break;
        }
        case Piece::StyleEntry: {
            const auto* s = RecordOf<RtfStyleEntry>(argument);
            if (!s) return false;
            WriteStyleEntry(out, rtf::StyleEntry{s->number, s->language, s->flags, s->alignment, s->font,
                                                 s->size, s->basedOn, s->next, s->leftIndent, s->rightIndent,
                                                 TextOf(s->name, s->nameLength)});
            break;
        }
        case Piece::InfoText: {
            const auto* info = RecordOf<RtfInfoText>(argument);
            if (!info) return false;
            WriteInfoText(out, route.text, TextOf(info->text, info->length));
            break;
        }
        case Piece::Date: {
            const auto* d = RecordOf<RtfDate>(argument);
            if (!d) return false;
            WriteDate(out, route.text, rtf::Date{d->year, d->month, d->day, d->hour, d->minute, d->second});
            break;
        }
        case Piece::Run: {
            const auto* record = RecordOf<RtfTextRun>(argument);
            // A null record is allowed here, unlike in the other record pieces, and is passed on
            // as null for WriteRunPiece to decide. The empty run merely fills the variable in that
            // case.
            const TextRun run = record ? RunOf(*record) : TextRun{};
            if (!WriteRunPiece(out, sink, route.run, record ? &run : nullptr)) return false;
            break;
        }
        case Piece::DestinationRun: {
            const auto* record = RecordOf<RtfTextRun>(argument);
            if (!record) return false;
            WriteDestinationRun(out, sink, route.text, RunOf(*record));
            break;
        }
        case Piece::BitmapPicture:
        // Both kinds end up as a metafile picture; a bitmap is first recorded into one.
        case Piece::MetafilePicture: {
            const auto* picture = RecordOf<RtfPictureRecord>(argument);
            if (!picture) return false;
            const std::vector<uint8_t> bits = route.piece == Piece::BitmapPicture
                                                  ? BitmapAsMetafile(picture->bitmap)
                                                  : MetafileBytes(picture->metafile);
            // Covers a null handle, a lack of memory and a failed copy alike: no picture is
            // written.
            if (bits.empty()) return false;
            WriteMetafilePicture(out, SizeOf(*picture), bits);
            break;
        }
    }
    return Emit(sink);
}

// The common way out for formatted pieces. Memory takes them between BeginDocument and the end of
// the document; outside that span the append counts as a failed write.
bool Converter::Emit(Sink sink) {
    bool written = false;
    if (sink == Sink::Memory)
        written = memoryOpen_ && TryAlloc([&] { memory_.append(piece_); });
    else
        written = file_.Write(piece_);
    // The parent runs inside this call and may send another writer message, which reuses piece_.
    // So piece_ must not be relied on after a notification.
    if (!written) Notify(IXN_WRITEERROR);
    return written;
}

bool Converter::BeginDocument(Sink sink, LPARAM name) {
    if (sink == Sink::Memory) {
        // Discards an earlier memory document, finished or not, along with its storage. The name
        // is not used for this sink.
        std::string().swap(memory_);
        memoryOpen_ = true;
    } else if (!file_.Create(reinterpret_cast<const char*>(name))) {
        Notify(IXN_WRITEERROR);
        return false;
    }
    // Opens the group that the brace in EndDocument closes.
    piece_.assign(DocumentStart);
    return Emit(sink);
}

// For a file this writes the brace and closes. For memory it copies the text into a global block
// and hands that to the parent with IXN_MEMORYDONE.
bool Converter::EndDocument(Sink sink) {
    piece_.assign("}");
    if (sink == Sink::File) {
        // The file is closed even when its last brace cannot be written.
        const bool written = file_.IsOpen() && file_.Write(piece_);
        // Kept apart from the test below so that a failed write cannot skip the close. A failure
        // of either gives a single notification.
        const bool closed = file_.Close();
        if (written && closed) return true;
        Notify(IXN_WRITEERROR);
        return false;
    }
    // The terminator travels as part of the piece and so counts in memory_.size(): a text
    // "{\rtf1}" of 7 characters needs a block of 8 bytes.
    piece_.push_back('\0');
    if (!Emit(sink)) return false;
    // From here on memory pieces fail until the next BeginDocument.
    memoryOpen_ = false;
    // The block holds the text and its terminator and nothing more.
    UniqueGlobal block{GlobalAlloc(GMEM_MOVEABLE, memory_.size())};
    bool copied = false;
    if (block) {
        // The lock ends with this scope, before the block changes hands.
        GlobalBlockLock lock{block.get()};
        if (lock) {
            std::memcpy(lock.Data(), memory_.data(), memory_.size());
            copied = true;
        }
    }
    // The text goes before the parent is told, so a new memory document begun inside the
    // notification is not wiped afterwards.
    std::string().swap(memory_);
    if (!copied) {
        Notify(IXN_WRITEERROR);
        return false;
    }
    // With the window gone Notify would send nothing, and a released block would have no owner.
    // Returning here lets UniqueGlobal free it.
    if (Destroyed()) return false;
    // The parent finds the handle in the value slot and owns the block from now on. Its answer is
    // ignored.
    Notify(IXN_MEMORYDONE, reinterpret_cast<LRESULT>(block.release()));
    return true;
}

}  // namespace kvrtc::rtf
