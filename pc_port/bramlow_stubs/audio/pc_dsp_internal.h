// The software DSP's state, shared by its two source units: the sample reader
// (pc_dsp.cpp) and the mixer (pc_dsp_mix.cpp).
#pragma once

#include <array>
#include <vector>

#include "pc_port/bramlow_stubs/audio/pc_dsp.h"

struct pc_dsp_aux_bus {
    bool on = false;
    uint32_t ring_blocks = 0;
    uint16_t return_id[2] = {};
    int16_t return_level[2] = {};
    int16_t taps[8] = {}; // c0 the oldest
    uint32_t ring_position = 0;
    int16_t history[8] = {};
    std::vector<int16_t> ring;
    std::vector<int32_t> input;
};

// The ADPCM frames one voice is expected to read in the current mix call,
// decoded ahead side by side with the other voices' (count 0: none).
struct pc_dsp_ahead_range {
    uint32_t base = 0;              // the channel's base address they were read from
    uint32_t first = 0;             // the first frame's index
    uint32_t count = 0;             // how many follow one another from it
    uint32_t offset = 0;            // where they start in the pool
    const uint8_t* bytes = nullptr; // the first one's bytes in auxiliary RAM
    int16_t newest = 0, older = 0;  // the history the first one was decoded with
};

struct PcDspState {
    bool ready = false;
    uint32_t pitch_unit = 2048;
    const int16_t* resample = nullptr;
    const int16_t* adpcm = nullptr;
    std::vector<pc_dsp_voice> voices;
    std::vector<int32_t> acc_left, acc_right;
    pc_dsp_aux_bus aux[4];
    uint32_t voices_mixed = 0;
    std::vector<pc_dsp_ahead_range> ahead; // per voice, for the call under way
    std::vector<std::array<int16_t, 16>> ahead_frames;
};

PcDspState& pc_dsp_state();

// Before a mix call's voices: decodes the frames each voice will most likely
// read in the call, many voices side by side. A voice that reads a frame with
// the history it was decoded from takes it from there; any other read decodes
// as before, so a wrong guess only costs time.
void pc_dsp_decode_ahead(const QASDsp::TChannel* channels, uint32_t count, uint32_t frames);
// After the call: the frames decoded ahead are no longer read (the sample data
// may change before the next one).
void pc_dsp_forget_ahead();
