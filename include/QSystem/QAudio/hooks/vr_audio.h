// What the audio library asks of the VR audio layer (pc_port/vr_audio): at
// each start and update of a channel, which track plays on which DSP voice,
// so that the layer can place the voice in 3D; and the headset player's
// distance factor of a sound effect's volume.
#pragma once

#include "pc_port/bramlow_stubs/pc_dsp_channel.h"

void bw_audio_voice_owner(const QASDsp::TChannel* voice, const void* track);

class QAISound;
namespace Game {
// 0.12..1 by the distance of the handle's camera; 1 while no headset player
// is in play.
float calcSoundFalloff(const QAISound* sound);
} // namespace Game
