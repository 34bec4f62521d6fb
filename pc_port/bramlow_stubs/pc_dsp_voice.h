// One voice's sample production, shared by the DSP's reader and mixer.
#pragma once

#include "pc_port/bramlow_stubs/pc_dsp.h"

// A start request: the working end from the end, an empty decode cache with
// zero history, a window to refill.
void pc_dsp_voice_start(QASDsp::TChannel& ch, pc_dsp_voice& v);
// The sample at position p, fraction q, through the fetch window and the
// interpolation (the constant in constant mode).
int16_t pc_dsp_voice_sample(const QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t p, uint32_t q);
// Steps by the pitch and handles the end: false when a voice without a loop
// ran past its end (done and end mark are set).
bool pc_dsp_voice_advance(QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t& p, uint32_t& q);
