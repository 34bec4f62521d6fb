// The microphone's state shared by the tick, the capture side and the audio
// thread: single words, each written by one thread, and counters added and
// taken whole. The device name alone is copied under its mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "pc_port/vr_audio/vr_audio.h"

struct MicState {
    // The tick's wishes and its own live flags.
    std::atomic<bool> wantWhistle{false}, wantVoice{false}, wantParrot{false}, deviceAllowed{false};
    std::atomic<bool> whistleLive{false}, hearLive{false}, parrotLive{false};
    std::atomic<float> sensitivity{0.5f};
    std::atomic<double> tickTime{-10.0};
    std::atomic<double> playStart{-1.0};
    std::atomic<bool> watchMute{false}; // for the run only, never saved
    // The capture side's.
    std::atomic<bool> deviceOpen{false}, noMicrophone{false}, whistling{false};
    std::atomic<int32_t> unplugState{0};
    std::atomic<int32_t> source{0}; // 0 waiting, 1 a device, 2 the test WAV
    std::mutex nameMutex;
    char deviceName[64] = {};
    std::atomic<float> inputLevel{-120.0f}, hopLevel{-120.0f}, whistlePitch{0.0f}, whistleLevel{0.0f};
    std::atomic<bool> stopping{false};
    // The game's mixed output at 32000 Hz, mono, for the microphone's bleed
    // tests: the ring is indexed by the low 16 bits of the running count,
    // and `bleedTime` is when the newest sample reaches the speaker.
    std::atomic<bool> bleedOn{false};
    std::atomic<float> bleedRing[65536] = {};
    std::atomic<uint64_t> bleedWritten{0};
    std::atomic<double> bleedTime{0.0};
    // hops: every block analysed; hopNanos: the capture thread's time on them.
    std::atomic<uint64_t> hops{0}, hopNanos{0}, bleedHops{0}, whistles{0};
};

struct MicWishes {
    bool whistle, hear, parrot, deviceAllowed;
    float sensitivity;
    bool mainPlay;
};

MicState& bw_audio_mic_state();
void bw_audio_mic_update(const MicWishes& wishes);
void bw_audio_mic_set_live(bool whistle, bool hear, bool parrot);
bool bw_audio_mic_open();
bool bw_audio_mic_missing();
bool bw_audio_mic_muted();
bool bw_audio_mic_whistle_now();
float bw_audio_mic_whistle_pitch();
void bw_audio_mic_device(char* name, int size, float* inputLevel, float* hopLevel);
void bw_audio_mic_set_device_name(const char* name);
// One analysed block of the capture thread and the time it took.
void bw_audio_mic_count_block(uint64_t nanos);
std::string bw_audio_mic_stats_text();
// The watch's badge: 0 none, 1 listening, 2 muted, 3 no microphone.
int bw_audio_mic_badge_state();
int bw_audio_mic_badge_poke();
void bw_audio_mic_toggle_mute();
void bw_audio_mic_state_reset_for_tests();

// The output block's mono copy into the bleed ring (audio thread, only while
// `bleedOn`).
void bw_audio_bleed_feed(const int16_t* block, uint32_t frames, int rate, int64_t queuedFrames);
// The ring's sample heard at audio-clock time `t`: 0 outside what it holds.
float bw_audio_bleed_heard_at(const MicState& s, double t);
// Whether the ring holds anything to read.
bool bw_audio_bleed_ready(const MicState& s);
