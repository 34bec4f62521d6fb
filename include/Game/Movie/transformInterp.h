// Defined in src/plugProjectTervaneU/movie.
// Places a drawn object between two animation ticks: blends two affine
// transforms (rotation, per-axis scale and translation taken apart) so that
// the in-between never shears.
#pragma once

#include "Matrix34f.h"

// True with `out` filled when both matrices come apart into scale and
// rotation (columns longer than 1e-6, at most 0.01 off square) and have the
// same handedness; false with `out` untouched otherwise. `t` is the weight of
// `b`: 0 gives `a`, 1 gives `b`.
bool interpolateTransform(const Matrix34f& a, const Matrix34f& b, float t, Matrix34f& out);

// The angle (radians, 0 to pi) of the turn from `a`'s rotation to `b`'s,
// each taken apart as interpolateTransform does; false, `angle` untouched,
// when either does not come apart.
bool transformTurnAngle(const Matrix34f& a, const Matrix34f& b, float& angle);
