// The software DSP's state, shared by its two source units: the sample reader
// (pc_dsp.cpp) and the mixer (pc_dsp_mix.cpp).
#pragma once

#include <vector>

#include "pc_port/bramlow_stubs/pc_dsp.h"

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

struct PcDspState {
    bool ready = false;
    uint32_t pitch_unit = 2048;
    const int16_t* resample = nullptr;
    const int16_t* adpcm = nullptr;
    std::vector<pc_dsp_voice> voices;
    std::vector<int32_t> acc_left, acc_right;
    pc_dsp_aux_bus aux[4];
    uint32_t voices_mixed = 0;
};

PcDspState& pc_dsp_state();
