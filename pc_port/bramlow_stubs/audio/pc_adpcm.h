// The console's 4-bit ADPCM frames of 9 bytes (16 samples), as the DSP's voices
// and the stream files hold them: byte 0 is shift << 4 | coefficient index,
// then 16 signed codes, high nibble first.
#pragma once

#include <cstdint>

inline constexpr uint32_t kPcAdpcmFrameBytes = 9;
inline constexpr uint32_t kPcAdpcmFrameSamples = 16;

// The fixed coefficient table of the stream files, which the audio library
// also hands the DSP: 16 pairs (c1 for the newest sample, c2 the older), 1/2048.
extern const int16_t kPcAdpcmCoefficients[32];

// Decodes one frame; `coefficients` holds 16 pairs, or is null for zero
// coefficients. The history carries over to the next frame.
void pc_adpcm_decode_frame(const uint8_t* frame, const int16_t* coefficients, int16_t& newest, int16_t& older,
                           int16_t out[16]);

// One of several independent frames decoded side by side.
struct PcAdpcmJob {
    const uint8_t* frame;
    int16_t newest, older; // the history going in, and coming out
    int16_t* out;          // 16 samples
};
inline constexpr uint32_t kPcAdpcmLanes = 8;

// Decodes up to kPcAdpcmLanes frames with their chains interleaved, which a
// single frame's chain of dependent steps cannot be: the same results as
// pc_adpcm_decode_frame on each.
void pc_adpcm_decode_lanes(PcAdpcmJob* jobs, uint32_t count, const int16_t* coefficients);
