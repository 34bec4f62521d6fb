// The DSP channel block: the record the in-house audio library fills for each
// of its 64 voices and the software DSP reads and writes back. It is a
// hardware-style interface in host byte order; the offsets are fixed because
// the library keeps settings of its own in the bytes the DSP leaves alone.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace QASDsp {

struct TMixEntry {
    uint16_t bus_id;
    int16_t target; // the level the ramp of the current block ends on
    int16_t current;
    uint16_t library; // not read by the DSP
};

struct TChannel {
    uint16_t enabled;        // 0x000 nonzero: mixed
    uint16_t done;           // 0x002 set by the DSP when the voice ends
    uint16_t pitch;          // 0x004 the pitch unit means 1.0; 0 also means 1.0
    uint16_t lib_006;        // 0x006
    uint16_t start_request;  // 0x008 cleared by the DSP after the mix call
    uint16_t end_mark;       // 0x00a set together with done
    uint16_t constant_mode;  // 0x00c every sample is the constant at 0x066
    uint16_t lib_00e;        // 0x00e
    TMixEntry mix[6];        // 0x010
    uint8_t lib_040[16];     // 0x040
    uint16_t vol_pan;        // 0x050 bits 8-14 pan (0 = left), bits 0-6 surround
    uint16_t effect;         // 0x052 high byte (0x053): effect send 0..255
    uint16_t current_volume; // 0x054 written back every 80-frame block
    uint16_t target_volume;  // 0x056
    uint16_t vol_pan_mode;   // 0x058 nonzero: gains from 0x050-0x056
    uint8_t lib_05a[6];      // 0x05a
    uint16_t fraction;       // 0x060 1/65536 of a sample
    uint8_t lib_062[4];      // 0x062 (0x064: the library's samples per block)
    int16_t constant_value;  // 0x066
    uint32_t position;       // 0x068 sample index from the base address
    uint8_t lib_06c[8];      // 0x06c
    uint32_t working_end;    // 0x074 copy of the end taken at a start request
    uint8_t lib_078[0x88];   // 0x078
    uint16_t format;         // 0x100 9 ADPCM, 8 PCM8, 16 PCM16, else the constant
    uint16_t loop;           // 0x102
    int16_t loop_history1;   // 0x104 ADPCM history (newest) after a jump
    int16_t loop_history2;   // 0x106 ADPCM history (older)
    uint16_t lib_108;        // 0x108
    uint16_t end_request;    // 0x10a release the voice
    uint32_t mix_counter;    // 0x10c one per mix call that processes the voice
    uint32_t loop_start;     // 0x110
    uint32_t end;            // 0x114 number of samples
    uint32_t base;           // 0x118 byte offset of the data in auxiliary RAM
    uint8_t lib_11c[0x64];   // 0x11c (sample count copy, the library's settings)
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
