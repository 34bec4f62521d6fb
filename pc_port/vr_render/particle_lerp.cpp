// Particles between game ticks. A fraction that runs back without a
// simulation step would move particles backwards: the interpolation holds
// until the next step instead.
#include "pc_port/vr_render/particle_lerp.h"

#include <cstdlib>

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

uint8_t lerp_byte(uint8_t prev, uint8_t cur, float f) {
    return static_cast<uint8_t>(
        static_cast<int>((static_cast<float>(cur) - static_cast<float>(prev)) * f + static_cast<float>(prev) + 0.5f));
}

void interpolate(PtclParticle& p, float f) {
    p.saved = p.current;
    PtclValues& c = p.current;
    const PtclValues& o = p.previous;
    for (int i = 0; i < 3; ++i) c.position[i] = o.position[i] + (c.position[i] - o.position[i]) * f;
    for (int i = 0; i < 2; ++i) c.pair[i] = o.pair[i] + (c.pair[i] - o.pair[i]) * f;
    // The shorter way round: the 16-bit difference wraps.
    const int16_t d = static_cast<int16_t>(static_cast<uint16_t>(c.angle) - static_cast<uint16_t>(o.angle));
    c.angle = static_cast<int16_t>(static_cast<uint16_t>(o.angle) +
                                   static_cast<uint16_t>(static_cast<int>(static_cast<float>(d) * f)));
    for (int i = 0; i < 8; ++i) c.colours[i] = lerp_byte(o.colours[i], c.colours[i], f);
    c.extra = lerp_byte(o.extra, c.extra, f);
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
