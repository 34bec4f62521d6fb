/*
 * Builds and takes apart the 3x4 matrices that place cutscene objects, with angles in degrees at
 * the interface and radians inside. Composition scales first, then rotates about X, Y and Z in
 * that order, then translates; decomposition relies on exactly that order to recover the parts.
 */
#include "QSystem/QStudio/QSTMath.h"

#include <cmath>

namespace QStudio::math {

namespace {

// Within 2^-18 of 1: the rotation about Y stands at a pole.
constexpr double kPoleTolerance = 1.0 / 262144.0;

float radians(float degrees) { return float(degrees * kRadianPerDegree); }
float degreesOf(double radians) { return float(radians * kDegreePerRadian); }

} // namespace

void getRotation_xyz(pc_mtx34 out, const pc_vec3& degrees) {
    pc_mtx34 x, y, z, zy;
    pc_mtx_rotate(x, 'X', radians(degrees.x));
    pc_mtx_rotate(y, 'Y', radians(degrees.y));
    pc_mtx_rotate(z, 'Z', radians(degrees.z));
    // Column vectors: z * y * x turns a point about X first and Z last.
    pc_mtx_concat(z, y, zy);
    pc_mtx_concat(zy, x, out);
}

void getTransformation_SRxyzT(pc_mtx34 out, const pc_vec3& scaling, const pc_vec3& degrees,
                              const pc_vec3& translation) {
    pc_mtx34 rotation;
    getRotation_xyz(rotation, degrees);
    for (int row = 0; row < 3; ++row) {
        // Each factor scales a whole column, which applies the scaling before the rotation.
        out[row][0] = rotation[row][0] * scaling.x;
        out[row][1] = rotation[row][1] * scaling.y;
        out[row][2] = rotation[row][2] * scaling.z;
    }
    out[0][3] = translation.x;
    out[1][3] = translation.y;
    out[2][3] = translation.z;
}

void getFromTransformation_SRxyzT(const pc_mtx34 m, pc_vec3* scaling, pc_vec3* degrees, pc_vec3* translation) {
    const double sx = std::sqrt(double(m[0][0]) * m[0][0] + double(m[1][0]) * m[1][0] + double(m[2][0]) * m[2][0]);
    const double sy = std::sqrt(double(m[0][1]) * m[0][1] + double(m[1][1]) * m[1][1] + double(m[2][1]) * m[2][1]);
    const double sz = std::sqrt(double(m[0][2]) * m[0][2] + double(m[1][2]) * m[1][2] + double(m[2][2]) * m[2][2]);
    *scaling = {float(sx), float(sy), float(sz)};
    *translation = {m[0][3], m[1][3], m[2][3]};
    // For this rotation order the entry is -sin(Y): Y = 30 degrees gives r = -0.5, and asin(0.5)
    // returns 30.
    const double r = m[2][0] / sx;
    // At Y = ±90 degrees X and Z turn about the same axis and only their combination can be
    // recovered. Z is set to 0 and X takes the whole turn.
    if (std::fabs(r - 1.0) <= kPoleTolerance) {
        *degrees = {degreesOf(std::atan2(-m[0][1] / sy, m[1][1] / sy)), -90.0f, 0.0f};
        return;
    }
    if (std::fabs(r + 1.0) <= kPoleTolerance) {
        *degrees = {degreesOf(std::atan2(m[0][1] / sy, m[1][1] / sy)), 90.0f, 0.0f};
        return;
    }
    degrees->y = degreesOf(std::asin(-r));
    degrees->x = degreesOf(std::atan2(m[2][1] / sy, m[2][2] / sz));
    degrees->z = degreesOf(std::atan2(m[1][0] / sx, m[0][0] / sx));
}

void getRotationY_translation(pc_mtx34 out, float degrees, const pc_vec3& p) {
    pc_mtx_rotate(out, 'Y', radians(degrees));
    out[0][3] = p.x;
    out[1][3] = p.y;
    out[2][3] = p.z;
}

} // namespace QStudio::math
