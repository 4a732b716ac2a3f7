// Feeds arbitrary bytes to the RTF reader and touches every byte it reports, so that the
// address sanitizer sees any read outside the input or a freed buffer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/rtf/rtf_reader.h"

namespace {

using namespace kvrtc::rtf;

class Touch final : public ReaderEvents {
public:
    void Signal(Event) override {}
    void Number(Event, int32_t value) override { sum_ += static_cast<uint32_t>(value); }
    void Run(Event, const TextRun& run) override { Bytes(run.text); }
    void Font(const FontEntry& font) override { Bytes(font.name); }
    void Color(const ColorEntry&) override {}
    void Info(Event, std::string_view text) override { Bytes(text); }
    void DateTime(Event, const Date&) override {}
    void Style(const StyleEntry& style) override { Bytes(style.name); }
    void Image(Event, const Picture& picture) override {
        Bytes(picture.bytes);
        Bytes(picture.placeableHeader);
        Bytes(picture.bits);
    }
    uint32_t Sum() const { return sum_; }

private:
    template <class Range>
    void Bytes(const Range& range) {
        for (auto byte : range) sum_ += static_cast<uint8_t>(byte);
    }
    uint32_t sum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySource source(std::span<const uint8_t>(data, size));
    Touch events;
    ReadOptions options;
    options.initialSize = FileInitialSize;
    options.progressTotal = size;
    ReadRtf(source, events, options);
    volatile uint32_t sink = events.Sum();
    (void)sink;
    return 0;
}
