/*
 * Answers the audio hooks from three file-local records. A test sets the factor and the live flag
 * beforehand and reads the call counts afterwards; the reset callback replaces all three records
 * together.
 */
#include "tests/support/fakes/include/QSystem/QAudio/hooks/vr_audio.h"

#include "QSystem/QAudio/hooks/vr_audio.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::QAudio {
namespace {
VoiceOwner g_owner;
Falloff g_falloff;
SpatialLive g_live;
const ResetRegistration g_reset([] {
    g_owner = VoiceOwner{};
    g_falloff = Falloff{};
    g_live = SpatialLive{};
});
} // namespace
VoiceOwner& voice_owner() { return g_owner; }
Falloff& falloff() { return g_falloff; }
SpatialLive& spatial_live() { return g_live; }
} // namespace zbtest::fake::QAudio

// Only the latest pair is kept, so earlier voices show up in the count alone.
void bw_audio_voice_owner(const QASDsp::TChannel* voice, const void* track) {
    auto& r = zbtest::fake::QAudio::voice_owner();
    ++r.calls;
    r.last_voice = voice;
    r.last_track = track;
}

bool bw_audio_3d_live() { return zbtest::fake::QAudio::spatial_live().live; }

float Game::calcSoundFalloff(const QAISound*) {
    auto& r = zbtest::fake::QAudio::falloff();
    ++r.calls;
    return r.factor;
}
