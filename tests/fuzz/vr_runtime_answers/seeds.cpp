// Writes the seed corpus of the VR runtime's answers: quiet frames at 90 and
// 144 Hz, the events that change wear and focus, a Quit, a compositor that
// keeps refusing Submit, a display counter that jumps, and an input cut short.
#include <cstdint>
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

void u16(std::string& s, unsigned v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}

void f32(std::string& s, std::uint32_t bits) {
    u16(s, bits & 0xffff);
    u16(s, bits >> 16);
}

// The session's head: the step mode and the refresh rate's bits.
std::string session(unsigned mode, std::uint32_t hzBits) {
    std::string s;
    s += char(mode);
    f32(s, hzBits);
    return s;
}

// One frame: op bits (events, counter, loading, submit), the time since the
// last one in 10 us, the counter's step, the measured step; then the bytes
// the answers read in their order.
std::string frame(unsigned op, unsigned tenMicros, unsigned counterStep, const std::string& answers) {
    std::string s;
    s += char(op);
    u16(s, tenMicros);
    s += char(counterStep);
    s += answers;
    u16(s, 728); // about 11 ms measured
    return s;
}

constexpr std::uint32_t k90Hz = 0x42b40000;
constexpr std::uint32_t k144Hz = 0x43100000;

} // namespace

ZB_SEED_WRITER(vr_runtime_answers, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;

    std::string quiet = session(0, k90Hz);
    for (int i = 0; i < 30; ++i) quiet += frame(4 | 16, 1111, 1, std::string("\x01\x00\x01\x00\x00", 5));
    folder.put("quiet-90hz.bin", quiet);

    std::string fast = session(2, k144Hz);
    for (int i = 0; i < 30; ++i) fast += frame(4 | 16, 694, i % 3 ? 1 : 2, std::string("\x01\x00\x01\x00\x00", 5));
    folder.put("literal-144hz.bin", fast);

    std::string events = session(0, k90Hz);
    const char wear[] = {1, 0, 4, 0, 0, 0};
    events += frame(2 | 16, 1111, 1, std::string(wear, 6));
    folder.put("wear-and-focus.bin", events);

    std::string quit = session(0, k90Hz);
    quit += frame(1, 1111, 1, std::string("\x07\x00\x01", 3));
    for (int i = 0; i < 10; ++i) quit += frame(0, 50000, 1, "");
    folder.put("quit.bin", quit);

    std::string refusing = session(0, k90Hz);
    for (int i = 0; i < 30; ++i) refusing += frame(16, 11000, 1, std::string("\x01\x00\x01\x0a\x0a", 5));
    folder.put("submit-refused.bin", refusing);

    std::string loading = session(1, k90Hz);
    for (int i = 0; i < 10; ++i) loading += frame(8 | 16, 20000, 3, std::string("\x01\x00\x01\x00\x00\x00\x00\x00", 8));
    folder.put("loading-measured.bin", loading);

    folder.put("cut.bin", quiet.substr(0, 17));
    folder.put("empty.bin", std::string());
    return 0;
}
