// Fuzz harness for the DSP's reading of sound data: the input sets up to four
// voices (format, loop, pitch, ends, base address, history) and the sample
// bytes they play, placed in auxiliary RAM, some of them against its end. The
// voices are mixed over several frames, once with the frames decoded ahead
// and once without, which must give the same output. The ADPCM frames are
// also decoded one by one and side by side with fuzzed coefficients, which
// must agree.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/audio/pc_adpcm.h"
#include "pc_port/bramlow_stubs/audio/pc_aram.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_internal.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_level.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

namespace {

constexpr uint32_t kAramSize = 0x1000000;
constexpr uint32_t kDataAt = 0x10000;

// The bytes at `offset` of auxiliary RAM (clipped to its end).
void place(uint32_t offset, const std::string& bytes) {
    const uint32_t n = uint32_t(std::min<size_t>(bytes.size(), kAramSize - offset));
    if (n) std::memcpy(pc_aram_get_pointer(offset, n), bytes.data(), n);
}

void clear(uint32_t offset, size_t size) {
    const uint32_t n = uint32_t(std::min<size_t>(size, kAramSize - offset));
    if (n) std::memset(pc_aram_get_pointer(offset, n), 0, n);
}

void setUpVoice(QASDsp::TChannel& c, zbfuzz::PartsReader& in, uint32_t dataSize) {
    static const uint16_t kFormats[] = {9, 8, 16, 0};
    const uint8_t kind = in.byte();
    c.format = kFormats[kind & 3];
    c.loop = (kind >> 2) & 1;
    c.constant_mode = (kind >> 3) & 1;
    c.vol_pan_mode = (kind >> 4) & 1;
    c.pitch = in.u16();
    c.loop_start = in.u16();
    c.end = in.u16() | (uint32_t(kind >> 7) << 24); // now and then far past the data
    // Inside the data, or right against the end of auxiliary RAM.
    const uint16_t where = in.u16();
    c.base = (where & 1) ? kAramSize - (where >> 1) : kDataAt + uint32_t(where >> 1) % (dataSize + 1);
    c.loop_history1 = int16_t(in.u16());
    c.loop_history2 = int16_t(in.u16());
    c.position = in.u16() & 0x3FF;
    c.fraction = in.u16();
    c.constant_value = int16_t(in.u16());
    c.vol_pan = in.u16();
    c.current_volume = c.target_volume = in.u16();
    for (QASDsp::TMixEntry& m : c.mix) {
        m.bus_id = in.byte() % 8;
        m.current = m.target = int16_t(in.u16());
    }
    c.start_request = 1;
    c.enabled = 1;
}

std::vector<int16_t> mixAll(std::vector<QASDsp::TChannel> channels, bool ahead, uint32_t frames) {
    pc_dsp_shutdown();
    pc_dsp_init();
    pc_dsp_set_pitch_unit(4096);
    pc_dsp_set_output_level(1.0f);
    pc_dsp_set_tables(nullptr, kPcAdpcmCoefficients);
    std::vector<int16_t> out;
    std::vector<int16_t> block(size_t(frames) * 2);
    for (int round = 0; round < 4; ++round) {
        if (ahead) pc_dsp_decode_ahead(channels.data(), kPcDspChannels, frames);
        pc_dsp_mix(channels.data(), kPcDspChannels, block.data(), frames);
        pc_dsp_forget_ahead();
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

void compareDecoders(const std::string& bytes, const std::string& coefficients) {
    int16_t table[32] = {};
    std::memcpy(table, coefficients.data(), std::min(coefficients.size(), sizeof table));
    const size_t frames = std::min<size_t>(bytes.size() / kPcAdpcmFrameBytes, kPcAdpcmLanes);
    const auto* frame = reinterpret_cast<const uint8_t*>(bytes.data());
    int16_t single[kPcAdpcmLanes][16], lanes[kPcAdpcmLanes][16];
    int16_t newest[kPcAdpcmLanes], older[kPcAdpcmLanes];
    PcAdpcmJob jobs[kPcAdpcmLanes];
    for (size_t i = 0; i < frames; ++i) {
        newest[i] = int16_t(i * 977);
        older[i] = int16_t(-int(i) * 311);
        jobs[i] = PcAdpcmJob{frame + i * kPcAdpcmFrameBytes, newest[i], older[i], lanes[i]};
        pc_adpcm_decode_frame(frame + i * kPcAdpcmFrameBytes, table, newest[i], older[i], single[i]);
    }
    pc_adpcm_decode_lanes(jobs, uint32_t(frames), table);
    for (size_t i = 0; i < frames; ++i) {
        zbfuzz::check(std::memcmp(single[i], lanes[i], sizeof single[i]) == 0);
        zbfuzz::check(jobs[i].newest == newest[i] && jobs[i].older == older[i]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    pc_aram_ensure();
    zbfuzz::PartsReader in(data, size);
    const uint32_t frames = 16 + in.byte() % 160;
    const int voices = 1 + in.byte() % 4;
    const std::string coefficients = in.part();
    // The voices' fields first: they say where the sample bytes go.
    std::string fields = in.part();
    const std::string samples = in.rest();
    zbfuzz::PartsReader voiceIn(reinterpret_cast<const uint8_t*>(fields.data()), fields.size());
    std::vector<QASDsp::TChannel> channels(kPcDspChannels);
    std::memset(channels.data(), 0, channels.size() * sizeof(QASDsp::TChannel));
    for (int i = 0; i < voices; ++i) setUpVoice(channels[size_t(i)], voiceIn, uint32_t(samples.size()));

    place(kDataAt, samples);
    place(kAramSize - uint32_t(std::min<size_t>(samples.size(), 0x8000)), samples);
    const std::vector<int16_t> plain = mixAll(channels, false, frames);
    const std::vector<int16_t> ahead = mixAll(channels, true, frames);
    zbfuzz::check(plain == ahead);
    compareDecoders(samples, coefficients);

    clear(kDataAt, samples.size());
    clear(kAramSize - 0x8000, 0x8000);
    pc_dsp_shutdown();
    return 0;
}
