/*
 * Returns whatever root pointer the test stored. The pointer is borrowed: nothing here deletes it,
 * so the object must outlive its use by the effects.
 */
#include "tests/support/fakes/include/SysShape/hooks/plugProjectQuilloryU.h"

#include "SysShape/hooks/plugProjectQuilloryU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysshape {
namespace {
Particles g_particles;
const ResetRegistration g_reset([] { g_particles = Particles{}; });
} // namespace
Particles& particles() { return g_particles; }
} // namespace zbtest::fake::sysshape

ModelEffectDataRoot* particle_model_effect_root() { return zbtest::fake::sysshape::particles().root; }
