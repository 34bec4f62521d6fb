// Fake of include/QSystem/QParticle/hooks/vr_render.h: the A/B switch as
// the particle tests set it, the resources the drawing named and the time it
// reported. The world-pass and B-frame answers are the 3D library's fake's
// (zbtest::fake::q3d::vr_render()), which one definition serves.
#pragma once

#include <cstdint>
#include <vector>

namespace zbtest::fake::qparticle {

struct VrRender {
    bool perf_alternate = false;
    std::vector<uint32_t> kinds; // every bw_render_set_particle_kind, in order
    int timed_draws = 0;
    int lerp_applies = 0;
    int lerp_restores = 0;
};
VrRender& vrRender();

} // namespace zbtest::fake::qparticle
