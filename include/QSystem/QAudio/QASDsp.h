// The DSP's 64 voice records and four effect lines as the audio system sets
// them up and hands them to the host's software DSP, with the tables the DSP
// decodes and resamples with. The record itself, with its operations, is the
// host's channel block (pc_dsp_channel.h).
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/audio/pc_dsp_channel.h"

// The wave description a voice is set up from (filled from a wave-system
// file, host order).
struct QASWaveInfo {
    uint8_t format; // 0 ADPCM4, 1 ADPCM2, 2 PCM8, 3 PCM16, 4..7 no data
    uint8_t baseKey;
    float sampleRate;
    uint32_t offset;
    uint32_t size;
    uint32_t loopFlag;
    uint32_t loopStart;
    uint32_t loopEnd;
    uint32_t sampleCount;
    int16_t loopHist1;
    int16_t loopHist2;
};

namespace QASDsp {

inline constexpr int kVoiceCount = 64;
inline constexpr int kEffectLineCount = 4;
inline constexpr int kMixEntries = 6;
inline constexpr uint32_t kEffectBytesPerUnit = 160; // one unit: 80 samples

struct TEffectLine {
    uint16_t enable;
    uint16_t length; // in units of 80 samples
    uint32_t pad;
    int16_t* buffer;
    uint16_t busA;
    uint16_t volumeA;
    uint16_t busB;
    uint16_t volumeB;
    int16_t taps[8];
};
static_assert(sizeof(TEffectLine) == 40);

struct TEffectConfig {
    uint8_t enable;
    uint8_t pad0;
    uint16_t busA; // index into the effect line bus table
    uint16_t volumeA;
    uint16_t busB;
    uint16_t volumeB;
    uint16_t pad1;
    uint32_t length;
    int16_t taps[8];
};
static_assert(sizeof(TEffectConfig) == 32);

// Index -> bus id of a voice's mix entries.
extern const uint16_t kMixBusIds[12];
// Index -> bus id of an effect line's two buses (index 11: none).
extern const uint16_t kEffectBusIds[12];
// Format byte -> the record's format word and samples per block.
extern const uint16_t kFormatWords[8];
extern const uint16_t kSamplesPerBlock[8];
// 64 phases of four taps, then 96 groups the host does not read.
extern const int16_t* interpolationTable();
// 16 pairs (newest, older), in 1/2048.
extern const int16_t kAdpcmCoefficients[32];

using MailCallback = void (*)(void*);

void setup();
void bootOnce(MailCallback callback);
void beginFrame(uint32_t subframes, int16_t* blockStart, int16_t* blockEnd);
TChannel* getVoice(int index);
TChannel* getVoices();
TEffectLine* getEffectLine(int index);
bool setEffectLine(int line, int16_t* buffer, const TEffectConfig* config);
uint16_t activeMask(int group);
inline void syncGroup(int) {}
inline void sendCommand(uint32_t) {}
void setOutputGain(float gain);
float getOutputGain();

void resetForTests();

} // namespace QASDsp
