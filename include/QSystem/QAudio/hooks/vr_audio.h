// What the audio library's tracks ask of the VR audio layer
// (pc_port/vr_audio): at each start and update of a channel, which track
// plays on which DSP voice, so that the layer can place the voice in 3D.
#pragma once

#include "pc_port/bramlow_stubs/pc_dsp_channel.h"

void bw_audio_voice_owner(const QASDsp::TChannel* voice, const void* track);
