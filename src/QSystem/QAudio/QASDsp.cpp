/*
 * Keeps the voice and effect line records that the host mixes from, along with the constant tables
 * used to fill them. setup allocates and clears the records, hands each line over as disabled and
 * then passes the interpolation and ADPCM tables to the host; it must run before lines are set or
 * voices counted. For each frame beginFrame gives the host the voice array and the target block,
 * while line changes are handed over as they are made. The TChannel methods only write fields of
 * the voice record.
 */
#include "QSystem/QAudio/QASDsp.h"

#include <cstring>

#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASMem.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"

namespace QASDsp {

const uint16_t kMixBusIds[12] = {0,      0x0D00, 0x0D60, 0x0DC0, 0x0E20, 0x0E80,
                                 0x0EE0, 0x0CA0, 0x0F40, 0x0FA0, 0x0B00, 0x09A0};
// The same ids as kMixBusIds moved down by one place, with 0 at the end instead of the start:
// effect index 3 and mix index 4 both give 0x0E20. An index for one table must not be used with
// the other.
const uint16_t kEffectBusIds[12] = {0x0D00, 0x0D60, 0x0DC0, 0x0E20, 0x0E80, 0x0EE0,
                                    0x0CA0, 0x0F40, 0x0FA0, 0x0B00, 0x09A0, 0};
// Both tables are indexed by the low three bits of a wave's format. Indices 4 to 7 give the word
// 1, at which setWave() stops early.
const uint16_t kFormatWords[8] = {9, 5, 8, 16, 1, 1, 1, 1};
const uint16_t kSamplesPerBlock[8] = {16, 16, 1, 1, 1, 16, 16, 1};

const int16_t kAdpcmCoefficients[32] = {
    0,    0,     2048, 0,     0,    2048,  1024, 1024,  4096, -2048, 3584,  -1536, 3072,  -1024, 4608,  -2560,
    4200, -2248, 4800, -2300, 5120, -3072, 2048, -2048, 1024, -1024, -1024, 1024,  -1024, 0,     -2048, 0,
};

namespace {

constexpr int kPhases = 64;
// These groups follow the 64 phases and stay zero.
constexpr int kUnusedGroups = 96;
// The first phase and the middle one; the taps move linearly between them,
// and the second half of the table is the first half reversed.
constexpr int16_t kPhaseFirst[4] = {3129, 26285, 3398, -33};
constexpr int16_t kPhaseMiddle[4] = {-330, 16970, 16480, -337};
constexpr int kMiddlePhase = 31;

struct InterpolationTable {
    int16_t taps[(kPhases + kUnusedGroups) * 4] = {};
    InterpolationTable() {
        for (int p = 0; p <= kMiddlePhase; ++p) {
            for (int t = 0; t < 4; ++t) {
                const int a = kPhaseFirst[t], b = kPhaseMiddle[t];
                // Multiplying before dividing keeps the integer steps fine: tap 0 of phase 10 is
                // 3129 - 3459 * 10 / 31 = 2014. Phase 31 hits the middle row exactly.
                taps[p * 4 + t] = int16_t(a + (b - a) * p / kMiddlePhase);
            }
        }
        // Needs the first half finished, since it copies from it with phase and tap order
        // reversed: phase 32 mirrors 31, and phase 63 becomes -33, 3398, 26285, 3129.
        for (int p = kMiddlePhase + 1; p < kPhases; ++p)
            for (int t = 0; t < 4; ++t) taps[p * 4 + t] = taps[(kPhases - 1 - p) * 4 + (3 - t)];
    }
};

struct DspState {
    TChannel* voices = nullptr;
    TEffectLine* lines = nullptr;
    bool booted = false;
    float outputGain = 0.0f;
};

DspState& dsp() {
    static DspState state;
    return state;
}

void handLineToHost(int index) {
    const TEffectLine& l = dsp().lines[index];
    // A line counts as on only if it is enabled and has a buffer. The host is told through this
    // call, so a change to the record has to be followed by it.
    QASHost::setEffectLine(uint32_t(index), l.enable != 0 && l.buffer != nullptr, l.length, l.busA, l.busB,
                           int16_t(l.volumeA), int16_t(l.volumeB), l.taps);
}

} // namespace

const int16_t* interpolationTable() {
    static const InterpolationTable table;
    return table.taps;
}

void setup() {
    DspState& s = dsp();
    QKRHeap* heap = QASKernel::getSystemHeap();
    s.voices = static_cast<TChannel*>(QKRHeap::alloc(sizeof(TChannel) * kVoiceCount, 32, heap));
    s.lines = static_cast<TEffectLine*>(QKRHeap::alloc(sizeof(TEffectLine) * kEffectLineCount, 32, heap));
    // Cleared records have enabled at 0, so no voice counts as active until start() is called on
    // it.
    QASMem::clear(s.voices, sizeof(TChannel) * kVoiceCount);
    QASMem::clear(s.lines, sizeof(TEffectLine) * kEffectLineCount);
    for (int i = 0; i < kEffectLineCount; ++i) {
        const int level = pc_os_disable_interrupts();
        s.lines[i].enable = 0;
        s.lines[i].buffer = nullptr;
        handLineToHost(i);
        pc_os_restore_interrupts(level);
    }
    // Handing over the tables opens the host's output.
    QASHost::startDsp(interpolationTable(), kAdpcmCoefficients);
}

void bootOnce(MailCallback) {}

void beginFrame(uint32_t subframes, int16_t* blockStart, int16_t* blockEnd) {
    // The span holds two planes, so 1120 samples from start to end mean 560 for each side.
    const auto samples = uint32_t(blockEnd - blockStart) / 2;
    QASHost::beginFrame(dsp().voices, blockStart, samples, subframes);
}

TChannel* getVoice(int index) { return dsp().voices ? &dsp().voices[index] : nullptr; }
TChannel* getVoices() { return dsp().voices; }
TEffectLine* getEffectLine(int index) { return dsp().lines ? &dsp().lines[index] : nullptr; }

// With a config, the line is rewritten and a given buffer is cleared over length *
// kEffectBytesPerUnit bytes, so it must be at least that large; a null buffer keeps the earlier
// one and its contents. Without a config only the buffer is replaced and the line stays off until
// a config arrives.
bool setEffectLine(int line, int16_t* buffer, const TEffectConfig* config) {
    TEffectLine& l = dsp().lines[line];
    const int level = pc_os_disable_interrupts();
    l.enable = 0;
    if (config) {
        l.busA = kEffectBusIds[config->busA % 12];
        l.busB = kEffectBusIds[config->busB % 12];
        l.volumeA = config->volumeA;
        l.volumeB = config->volumeB;
        l.length = uint16_t(config->length);
        std::memcpy(l.taps, config->taps, sizeof l.taps);
        if (buffer) {
            l.buffer = buffer;
            QASMem::clear(buffer, l.length * kEffectBytesPerUnit);
        }
        // A line without a buffer stays off whatever the config asks for.
        l.enable = l.buffer ? config->enable : 0;
    } else {
        l.buffer = buffer;
    }
    handLineToHost(line);
    pc_os_restore_interrupts(level);
    return true;
}

// The first voice of a group is the highest bit: with voices 0 and 3 enabled, group 0 gives 0x8000
// | 0x1000 = 0x9000.
uint16_t activeMask(int group) {
    uint16_t mask = 0;
    for (int i = 0; i < 16; ++i)
        if (dsp().voices[group * 16 + i].enabled) mask |= uint16_t(0x8000u >> i);
    return mask;
}

void setOutputGain(float gain) {
    dsp().outputGain = gain;
    QASHost::setOutputGain(gain);
}

float getOutputGain() { return dsp().outputGain; }

void resetForTests() { dsp() = DspState{}; }

// ------------------------------------------------------------ voice record

void TChannel::start() {
    mix_counter = 0;
    fraction = 0;
    start_request = 1;
    constant_value = 0;
    std::memset(start_cleared, 0, sizeof start_cleared);
    enabled = 1;
}

// The remainder keeps any index inside the table, so 14 picks entry 2.
void TChannel::setMixBus(int entry, int busIndex) { mix[entry].bus_id = kMixBusIds[busIndex % 12]; }

void TChannel::setFilterMode(uint16_t value) {
    constexpr uint16_t kFirBit = 0x20;
    // The allowed count depends on the flag bit: 0x3F is cut to 0x20 + 20 = 0x34, and 0x1F to 24.
    // Bits above 0x20 are dropped.
    const uint16_t limit = (value & kFirBit) ? 20 : 24;
    uint16_t count = value & 0x1f;
    if (count > limit) count = limit;
    filter_switch = uint16_t((value & kFirBit) + count);
}

// A start offset places the position inside the wave. The host reads the
// position from the wave base, so the base, loop start and end stay as the
// wave gives them; moving the base as well would start twice as far in.
void TChannel::setWave(const QASWaveInfo& wave, uint32_t waveBase, uint32_t startOffset) {
    const int f = wave.format & 7;
    base = waveBase;
    samples_per_block = kSamplesPerBlock[f];
    format = kFormatWords[f];
    position = 0;
    // For these formats the loop fields, the end and the sample count keep their earlier values.
    if (format <= 3) return;
    sample_count = wave.sampleCount;
    loop = uint16_t(wave.loopFlag ? 1 : 0);
    if (wave.loopFlag) {
        loop_start = wave.loopStart;
        end = wave.loopEnd;
        loop_history1 = wave.loopHist1;
        loop_history2 = wave.loopHist2;
        // On a looped wave an offset of 1 is a signal to begin at the loop start, not at sample 1.
        if (startOffset == 1) startOffset = wave.loopStart;
    } else {
        end = wave.sampleCount;
    }
    // An offset at or past the end is ignored and the wave plays from 0: with a loop end of 9000,
    // 2000 is used and 9500 is not.
    if (startOffset != 0 && startOffset < end) position = startOffset;
    std::memset(wave_cleared, 0, sizeof wave_cleared);
}

uint16_t TChannel::getBlockCounter() const { QKRUnimplemented("u16 QASDsp::TChannel::getBlockCounter() const"); }
uint16_t TChannel::getRemainSamples() const { QKRUnimplemented("u16 QASDsp::TChannel::getRemainSamples() const"); }

} // namespace QASDsp
