// One voice's sample production, shared by the DSP's reader and mixer.
#pragma once

#include "pc_port/bramlow_stubs/audio/pc_dsp.h"

// A start request: the working end from the end, an empty decode cache with
// zero history, a window to refill.
void pc_dsp_voice_start(QASDsp::TChannel& ch, pc_dsp_voice& v);
// The sample at position p, fraction q, through the fetch window and the
// interpolation (the constant in constant mode).
int16_t pc_dsp_voice_sample(const QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t p, uint32_t q);
// The step per output frame in 1/65536 of a sample: pitch (the pitch unit when
// 0) x 65536 / pitch unit.
uint32_t pc_dsp_voice_step(const QASDsp::TChannel& ch);
// Steps by `step` and handles the end: false when a voice without a loop ran
// past its end (done and end mark are set).
bool pc_dsp_voice_advance(QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t& p, uint32_t& q, uint32_t step);
// Produces up to n samples from (p, q) into `out`, stepping by `step`; returns
// how many were produced (fewer when a voice without a loop ends).
uint32_t pc_dsp_voice_render(QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t& p, uint32_t& q, uint32_t step, uint32_t n,
                             int16_t* out);
