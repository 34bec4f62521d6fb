#include "tests/support/fakes/include/QSystem/QAudio/hooks/vr_audio.h"

#include "QSystem/QAudio/hooks/vr_audio.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::QAudio {
namespace {
VoiceOwner g_owner;
Falloff g_falloff;
const ResetRegistration g_reset([] {
    g_owner = VoiceOwner{};
    g_falloff = Falloff{};
});
} // namespace
VoiceOwner& voice_owner() { return g_owner; }
Falloff& falloff() { return g_falloff; }
} // namespace zbtest::fake::QAudio

void bw_audio_voice_owner(const QASDsp::TChannel* voice, const void* track) {
    auto& r = zbtest::fake::QAudio::voice_owner();
    ++r.calls;
    r.last_voice = voice;
    r.last_track = track;
}

float Game::calcSoundFalloff(const QAISound*) {
    auto& r = zbtest::fake::QAudio::falloff();
    ++r.calls;
    return r.factor;
}
