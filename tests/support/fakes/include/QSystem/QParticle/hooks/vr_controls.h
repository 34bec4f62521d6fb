// Fake of include/QSystem/QParticle/hooks/vr_controls.h: whether VR play is on.
#pragma once

namespace zbtest::fake::qparticle {

struct VrControls {
    bool vrActive = false; // qpa_vr_active's answer
};
VrControls& vrControls();

} // namespace zbtest::fake::qparticle
