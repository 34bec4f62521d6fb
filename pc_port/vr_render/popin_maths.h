// The headset's culling, hole log and shoulder view share the VR modules'
// vector (named here for them), and the head (or an eye) carried from the room into the game world.
#pragma once

#include <cmath>
#include <cstdint>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_vec3.h"

using pcvr::Vec3;

// A pose in the game world: position and its right, up and backward axes.
struct PopinWorldFrame {
    Vec3 position, right, up, back;
};

// R_y(yaw): x into x cos + z sin, z into -x sin + z cos.
inline Vec3 popin_turn(const Vec3& v, float yaw) {
    const float s = std::sin(yaw), c = std::cos(yaw);
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

// A room pose (metres) in the world: positions scaled by the units per metre
// (15.6 while the world is not mapped), turned by the yaw and moved by the
// origin; the axes turned by the yaw.
inline PopinWorldFrame popin_world_frame(const pcvr::Mat34& pose, const pcvr::WorldMapping& w) {
    const float upm = w.mapped ? w.unitsPerMetre : 15.6f;
    PopinWorldFrame f;
    const Vec3 p{pose.m[0][3] * upm, pose.m[1][3] * upm, pose.m[2][3] * upm};
    f.position = popin_turn(p, w.yaw) + Vec3{w.origin.x, w.origin.y, w.origin.z};
    f.right = popin_turn({pose.m[0][0], pose.m[1][0], pose.m[2][0]}, w.yaw);
    f.up = popin_turn({pose.m[0][1], pose.m[1][1], pose.m[2][1]}, w.yaw);
    f.back = popin_turn({pose.m[0][2], pose.m[1][2], pose.m[2][2]}, w.yaw);
    return f;
}

// a x b of two room poses.
inline pcvr::Mat34 popin_compose(const pcvr::Mat34& a, const pcvr::Mat34& b) {
    pcvr::Mat34 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            float v = j == 3 ? a.m[i][3] : 0.0f;
            for (int k = 0; k < 3; ++k) v += a.m[i][k] * b.m[k][j];
            r.m[i][j] = v;
        }
    return r;
}

// The culling's state for the run: the head-turn tracker, the cutscene
// camera's cut tracker, the A/B state and the camera line's view count.
struct PopinHeadTurn {
    uint64_t lastFrame = ~0ull;
    bool havePrevious = false;
    pcvr::Mat34 previous = pcvr::kIdentity34;
    double previousTime = 0.0;
    float speed = 0.0f, peak = 0.0f;
    double peakTime = 0.0;
};

struct PopinCutTracker {
    bool havePrevious = false;
    Vec3 position, forward;
    float movement = 0.0f;
    uint32_t cuts = 0;
};

struct PopinState {
    PopinHeadTurn head;
    PopinCutTracker cut;
    int32_t ab = -1;
    int32_t cameraViews = 0;
};
PopinState& bw_render_popin_state();
