// The parrot: a creature near the captain squeaks back the end of the
// player's last phrase, sped up and pitched up, from where it stands. The
// capture thread records the phrase, the main thread picks the creature and
// shifts the pitch, the audio thread mixes the squeak into the output.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "pc_port/vr_audio/vr_audio.h"

namespace pcvr::audio {

struct ParrotPlayer {
    std::mutex mutex;
    std::vector<float> samples;
    double position = 0.0;
    double step = 0.5;
    uint8_t playing = 0;
    uint8_t spatial = 0;
    float direction[4] = {0.0f, 0.0f, -1.0f, 3.0f};
    float targetGain = 0.0f, gain = 0.0f;
    uint8_t resetKernel = 1;
    uint32_t number = 0, finishedNumber = 0, played = 0;
    float peak = 0.0f;
    uint8_t finished = 0;
    SpatialState state;
};

// A creature as the parrot sees it.
struct ParrotCreature {
    float pos[3] = {};
    float head[3] = {};
    int32_t colour = 0;
    int32_t role = 0; // 1 of the squad, 2 idle
    uint8_t available[2] = {};
};

// What the parrot asks of the game: the captain and the creatures near him
// (the game program installs the creature manager's answers).
struct ParrotWorld {
    bool (*captain)(float pos[3]) = nullptr;
    int (*nearby)(float x, float z, float radius, ParrotCreature* out, int capacity) = nullptr;
};

} // namespace pcvr::audio

void bw_audio_parrot_hear(const float* hop, int count, bool voiced);
void bw_audio_parrot_idle();
void bw_audio_parrot_tick(bool on, bool place);
void bw_audio_parrot_mix(int16_t* block, uint32_t frames, int rate);
pcvr::audio::ParrotPlayer& bw_audio_parrot_player();
void bw_audio_parrot_set_world(const pcvr::audio::ParrotWorld& world);
// The sweeping-delay pitch shift (five semitones up), in place on a phrase
// already extended by its 480-sample tail.
void bw_audio_parrot_pitch_shift(std::vector<float>& phrase);
// The squeak's level at `metres` from the player's head.
float bw_audio_parrot_level(float metres);
// What the recorder handed over last (tests).
struct BwParrotPhrase {
    bool pending = false;
    std::vector<float> samples;
    double length = 0.0, start = 0.0, time = 0.0;
};
BwParrotPhrase bw_audio_parrot_peek_phrase();
void bw_audio_parrot_reset_for_tests();
