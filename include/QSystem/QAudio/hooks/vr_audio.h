// What the audio library asks of the VR audio layer (pc_port/vr_audio): at
// each start and update of a channel, which track plays on which DSP voice,
// so that the layer can place the voice in 3D; the headset player's
// distance factor of a sound effect's volume; and whether 3D Sound is live.
#pragma once

#include "pc_port/bramlow_stubs/audio/pc_dsp_channel.h"

void bw_audio_voice_owner(const QASDsp::TChannel* voice, const void* track);
// True while 3D Sound placed a voice less than one second ago: the audio
// library then reads a stored mono output mode as stereo.
bool bw_audio_3d_live();

class QAISound;
namespace Game {
// 0.12..1 by the distance of the handle's camera; 1 while no headset player
// is in play.
float calcSoundFalloff(const QAISound* sound);
} // namespace Game
