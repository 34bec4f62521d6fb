// Fuzz target of the message library: the input is a message table and a
// colour table, the first four bytes (big-endian) giving the table's length.
// Both are parsed into one container, then every message of every table is
// revealed by the sequence processor and walked by the rendering processor,
// jumps and branches taken as the data asks. A broken file must end with its
// log line, never with a read past its bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "QSystem/QMessage/QMSControl.h"
#include "tests/support/fuzz_quiet.h"

namespace {

// Answers the first choice of every branch, so that branch rules run.
struct FirstChoice : QMessage::TSequenceProcessor {
    using TSequenceProcessor::TSequenceProcessor;
    int steps = 0;
    void onCharacter(int) override { ++steps; }
    std::uint32_t queryBranch() override { return 0; }
};

struct Walker : QMessage::TRenderingProcessor {
    using TRenderingProcessor::TRenderingProcessor;
    int characters = 0;
    void onCharacter(int) override { ++characters; }
};

struct Words : QMessage::TReference {
    const char* getText(std::uint32_t value, const QMessage::TagData&, QMessage::TProcessor*) override {
        return value & 1 ? "word" : nullptr;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 4 || size > (1u << 20)) return 0;
    size_t split = size_t(data[0]) << 24 | size_t(data[1]) << 16 | size_t(data[2]) << 8 | data[3];
    if (split > size - 4) split = size - 4;
    // Private copies of exactly their length: promotion converts in place.
    std::vector<uint8_t> table(data + 4, data + 4 + split);
    std::vector<uint8_t> colours(data + 4 + split, data + size);
    QMessage::TResourceContainer container;
    Words words;
    words.mContainer = &container;
    QMessage::TParse(&container).parseResource(table.data(), uint32_t(table.size()), 0x02);
    QMessage::TParse(&container).parseResource(table.data(), uint32_t(table.size()), 0x40 | 0x80);
    QMessage::TParse_color(&container).parseResource(colours.data(), uint32_t(colours.size()), 0x20 | 0x10);
    std::uint8_t rgba[4];
    for (std::uint32_t i = 0; i < 300; i += 7) container.getColour(i, rgba);
    QMessage::TControl control;
    FirstChoice sequence(&words, &control);
    Walker renderer(&words);
    control.setProcessors(&sequence, &renderer);
    for (QMessage::TResource* r = container.getFirstResource(); r; r = r->mNext) {
        const std::uint16_t count = r->getMessageCount();
        for (std::uint32_t i = 0; i < count && i < 512; ++i) {
            if (!control.setMessageCode(r->getGroup(), std::uint16_t(i))) continue;
            // Jumps may loop between messages: a bounded number of steps.
            for (int frame = 0; frame < 64 && control.update(); ++frame) control.render();
            control.render();
        }
        r->findIndexByMessageID(1, 0, nullptr);
        r->findIndexByMessageID(0x12, 0x34, nullptr);
    }
    return 0;
}
