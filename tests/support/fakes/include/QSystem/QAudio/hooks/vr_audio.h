// Fake of include/QSystem/QAudio/hooks/vr_audio.h: counts the voices told
// and keeps the last voice and track.
#pragma once

namespace zbtest::fake::QAudio {

struct VoiceOwner {
    int calls = 0;
    const void* last_voice = nullptr;
    const void* last_track = nullptr;
};
VoiceOwner& voice_owner();

} // namespace zbtest::fake::QAudio
