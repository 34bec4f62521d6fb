// The microphone's state as the settings menu shows it: one line about it,
// the levels while it listens, and why a microphone feature does not work
// now.
#pragma once

#include <string>

struct BwMicStatus {
    bool listening = false;
    float inputDb = -120.0f;    // the input level
    float toneDb = -120.0f;     // the strongest whistle-like tone
    float thresholdDb = -30.0f; // what a whistle needs
};

std::string bw_audio_mic_status_text();
BwMicStatus bw_audio_mic_status();
// Feature 0 the whistle, 2 hearing the voice, 3 the parrot: why it does not
// work now, or empty.
std::string bw_audio_feature_status_text(int feature);
