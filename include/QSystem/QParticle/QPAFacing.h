// What the particle drawing adds between game ticks and for the headset:
// the flat screen's extrapolation of particles by the fraction of a tick
// that has passed (undone before the draw returns), and the billboards
// that turn to the eye with the world's up in the headset's world pass.
#pragma once

#include <cstdint>

#include "QSystem/QParticle/QPAEmitter.h"

// The facing state: on with a camera (world to view) whose second column is
// the world's up in the camera's frame; off without one.
void bw_ptcl_set_facing(const pc_mtx34 camera, bool on);
bool qpaFacingActive();
// The drawn matrix of a facing billboard or Y billboard at view-space
// position p, sizes sx, sy, and the sine and cosine of its angle.
void bw_ptcl_facing_billboard(pc_mtx34 out, const pc_vec3& p, float sx, float sy, float s, float c);
void bw_ptcl_facing_ybillboard(pc_mtx34 out, const pc_vec3& p, float sx, float sy, float s, float c);
// A facing directional billboard along the view-space direction d; false
// (not drawn) when d points at the eye.
bool qpaFacingDirectional(pc_mtx34 out, const pc_vec3& d, const pc_vec3& p, float sx, float sy);

// The flat screen's tick fraction of the draw in progress (0 outside one).
float qpaFlatTickFraction();
void qpaSetFlatTickFraction(float fraction);
// Moves one list ahead by the fraction, recording every particle moved
// after the `recorded` ones so far; returns the new record count.
std::uint32_t qpaExtrapolateParticles(QPAParticleNode* first, std::uint32_t recorded, const pc_vec3& movement);
// Puts the first `recorded` particles back where the tick left them.
void qpaRestoreExtrapolated(std::uint32_t recorded);
