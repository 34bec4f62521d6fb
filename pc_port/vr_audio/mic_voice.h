// The microphone's block sink and its voice analysis: 20 ms hops of the
// 16 kHz signal judged for speech, shouts, singing and whispers, with the
// game's own output that leaks back into the microphone taken into account.
// Runs on whichever thread delivers the samples, one at a time.
#pragma once

#include <cstdint>

namespace pcvr::audio {

constexpr int kVoiceHop = 320;
constexpr int kVoiceHistory = 640;

struct Biquad {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;
};

struct LevelStage {
    int32_t rate = 16000;
    int32_t hop = kVoiceHop;
    Biquad section[2];
    float sensitivity = 0.5f;
    float blockMin = 1000.0f;
    float slot[4] = {1000.0f, 1000.0f, 1000.0f, 1000.0f};
    float floor = 1000.0f;
    int32_t blockCount = 0;
    float ratioMin = 1000.0f;
    float ratioSlot[4] = {1000.0f, 1000.0f, 1000.0f, 1000.0f};
    int32_t ratioCount = 0;
    float coupling = -30.0f;
    int32_t warmup = 0;
    uint8_t inSpeech = 0;
    int32_t activeRun = 0;
    int32_t speechHold = 0;
};

struct LevelResult {
    uint8_t active = 0, inSpeech = 0;
    float level = -120.0f, floor = -120.0f, echo = -120.0f;
};

struct VoiceAnalysis {
    uint8_t voice = 0, shout = 0, sing = 0, whisper = 0;
    float level = -120.0f, loudness = 0.0f, sungPitch = 0.0f, clarity = 0.0f;
    int32_t shouts = 0, songs = 0, whispers = 0;
    LevelStage stage;
    float history[kVoiceHistory] = {};
    Biquad lowA, lowB, highC;
    float usual = -30.0f;
    uint8_t usualLearnt = 0;
    int32_t learnCount = 0;
    int32_t loudRun = 0, shoutHold = 0, steadyRun = 0, gapRun = 0, singHold = 0;
    float lastPitch = 0.0f;
    int32_t whisperRun = 0, whisperHold = 0, voiceHold = 0;
};

// The tick's copy of the voice analysis; an empty report has every field 0
// and the level at -120.
struct VoiceReport {
    uint8_t fresh = 0, voice = 0, shout = 0, sing = 0, whisper = 0;
    float level = -120.0f, loudness = 0.0f, sungPitch = 0.0f;
    int32_t shouts = 0, songs = 0, whispers = 0;
};

} // namespace pcvr::audio

void bw_audio_voice_init(pcvr::audio::VoiceAnalysis& v);
void bw_audio_voice_reset(pcvr::audio::VoiceAnalysis& v);
void bw_audio_voice_stage_design(pcvr::audio::LevelStage& s);
void bw_audio_voice_level_stage(pcvr::audio::LevelResult& out, pcvr::audio::LevelStage& s, float* samples,
                                float bleedLevel);
void bw_audio_voice_analyze_hop(pcvr::audio::VoiceAnalysis& v, const float* hop, float bleedLevel);
// The one analysis the block sink runs.
pcvr::audio::VoiceAnalysis& bw_audio_voice_analysis();

enum class BwMicInput : int { Device = 1, TestWav = 2 };
// Before the first samples of every new input.
void bw_audio_mic_analysis_start(BwMicInput kind);
// Mono 16 kHz samples, the first heard at `startTime`; returns the
// nanoseconds it took.
uint64_t bw_audio_mic_analyze_block(const float* samples, int count, double startTime);
// The game's own output around `t` as heard at the speakers, in dB.
float bw_audio_mic_bleed_level(double t);
// Told each hop's end time (tests watch the hop clock with it; null: none).
void bw_audio_mic_set_hop_observer(void (*observer)(double hopEnd));
// The tick's reading of the last published hop.
pcvr::audio::VoiceReport bw_audio_mic_voice_report();
// The tick's hand-over to the creature quirks: the voice while Zibbet Hear
// You is live, the whistle's pitch while Mic Whistle is.
void bw_audio_mic_hand_over(bool hear, bool whistle);
