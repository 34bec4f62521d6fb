// The software DSP: it stands in for the console's audio DSP and its microcode.
// The in-house audio library fills 64 channel blocks (pc_dsp_channel.h); each
// mix call decodes their sample data from auxiliary RAM, resamples it, applies
// the gains and ramps and mixes it with the four aux buses into 16-bit stereo.
// Everything runs on the library's audio thread.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/audio/pc_audio_stats.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_channel.h"

// Host-side state of one channel.
struct pc_dsp_voice {
    int16_t decoded[16] = {}; // the last decoded ADPCM frame
    int32_t cached_frame = -1;
    int16_t history_new = 0, history_old = 0;
    int32_t end_gain_left = 0, end_gain_right = 0; // where the last block's ramps ended
    int16_t window[4] = {};                        // samples at p-1, p, p+1, p+2
    uint32_t next_fetch = 0xFFFFFFFFu;             // all ones: the window must be refilled
    PcVoiceMeasure measure;
};

inline constexpr uint32_t kPcDspChannels = 64;
inline constexpr uint32_t kPcDspMaxSubframe = 1024;

// ---- channels, decoding, resampling ----

// Makes auxiliary RAM exist, 64 fresh voices, room for 560 frames. Idempotent.
void pc_dsp_init();
bool pc_dsp_is_ready();
void pc_dsp_shutdown();
// The library's tables (host order, both may be null): 64 phases x 4 Q15 taps,
// and 16 ADPCM coefficient pairs (c1 newest, c2 older; 1/2048).
void pc_dsp_set_tables(const int16_t* resample, const int16_t* adpcm);
// The pitch that means 1.0; 0 stores 2048.
void pc_dsp_set_pitch_unit(uint32_t unit);
uint32_t pc_dsp_pitch_unit();
// One sample of the channel's data at index `s` (no loop or end handling).
int16_t pc_dsp_read_sample(const QASDsp::TChannel* ch, pc_dsp_voice* v, uint32_t s);
uint32_t pc_dsp_voices_mixed();
// The voice state of channel i (null past the vector), for traces and tests.
pc_dsp_voice* pc_dsp_voice_state(uint32_t i);

// ---- mixer, aux buses, DSP frames ----

// Mixes `count` channels into `frames` interleaved stereo frames.
void pc_dsp_mix(QASDsp::TChannel* channels, uint32_t count, int16_t* out, uint32_t frames);
// The same into two planes: `frames` right samples, then `frames` left ones.
void pc_dsp_mix_planar(QASDsp::TChannel* channels, uint32_t count, int16_t* out, uint32_t frames);
// Bus 0..3: on when bit 0 of flags is set and the ring length (in 80-frame
// blocks) is not 0. The ring and history start at zero.
void pc_dsp_set_aux_bus(uint32_t bus, uint32_t flags, uint32_t ring_blocks, uint16_t return_id1, uint16_t return_id2,
                        int16_t return_level1, int16_t return_level2, const int16_t taps[8]);
void pc_dsp_configure_aux_bus(uint32_t bus, uint32_t flags, uint32_t ring_blocks, uint16_t return_id1,
                              uint16_t return_id2, int16_t return_level1, int16_t return_level2, const int16_t taps[8]);
// The library's DSP start-up: the output path, then its tables.
void pc_dsp_start(const int16_t* resample, const int16_t* adpcm);
// Registers a DSP frame: the 64 channel blocks, a planar output buffer of two
// planes of `frames_per_plane`, and the subframe count (0 stores 1).
int pc_dsp_set_output(QASDsp::TChannel* channels, int16_t* out, uint32_t frames_per_plane, uint32_t subframes);
void pc_dsp_run_subframe(uint32_t i);
void pc_dsp_mix_frame(QASDsp::TChannel* channels, int16_t* out, uint32_t frames);
