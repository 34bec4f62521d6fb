// The nap view: while the player's captain naps on the Dozebag the headset
// blinks up into a giant standing over him, level, following him smoothly
// while the Zibbis carry him, and blinks back when he stands. Beside it the
// cut to black after a captain switch and the head's heading on the ground.
#include <algorithm>
#include <cmath>

#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_view/tabletop_state.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_state.h"
#include "pc_port/vr_view/view_switches.h"

using pcvr::VrMode;

namespace {

// Runs the nap view as four states: 0 first person, 1 darkening before the rise, 2 the giant's
// view, 3 darkening before the return. bw_view_nap_view advances them once per headset frame
// through napFrame, which reads the captain's nap state, lets a spring follow him and shifts the
// world mapping with the followed point. Its answer is 0 for no nap view, 1 when it has filled in
// the view and 2 on the frame that goes back. The fade, scale and lift queries read the same
// g_nap, which also keeps the time of the last captain switch.
constexpr float kBlink = 0.12f;

struct Nap {
    int state = 0;
    float timer = 0.0f;
    uint64_t switchFrame = kNoFrame;
    bool back = false;
    int count = 0;
    // In metres of the first-person scale, not the giant's; giant is the factor between the two.
    float eyeHeight = 1.6f;
    float giant = 1.0f;
    pcvr::WorldMapping mapping{};
    // The mapping's origin and the captain's position when the mapping was last built. followStep
    // moves the origin by the distance followed since then.
    pcvr::Vec3 lieOrigin;
    pcvr::Vec3 liePosition;
    pcvr::Vec3 followed;
    pcvr::Vec3 velocity;
    float previous[2] = {0.0f, 0.0f};
    bool havePrevious = false;
    float carried = 0.0f;
    float topSpeed = 0.0f;
    double lieTime = 0.0, upTime = 0.0, nextCeiling = 0.0, nextLog = 0.0;
    uint64_t lastFrame = kNoFrame;
    int lastAnswer = 0;
    double switchTime = -1.0;
};
Nap g_nap;

double napViewNow() { return bw_vr_frame()->time; }
float unitsPerMetre() { return bw_view_units_per_metre(); }

bool napPlay() {
    const pcvr::WorldMapping* m = bw_vr_world_mapping();
    return bw_vr_active() && bw_view_state().mode == VrMode::Play && m && m->mapped != 0;
}

void lenses(float* fovy, float* aspect) {
    float v = 0.0f, h = 0.0f;
    for (const pcvr::EyeInfo& e : bw_vr_frame()->eyes) {
        v = std::max({v, std::fabs(e.tanTop), std::fabs(e.tanBottom)});
        h = std::max({h, std::fabs(e.tanLeft), std::fabs(e.tanRight)});
    }
    // Keeps the aspect's division away from zero. The picture is symmetric and takes the widest
    // tangent of both eyes plus a tenth: a largest vertical tangent of 1 gives 2 * atan(1.1),
    // about 95.5 degrees.
    v = std::max(v, 1e-3f);
    if (fovy) *fovy = 2.0f * std::atan(1.1f * v) * 180.0f / kViewPi;
    if (aspect) *aspect = (1.1f * h) / (1.1f * v);
}

void rise(pcvr::Vec3 q, float u) {
    Nap& n = g_nap;
    bool held = false;
    // Must come before the mapping is built, since bw_view_nap_mapping derives the giant's scale
    // from eyeHeight.
    n.eyeHeight = bw_view_nap_eye_height(u, &held);
    // The mapping pointer is known to be set here: napFrame gets this far only when lying is 1,
    // and that needs napPlay to have found a mapping.
    bw_view_nap_mapping(*bw_vr_world_mapping(), q, u);
    n.upTime = napViewNow();
    n.state = 2;
    n.switchFrame = bw_vr_frame()->frameNumber;
    ++n.count;
    n.nextCeiling = napViewNow() + 0.25;
    n.nextLog = napViewNow() + 1.0;
    bw_comfort_start_fade(kBlink);
    bw_view_log(
        "[VR] nap %d: up - the eyes %.1f m over him at (%.0f %.0f %.0f)%s, a giant over a miniature (x%.2f); "
        "level: the view keeps your turn only, no roll or pitch from his body\n",
        n.count, n.eyeHeight, q.x, q.y, q.z,
        held ? ", under the ceiling (the peek's clamp)" : ", the game camera's height", n.giant);
}

void followStep(int lying, pcvr::Vec3 q, float dt, float u) {
    Nap& n = g_nap;
    if (lying == 1 || lying == 2) {
        const pcvr::Vec3 gap = q - n.followed;
        // Beyond 8 first-person metres the point jumps to him rather than racing after him, and
        // the spring starts again from rest.
        if (pcvr::dot(gap, gap) > (8.0f * u) * (8.0f * u)) {
            n.followed = q;
            n.velocity = {};
        } else {
            // A critically damped spring pulls the followed point after him.
            n.velocity += (16.0f * gap - 8.0f * n.velocity) * dt;
            // The factors 16 and 8 fit critical damping, as 8 = 2 * sqrt(16), so the point does
            // not swing past a captain who stops. At a steady speed it trails by half a second: at
            // 12 units/s, 6 units behind.
            n.followed += n.velocity * dt;
        }
        // Adds up his own steps over the ground, not those of the smoothed point. The first step
        // after lying down has no previous position and is left out.
        if (n.havePrevious) n.carried += std::hypot(q.x - n.previous[0], q.z - n.previous[1]);
        n.previous[0] = q.x;
        n.previous[1] = q.z;
        n.havePrevious = true;
        if (n.state == 2 && lying == 1 && napViewNow() >= n.nextCeiling) {
            n.nextCeiling = napViewNow() + 0.25;
            bool held = false;
            const float e = bw_view_nap_eye_height(u, &held);
            // Only a ceiling lower by more than 0.3 m moves the eyes, which keeps small changes
            // from causing blinks. A higher one is ignored until the next nap.
            if (e < n.eyeHeight - 0.3f) {
                const float old = n.eyeHeight;
                n.eyeHeight = e;
                const pcvr::WorldMapping from = n.mapping;
                // Building from the giant's own mapping keeps the player's real height in the sum.
                // With eyes at 8 m and a scale of 5, the head is 1.6 of the giant's metres over
                // him; a new height of 4 m then gives a scale of 2.5.
                bw_view_nap_mapping(from, n.followed, u);
                bw_comfort_start_fade(kBlink);
                bw_view_log("[VR] nap %d: a lower ceiling over him: the eyes %.1f -> %.1f m (a blink)\n", n.count, old,
                            e);
            }
        }
    } else {
        // Nobody to follow: the spring settles where it is.
        n.velocity -= 8.0f * n.velocity * dt;
    }
    // Only the origin moves. Scale and yaw stay, and the player's own head movement is added on
    // top by the head pose.
    n.mapping.origin = n.followed - n.liePosition + n.lieOrigin;
}

void progress(int lying) {
    Nap& n = g_nap;
    const float speed = std::hypot(n.velocity.x, n.velocity.z);
    n.topSpeed = std::max(n.topSpeed, speed);
    // Nothing up to 2 units/s, 0.4 at 7, and the full 0.8 from 12 on.
    bw_comfort_set_camera_vignette(0.8f * std::clamp((speed - 2.0f) / 10.0f, 0.0f, 1.0f));
    if (n.state != 2) return;
    const float u = unitsPerMetre();
    if (napViewNow() >= n.nextLog) {
        n.nextLog = napViewNow() + 1.0;
        bw_view_log(
            "[VR] nap %d: %s %.1f units/s (%.2f m/s at his size), the vignette %.2f; %.0f units from where he "
            "lay down\n",
            n.count, speed > 2.0f ? "carried" : "lying,", speed, speed / u,
            0.8f * std::clamp((speed - 2.0f) / 10.0f, 0.0f, 1.0f),
            std::hypot(n.followed[0] - n.liePosition[0], n.followed[2] - n.liePosition[2]));
    }
    // Anything but lying still starts the way back: getting up (2), standing, or play ending,
    // which napFrame also reports as 0.
    if (lying == 1) return;
    n.state = 3;
    n.timer = 0.0f;
    bw_view_log(
        "[VR] nap %d: %s after %.1f s, carried %.0f units (%.1f m), at most %.1f units/s: the view blinks "
        "back\n",
        n.count,
        lying == 2 ? "he gets up"
                   : "he stands (carried home: off the Onion, the ship or the pod - or the game ended it)",
        napViewNow() - n.upTime, n.carried, n.carried / u, n.topSpeed);
}

int napFrame(float view[3][4], float* fovy, float* aspect, float* nearZ) {
    Nap& n = g_nap;
    // The cap keeps a long frame from throwing the spring far off or finishing a blink in one go:
    // at 0.05 s a call, the 0.12 s still take three calls.
    const float dt = std::clamp(bw_vr_frame()->dt, 0.0f, 0.05f);
    pcvr::Vec3 q;
    const int lying = napPlay() ? bw_view_nap_state(&q) : 0;
    const float u = unitsPerMetre();
    if (n.state == 0) {
        if (lying == 1) {
            n.state = 1;
            n.timer = 0.0f;
            n.carried = 0.0f;
            n.havePrevious = false;
            n.lieTime = napViewNow();
            bw_view_log("[VR] nap %d: the captain lies down (the Five-man Dozebag): the view blinks up\n", n.count + 1);
        }
        if (n.back) {
            n.back = false;
            return 2;
        }
        return 0;
    }
    if (n.state == 1) {
        if (lying != 1) {
            n.state = 0;
            bw_view_log("[VR] nap: up again before the view rose: first person stays\n");
            return 0;
        }
        n.timer += dt;
        if (n.timer + 1e-6f < kBlink) return 0;
        // Goes on below in the same call, so the frame that rises already gets the giant's view,
        // while bw_view_nap_blink answers full black.
        rise(q, u);
    }
    followStep(lying, q, dt, u);
    progress(lying);
    int answer = 1;
    if (n.state == 3) {
        n.timer += dt;
        if (n.timer + 1e-6f >= kBlink) {
            n.state = 0;
            n.timer = 0.0f;
            n.back = true;
            n.switchFrame = bw_vr_frame()->frameNumber;
            bw_comfort_set_camera_vignette(0.0f);
            bw_view_log("[VR] nap %d: back on the captain, first person\n", n.count);
            n.back = false;
            // On this answer the view, lens and near values are left unwritten and no nap mapping
            // is set.
            answer = 2;
        }
    }
    if (answer == 1) {
        bw_vr_set_world_mapping(n.mapping);
        if (view) bw_view_inverse(bw_view_world_pose(bw_vr_frame()->head.pose, n.mapping), view);
        lenses(fovy, aspect);
        // 5 cm in the giant's metres, so the near plane grows with the scale.
        if (nearZ) *nearZ = 0.05f * n.mapping.unitsPerMetre;
    }
    return answer;
}

} // namespace

