// Channel blocks and sample data for the software DSP's tests: 64 zeroed
// blocks, sample data placed in auxiliary RAM, and voices set up the way the
// audio library starts them.
#pragma once

#include <cstring>
#include <vector>

#include "pc_port/bramlow_stubs/audio/pc_aram.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_level.h"

namespace zbtest {

struct DspChannels {
    std::vector<QASDsp::TChannel> ch = std::vector<QASDsp::TChannel>(kPcDspChannels);
    DspChannels() { std::memset(ch.data(), 0, ch.size() * sizeof(QASDsp::TChannel)); }
    QASDsp::TChannel& operator[](size_t i) { return ch[i]; }
    QASDsp::TChannel* data() { return ch.data(); }
};

// Writes big-endian 16-bit samples into auxiliary RAM at `offset`.
inline void put_pcm16(uint32_t offset, const std::vector<int16_t>& samples) {
    pc_aram_ensure();
    uint8_t* p = pc_aram_get_pointer(offset, uint32_t(samples.size() * 2));
    for (size_t i = 0; i < samples.size(); ++i) {
        p[2 * i] = uint8_t(uint16_t(samples[i]) >> 8);
        p[2 * i + 1] = uint8_t(samples[i]);
    }
}

inline void put_bytes(uint32_t offset, const std::vector<uint8_t>& bytes) {
    pc_aram_ensure();
    std::memcpy(pc_aram_get_pointer(offset, uint32_t(bytes.size())), bytes.data(), bytes.size());
}

// A started voice of `format` over `samples` samples at `base`, at unity pitch.
inline void start_voice(QASDsp::TChannel& c, uint16_t format, uint32_t base, uint32_t samples) {
    c.format = format;
    c.base = base;
    c.end = samples;
    c.position = 0;
    c.fraction = 0;
    c.pitch = 4096;
    c.start_request = 1;
    c.enabled = 1;
    c.done = 0;
}

// A mix entry at a steady level.
inline void steady_entry(QASDsp::TChannel& c, int slot, uint16_t bus, int16_t level) {
    c.mix[slot].bus_id = bus;
    c.mix[slot].current = level;
    c.mix[slot].target = level;
}

// Resets the DSP between tests: fresh voices, no tables, no aux buses, unity
// pitch unit and output level 1.
inline void reset_dsp() {
    pc_dsp_shutdown();
    pc_dsp_init();
    pc_dsp_set_pitch_unit(4096);
    pc_dsp_set_output_level(1.0f);
    const int16_t none[8] = {};
    for (uint32_t b = 0; b < 4; ++b) pc_dsp_set_aux_bus(b, 0, 0, 0, 0, 0, 0, none);
}

// A mixed frame opens the game's sound device, as in play: a case that mixes
// frames closes it when done, so a later case finds no device open.
inline void close_mixed_device() { pc_audio_close(); }

} // namespace zbtest
