// Particles between game ticks: in the headset the game is drawn more often
// than its particles are simulated, so around each emitter group's draw every
// particle is moved to the point between its previous and current tick that
// the tick fraction gives, then put back exactly as simulated. It works on
// the particle library's own records. Main thread.
#pragma once

#include <cstdint>

#include "QSystem/QParticle/QPAEmitter.h"

// Before (true) and after (false) the draw of one group's emitters.
void bw_render_particle_tick_lerp(QPAEmitterManager* manager, int32_t group, bool interpolate);
// The same over a manager's parts: its groups' lists, its tick counter and
// the interpolation's state.
void bw_render_lerp_groups(QSUPtrList* groups, int32_t groupCount, uint32_t tickCounter, QPALerpState& state,
                           int32_t group, bool interpolate);
// One list: interpolated by `fraction`, or restored.
void bw_render_lerp_particles(QPAParticleNode* first, float fraction, bool interpolate);

// The switch unread again; tests only.
void bw_render_particle_lerp_reset_for_tests();