int bw_view_nap_view(float view[3][4], float* fovy, float* aspect, float* nearZ) {
    Nap& n = g_nap;
    const uint64_t frame = bw_vr_frame()->frameNumber;
    if (frame == n.lastFrame && n.lastAnswer != 2) {
        // A second ask in the same headset frame keeps the state.
        if (n.lastAnswer == 1) {
            if (view) bw_view_inverse(bw_view_world_pose(bw_vr_frame()->head.pose, n.mapping), view);
            lenses(fovy, aspect);
            if (nearZ) *nearZ = 0.05f * n.mapping.unitsPerMetre;
        }
        return n.lastAnswer;
    }
    // Only an earlier answer of 2 gets here: the return is reported once, and a second ask in that
    // frame hears 0.
    if (frame == n.lastFrame) return 0;
    n.lastFrame = frame;
    n.lastAnswer = napFrame(view, fovy, aspect, nearZ);
    // Comes after napFrame, because the fade is computed from the state, timer and switch frame it
    // has just changed.
    bw_comfort_set_fade(bw_view_nap_blink());
    return n.lastAnswer;
}

float bw_view_nap_blink() {
    const Nap& n = g_nap;
    // The frame that changes view is fully black whatever the state, which hides the jump.
    // Otherwise the fade climbs with the timer: 0.03 s of 0.12 gives 0.25.
    if (n.switchFrame == bw_vr_frame()->frameNumber) return 1.0f;
    if (n.state == 1 || n.state == 3) return std::clamp(n.timer / kBlink, 0.0f, 1.0f);
    return 0.0f;
}

