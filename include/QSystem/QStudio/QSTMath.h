// The matrix helpers of the cutscene adaptors: Euler rotations in degrees,
// translate x rotate x scale, and its decomposition.
#pragma once

#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace QStudio::math {

constexpr double kRadianPerDegree = 0.017453292;
constexpr double kDegreePerRadian = 57.29577951308232;

// Rz x Ry x Rx of angles in degrees.
void getRotation_xyz(pc_mtx34 out, const pc_vec3& degrees);
// translate x rotate x scale.
void getTransformation_SRxyzT(pc_mtx34 out, const pc_vec3& scaling, const pc_vec3& degrees, const pc_vec3& translation);
// The inverse of getTransformation_SRxyzT for a matrix without shear.
void getFromTransformation_SRxyzT(const pc_mtx34 m, pc_vec3* scaling, pc_vec3* degrees, pc_vec3* translation);
// The rotation about Y by `degrees`, then the translation by p.
void getRotationY_translation(pc_mtx34 out, float degrees, const pc_vec3& p);

} // namespace QStudio::math
