// No 3D sound and no microphone yet: the queue target stays where the pump
// puts it and every voice stays in the stereo mix.
#include "QSystem/QAudio/hooks/vr_audio.h"
#include "pc_port/bramlow_stubs/hooks/vr_audio.h"

int bw_audio_queue_target(int minimum) { return minimum; }
void bw_audio_mix_begin(uint32_t) {}
void bw_audio_mix_end() {}
int bw_audio_voice_begin(uint32_t, int, uint32_t, int32_t**, int32_t**) { return 0; }
void bw_audio_center_pan(int32_t*, int32_t*, int32_t*, int32_t*) {}
void bw_audio_voice_spatialize(uint32_t, uint32_t, int32_t*, int32_t*) {}
void bw_audio_after_output_push(const int16_t*, uint32_t, int, uint32_t) {}
void bw_audio_shutdown() {}
bool bw_audio_3d_live() { return false; }

// The audio library's tracks tell which track plays on which voice; with no
// 3D placement yet nothing keeps it.
void bw_audio_voice_owner(const QASDsp::TChannel*, const void*) {}

// No headset player is in play yet: no sound is lowered by its distance.
float Game::calcSoundFalloff(const QAISound*) { return 1.0f; }