float bw_view_nap_scale() {
    const Nap& n = g_nap;
    return bw_vr_active() && (n.state == 2 || n.state == 3) ? n.giant : 0.0f;
}

bool bw_view_nap_shown() { return bw_vr_active() && (g_nap.state == 2 || g_nap.state == 3); }

// The eyes' height over the lying captain while the view is up, in metres.
float bw_view_nap_lift() { return bw_view_nap_shown() ? g_nap.eyeHeight : 0.0f; }

int bw_view_nap_state(pcvr::Vec3* position) {
    float p[3] = {0.0f, 0.0f, 0.0f};
    const int state = bw_table_game().napState(p);
    // Any other value counts as not napping, and the position is then left untouched.
    if (state != 1 && state != 2) return 0;
    if (position) *position = pcvr::Vec3::of(p);
    return state;
}

bool bw_view_has_dozebag() { return bw_table_game().hasDozebag(); }

// Takes the game camera's height, lowered to stay 0.6 m under a ceiling. With the camera at 10 m
// and a ceiling at 5 m the eyes go to 4.4 m and held is true; a ceiling at 1.8 m would give 1.2,
// which the floor lifts to 1.6.
float bw_view_nap_eye_height(float u, bool* held) {
    if (!(u > 0.0f)) u = 1.0f;
    const float a = bw_view_game_camera_height() / u;
    float c = bw_view_room_above((a + 0.6f) * u);
    const float cap = bw_view_switches().peekRoom;
    // The switch only tightens a ceiling that was found. A negative room counts as open sky and
    // leaves the camera's height as it is.
    if (cap > 0.0f && c >= 0.0f && cap * u < c) c = cap * u;
    const float h = c < 0.0f ? a : std::min(c / u - 0.6f, a);
    if (held) *held = h < a - 0.01f;
    return std::max(h, 1.6f);
}

