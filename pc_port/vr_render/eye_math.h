// The pose arithmetic the eye's overlays share on the VR modules' vector:
// a pose from its axes, poses composed, the world mapping that carries room metres
// into game units, and a 4 x 4 inverse. Header only; no state.
#pragma once

#include <cmath>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_vec3.h"

namespace eyemath {

using pcvr::column;
using pcvr::cross;
using pcvr::dot;
using pcvr::length;
using pcvr::position;
using pcvr::set_column;
using pcvr::unit_or_zero;
using pcvr::Vec3;

inline pcvr::Mat34 from_axes(Vec3 x, Vec3 y, Vec3 z, Vec3 p) {
    pcvr::Mat34 m = pcvr::kIdentity34;
    set_column(m, 0, x);
    set_column(m, 1, y);
    set_column(m, 2, z);
    set_column(m, 3, p);
    return m;
}
inline Vec3 apply_rotation(const pcvr::Mat34& m, Vec3 v) {
    return column(m, 0) * v.x + column(m, 1) * v.y + column(m, 2) * v.z;
}
inline Vec3 apply(const pcvr::Mat34& m, Vec3 v) { return apply_rotation(m, v) + position(m); }
// a x b of two poses.
inline pcvr::Mat34 compose(const pcvr::Mat34& a, const pcvr::Mat34& b) {
    return from_axes(apply_rotation(a, column(b, 0)), apply_rotation(a, column(b, 1)), apply_rotation(a, column(b, 2)),
                     apply(a, position(b)));
}

// The world mapping: 15.6 units a metre while it is not set.
struct WorldMap {
    float k = 15.6f;
    float s = 0.0f, c = 1.0f;
    Vec3 origin;
    Vec3 turn(Vec3 v) const { return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c}; }
    Vec3 point(Vec3 roomMetres) const { return origin + turn(roomMetres * k); }
    // The pose's axes turned by the yaw (unscaled) and its position carried in.
    pcvr::Mat34 pose(const pcvr::Mat34& room) const {
        return from_axes(turn(column(room, 0)), turn(column(room, 1)), turn(column(room, 2)), point(position(room)));
    }
};
inline WorldMap world_map() {
    const pcvr::WorldMapping* w = bw_vr_world_mapping();
    WorldMap m;
    m.k = w->mapped ? w->unitsPerMetre : 15.6f;
    m.s = std::sin(w->yaw);
    m.c = std::cos(w->yaw);
    m.origin = {w->origin.x, w->origin.y, w->origin.z};
    return m;
}

// The eye's position: in the room, or in the world.
inline Vec3 eye_room_position(int eye) {
    const pcvr::FrameState* f = bw_vr_frame();
    return apply(f->head.pose, position(f->eyes[eye].eyeToHead));
}

// The inverse by cofactors; false when the absolute determinant is `tiny` or
// less. The layout does not matter: the inverse of the transpose is the
// transpose of the inverse.
inline bool invert4(const float m[16], float out[16], double tiny) {
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (!(std::fabs(det) > tiny)) return false;
    for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(inv[i] / det);
    return true;
}

} // namespace eyemath
