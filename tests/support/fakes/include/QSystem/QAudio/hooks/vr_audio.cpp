#include "tests/support/fakes/include/QSystem/QAudio/hooks/vr_audio.h"

#include "QSystem/QAudio/hooks/vr_audio.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::QAudio {
namespace {
VoiceOwner g_owner;
const ResetRegistration g_reset([] { g_owner = VoiceOwner{}; });
} // namespace
VoiceOwner& voice_owner() { return g_owner; }
} // namespace zbtest::fake::QAudio

void bw_audio_voice_owner(const QASDsp::TChannel* voice, const void* track) {
    auto& r = zbtest::fake::QAudio::voice_owner();
    ++r.calls;
    r.last_voice = voice;
    r.last_track = track;
}
