/*
 * Reads RTF tokens and turns them into events for a receiver. A stack of groups carries the
 * character format and the destination: a group starts with its parent's and gives way to them
 * again when it closes. Body text gathers in one buffer and is handed on before a word or brace
 * can change its format, so text and events reach the receiver in reading order. Fonts, colours,
 * styles, dates and pictures gather in state shared by the whole reader and are raised when their
 * entry or destination ends. The receiver can stop the reading between tokens.
 */
#include "formats/rtf/rtf_reader.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/rtf/rtf_keywords.h"
#include "formats/rtf/rtf_picture_data.h"

namespace kvrtc::rtf {

namespace {

constexpr std::string_view RtfWord = "rtf";
// The size that "\plain" sets, in half points as "\fs" gives it, so 12 points.
constexpr int32_t PlainSize = 24;
// Body text is handed on at least this often, so that one long run needs no long buffer.
constexpr size_t TextFlushSize = 65536;
// 20 steps of 5 percent make up the 100 at which progress ends.
constexpr uint64_t ProgressSteps = 20;
constexpr int ProgressPercentStep = 5;
constexpr int ProgressDone = 100;
// Means that no entry is open; a real nesting depth cannot reach this value.
constexpr size_t NoDepth = std::numeric_limits<size_t>::max();

enum class Entry : uint8_t { None, Font, Style };

// One level of nesting. A group starts as a copy of its parent; what it opened is
// closed when it closes, and its parent's format and destination then hold again.
struct Group {
    RunFormat format;
    Dest dest = Dest::Body;
    bool opens = false;             // a destination word acted in this group
    Dest opened = Dest::Body;       // which one
    Event end = NoEvent;            // its end event
    Event partEnd = NoEvent;        // a field part begun in this group
    bool ignorable = false;         // inside a "\*" group
    bool ignorableHere = false;     // this group's "\*" raised IgnorableBegin
    bool ignorablePending = false;  // "\*" read, its word not yet
    Entry entry = Entry::None;      // a font or stylesheet entry that is this group
};

// The destinations whose text becomes runs of the document. Words for paragraphs, fields and
// pictures act in these alone, so a stray one in a font table changes nothing.
bool IsTextDest(Dest dest) {
    return dest == Dest::Body || dest == Dest::Header || dest == Dest::Field || dest == Dest::Numbering;
}

// Where document settings (page, version, default font) are taken.
bool IsDocumentDest(Dest dest) {
    return IsTextDest(dest) || dest == Dest::Info || dest == Dest::InfoText || dest == Dest::Date;
}

int32_t Magnitude(int32_t n) {
    // The smallest int32_t has no positive counterpart and negating it would overflow, so the
    // largest value stands in.
    if (n == std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::max();
    return n < 0 ? -n : n;
}

// The raise or lowering of "\super" and "\sub": a third of the size. A run whose size
// the RTF has not given yet (a read from memory) is taken at the plain size, so that it is
// still raised or lowered.
int32_t ShiftOf(const RunFormat& format) { return (format.size > 0 ? format.size : PlainSize) / 3; }

// Capitals change the text itself: ASCII letters and the umlauts of the ANSI code page.
constexpr unsigned char LowerUmlauts[] = {0xE4, 0xF6, 0xFC};
// Paired by index with the small letters above: 0xE4 becomes 0xC4, 0xF6 becomes 0xD6 and 0xFC
// becomes 0xDC.
constexpr unsigned char UpperUmlauts[] = {0xC4, 0xD6, 0xDC};

// Changes the text in place, byte for byte, so its length stays. RTF_CAPS turns letters into
// capitals and RTF_SMALLCAPS turns them into small letters. With both bits set the second
// conversion follows the first, and the text ends in small letters.
void ApplyCase(std::string& text, int32_t flags) {
    if (!(flags & (RTF_CAPS | RTF_SMALLCAPS))) return;
    for (char& c : text) {
        // Unsigned, because 0xE4 held in a signed char is negative and would match no entry of the
        // umlaut tables.
        auto byte = static_cast<unsigned char>(c);
        for (int i = 0; i < 3; ++i) {
            if ((flags & RTF_CAPS) && byte == LowerUmlauts[i]) byte = UpperUmlauts[i];
            if ((flags & RTF_SMALLCAPS) && byte == UpperUmlauts[i]) byte = LowerUmlauts[i];
        }
        if ((flags & RTF_CAPS) && byte >= 'a' && byte <= 'z')
            byte = static_cast<unsigned char>(byte - 'a' + 'A');
        if ((flags & RTF_SMALLCAPS) && byte >= 'A' && byte <= 'Z')
            byte = static_cast<unsigned char>(byte - 'A' + 'a');
        c = static_cast<char>(byte);
    }
}

// Takes the "{" and "\rtf" that an RTF text begins with; false when it begins otherwise.
bool ReadsRtfStart(Tokenizer& tokenizer) {
    if (tokenizer.Next().kind != TokenKind::GroupOpen) return false;
    const Token word = tokenizer.Next();
    // A number after the word is not examined, so RTF of any version is accepted.
    return word.kind == TokenKind::Word && word.word == RtfWord;
}

// Holds the state of one read and is meant for one call of Read.
class Reader {
public:
    Reader(ByteSource& source, ReaderEvents& events, const ReadOptions& options)
        : tokenizer_(source), events_(events), options_(options) {
        // Without a total the step stays 0, which turns progress off. A total below 20 would
        // divide to 0 as well, so the step is at least 1.
        if (options.progressTotal)
            progressStep_ = std::max<uint64_t>(options.progressTotal / ProgressSteps, 1);
    }

    ReadResult Read();

private:
    // The outermost group has depth 0. Both this and Top need a group on the stack, which holds
    // from ReadFrame on, since the outermost one is never popped.
    size_t Depth() const { return groups_.size() - 1; }
    Group& Top() { return groups_.back(); }

    bool ReadFrame();
    void ReportProgress();
    void OnGroupOpen();
    bool OnGroupClose();
    void OnWord(const Token& token);
    void OnText(std::string_view text);
    void Perform(const Keyword& keyword, const Token& token);
    void PerformInStylesheet(const Keyword& keyword, int32_t n, bool on);
    void OpenDestination(Group& group, Dest dest, Event end);
    void CloseDestination(Group& group);
    void CloseGroup(Group& group);

    void FlushText();
    void FontText(std::string_view text);
    void EmitFont();
    void ResetFont();
    void ColorText(std::string_view text);
    void EmitColor();
    void StyleText(std::string_view text);
    void ResetStyle();
    void ResetPicture();
    void EmitPicture();

    Tokenizer tokenizer_;
    ReaderEvents& events_;
    ReadOptions options_;
    std::vector<Group> groups_;
    std::string pending_;  // body text not yet handed on

    // Depth of the group that is the font entry being read. It tells text of the entry itself from
    // text in groups nested inside it.
    size_t fontEntryDepth_ = NoDepth;
    // Negative while no "\f" has named an entry. In a table without inner braces this is the sign
    // of whether an entry is under way.
    int32_t fontNumber_ = -1;
    int32_t fontFamily_ = RTF_FAMILY_NIL;
    std::string fontName_;

    size_t styleEntryDepth_ = NoDepth;
    StyleEntry style_;
    std::string styleName_;
    bool styleNameDone_ = false;

    // Semicolons passed in the colour table, which is also the index of the colour being read.
    int32_t semicolons_ = 0;
    uint8_t components_[3] = {};
    // Set by a colour word, cleared when the colour is raised. An entry without components thus
    // raises nothing but still counts.
    bool colourPending_ = false;

    std::string info_;
    Date date_;

    PictureKind pictureKind_ = PictureKind::None;
    Picture picture_;
    // The bitmap's shape as the words state it; nothing here is checked until EmitPicture.
    BitmapShape shape_;
    std::vector<uint8_t> pictureData_;
    HexDecoder hex_;

    uint64_t progressStep_ = 0;
    uint64_t progressCount_ = 0;
    uint64_t progressSeen_ = 0;
    int percent_ = 0;
};

// Handles one token after another until the outermost group closes, the input ends, the receiver
// stops it or memory runs out. What lies behind the outermost closing brace is not read.
ReadResult Reader::Read() {
    try {
        if (!ReadFrame()) return ReadResult::NotRtf;
        for (;;) {
            const Token token = tokenizer_.Next();
            ReportProgress();
            // Asked before the token is acted on, because the progress event just raised may have
            // led the receiver to stop; asked again below for the events of the token itself.
            if (events_.Stopped()) return ReadResult::Stopped;
            switch (token.kind) {
                case TokenKind::End:
                    // The open groups end without their end events; the text read is kept.
                    FlushText();
                    return ReadResult::Truncated;
                case TokenKind::GroupOpen:
                    OnGroupOpen();
                    break;
                case TokenKind::GroupClose:
                    if (OnGroupClose()) return ReadResult::Complete;
                    break;
                case TokenKind::Word:
                    OnWord(token);
                    break;
                case TokenKind::Text:
                    OnText(token.text);
                    break;
            }
            if (events_.Stopped()) return ReadResult::Stopped;
        }
    } catch (const std::bad_alloc&) {
        // The receiver's calls run inside this block too, so a failed allocation there, if thrown,
        // gives the same result.
        return ReadResult::OutOfMemory;
    } catch (const std::length_error&) {
        return ReadResult::OutOfMemory;
    }
}

bool Reader::ReadFrame() {
    if (!ReadsRtfStart(tokenizer_)) return false;
    // The opening brace is already consumed, so OnGroupOpen never sees it and the outermost group
    // has to be made by hand.
    Group outer;
    outer.format.size = options_.initialSize;
    groups_.push_back(outer);
    return true;
}

// Counts the bytes taken since the last call and carries the remainder on. With a total of 1000
// the step is 50: a token of 120 bytes raises 5 and 10 and leaves 20. A step is reported once
// passed, not when just reached, and the cap at 100 covers input longer than the stated total.
void Reader::ReportProgress() {
    if (!progressStep_) return;
    const uint64_t consumed = tokenizer_.Consumed();
    progressCount_ += consumed - progressSeen_;
    progressSeen_ = consumed;
    while (progressCount_ > progressStep_ && percent_ < ProgressDone) {
        progressCount_ -= progressStep_;
        percent_ += ProgressPercentStep;
        events_.Number(Event::Progress, percent_);
    }
}

void Reader::OnGroupOpen() {
    Group& parent = Top();
    // A brace instead of a word after "\*": the group names nothing that could act, so it is
    // skipped, and the child copies that below.
    if (parent.ignorablePending) {
        parent.ignorablePending = false;
        parent.dest = Dest::Skip;
    }
    // Must come before the push, because FlushText takes the format from the top group.
    FlushText();
    // Only what the child itself opens may be closed with it, so those marks are reset. The
    // ignorable mark is kept, so that a nested "\*" does not raise a second IgnorableBegin.
    Group child = parent;
    child.opens = false;
    child.end = NoEvent;
    child.partEnd = NoEvent;
    child.ignorableHere = false;
    child.entry = Entry::None;
    // A group inside an entry written without braces belongs to that entry.
    if (child.dest == Dest::FontTable && fontEntryDepth_ == NoDepth && fontNumber_ < 0) {
        child.entry = Entry::Font;
        // The child is not on the stack yet; this is the depth it will have.
        fontEntryDepth_ = Depth() + 1;
        ResetFont();
    } else if (child.dest == Dest::Stylesheet && styleEntryDepth_ == NoDepth) {
        child.entry = Entry::Style;
        styleEntryDepth_ = Depth() + 1;
        ResetStyle();
    }
    groups_.push_back(child);
}

bool Reader::OnGroupClose() {
    // Closing needs the group's own format and marks, so it happens before the pop.
    CloseGroup(Top());
    if (groups_.size() == 1) return true;
    groups_.pop_back();
    return false;
}

// Ends what the group began, from the inside out: waiting text, a table entry, a field part, the
// destination and last the ignorable part. The receiver so sees properly nested begin and end
// events.
void Reader::CloseGroup(Group& group) {
    FlushText();
    // An entry whose group turned to Skip on the way, as one beginning with "\*" does, is dropped
    // instead of raised.
    const bool acted = group.dest != Dest::Skip;
    if (group.entry == Entry::Font) {
        // A semicolon has already raised the font and reset the number, so this acts only for an
        // entry that lacks it.
        if (acted && fontNumber_ >= 0 && !fontName_.empty()) EmitFont();
        fontEntryDepth_ = NoDepth;
    } else if (group.entry == Entry::Style) {
        if (acted) {
            // The name includes its closing semicolon if there was one. A style is raised even
            // when the name is empty.
            style_.name = styleName_;
            events_.Style(style_);
        }
        styleEntryDepth_ = NoDepth;
    }
    if (group.partEnd != NoEvent) events_.Run(group.partEnd, TextRun{group.format, {}});
    if (group.opens) CloseDestination(group);
    if (group.ignorableHere) events_.Signal(Event::IgnorableEnd);
}

void Reader::OpenDestination(Group& group, Dest dest, Event end) {
    if (group.opens) CloseDestination(group);  // a second destination word in one group
    group.dest = dest;
    group.opens = true;
    group.opened = dest;
    group.end = end;
}

// Goes by what the group opened, not by its present destination, since a later word may have
// turned that to Skip. Texts, dates, headers and pictures deliver their content themselves and
// return; the others just raise their end event.
void Reader::CloseDestination(Group& group) {
    group.opens = false;
    switch (group.opened) {
        case Dest::FontTable:
            // An entry of the old form, not in a group of its own, may lack its ";".
            if (fontNumber_ >= 0 && !fontName_.empty()) EmitFont();
            break;
        case Dest::ColorTable:
            // The last colour may lack its semicolon.
            if (colourPending_) EmitColor();
            break;
        case Dest::InfoText:
            events_.Info(group.end, info_);
            info_.clear();
            return;
        case Dest::Date:
            events_.DateTime(group.end, date_);
            date_ = Date{};
            return;
        case Dest::Header:
            // The end of a header or footer carries the format in force there, in a run without
            // text.
            events_.Run(group.end, TextRun{group.format, {}});
            return;
        case Dest::Picture:
            EmitPicture();
            return;
        default:
            break;
    }
    if (group.end != NoEvent) events_.Signal(group.end);
}

void Reader::OnText(std::string_view text) {
    Group& group = Top();
    if (group.ignorablePending) {
        group.ignorablePending = false;
        group.dest = Dest::Skip;
    }
    switch (group.dest) {
        case Dest::Body:
        case Dest::Header:
        case Dest::Field:
        case Dest::Numbering:
            pending_.append(text);
            if (pending_.size() >= TextFlushSize) FlushText();
            break;
        case Dest::FontTable:
            // Accepts text of an entry without braces and text directly in an entry's group. Text
            // nested deeper is dropped, so it cannot get into the font name.
            if (fontEntryDepth_ == NoDepth || fontEntryDepth_ == Depth()) FontText(text);
            break;
        case Dest::ColorTable:
            ColorText(text);
            break;
        case Dest::Stylesheet:
            // Text between entries or in groups inside an entry is no part of a style name.
            if (styleEntryDepth_ == Depth()) StyleText(text);
            break;
        case Dest::InfoText:
            info_.append(text);
            break;
        case Dest::Picture:
            // Line breaks and blanks between the digits do no harm, and a pair of digits may be
            // split over two texts.
            hex_.Append(text, pictureData_);
            break;
        case Dest::Info:
        case Dest::Date:
        case Dest::Skip:
            break;
    }
}

void Reader::OnWord(const Token& token) {
    Group& group = Top();
    const Keyword* keyword = FindKeyword(token.word);
    const bool binary = keyword && keyword->act == Act::Binary;
    if (group.dest == Dest::Skip) {
        // Even skipped data has to be taken by its count: its bytes may hold braces or
        // backslashes, which would otherwise be read as tokens and upset the nesting. A missing or
        // negative count means 0.
        if (binary) tokenizer_.TakeBinary(token.hasNumber ? std::max(token.number, 0) : 0, nullptr);
        return;
    }
    if (group.ignorablePending) {
        // Of all "\*" groups only the field instruction acts.
        group.ignorablePending = false;
        const bool instruction = keyword && keyword->act == Act::FieldPart &&
                                 keyword->event == Event::FieldInstBegin && IsTextDest(group.dest);
        if (!instruction) {
            // Groups opened inside copy this destination, so the whole subtree is passed over.
            group.dest = Dest::Skip;
            if (binary) tokenizer_.TakeBinary(token.hasNumber ? std::max(token.number, 0) : 0, nullptr);
            return;
        }
    }
    if (!keyword) {
        // An unknown word still ends the run of text, like a known word that does nothing.
        FlushText();
        return;
    }
    Perform(*keyword, token);
}

void Reader::Perform(const Keyword& keyword, const Token& token) {
    // -1 stands for a missing number and is passed on as such in most events, so it cannot be told
    // from a written -1.
    const int32_t n = token.hasNumber ? token.number : -1;
    // "\b" and "\b1" switch on, "\b0" switches off.
    const bool on = !(token.hasNumber && token.number == 0);
    // Returns before any text is handed on, so a word with an optional hyphen stays in one run.
    if (keyword.act == Act::Hyphen) return;
    if (keyword.act == Act::Character) {
        const char c = static_cast<char>(keyword.arg);
        // Taken like typed text, so the byte goes wherever the group's text goes, be it the body,
        // a font name or an information text.
        OnText(std::string_view(&c, 1));
        return;
    }
    Group& group = Top();
    if (keyword.act == Act::ParOrTab) {
        if (!IsTextDest(group.dest)) return;
        // The parent takes the format of an empty paragraph from an empty run.
        if (pending_.empty())
            events_.Run(Event::Text, TextRun{group.format, {}});
        else
            FlushText();
        events_.Signal(keyword.event);
        return;
    }
    // Text read so far belongs to the old format or destination, so it is handed on before the
    // word changes either.
    FlushText();
    if (group.dest == Dest::Stylesheet) {
        PerformInStylesheet(keyword, n, on);
        return;
    }
    const bool inText = IsTextDest(group.dest);
    // The reference stays valid because nothing in this function pushes or pops a group.
    RunFormat& format = group.format;
    switch (keyword.act) {
        case Act::Ignorable:
            // The next token decides: the field instruction in text acts, anything else makes the
            // group Skip.
            group.ignorablePending = true;
            if (!group.ignorable) {
                events_.Signal(Event::IgnorableBegin);
                group.ignorable = group.ignorableHere = true;
            }
            break;
        case Act::Binary:
            // In a picture the bytes join the data directly, without hexadecimal decoding;
            // elsewhere they are consumed and dropped.
            tokenizer_.TakeBinary(std::max(n, 0), group.dest == Dest::Picture ? &pictureData_ : nullptr);
            break;
        case Act::Skip:
            group.dest = Dest::Skip;
            break;
        case Act::Destination: {
            const auto dest = static_cast<Dest>(keyword.arg);
            // A header or footer may begin in body text alone, not inside a field or another
            // header. The other destinations may begin wherever text goes.
            if (dest == Dest::Header ? group.dest != Dest::Body : !inText) {
                group.dest = Dest::Skip;
                break;
            }
            // Opening comes before the begin event, so that a destination this group had open
            // raises its end first.
            OpenDestination(group, dest, keyword.end);
            if (dest == Dest::FontTable) {
                ResetFont();
                fontEntryDepth_ = NoDepth;
            } else if (dest == Dest::ColorTable) {
                // The colour index starts anew with each table.
                semicolons_ = 0;
                colourPending_ = false;
                std::fill(std::begin(components_), std::end(components_), uint8_t{0});
            } else if (dest == Dest::Stylesheet) {
                styleEntryDepth_ = NoDepth;
            }
            events_.Signal(keyword.event);
            break;
        }
        case Act::InfoText:
        case Act::DateGroup:
            // Information texts and dates are also accepted straight in text, outside an
            // information group.
            if (!inText && group.dest != Dest::Info) {
                group.dest = Dest::Skip;
                break;
            }
            OpenDestination(group, keyword.act == Act::InfoText ? Dest::InfoText : Dest::Date, keyword.end);
            info_.clear();
            date_ = Date{};
            break;
        case Act::DateField: {
            if (group.dest != Dest::Date) break;
            // A missing number counts as 0 here, not as -1.
            const int32_t value = token.hasNumber ? token.number : 0;
            switch (static_cast<DateField>(keyword.arg)) {
                case DateField::Year:
                    date_.year = value;
                    break;
                case DateField::Month:
                    date_.month = value;
                    break;
                case DateField::Day:
                    date_.day = value;
                    break;
                case DateField::Hour:
                    date_.hour = value;
                    break;
                case DateField::Minute:
                    date_.minute = value;
                    break;
                case DateField::Second:
                    date_.second = value;
                    break;
            }
            break;
        }
        case Act::FieldPart:
            if (!inText) break;
            // A second field part in the same group ends the first before it begins.
            if (group.partEnd != NoEvent) events_.Run(group.partEnd, TextRun{format, {}});
            group.partEnd = keyword.end;
            events_.Signal(keyword.event);
            break;
        case Act::ParagraphSignal:
            if (inText) events_.Signal(keyword.event);
            break;
        case Act::ParagraphNumber:
            if (inText) events_.Number(keyword.event, n);
            break;
        case Act::DocumentNumber:
            if (IsDocumentDest(group.dest)) events_.Number(keyword.event, n);
            break;
        case Act::Landscape:
            if (IsDocumentDest(group.dest)) events_.Number(Event::Landscape, 0);
            break;
        case Act::DefaultFont:
            if (!IsDocumentDest(group.dest)) break;
            events_.Number(Event::DefaultFont, n);
            // The setting also becomes this group's current font and is copied by groups opened
            // later; groups already open further out keep theirs.
            format.font = n;
            break;
        case Act::Pard:
            if (!inText) break;
            // The paragraph reset also ends hidden text, the one character property it touches.
            // Spacing and alignment are reset by events of their own, raised before Pard.
            format.flags &= ~RTF_HIDDEN;
            events_.Number(Event::LineSpacing, 0);
            events_.Signal(Event::AlignLeft);
            events_.Signal(Event::Pard);
            break;
        case Act::Align:
        case Act::Lang:
            if (inText) events_.Signal(keyword.act == Act::Lang ? Event::Lang : keyword.event);
            break;
        case Act::Indent:
            // A negative right indent is taken without its sign, so -720 becomes 720; the other
            // indents keep theirs.
            if (inText) events_.Number(keyword.event, keyword.event == Event::RightIndent ? Magnitude(n) : n);
            break;
        case Act::Plain:
            // The font survives, the size becomes 24 and everything else goes to zero.
            format = RunFormat{0, format.font, PlainSize, 0, 0, 0};
            break;
        case Act::StyleBit:
        case Act::StyleBitOff:
            if (on && keyword.act == Act::StyleBit)
                format.flags |= keyword.arg;
            else
                format.flags &= ~int32_t{keyword.arg};
            break;
        case Act::Font:
            // Inside the font table the word names the entry being defined; elsewhere it selects a
            // font for the text.
            if (group.dest == Dest::FontTable)
                fontNumber_ = n;
            else
                format.font = n;
            break;
        case Act::FontSize:
            format.size = n;
            break;
        case Act::Colour:
            format.colour = n;
            break;
        case Act::Raise:
            // A run is raised or lowered, not both, so a nonzero value clears the opposite one.
            // Zero leaves the opposite one alone.
            format.up = n;
            if (n != 0) format.down = 0;
            break;
        case Act::Lower:
            format.down = n;
            if (n != 0) format.up = 0;
            break;
        case Act::Superscript:
            // At size 24 the shift is 8, and the same when no size is known yet. The value is
            // fixed here and does not follow a later "\fs".
            format.up = ShiftOf(format);
            if (format.up != 0) format.down = 0;
            break;
        case Act::Subscript:
            format.down = ShiftOf(format);
            if (format.down != 0) format.up = 0;
            break;
        case Act::Family:
            if (group.dest == Dest::FontTable) fontFamily_ = keyword.arg;
            break;
        case Act::Component:
            if (group.dest != Dest::ColorTable) break;
            components_[keyword.arg] = static_cast<uint8_t>(token.hasNumber ? token.number : 0);
            colourPending_ = true;
            break;
        case Act::Picture:
            if (!inText) {
                group.dest = Dest::Skip;
                break;
            }
            // No end event is given, because closing the destination raises the image itself when
            // the data is usable.
            OpenDestination(group, Dest::Picture, NoEvent);
            ResetPicture();
            events_.Signal(Event::PictBegin);
            break;
        case Act::PictureKind:
            if (group.dest != Dest::Picture) break;
            pictureKind_ = static_cast<PictureKind>(keyword.arg);
            if (pictureKind_ == PictureKind::Bitmap) shape_.type = std::max(n, 0);
            break;
        case Act::PictureNumber:
            if (group.dest != Dest::Picture) break;
            switch (static_cast<PictureField>(keyword.arg)) {
                case PictureField::Width:
                    // One word serves both kinds of picture: the measure of the picture and the
                    // pixel count of a bitmap.
                    picture_.width = shape_.width = n;
                    break;
                case PictureField::Height:
                    picture_.height = shape_.height = n;
                    break;
                case PictureField::GoalWidth:
                    picture_.goalWidth = n;
                    break;
                case PictureField::GoalHeight:
                    picture_.goalHeight = n;
                    break;
                case PictureField::CropLeft:
                    picture_.cropLeft = n;
                    break;
                case PictureField::CropTop:
                    picture_.cropTop = n;
                    break;
                case PictureField::CropRight:
                    picture_.cropRight = n;
                    break;
                case PictureField::CropBottom:
                    picture_.cropBottom = n;
                    break;
                case PictureField::ScaleX:
                    picture_.scaleX = n;
                    break;
                case PictureField::ScaleY:
                    picture_.scaleY = n;
                    break;
                case PictureField::BitsPerPixel:
                    // A missing number arrives as 255 after the mask, which CheckBitmap refuses,
                    // while 0 is replaced there by 1. The planes below behave alike.
                    shape_.bitsPerPixel = n & 0xFF;
                    break;
                case PictureField::Planes:
                    shape_.planes = n & 0xFF;
                    break;
                case PictureField::WidthBytes:
                    shape_.widthBytes = n;
                    break;
            }
            break;
        // The hyphen, characters and paragraph or tab words have returned above, and the style
        // words mean something in the stylesheet alone.
        case Act::Nothing:
        case Act::Hyphen:
        case Act::Character:
        case Act::ParOrTab:
        case Act::StyleNumber:
        case Act::StyleBasedOn:
        case Act::StyleNext:
            break;
    }
}

// In the stylesheet, words describe the entry and reach nothing else.
void Reader::PerformInStylesheet(const Keyword& keyword, int32_t n, bool on) {
    switch (keyword.act) {
        case Act::Ignorable:
            Top().ignorablePending = true;
            if (!Top().ignorable) {
                events_.Signal(Event::IgnorableBegin);
                Top().ignorable = Top().ignorableHere = true;
            }
            break;
        case Act::Binary:
            tokenizer_.TakeBinary(std::max(n, 0), nullptr);
            break;
        case Act::Skip:
        case Act::Destination:
        case Act::InfoText:
        case Act::DateGroup:
        case Act::Picture:
            // When such a word stands directly in an entry's group, the whole entry is dropped at
            // its close.
            Top().dest = Dest::Skip;
            break;
        case Act::StyleNumber:
            style_.number = n;
            break;
        case Act::StyleBasedOn:
            style_.basedOn = n;
            break;
        case Act::StyleNext:
            style_.next = n;
            break;
        case Act::Lang:
            style_.language = n;
            break;
        case Act::Align:
            style_.alignment = keyword.arg;
            break;
        case Act::Font:
            style_.font = n;
            break;
        case Act::FontSize:
            style_.size = n;
            break;
        case Act::Pard:
            style_.leftIndent = 0;
            style_.rightIndent = 0;
            break;
        case Act::Indent:
            // An entry has no first-line indent; "\fi" is passed over.
            if (keyword.event == Event::LeftIndent) style_.leftIndent = n;
            if (keyword.event == Event::RightIndent) style_.rightIndent = n;
            break;
        case Act::StyleBit:
        case Act::StyleBitOff:
            if (on && keyword.act == Act::StyleBit)
                style_.flags |= keyword.arg;
            else
                style_.flags &= ~int32_t{keyword.arg};
            break;
        default:
            break;
    }
}

// Gives the waiting text the format of the top group, so it has to run before that format or the
// stack changes. The letter case is applied to the text first, because the run carries the
// finished characters.
void Reader::FlushText() {
    if (pending_.empty()) return;
    const RunFormat& format = Top().format;
    ApplyCase(pending_, format.flags);
    events_.Run(Event::Text, TextRun{format, pending_});
    pending_.clear();
}

// Drops leading blanks and keeps the semicolon in the name. One piece of text may hold several
// semicolons; each ends an entry.
void Reader::FontText(std::string_view text) {
    for (char c : text) {
        if (c == ';') {
            fontName_.push_back(c);
            EmitFont();
        } else if (c != ' ' || !fontName_.empty()) {
            fontName_.push_back(c);
        }
    }
}

void Reader::EmitFont() {
    if (fontNumber_ >= 0) events_.Font(FontEntry{fontNumber_, fontFamily_, fontName_});
    // Resets even when no number was read, so that a stray name does not run into the next entry.
    ResetFont();
}

void Reader::ResetFont() {
    fontNumber_ = -1;
    fontFamily_ = RTF_FAMILY_NIL;
    fontName_.clear();
}

// For ";\red255\green0\blue0;" the first semicolon raises nothing and moves the index to 1; the
// second raises colour 1 as 255, 0, 0 and moves it to 2.
void Reader::ColorText(std::string_view text) {
    for (char c : text) {
        if (c != ';') continue;
        if (colourPending_) EmitColor();
        ++semicolons_;
    }
}

void Reader::EmitColor() {
    events_.Color(ColorEntry{semicolons_, components_[0], components_[1], components_[2]});
    // A component that the next entry leaves out is therefore 0, not the previous colour's value.
    std::fill(std::begin(components_), std::end(components_), uint8_t{0});
    colourPending_ = false;
}

void Reader::StyleText(std::string_view text) {
    for (char c : text) {
        // After the semicolon the name is complete and further text of the entry is ignored.
        if (styleNameDone_) return;
        if (c == ' ' && styleName_.empty()) continue;
        styleName_.push_back(c);
        styleNameDone_ = c == ';';
    }
}

void Reader::ResetStyle() {
    style_ = StyleEntry{};
    styleName_.clear();
    styleNameDone_ = false;
}

void Reader::ResetPicture() {
    pictureKind_ = PictureKind::None;
    picture_ = Picture{};
    shape_ = BitmapShape{};
    // Swapping with an empty vector gives the memory back, which clearing would not; a picture can
    // be large.
    std::vector<uint8_t>().swap(pictureData_);
    // Drops a half-read pair, so that its digit cannot join the next picture's data.
    hex_ = HexDecoder{};
}

// Raises an image when the kind is known and the data passes its check; otherwise the picture
// vanishes without an event. The spans handed over point into buffers of this call and of the
// reader, so they hold during the event and not beyond it.
void Reader::EmitPicture() {
    const std::span<const uint8_t> data = pictureData_;
    Picture picture = picture_;
    picture.bytes = data;
    if (pictureKind_ == PictureKind::Metafile) {
        if (const auto layout = ReadMetafileLayout(data)) {
            picture.placeableHeader = data.first(layout->placeableSize);
            picture.bits = data.subspan(layout->placeableSize);
            picture.extentWidth = layout->extentWidth;
            picture.extentHeight = layout->extentHeight;
            events_.Image(Event::MetafilePicture, picture);
        }
    } else if (pictureKind_ == PictureKind::Bitmap) {
        if (const auto shape = CheckBitmap(shape_, data.size())) {
            // Kept in a named local so that the rows live until the event below has returned.
            const std::vector<uint8_t> rows = PackBitmapRows(shape_, *shape, data);
            picture.bits = rows;
            picture.bitmap = *shape;
            picture.extentWidth = shape->width;
            picture.extentHeight = shape->height;
            events_.Image(Event::BitmapPicture, picture);
        }
    }
    // Other kinds (PNG, JPEG, enhanced metafiles) are dropped.
    ResetPicture();
}

}  // namespace

ReadResult ReadRtf(ByteSource& source, ReaderEvents& events, const ReadOptions& options) {
    // A fresh reader for each call, so no font, style or picture state passes from one text to the
    // next.
    Reader reader(source, events, options);
    return reader.Read();
}

// Applies the same test as a full read but on a tokenizer of its own, so the text can still be
// read from its start afterwards. It says nothing about whether the rest is complete.
bool BeginsAsRtf(std::string_view text) {
    MemorySource source{text};
    Tokenizer tokenizer{source};
    return ReadsRtfStart(tokenizer);
}

}  // namespace kvrtc::rtf
