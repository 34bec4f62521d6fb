/*
 * Answers the VR question from one record that a test writes through vrControls(); the reset
 * callback brings back the default, VR off.
 */
#include "tests/support/fakes/include/QSystem/QParticle/hooks/vr_controls.h"

#include "QSystem/QParticle/hooks/vr_controls.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::qparticle {
namespace {
VrControls g_vr;
const ResetRegistration g_reset([] { g_vr = VrControls{}; });
} // namespace
VrControls& vrControls() { return g_vr; }
} // namespace zbtest::fake::qparticle

bool qpa_vr_active() { return zbtest::fake::qparticle::vrControls().vrActive; }