void bw_view_nap_mapping(const pcvr::WorldMapping& from, pcvr::Vec3 captain, float u) {
    Nap& n = g_nap;
    const pcvr::Mat34& head = bw_vr_frame()->head.pose;
    const float hx = head.m[0][3], hy = head.m[1][3], hz = head.m[2][3];
    const float mu = from.unitsPerMetre > 0.0f ? from.unitsPerMetre : 1.0f;
    // The head's height over the captain in metres of the source mapping. At 1.6 with eyes wanted
    // at 8 m the scale is 5; below 0.5 it counts as 0.5, so a very low head does not blow the
    // scale up.
    const float k = (hy * mu + from.origin.y - captain.y) / mu;
    n.giant = n.eyeHeight / std::max(k, 0.5f);
    const float big = n.giant * u;
    n.mapping.mapped = 1;
    n.mapping.unitsPerMetre = big;
    n.mapping.yaw = from.yaw;
    // Solved so that the head's present height, times the new scale, lands eyeHeight over him. The
    // sideways origin below does the same with the head's offset turned by the yaw, which puts the
    // player straight above him.
    n.mapping.origin.y = n.eyeHeight * u + captain.y - hy * big;
    float rx = 0.0f, rz = 0.0f;
    bw_view_rotate(from.yaw, hx, hz, &rx, &rz);
    n.mapping.origin.x = captain.x - rx * big;
    n.mapping.origin.z = captain.z - rz * big;
    n.lieOrigin = n.mapping.origin;
    n.liePosition = n.followed = captain;
    n.velocity = {};
}

void bw_view_captain_switch() {
    if (!bw_vr_active()) return;
    g_nap.switchTime = napViewNow();
    bw_view_log("[VR] captain switch: cut to black, fading in%c", '\n');
}

float bw_view_switch_fade() {
    if (g_nap.switchTime < 0.0 || !bw_vr_active()) return 0.0f;
    const double t = napViewNow() - g_nap.switchTime;
    if (t < 0.05) return 1.0f;
    if (t >= 0.3) return 0.0f;
    // Full black for 0.05 s, then down to clear at 0.3 s: at 0.15 s it is 1 - 4 * 0.1 = 0.6.
    return static_cast<float>(1.0 - 4.0 * (t - 0.05));
}

bool bw_view_head_heading(float* x, float* z) {
    const pcvr::WorldMapping* m = bw_vr_world_mapping();
    if (!bw_vr_active() || !m || !m->mapped || !x || !z) return false;
    const pcvr::Mat34 w = bw_view_world_pose(bw_vr_frame()->head.pose, *m);
    // The third column is the head's backward axis, hence the minus signs in the result. Looking
    // straight up or down leaves almost no length on the ground, so there is no heading and the
    // outputs stay unwritten.
    const float bx = w.m[0][2], bz = w.m[2][2];
    const float len = std::hypot(bx, bz);
    if (len < 1e-4f) return false;
    *x = -bx / len;
    *z = -bz / len;
    return true;
}

// Clears the captain switch's fade as well, since its time is kept in the same struct.
void bw_table_nap_reset() { g_nap = Nap{}; }
