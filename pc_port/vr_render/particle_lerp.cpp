// Particles between game ticks. A fraction that runs back without a
// simulation step would move particles backwards: the interpolation holds
// until the next step instead.
#include "pc_port/vr_render/particle_lerp.h"

#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/neighbours.h"

namespace {

struct LerpState {
    bool read = false;
    bool off = false;
};

LerpState& state() {
    static LerpState s;
    return s;
}

bool switched_off() {
    LerpState& s = state();
    if (!s.read) {
        s.read = true;
        s.off = std::getenv("BRIMWATER_TEST_NO_PTCL_LERP") != nullptr;
    }
    return s.off;
}

// The eight colour bytes at once where the processor has four-float lanes;
// the same operations in the same order as lerp_byte, so the same bytes.
#if defined(__SSE2__)
void lerp_colours(const uint8_t prev[8], uint8_t cur[8], float f) {
    const __m128i zero = _mm_setzero_si128();
    __m128i p8, c8;
    std::memcpy(&p8, prev, 8);
    std::memcpy(&c8, cur, 8);
    const __m128i p16 = _mm_unpacklo_epi8(p8, zero), c16 = _mm_unpacklo_epi8(c8, zero);
    const __m128 vf = _mm_set1_ps(f), half = _mm_set1_ps(0.5f);
    auto lanes = [&](__m128i p32, __m128i c32) {
        const __m128 pf = _mm_cvtepi32_ps(p32), cf = _mm_cvtepi32_ps(c32);
        return _mm_cvttps_epi32(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(cf, pf), vf), pf), half));
    };
    const __m128i lo = lanes(_mm_unpacklo_epi16(p16, zero), _mm_unpacklo_epi16(c16, zero));
    const __m128i hi = lanes(_mm_unpackhi_epi16(p16, zero), _mm_unpackhi_epi16(c16, zero));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(lo, hi), zero);
    std::memcpy(cur, &bytes, 8);
}
#endif

uint8_t lerp_byte(uint8_t prev, uint8_t cur, float f) {
    return static_cast<uint8_t>(
        static_cast<int>((static_cast<float>(cur) - static_cast<float>(prev)) * f + static_cast<float>(prev) + 0.5f));
}

// On copies: byte stores into the record could alias every field of it, and
// the compiler would read each field again after each byte.
void interpolate(PtclParticle& p, float f) {
    const PtclValues o = p.previous;
    PtclValues c = p.current;
    p.saved = c;
    for (int i = 0; i < 3; ++i) c.position[i] = o.position[i] + (c.position[i] - o.position[i]) * f;
    for (int i = 0; i < 2; ++i) c.pair[i] = o.pair[i] + (c.pair[i] - o.pair[i]) * f;
    // The shorter way round: the 16-bit difference wraps.
    const int16_t d = static_cast<int16_t>(static_cast<uint16_t>(c.angle) - static_cast<uint16_t>(o.angle));
    c.angle = static_cast<int16_t>(static_cast<uint16_t>(o.angle) +
                                   static_cast<uint16_t>(static_cast<int>(static_cast<float>(d) * f)));
#if defined(__SSE2__)
    lerp_colours(o.colours, c.colours, f);
#else
    for (int i = 0; i < 8; ++i) c.colours[i] = lerp_byte(o.colours[i], c.colours[i], f);
#endif
    c.extra = lerp_byte(o.extra, c.extra, f);
    p.current = c;
}

// The first interpolating call of a new frame takes the frame's fraction.
void new_frame(PtclManager& m) {
    const VrRenderNeighbours& n = bw_render_neighbours();
    const int64_t frame = static_cast<int64_t>(n.sectionFrame());
    if (frame == m.lastFrame) return;
    m.lastFrame = frame;
    const float previous = m.fractionNow;
    m.fractionNow = n.tickFraction();
    if (m.calcCount != m.calcSeen) {
        m.hold = false;
        m.calcSeen = m.calcCount;
        m.fractionUsed = previous;
    } else if (previous < m.fractionUsed - 0.0001f) {
        m.hold = true;
        m.fractionUsed = previous;
    } else {
        m.fractionUsed = previous;
    }
}

} // namespace

void bw_render_lerp_particles(PtclParticle* first, float fraction, bool interpolate_now) {
    for (PtclParticle* p = first; p; p = p->next) {
        if (!p->hasPrevious) continue;
        if (interpolate_now)
            interpolate(*p, fraction);
        else
            p->current = p->saved;
    }
}

void bw_render_particle_tick_lerp(PtclManager* manager, int32_t group, bool interpolate_now) {
    if (!manager || switched_off() || !bw_vr_active()) return;
    PtclManager& m = *manager;
    if (interpolate_now) new_frame(m);
    if (m.hold || group < 0 || group >= m.groupCount || !m.groups) return;
    for (PtclEmitter* e = m.groups[group]; e; e = e->next) {
        bw_render_lerp_particles(e->particles, m.fractionUsed, interpolate_now);
        bw_render_lerp_particles(e->children, m.fractionUsed, interpolate_now);
    }
}

void bw_render_particle_lerp_reset_for_tests() { state() = LerpState{}; }
