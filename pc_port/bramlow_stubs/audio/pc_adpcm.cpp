#include "pc_port/bramlow_stubs/audio/pc_adpcm.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const int16_t kPcAdpcmCoefficients[32] = {
    0,    0,     2048, 0,     0,    2048,  1024, 1024,  4096, -2048, 3584,  -1536, 3072,  -1024, 4608,  -2560,
    4200, -2248, 4800, -2300, 5120, -3072, 2048, -2048, 1024, -1024, -1024, 1024,  -1024, 0,     -2048, 0,
};

void pc_adpcm_decode_frame(const uint8_t* frame, const int16_t* coefficients, int16_t& newest, int16_t& older,
                           int16_t out[16]) {
    const int shift = frame[0] >> 4;
    const int index = frame[0] & 15;
    const int32_t c1 = coefficients ? coefficients[2 * index] : 0;
    const int32_t c2 = coefficients ? coefficients[2 * index + 1] : 0;
    // The history lives in registers here: `out` could alias the caller's.
    int32_t h1 = newest, h2 = older;
    for (uint32_t n = 0; n < kPcAdpcmFrameSamples; ++n) {
        const uint8_t byte = frame[1 + n / 2];
        const int32_t code = int32_t(int8_t(uint8_t((n & 1) ? byte << 4 : byte & 0xF0))) >> 4;
        const int32_t predicted = (h1 * c1 + h2 * c2) >> 11;
        h2 = h1;
        h1 = std::clamp(predicted + code * (int32_t(1) << shift), -32768, 32767);
        out[n] = int16_t(h1);
    }
    newest = int16_t(h1);
    older = int16_t(h2);
}

