#include "support/rtf_parent.h"

#include <algorithm>
#include <cstring>

namespace kvrtc::test {

namespace {

constexpr char ClassName[] = "KvTestRtfParent";

void RegisterOnce(WNDPROC procedure) {
    static const bool registered = [&] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = ClassName;
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
}

enum class Value : uint8_t { None, Number, Run, Font, Colour, Info, Date, Style, Bitmap, Metafile, Memory };

Value ValueOf(WORD code) {
    switch (code) {
        case IXN_TEXT:
        case IXN_HEADEREND:
        case IXN_HEADERLEND:
        case IXN_HEADERREND:
        case IXN_HEADERFEND:
        case IXN_FOOTEREND:
        case IXN_FOOTERLEND:
        case IXN_FOOTERREND:
        case IXN_FOOTERFEND:
        case IXN_FLDINSTEND:
        case IXN_FLDRSLTEND:
            return Value::Run;
        case IXN_FONTENTRY:
            return Value::Font;
        case IXN_COLORENTRY:
            return Value::Colour;
        case IXN_TITLE:
        case IXN_SUBJECT:
        case IXN_OPERATOR:
        case IXN_AUTHOR:
        case IXN_KEYWORDS:
        case IXN_DOCCOMM:
            return Value::Info;
        case IXN_CREATIM:
        case IXN_REVTIM:
        case IXN_PRINTIM:
            return Value::Date;
        case IXN_STYLEENTRY:
            return Value::Style;
        case IXN_BITMAPPICT:
            return Value::Bitmap;
        case IXN_METAFILEPICT:
            return Value::Metafile;
        case IXN_MEMORYDONE:
            return Value::Memory;
        case IXN_VERN:
        case IXN_VERSION:
        case IXN_PAPERW:
        case IXN_PAPERH:
        case IXN_MARGL:
        case IXN_MARGR:
        case IXN_MARGT:
        case IXN_MARGB:
        case IXN_PGNSTART:
        case IXN_LANDSCAPE:
        case IXN_FOOTERY:
        case IXN_HEADERY:
        case IXN_DEFTAB:
        case IXN_LI:
        case IXN_RI:
        case IXN_SL:
        case IXN_TX:
        case IXN_PROGRESS:
        case IXN_DEFF:
        case IXN_FI:
        case IXN_TRGAPH:
        case IXN_TRLEFT:
        case IXN_CELLX:
        case IXN_ABSW:
        case IXN_FLDWIDTH:
            return Value::Number;
        default:
            return Value::None;
    }
}

std::string_view TextOf(const char* text, int32_t length) {
    return text && length > 0 ? std::string_view(text, static_cast<size_t>(length)) : std::string_view();
}

template <class Record>
const Record& RecordAt(LRESULT value) {
    return *reinterpret_cast<const Record*>(value);
}

}  // namespace

RtfParent::RtfParent() {
    RegisterOnce(&RtfParent::Procedure);
    window_ = CreateWindowExA(0, ClassName, "rtf parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                              nullptr, GetModuleHandleA(nullptr), this);
}

RtfParent::~RtfParent() {
    if (IsWindow(window_)) DestroyWindow(window_);
}

HWND RtfParent::NewConverter() {
    DestroyConverter();
    converter_ = CreateWindowExA(0, RTF_CONVERTER_CLASS, "", WS_CHILD, 0, 0, 0, 0, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(ConverterChildId)),
                                 GetModuleHandleA(nullptr), nullptr);
    return converter_;
}

void RtfParent::DestroyConverter() {
    if (converter_ && IsWindow(converter_)) DestroyWindow(converter_);
    converter_ = nullptr;
}

void RtfParent::Clear() {
    log = ReadLog{};
    codes.clear();
    progress.clear();
    memoryText.clear();
    memoryBlockSize = 0;
    metafiles.clear();
    bitmaps.clear();
}

LRESULT RtfParent::LoadText(const char* rtf) {
    if (!NewConverter()) return -100;
    return Send(IXM_LOADTEXT, 0, reinterpret_cast<LPARAM>(rtf));
}

LRESULT RtfParent::LoadFile(const std::string& path) {
    if (!NewConverter()) return -100;
    return Send(IXM_LOADFILE, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

LRESULT RtfParent::Send(UINT message, WPARAM sink, LPARAM value) const {
    return converter_ ? SendMessageA(converter_, message, sink, value) : 0;
}

LRESULT CALLBACK RtfParent::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* parent = reinterpret_cast<RtfParent*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_COMMAND && parent && LOWORD(wParam) == ConverterChildId)
        return parent->OnNotify(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT RtfParent::OnNotify(HWND from, WORD code) {
    if (code != IXN_PROGRESS || keepProgress) codes.push_back(code);
    Describe(from, code);
    if (onNotify) onNotify(code);
    const auto answer = answers_.find(code);
    return answer == answers_.end() ? 0 : answer->second;
}

void RtfParent::Describe(HWND from, WORD code) {
    const std::string name = NameOfCode(code);
    const Value kind = ValueOf(code);
    const LRESULT value = kind == Value::None ? 0 : SendMessageA(from, IXM_GETVALUE, 0, 0);
    switch (kind) {
        case Value::None:
            log.Add(name);
            log.AddEvent(name);
            return;
        case Value::Number:
            if (code == IXN_PROGRESS) {
                progress.push_back(value);
                if (!keepProgress) return;
            }
            log.Add(name + " " + std::to_string(value));
            log.AddEvent(name);
            return;
        case Value::Run: {
            const auto& r = RecordAt<RtfTextRun>(value);
            const std::string_view text = TextOf(r.text, r.length);
            log.Add(DescribeRun(name, rtf::RunFormat{r.flags, r.font, r.size, r.colour, r.up, r.down}, text));
            if (code == IXN_TEXT) {
                log.stream += text;
                log.text += text;
            } else
                log.AddEvent(name);
            return;
        }
        case Value::Font: {
            const auto& f = RecordAt<RtfFontEntry>(value);
            log.Add(DescribeFont(f.number, f.family, TextOf(f.name, f.nameLength)));
            break;
        }
        case Value::Colour: {
            const auto& c = RecordAt<RtfColorEntry>(value);
            log.Add(DescribeColor(c.index, c.colour));
            break;
        }
        case Value::Info: {
            const auto& i = RecordAt<RtfInfoText>(value);
            log.Add(DescribeInfo(name, TextOf(i.text, i.length)));
            break;
        }
        case Value::Date: {
            const auto& d = RecordAt<RtfDate>(value);
            log.Add(DescribeDate(name, rtf::Date{d.year, d.month, d.day, d.hour, d.minute, d.second}));
            break;
        }
        case Value::Style: {
            const auto& s = RecordAt<RtfStyleEntry>(value);
            log.Add(DescribeStyle(rtf::StyleEntry{s.number, s.language, s.flags, s.alignment, s.font, s.size,
                                                  s.basedOn, s.next, s.leftIndent, s.rightIndent,
                                                  TextOf(s.name, s.nameLength)}));
            break;
        }
        case Value::Bitmap: {
            const auto& p = RecordAt<RtfPictureRecord>(value);
            BitmapCopy copy;
            if (GetObjectA(p.bitmap, sizeof copy.shape, &copy.shape)) {
                copy.rows.resize(static_cast<size_t>(copy.shape.bmWidthBytes) *
                                 static_cast<size_t>(copy.shape.bmHeight));
                GetBitmapBits(p.bitmap, static_cast<LONG>(copy.rows.size()), copy.rows.data());
            }
            log.Add(DescribePicture(name, p, copy.rows.size(), Checksum(copy.rows)));
            bitmaps.push_back(std::move(copy));
            break;
        }
        case Value::Metafile: {
            const auto& p = RecordAt<RtfPictureRecord>(value);
            std::vector<uint8_t> bits;
            if (const SIZE_T size = p.metafileBits ? GlobalSize(p.metafileBits) : 0) {
                const auto* data = static_cast<const uint8_t*>(GlobalLock(p.metafileBits));
                if (data) bits.assign(data, data + size);
                GlobalUnlock(p.metafileBits);
            }
            if (p.metafileBits) GlobalFree(p.metafileBits);  // the parent owns the block
            log.Add(DescribePicture(name, p, bits.size(), Checksum(bits)));
            metafiles.push_back(std::move(bits));
            break;
        }
        case Value::Memory: {
            const auto block = reinterpret_cast<HGLOBAL>(value);
            memoryBlockSize = GlobalSize(block);
            const auto* data = static_cast<const char*>(GlobalLock(block));
            memoryText = data ? std::string(data, strnlen(data, memoryBlockSize)) : std::string();
            GlobalUnlock(block);
            GlobalFree(block);  // the parent owns the block
            log.Add(name);
            break;
        }
    }
    log.AddEvent(name);
}

}  // namespace kvrtc::test
