// Particles between game ticks. A fraction that runs back without a
// simulation step would move particles backwards: the interpolation holds
// until the next step instead.
#include "pc_port/vr_render/particle_lerp.h"

#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QSystem/QParticle/hooks/vr_render.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/neighbours.h"

namespace {

// The environment is looked up once and the answer kept, so changing the variable while the
// program runs has no effect until the reset for tests.
struct LerpState {
    bool read = false;
    bool off = false;
};

LerpState& particleLerpState() {
    static LerpState s;
    return s;
}

bool switched_off() {
    LerpState& s = particleLerpState();
    if (!s.read) {
        s.read = true;
        // The variable's mere presence turns the interpolation off; its value is not looked at, so
        // even "0" does.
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
    // Only the low eight bytes of each register take part. Bytes widen to 16 bits here and to 32
    // bits below, because the float conversion works on 32-bit integers.
    const __m128i p16 = _mm_unpacklo_epi8(p8, zero), c16 = _mm_unpacklo_epi8(c8, zero);
    const __m128 vf = _mm_set1_ps(f), half = _mm_set1_ps(0.5f);
    auto lanes = [&](__m128i p32, __m128i c32) {
        const __m128 pf = _mm_cvtepi32_ps(p32), cf = _mm_cvtepi32_ps(c32);
        // Adding a half before truncating rounds to the nearest integer: from 10 to 20 at 0.25
        // gives 12.5, then 13.0, stored as 13.
        return _mm_cvttps_epi32(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(cf, pf), vf), pf), half));
    };
    const __m128i lo = lanes(_mm_unpacklo_epi16(p16, zero), _mm_unpacklo_epi16(c16, zero));
    const __m128i hi = lanes(_mm_unpackhi_epi16(p16, zero), _mm_unpackhi_epi16(c16, zero));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(lo, hi), zero);
    std::memcpy(cur, &bytes, 8);
}
#endif

// Expects f within 0 to 1, which keeps the sum between 0.5 and 255.5 and so inside a byte after
// truncation.
uint8_t lerp_byte(uint8_t prev, uint8_t cur, float f) {
    return static_cast<uint8_t>(
        static_cast<int>((static_cast<float>(cur) - static_cast<float>(prev)) * f + static_cast<float>(prev) + 0.5f));
}

// The eight colour bytes of a particle: primary, then environment.
void colourBytes(const QPAColor& primary, const QPAColor& env, uint8_t out[8]) {
    std::memcpy(out, &primary, 4);
    std::memcpy(out + 4, &env, 4);
}

// On copies: byte stores into the record could alias every field of it, and
// the compiler would read each field again after each byte.
void interpolate(QPABaseParticle& p, float f) {
    // The tick's own values are put aside before anything is overwritten. A second call without
    // restore in between would save blended values as if they were the tick's.
    p.mSavedPosition = p.mPosition;
    p.mSavedScale[0] = p.mScaleX;
    p.mSavedScale[1] = p.mScaleY;
    p.mSavedRotation = static_cast<int16_t>(p.mRotation);
    p.mSavedPrimary = p.mPrimary;
    p.mSavedEnv = p.mEnv;
    p.mSavedAlpha = p.mAlpha;
    const pc_vec3 o = p.mPrevPosition;
    const pc_vec3 c = p.mPosition;
    p.mPosition = pc_vec3{o.x + (c.x - o.x) * f, o.y + (c.y - o.y) * f, o.z + (c.z - o.z) * f};
    p.mScaleX = p.mPrevScale[0] + (p.mScaleX - p.mPrevScale[0]) * f;
    p.mScaleY = p.mPrevScale[1] + (p.mScaleY - p.mPrevScale[1]) * f;
    // The shorter way round: the 16-bit difference wraps.
    const uint16_t from = static_cast<uint16_t>(p.mPrevRotation);
    // From 65000 to 500 the difference wraps to 1036, not -64500; at 0.5 the angle becomes 65518,
    // a small step forward through zero.
    const int16_t d = static_cast<int16_t>(static_cast<uint16_t>(p.mRotation - from));
    p.mRotation = static_cast<uint16_t>(from + static_cast<uint16_t>(static_cast<int>(static_cast<float>(d) * f)));
    uint8_t prev[8], cur[8];
    colourBytes(p.mPrevPrimary, p.mPrevEnv, prev);
    colourBytes(p.mPrimary, p.mEnv, cur);
#if defined(__SSE2__)
    lerp_colours(prev, cur, f);
#else
    for (int i = 0; i < 8; ++i) cur[i] = lerp_byte(prev[i], cur[i], f);
#endif
    std::memcpy(&p.mPrimary, cur, 4);
    std::memcpy(&p.mEnv, cur + 4, 4);
    p.mAlpha = lerp_byte(p.mPrevAlpha, p.mAlpha, f);
}

