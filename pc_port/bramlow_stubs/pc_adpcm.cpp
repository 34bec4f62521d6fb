/*
 * Decodes ADPCM frames to 16-bit samples, one frame at a time or several jobs side by side. A
 * sample depends on the two before it, so the SSE2 path cannot run along a frame; it computes the
 * same sample of every lane at once. Without SSE2 the lane call runs the single-frame decoder for
 * each job. Both paths do the same integer arithmetic and must be changed together. The caller
 * carries newest and older from one frame of a stream to the next.
 */
#include "pc_port/bramlow_stubs/pc_adpcm.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sixteen pairs, the weight of the newest sample and then of the older one, picked by the low
// nibble of a frame's first byte. 2048 stands for 1.0, because the predictors shift right by 11.
const int16_t kPcAdpcmCoefficients[32] = {
    0,    0,     2048, 0,     0,    2048,  1024, 1024,  4096, -2048, 3584,  -1536, 3072,  -1024, 4608,  -2560,
    4200, -2248, 4800, -2300, 5120, -3072, 2048, -2048, 1024, -1024, -1024, 1024,  -1024, 0,     -2048, 0,
};

void pc_adpcm_decode_frame(const uint8_t* frame, const int16_t* coefficients, int16_t& newest, int16_t& older,
                           int16_t out[16]) {
    const int shift = frame[0] >> 4;
    const int index = frame[0] & 15;
    // Without a table the prediction is zero and the scaled codes alone form the output.
    const int32_t c1 = coefficients ? coefficients[2 * index] : 0;
    const int32_t c2 = coefficients ? coefficients[2 * index + 1] : 0;
    // The history lives in registers here: `out` could alias the caller's.
    int32_t h1 = newest, h2 = older;
    for (uint32_t n = 0; n < kPcAdpcmFrameSamples; ++n) {
        const uint8_t byte = frame[1 + n / 2];
        // The nibble goes to the top of a signed byte, so the shift back extends its sign; the
        // high nibble comes first. Byte 0x9C gives -7, then -4.
        const int32_t code = int32_t(int8_t(uint8_t((n & 1) ? byte << 4 : byte & 0xF0))) >> 4;
        const int32_t predicted = (h1 * c1 + h2 * c2) >> 11;
        h2 = h1;
        // With history 100 and 90 and weights 4096 and -2048 the prediction is (409600 - 184320)
        // >> 11 = 110; code -7 at shift 3 adds -56, giving 54. The clamped value, not the raw sum,
        // feeds the next prediction.
        h1 = std::clamp(predicted + code * (int32_t(1) << shift), -32768, 32767);
        out[n] = int16_t(h1);
    }
    newest = int16_t(h1);
    older = int16_t(h2);
}

#if defined(__SSE2__)
namespace {

constexpr uint32_t kGroup = 4; // frames in one 128-bit register

// The scaled code of every sample of every lane: code x 2^shift, 32 bits.
void scaled_codes(const PcAdpcmJob* jobs, uint32_t count, int32_t (*codes)[kPcAdpcmLanes]) {
    for (uint32_t l = 0; l < count; ++l) {
        const uint8_t* f = jobs[l].frame;
        const int shift = f[0] >> 4;
        for (uint32_t n = 0; n < kPcAdpcmFrameSamples; n += 2) {
            const uint8_t byte = f[1 + n / 2];
            codes[n][l] = (int32_t(int8_t(uint8_t(byte & 0xF0))) >> 4) * (int32_t(1) << shift);
            codes[n + 1][l] = (int32_t(int8_t(uint8_t(byte << 4))) >> 4) * (int32_t(1) << shift);
        }
    }
    // The vector loop loads all lanes whatever the count, so idle ones need defined values.
    for (uint32_t l = count; l < kPcAdpcmLanes; ++l)
        for (uint32_t n = 0; n < kPcAdpcmFrameSamples; ++n) codes[n][l] = 0;
}

// Four 16-bit values, one per lane of a group.
__m128i lanes16(const int16_t* v) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)); }

} // namespace

void pc_adpcm_decode_lanes(PcAdpcmJob* jobs, uint32_t count, const int16_t* coefficients) {
    // Jobs beyond the lane count are left undecoded, so a caller with more must split them.
    count = std::min(count, kPcAdpcmLanes);
    alignas(16) int32_t codes[kPcAdpcmFrameSamples][kPcAdpcmLanes];
    scaled_codes(jobs, count, codes);
    // Per lane: the pair (newest, older) of the history beside (c1, c2), so
    // one multiply-add per group makes four predictions.
    alignas(16) int16_t pairs[2 * kPcAdpcmLanes] = {}, newest[kPcAdpcmLanes] = {}, older[kPcAdpcmLanes] = {};
    for (uint32_t l = 0; l < count; ++l) {
        const int index = jobs[l].frame[0] & 15;
        pairs[2 * l] = coefficients ? coefficients[2 * index] : 0;
        pairs[2 * l + 1] = coefficients ? coefficients[2 * index + 1] : 0;
        newest[l] = jobs[l].newest;
        older[l] = jobs[l].older;
    }
    const __m128i c0 = _mm_load_si128(reinterpret_cast<const __m128i*>(pairs));
    const __m128i c1 = _mm_load_si128(reinterpret_cast<const __m128i*>(pairs + 8));
    __m128i h0 = lanes16(newest), o0 = lanes16(older);
    __m128i h1 = lanes16(newest + kGroup), o1 = lanes16(older + kGroup);
    // rows[n]: sample n of every lane.
    alignas(16) int16_t rows[kPcAdpcmFrameSamples][kPcAdpcmLanes];
    for (uint32_t n = 0; n < kPcAdpcmFrameSamples; ++n) {
        const __m128i* d = reinterpret_cast<const __m128i*>(codes[n]);
        // Interleaving gives (newest, older) per lane, matching the weight pairs, and the
        // multiply-add sums both products in 32 bits.
        __m128i a0 = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(h0, o0), c0), 11);
        __m128i a1 = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(h1, o1), c1), 11);
        a0 = _mm_add_epi32(a0, _mm_load_si128(d));
        a1 = _mm_add_epi32(a1, _mm_load_si128(d + 1));
        // The old newest must move to older before the pack replaces it.
        o0 = h0, o1 = h1;
        // The saturating pack is the clamp to 16 bits.
        const __m128i both = _mm_packs_epi32(a0, a1);
        // The upper four values in h0 do no harm, as the low unpack reads just the lower four.
        h0 = both;
        h1 = _mm_unpackhi_epi64(both, both);
        _mm_store_si128(reinterpret_cast<__m128i*>(rows[n]), both);
    }
    for (uint32_t l = 0; l < count; ++l) {
        int16_t* out = jobs[l].out;
        for (uint32_t n = 0; n < kPcAdpcmFrameSamples; ++n) out[n] = rows[n][l];
        // The last two samples are the history the job's next frame starts from.
        jobs[l].newest = out[15];
        jobs[l].older = out[14];
    }
}
#else
void pc_adpcm_decode_lanes(PcAdpcmJob* jobs, uint32_t count, const int16_t* coefficients) {
    for (uint32_t l = 0; l < std::min(count, kPcAdpcmLanes); ++l)
        pc_adpcm_decode_frame(jobs[l].frame, coefficients, jobs[l].newest, jobs[l].older, jobs[l].out);
}
#endif
