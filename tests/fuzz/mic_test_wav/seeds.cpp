// Writes the seed corpus of the test WAV harness into the folder given as the
// only argument: PCM16 and float files at the three kinds of rate, stereo,
// the extensible tag, 24-bit data, an oversize data chunk, a cut file and a
// chunk whose size would wrap a 32-bit walk.
#include <vector>

#include "tests/support/mic_signals.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"
#include "tests/support/wav_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(mic_test_wav, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    auto put = [&](const char* name, const std::vector<uint8_t>& bytes) { folder.put(name, bytes); };
    const std::vector<float> tone = micSine(1000.0, 0.1, 64, 16000.0);
    put("pcm16-16k.wav", wavBytes({1, 1, 16000, 16}, tone));
    put("pcm16-44k.wav", wavBytes({1, 1, 44100, 16}, tone));
    put("float-48k-stereo.wav", wavBytes({3, 2, 48000, 32}, tone));
    put("extensible.wav", wavBytes({65534, 1, 48000, 16}, tone));
    put("pcm24.wav", wavBytes({1, 1, 48000, 24}, tone));
    WavFormat big{1, 1, 48000, 16};
    big.claimedDataSize = 0x7FFFFFF0u;
    put("oversize.wav", wavBytes(big, tone));
    std::vector<uint8_t> cut = wavBytes({1, 1, 16000, 16}, tone);
    cut.resize(cut.size() / 2);
    put("cut.wav", cut);
    std::vector<uint8_t> wraps = wavBytes({1, 1, 48000, 16}, tone);
    wraps.insert(wraps.begin() + 12, {'J', 'U', 'N', 'K', 0xF8, 0xFF, 0xFF, 0xFF});
    put("wraps.wav", wraps);
    WavFormat junk{1, 1, 22050, 16};
    junk.leadingJunk = true;
    put("junk-first.wav", wavBytes(junk, tone));
    return 0;
}