void restore(QPABaseParticle& p) {
    p.mPosition = p.mSavedPosition;
    p.mScaleX = p.mSavedScale[0];
    p.mScaleY = p.mSavedScale[1];
    p.mRotation = static_cast<uint16_t>(p.mSavedRotation);
    p.mPrimary = p.mSavedPrimary;
    p.mEnv = p.mSavedEnv;
    p.mAlpha = p.mSavedAlpha;
}

// The first interpolating call of a new frame takes the frame's fraction.
void new_frame(uint32_t tickCounter, QPALerpState& m) {
    const VrRenderNeighbours& n = bw_render_neighbours();
    const int32_t frame = static_cast<int32_t>(n.sectionFrame());
    // Later calls in the same frame leave here, so all groups drawn with this state in one frame
    // share one fraction and one hold.
    if (frame == m.gameTick) return;
    m.gameTick = frame;
    // The fraction applied is the one read at the previous new frame, one frame behind: if frames
    // read 0.3 and then 0.8, the second is drawn with 0.3.
    const float previous = m.fraction;
    m.fraction = n.tickFraction();
    if (tickCounter != m.tickSeen) {
        m.hold = 0;
        m.tickSeen = tickCounter;
        m.applied = previous;
    } else if (previous < m.applied - 0.0001f) {
        // With the tick counter unchanged, going from 0.6 to 0.2 lands here. The hold then stays,
        // even if the fraction rises again, until the counter changes; meanwhile particles are
        // drawn at their current tick values.
        m.hold = 1;
        m.applied = previous;
    } else {
        m.applied = previous;
    }
}

} // namespace

void bw_render_lerp_particles(QPAParticleNode* first, float fraction, bool interpolate_now) {
    for (QPAParticleNode* n = first; n; n = n->mNext) {
        QPABaseParticle& p = n->mParticle;
        // Without a valid previous state there is nothing to blend from. Both passes test this
        // flag, so it must not change between them, or restore would write back values saved
        // earlier.
        if (!p.mPrevValid) continue;
        if (interpolate_now)
            interpolate(p, fraction);
        else
            restore(p);
    }
}

void bw_render_lerp_groups(QSUPtrList* groups, int32_t groupCount, uint32_t tickCounter, QPALerpState& m, int32_t group,
                           bool interpolate_now) {
    if (switched_off() || !bw_vr_active()) return;
    // Only the interpolating pass may move the state on; the restoring pass then sees the same
    // hold and undoes exactly what was blended.
    if (interpolate_now) new_frame(tickCounter, m);
    if (m.hold || group < 0 || group >= groupCount || !groups) return;
    for (QSUPtrLink* link = groups[group].getFirstLink(); link; link = link->getNext()) {
        auto* e = static_cast<QPABaseEmitter*>(link->getObjectPtr());
        bw_render_lerp_particles(e->mParticles.mFirst, m.applied, interpolate_now);
        // Child particles hang in a list of their own and need the same blend and restore.
        bw_render_lerp_particles(e->mChildren.mFirst, m.applied, interpolate_now);
    }
}

void bw_render_particle_tick_lerp(QPAEmitterManager* manager, int32_t group, bool interpolate_now) {
    if (!manager) return;
    // The fraction and hold live in the manager, so they persist between calls and separate
    // managers do not disturb each other.
    bw_render_lerp_groups(manager->mGroups, manager->mGroupCount, manager->mTickCounter, manager->mLerp, group,
                          interpolate_now);
}

void bw_render_particle_lerp_reset_for_tests() { particleLerpState() = LerpState{}; }