#if defined(__SSE2__)
namespace {

constexpr uint32_t kGroup = 4; // frames in one 128-bit register

using V = __m128i;

// a b c d, four registers of four 32-bit values, become their columns.
void transpose4(V& a, V& b, V& c, V& d) {
    const V ab0 = _mm_unpacklo_epi32(a, b), ab1 = _mm_unpackhi_epi32(a, b);
    const V cd0 = _mm_unpacklo_epi32(c, d), cd1 = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(ab0, cd0);
    b = _mm_unpackhi_epi64(ab0, cd0);
    c = _mm_unpacklo_epi64(ab1, cd1);
    d = _mm_unpackhi_epi64(ab1, cd1);
}

// One lane's 16 codes x 2^shift as four registers of four 32-bit values, in
// sample order (each byte holds two samples, the high nibble first).
void lane_codes(const uint8_t* frame, V out[4]) {
    const V mask = _mm_set1_epi8(char(0xF0)), zero = _mm_setzero_si128();
    const V bytes = _mm_loadl_epi64(reinterpret_cast<const V*>(frame + 1));
    const V high = _mm_and_si128(bytes, mask), low = _mm_and_si128(_mm_slli_epi16(bytes, 4), mask);
    const V codes = _mm_unpacklo_epi8(high, low); // code << 4 in each byte
    const V w0 = _mm_unpacklo_epi8(zero, codes), w1 = _mm_unpackhi_epi8(zero, codes);
    // code << 28 in 32 bits; an arithmetic shift right by 28 - shift leaves
    // code x 2^shift.
    const V count = _mm_cvtsi32_si128(28 - (frame[0] >> 4));
    out[0] = _mm_sra_epi32(_mm_unpacklo_epi16(zero, w0), count);
    out[1] = _mm_sra_epi32(_mm_unpackhi_epi16(zero, w0), count);
    out[2] = _mm_sra_epi32(_mm_unpacklo_epi16(zero, w1), count);
    out[3] = _mm_sra_epi32(_mm_unpackhi_epi16(zero, w1), count);
}

// codes[n][l]: sample n's scaled code in lane l (0 for lanes past count).
void scaled_codes(const PcAdpcmJob* jobs, uint32_t count, int32_t (*codes)[kPcAdpcmLanes]) {
    V lanes[kPcAdpcmLanes][4];
    for (uint32_t l = 0; l < kPcAdpcmLanes; ++l) {
        if (l < count)
            lane_codes(jobs[l].frame, lanes[l]);
        else
            lanes[l][0] = lanes[l][1] = lanes[l][2] = lanes[l][3] = _mm_setzero_si128();
    }
    for (uint32_t g = 0; g < kPcAdpcmLanes; g += kGroup)
        for (uint32_t q = 0; q < 4; ++q) {
            V a = lanes[g][q], b = lanes[g + 1][q], c = lanes[g + 2][q], d = lanes[g + 3][q];
            transpose4(a, b, c, d);
            const V column[4] = {a, b, c, d};
            for (uint32_t j = 0; j < 4; ++j) _mm_store_si128(reinterpret_cast<V*>(&codes[4 * q + j][g]), column[j]);
        }
}

// rows[n][l], sample n of lane l, into each lane's 16 samples.
void store_lanes(const int16_t (*rows)[kPcAdpcmLanes], PcAdpcmJob* jobs, uint32_t count) {
    for (uint32_t half = 0; half < 2; ++half) {
        V r[8];
        for (uint32_t n = 0; n < 8; ++n) r[n] = _mm_load_si128(reinterpret_cast<const V*>(rows[8 * half + n]));
        V a[8], b[8];
        for (uint32_t k = 0; k < 4; ++k) {
            a[k] = _mm_unpacklo_epi16(r[2 * k], r[2 * k + 1]);
            a[k + 4] = _mm_unpackhi_epi16(r[2 * k], r[2 * k + 1]);
        }
        // a[k]: rows 2k, 2k+1 of lanes 0-3; a[k+4]: of lanes 4-7.
        for (uint32_t h = 0; h < 2; ++h) {
            const V* x = a + 4 * h;
            b[4 * h + 0] = _mm_unpacklo_epi32(x[0], x[1]); // rows 0-3, lanes 4h, 4h+1
            b[4 * h + 1] = _mm_unpackhi_epi32(x[0], x[1]); // rows 0-3, lanes 4h+2, 4h+3
            b[4 * h + 2] = _mm_unpacklo_epi32(x[2], x[3]); // rows 4-7, lanes 4h, 4h+1
            b[4 * h + 3] = _mm_unpackhi_epi32(x[2], x[3]); // rows 4-7, lanes 4h+2, 4h+3
        }
        V lane[8];
        for (uint32_t h = 0; h < 2; ++h)
            for (uint32_t k = 0; k < 2; ++k) {
                lane[4 * h + 2 * k] = _mm_unpacklo_epi64(b[4 * h + k], b[4 * h + k + 2]);
                lane[4 * h + 2 * k + 1] = _mm_unpackhi_epi64(b[4 * h + k], b[4 * h + k + 2]);
            }
        for (uint32_t l = 0; l < count; ++l) _mm_storeu_si128(reinterpret_cast<V*>(jobs[l].out + 8 * half), lane[l]);
    }
}

// Four 16-bit values, one per lane of a group.
__m128i lanes16(const int16_t* v) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)); }

} // namespace

void pc_adpcm_decode_lanes(PcAdpcmJob* jobs, uint32_t count, const int16_t* coefficients) {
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
        __m128i a0 = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(h0, o0), c0), 11);
        __m128i a1 = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(h1, o1), c1), 11);
        a0 = _mm_add_epi32(a0, _mm_load_si128(d));
        a1 = _mm_add_epi32(a1, _mm_load_si128(d + 1));
        o0 = h0, o1 = h1;
        // The saturating pack is the clamp to 16 bits.
        const __m128i both = _mm_packs_epi32(a0, a1);
        h0 = both;
        h1 = _mm_unpackhi_epi64(both, both);
        _mm_store_si128(reinterpret_cast<__m128i*>(rows[n]), both);
    }
    store_lanes(rows, jobs, count);
    for (uint32_t l = 0; l < count; ++l) {
        jobs[l].newest = rows[15][l];
        jobs[l].older = rows[14][l];
    }
}
#else
void pc_adpcm_decode_lanes(PcAdpcmJob* jobs, uint32_t count, const int16_t* coefficients) {
    for (uint32_t l = 0; l < std::min(count, kPcAdpcmLanes); ++l)
        pc_adpcm_decode_frame(jobs[l].frame, coefficients, jobs[l].newest, jobs[l].older, jobs[l].out);
}
#endif
