// Writes the seed corpus of the DSP voice harness: ADPCM voices encoded from
// a sine by the test encoder (looping and not, at several pitches), PCM
// voices of both widths, a voice against the end of auxiliary RAM and one
// whose end lies far past its data.
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/adpcm_encoder.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using zbfuzz::PartsWriter;

namespace {

struct Voice {
    uint8_t kind; // bits 0-1 format (ADPCM, PCM8, PCM16, constant), 2 loop, 7 far end
    uint16_t pitch, loopStart, end, where;
};

std::string fields(const std::vector<Voice>& voices) {
    PartsWriter w;
    for (const Voice& v : voices) {
        w.byte(v.kind).u16(v.pitch).u16(v.loopStart).u16(v.end).u16(v.where);
        w.u16(0).u16(0).u16(0).u16(0).u16(0x1234).u16(0x4040).u16(0x7FFF);
        for (int m = 0; m < 6; ++m) w.byte(uint8_t(m)).u16(m < 2 ? 0x6000 : 0);
    }
    return w.str();
}

std::string coefficients() {
    std::string s(reinterpret_cast<const char*>(zbtest::kAdpcmPairs), sizeof zbtest::kAdpcmPairs);
    return s;
}

std::vector<int16_t> sine(size_t n) {
    std::vector<int16_t> pcm(n);
    for (size_t i = 0; i < n; ++i) pcm[i] = int16_t(12000 * std::sin(double(i) * 0.11));
    return pcm;
}

std::string seed(uint8_t frames, const std::vector<Voice>& voices, const std::string& samples) {
    PartsWriter w;
    w.byte(frames).byte(uint8_t(voices.size() - 1)).part(coefficients()).part(fields(voices)).rest(samples);
    return w.str();
}

} // namespace

ZB_SEED_WRITER(dsp_voices, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    zbtest::AdpcmHistory h;
    const std::vector<uint8_t> adpcm = zbtest::encode_adpcm9(sine(320), h);
    const std::string frames(adpcm.begin(), adpcm.end());
    std::string pcm16;
    for (int16_t s : sine(200)) pcm16 += char(uint16_t(s) >> 8), pcm16 += char(s);

    seeds.put("adpcm-once", seed(64, {{0, 4096, 0, 320, 0}}, frames));
    seeds.put("adpcm-loops", seed(144, {{4, 6000, 32, 320, 0}, {4, 1500, 100, 200, 18}}, frames));
    seeds.put("pcm-both", seed(80, {{2, 4096, 0, 200, 0}, {1 | 4, 8192, 10, 400, 0}, {3, 4096, 0, 50, 0}}, pcm16));
    seeds.put("aram-end", seed(160, {{0, 9000, 0, 1000, 2 * 90 + 1}, {2 | 4, 4096, 0, 300, 2 * 64 + 1}}, frames));
    seeds.put("far-end", seed(100, {{0x80, 20000, 0, 16, 0}, {0x80 | 4, 4096, 5, 3, 0}}, frames));
    return 0;
}
