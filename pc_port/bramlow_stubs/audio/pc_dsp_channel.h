// The DSP channel block: the record the in-house audio library fills for each
// of its 64 voices and the software DSP reads and writes back. It is a
// hardware-style interface in host byte order; the offsets are fixed because
// the library keeps settings of its own in the bytes the DSP leaves alone.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

struct QASWaveInfo;

namespace QASDsp {

struct TMixEntry {
    uint16_t bus_id;
    int16_t target; // the level the ramp of the current block ends on
    int16_t current;
    uint8_t control_low; // the library's control bytes, not read by the DSP
    uint8_t control_high;
};

// The fields the DSP leaves alone belong to the library; it keeps them exactly
// as its operations below write them. The operations that only store are
// inline; the others live in the library (QSystem/QAudio/QASDsp.cpp).
struct TChannel {
    uint16_t enabled;           // 0x000 nonzero: mixed
    uint16_t done;              // 0x002 set by the DSP when the voice ends
    uint16_t pitch;             // 0x004 the pitch unit means 1.0; 0 also means 1.0
    uint16_t lib_006;           // 0x006 reserved
    uint16_t start_request;     // 0x008 cleared by the DSP after the mix call
    uint16_t end_mark;          // 0x00a set together with done
    uint16_t constant_mode;     // 0x00c every sample is the constant at 0x066
    uint16_t mix_group;         // 0x00e library
    TMixEntry mix[6];           // 0x010
    uint8_t lib_040[16];        // 0x040
    uint16_t vol_pan;           // 0x050 bits 8-14 pan (0 = left), bits 0-6 surround
    uint16_t effect;            // 0x052 high byte (0x053): effect send 0..255
    uint16_t current_volume;    // 0x054 written back every 80-frame block
    uint16_t target_volume;     // 0x056
    uint16_t vol_pan_mode;      // 0x058 nonzero: gains from 0x050-0x056
    uint8_t lib_05a[6];         // 0x05a
    uint16_t fraction;          // 0x060 1/65536 of a sample
    uint16_t lib_062;           // 0x062
    uint16_t samples_per_block; // 0x064 library: 16 for ADPCM, 1 for PCM
    int16_t constant_value;     // 0x066
    uint32_t position;          // 0x068 sample index from the base address
    uint32_t lib_06c;           // 0x06c
    uint32_t trace_word;        // 0x070 library: shown by the start trace only
    uint32_t working_end;       // 0x074 copy of the end taken at a start request
    uint8_t start_cleared[56];  // 0x078 library: cleared at every start
    uint8_t wave_cleared[32];   // 0x0b0 library: cleared at every wave set-up
    uint8_t lib_0d0[48];        // 0x0d0
    uint16_t format;            // 0x100 9 ADPCM, 8 PCM8, 16 PCM16, else the constant
    uint16_t loop;              // 0x102
    int16_t loop_history1;      // 0x104 ADPCM history (newest) after a jump
    int16_t loop_history2;      // 0x106 ADPCM history (older)
    uint16_t filter_switch;     // 0x108 library
    uint16_t end_request;       // 0x10a release the voice
    uint32_t mix_counter;       // 0x10c one per mix call that processes the voice
    uint32_t loop_start;        // 0x110
    uint32_t end;               // 0x114 number of samples
    uint32_t base;              // 0x118 byte offset of the data in auxiliary RAM
    uint32_t sample_count;      // 0x11c library
    int16_t fir[8];             // 0x120 library
    uint8_t lib_130[24];        // 0x130
    int16_t iir[4];             // 0x148 library
    uint16_t filter_param;      // 0x150 library
    uint8_t lib_152[46];        // 0x152

    // Pass-through filters: a first tap of full scale, the rest zero.
    static constexpr int16_t kPassTap = 0x7fff;
    // A stored pitch never exceeds this.
    static constexpr uint16_t kPitchMax = 0x7fff;

