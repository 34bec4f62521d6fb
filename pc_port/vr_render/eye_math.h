// The small vector arithmetic the eye's overlays share: three-vectors, a
// pose's axes and position, and the world mapping that carries room metres
// into game units. Header only; no state.
#pragma once

#include <cmath>

#include "pc_port/vr/pcvr.h"

namespace eyemath {

struct V3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(V3 a) { return std::sqrt(dot(a, a)); }
// The unit vector, or zero for a vector no longer than `eps`.
inline V3 unit_or_zero(V3 a, float eps = 1e-8f) {
    const float l = length(a);
    return l > eps ? a * (1.0f / l) : V3{};
}

inline V3 axis(const pcvr::Mat34& m, int column) { return {m.m[0][column], m.m[1][column], m.m[2][column]}; }
inline V3 position(const pcvr::Mat34& m) { return axis(m, 3); }
inline void set_axis(pcvr::Mat34& m, int column, V3 v) {
    m.m[0][column] = v.x;
    m.m[1][column] = v.y;
    m.m[2][column] = v.z;
}
inline pcvr::Mat34 from_axes(V3 x, V3 y, V3 z, V3 p) {
    pcvr::Mat34 m = pcvr::kIdentity34;
    set_axis(m, 0, x);
    set_axis(m, 1, y);
    set_axis(m, 2, z);
    set_axis(m, 3, p);
    return m;
}
inline V3 apply_rotation(const pcvr::Mat34& m, V3 v) { return axis(m, 0) * v.x + axis(m, 1) * v.y + axis(m, 2) * v.z; }
inline V3 apply(const pcvr::Mat34& m, V3 v) { return apply_rotation(m, v) + position(m); }
// a x b of two poses.
inline pcvr::Mat34 compose(const pcvr::Mat34& a, const pcvr::Mat34& b) {
    return from_axes(apply_rotation(a, axis(b, 0)), apply_rotation(a, axis(b, 1)), apply_rotation(a, axis(b, 2)),
                     apply(a, position(b)));
}

// The world mapping: 15.6 units a metre while it is not set.
struct WorldMap {
    float k = 15.6f;
    float s = 0.0f, c = 1.0f;
    V3 origin;
    V3 turn(V3 v) const { return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c}; }
    V3 point(V3 roomMetres) const { return origin + turn(roomMetres * k); }
    // The pose's axes turned by the yaw (unscaled) and its position carried in.
    pcvr::Mat34 pose(const pcvr::Mat34& room) const {
        return from_axes(turn(axis(room, 0)), turn(axis(room, 1)), turn(axis(room, 2)), point(position(room)));
    }
};
inline WorldMap world_map() {
    const pcvr::WorldMapping* w = bw_vr_world_mapping();
    WorldMap m;
    m.k = w->mapped ? w->unitsPerMetre : 15.6f;
    m.s = std::sin(w->yaw);
    m.c = std::cos(w->yaw);
    m.origin = {w->origin[0], w->origin[1], w->origin[2]};
    return m;
}

// The eye's position: in the room, or in the world.
inline V3 eye_room_position(int eye) {
    const pcvr::FrameState* f = bw_vr_frame();
    return apply(f->head.pose, position(f->eyes[eye].eyeToHead));
}

} // namespace eyemath
