// Diagnostics of the audio path, all off by default and written to standard
// error: drop counters naming why a requested sound was not heard, level meters
// at five points of the chain, and statistics of the DSP channel blocks' buses.
#pragma once

#include <cstdint>

namespace QASDsp {
struct TChannel;
}

// Drop causes; the library counts 0-14 itself, the DSP's voice measurements
// give 16-23.
enum PcAudioDrop : uint32_t {
    kDropSeRequested = 0,
    kDropOutsideAram = 15,
    kDropVoiceStarted = 16,
    kDropVoiceShort = 17,
    kDropVoiceInaudible = 18,
    kDropShortSampleEnd = 19,
    kDropShortGameStopped = 20,
    kDropShortChannelOff = 21,
    kDropInaudibleGameVolume = 22,
    kDropInaudibleDsp = 23,
    kDropCauseCount = 24,
};

// Level taps.
enum PcAudioTap : uint32_t {
    kTapEffects3D = 0, // voices in volume/pan mode
    kTapMusic2D = 1,   // voices in mix-entry mode
    kTapDspOut = 2,
    kTapStream = 3,
    kTapFinal = 4,
    kTapCount = 5,
};

// ZIBBET_AUDIO_DROPS: set, not empty and not starting with '0'.
bool pc_audio_drops_enabled();
void pc_audio_count_drop(uint32_t cause);
// Counts like pc_audio_count_drop and remembers the first 48 distinct pairs.
void pc_audio_count_wave_drop(uint32_t cause, uint32_t wave_id);
uint32_t pc_audio_drop_total(uint32_t cause); // for tests and traces

void pc_audio_level_add(uint32_t tap, double energy, int32_t peak, uint32_t samples, uint32_t saturated);
void pc_audio_level_gain(uint32_t tap, int32_t gain);
// Feeds a tap with a block of interleaved stereo samples: energy, peak, and the
// samples at exactly -32768 or 32767 as saturated.
void pc_audio_level_add_block(uint32_t tap, const int16_t* samples, uint32_t frames);
// Once per 560-frame DSP frame; prints the summary on every 285th call.
void pc_audio_stats_tick();
// The last summary, once, at the sound's shutdown ("[audio-drops] end:").
void pc_audio_stats_print_final();
// Prints the summary now (the 285th tick calls it).
void pc_audio_stats_print_summary();

// ZIBBET_AUDIO_BUSLOG: same rule as the drops.
bool pc_dsp_bus_stats_enabled();
void pc_dsp_bus_stats_add(const QASDsp::TChannel* channel);
void pc_dsp_bus_stats_print();
// Counts one mix call and prints on every 400th.
void pc_dsp_bus_stats_tick();

// The per-voice measurement the mixer keeps with each voice state.
struct PcVoiceMeasure {
    bool measuring = false;
    uint32_t frames_played = 0;
    int32_t peak_level = 0; // largest requested level
    int32_t peak_gain = 0;  // largest channel gain the DSP applied
};

// How a measurement ends.
enum class PcVoiceClose {
    SampleEnded, // the voice ran past its end
    GameStopped, // an end request ended it
    ChannelOff,  // found idle, or restarted, while measured
};
void pc_audio_voice_close(PcVoiceMeasure& m, PcVoiceClose how);
// Closes an open measurement as restarted, opens a new one, counts cause 16.
void pc_audio_voice_open(PcVoiceMeasure& m);