    void resetFilters() {
        for (int16_t& t : fir) t = 0;
        for (int16_t& c : iir) c = 0;
        fir[0] = kPassTap;
        iir[0] = kPassTap;
        filter_param = 0;
    }
    void resetForStart() {
        enabled = 0;
        done = 0;
        constant_mode = 0;
        end_request = 0;
        vol_pan_mode = 0;
        position = 0;
        resetFilters();
    }
    void start();
    void disable() { enabled = 0; }
    void clearActive() {
        enabled = 0;
        done = 0;
    }
    void requestStop() { end_request = 1; }
    bool isEnabled() const { return enabled != 0; }
    bool isFinished() const { return done != 0; }
    void setWave(const QASWaveInfo& wave, uint32_t wave_base, uint32_t start_offset);
    void setConstantSource(uint16_t format_word) {
        base = 0;
        samples_per_block = 16;
        format = format_word;
    }
    void setPitch(uint32_t value) { pitch = value > kPitchMax ? kPitchMax : uint16_t(value); }
    void setDspPan(int16_t volume, uint8_t pan, uint8_t surround, uint8_t send) {
        target_volume = uint16_t(volume);
        effect = uint16_t((uint32_t(send) * 256u) | (uint32_t(send) * 2u));
        vol_pan = uint16_t((uint32_t(pan) << 8) | surround);
        vol_pan_mode = 1;
    }
    void syncDspVolume() {
        if (vol_pan_mode) {
            current_volume = target_volume;
        } else {
            current_volume = 0;
            vol_pan_mode = 1;
        }
    }
    void setMixBus(int entry, int bus_index);
    void setMixVolumeNow(int entry, int16_t volume) {
        mix[entry].target = volume;
        mix[entry].current = volume;
        mix[entry].control_low = 0;
        mix[entry].control_high = 0;
    }
    void setMixVolume(int entry, int16_t volume) {
        if (end_request) return; // a stopping voice keeps fading as it is
        mix[entry].control_high = 0;
        mix[entry].target = volume;
    }
    void setMixControl(int entry, uint8_t byte) {
        mix[entry].control_low = byte;
        mix[entry].control_high = byte;
    }
    void setMixControlHigh(int entry, uint8_t byte) { mix[entry].control_high = byte; }
    void setMixGroup(uint8_t byte) { mix_group = byte; }
    void setConstantMode(uint8_t byte) { constant_mode = byte; }
    void setFilterMode(uint16_t value);
    void setFirFilter(const int16_t taps[8]) {
        for (int i = 0; i < 8; ++i) fir[i] = taps[i];
    }
    void setIirFilter(const int16_t coefficients[4]) {
        for (int i = 0; i < 4; ++i) iir[i] = coefficients[i];
    }
    void setFilterParam(uint16_t word) { filter_param = word; }
    // The record is the DSP's own memory here: nothing to write back.
    void flush() {}
    uint16_t getBlockCounter() const;
    uint16_t getRemainSamples() const;
};

static_assert(sizeof(TMixEntry) == 8);
static_assert(sizeof(TChannel) == 384);
static_assert(offsetof(TChannel, enabled) == 0x000);
static_assert(offsetof(TChannel, done) == 0x002);
static_assert(offsetof(TChannel, pitch) == 0x004);
static_assert(offsetof(TChannel, start_request) == 0x008);
static_assert(offsetof(TChannel, end_mark) == 0x00a);
static_assert(offsetof(TChannel, constant_mode) == 0x00c);
static_assert(offsetof(TChannel, mix) == 0x010);
static_assert(offsetof(TChannel, vol_pan) == 0x050);
static_assert(offsetof(TChannel, effect) == 0x052);
static_assert(offsetof(TChannel, current_volume) == 0x054);
static_assert(offsetof(TChannel, target_volume) == 0x056);
static_assert(offsetof(TChannel, vol_pan_mode) == 0x058);
static_assert(offsetof(TChannel, fraction) == 0x060);
static_assert(offsetof(TChannel, constant_value) == 0x066);
static_assert(offsetof(TChannel, position) == 0x068);
static_assert(offsetof(TChannel, working_end) == 0x074);
static_assert(offsetof(TChannel, format) == 0x100);
static_assert(offsetof(TChannel, loop) == 0x102);
static_assert(offsetof(TChannel, loop_history1) == 0x104);
static_assert(offsetof(TChannel, loop_history2) == 0x106);
static_assert(offsetof(TChannel, end_request) == 0x10a);
static_assert(offsetof(TChannel, mix_counter) == 0x10c);
static_assert(offsetof(TChannel, loop_start) == 0x110);
static_assert(offsetof(TChannel, end) == 0x114);
static_assert(offsetof(TChannel, base) == 0x118);
static_assert(offsetof(TChannel, mix_group) == 0x00e);
static_assert(offsetof(TChannel, samples_per_block) == 0x064);
static_assert(offsetof(TChannel, trace_word) == 0x070);
static_assert(offsetof(TChannel, start_cleared) == 0x078);
static_assert(offsetof(TChannel, wave_cleared) == 0x0b0);
static_assert(offsetof(TChannel, filter_switch) == 0x108);
static_assert(offsetof(TChannel, sample_count) == 0x11c);
static_assert(offsetof(TChannel, fir) == 0x120);
static_assert(offsetof(TChannel, iir) == 0x148);
static_assert(offsetof(TChannel, filter_param) == 0x150);
static_assert(offsetof(TMixEntry, control_low) == 6);
static_assert(offsetof(TMixEntry, control_high) == 7);

// The effect send level: the high byte of the effect word, which sits at 0x053
// on this little-endian host.
static_assert(std::endian::native == std::endian::little);
inline uint8_t effect_send(const TChannel& ch) { return uint8_t(ch.effect >> 8); }

} // namespace QASDsp

// Channel format codes as the library assigns them.
enum : uint16_t {
    kPcDspFormatPcm8 = 8,
    kPcDspFormatAdpcm = 9,
    kPcDspFormatPcm16 = 16,
};

// Bus ids of the mix entries and of the aux buses' return paths.
enum : uint16_t {
    kPcBusLeft = 0x0D00,
    kPcBusRight = 0x0D60,
    kPcBusLeftRear = 0x0F40,  // folded into the left at 3/4
    kPcBusRightRear = 0x0CA0, // folded into the right at 3/4
    kPcBusAux0 = 0x0DC0,
    kPcBusAux1 = 0x0E20,
    kPcBusAux2 = 0x0E80,
    kPcBusAux3 = 0x0EE0,
};
