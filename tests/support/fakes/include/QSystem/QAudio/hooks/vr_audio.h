// Fake of include/QSystem/QAudio/hooks/vr_audio.h: counts the voices told
// and keeps the last voice and track; the distance factor the test sets and
// whether 3D Sound counts as live.
#pragma once

namespace zbtest::fake::QAudio {

struct VoiceOwner {
    int calls = 0;
    const void* last_voice = nullptr;
    const void* last_track = nullptr;
};
VoiceOwner& voice_owner();

// The headset's distance factor every sound effect gets.
struct Falloff {
    float factor = 1.0f;
    int calls = 0;
};
Falloff& falloff();

// What the 3D-Sound-live question answers.
struct SpatialLive {
    bool live = false;
};
SpatialLive& spatial_live();

} // namespace zbtest::fake::QAudio
