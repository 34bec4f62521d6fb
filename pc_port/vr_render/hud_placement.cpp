// Where the game's HUD shows in the headset this frame: in front of the
// player, following the head's heading beyond a dead zone, or on the walking
// hand's wrist like a watch; and the watch module's face drawn there.
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_render/hud_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/eye_math.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/overlays.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/vr_present.h"

using pcvr::VrMode;

using pcvr::Vec3;

namespace {

constexpr PcEnvValue kWatchLost("BRIMWATER_TEST_WATCH_LOST");
constexpr PcEnvValue kWatchGone("BRIMWATER_TEST_WATCH_GONE");
constexpr PcEnvValue kPeekHud("BRIMWATER_TEST_PEEK_HUD");
constexpr float kPi = 3.14159265f;
constexpr float kDegree = 0.017453292f;
// Half sizes in metres of the drawn face. The drawing uses these, not the placement's width.
constexpr float kWatchHalfWidth = 0.08084211f, kWatchHalfHeight = 0.10105263f;

// What must survive from one frame to the next. While followReady is false, the next canvas in
// front takes the head's heading at once; lastWrist is what a lost hand fades out from.
struct PlacementState {
    bool followReady = false;
    float followYaw = 0.0f;
    float watchFade = 0.0f;
    HudPlacement lastWrist;
    bool haveLastWrist = false;
    bool lostLogged = false, frontLogged = false;
    bool switchesRead = false;
    bool lostTest = false, goneTest = false, peekTest = false;
};

PlacementState& hudPlacementState() {
    static PlacementState s;
    return s;
}

bool begins_with_zero(const PcEnvValue& v) {
    const char* t = v.text();
    return t && t[0] == '0';
}

void read_switches(PlacementState& s) {
    if (s.switchesRead) return;
    // The switches are read once and kept, so a later change of the environment has no effect
    // until the state is reset.
    s.switchesRead = true;
    s.lostTest = begins_with_zero(kWatchLost);
    s.goneTest = begins_with_zero(kWatchGone);
    s.peekTest = begins_with_zero(kPeekHud);
}

// Brings an angle into the range above -pi up to pi, so a turn across the back takes the short
// way: 3.1 to -3.1 differs by -6.2, which becomes about 0.083.
float wrap_pi(float a) {
    while (a > kPi) a -= 2.0f * kPi;
    while (a <= -kPi) a += 2.0f * kPi;
    return a;
}

void say(const char* line) {
    std::printf("%s", line);
    std::fflush(stdout);
}

void tracked_again(PlacementState& s) {
    if (!s.lostLogged) return;
    s.lostLogged = false;
    say("[VR] watch: the walking hand is tracked again\n");
}

// The walking hand as the placement sees it.
struct WalkingHand {
    int index;
    bool connected, valid;
    pcvr::Mat34 pose;
};

WalkingHand walking_hand() {
    // The walking hand is the one opposite the main hand: index 1, the right, for a left-handed
    // player.
    const int index = bw_vr_settings()->leftHanded ? 1 : 0;
    const pcvr::HandState& h = bw_vr_frame()->hands[index];
    return {index, h.connected, h.grip.tracked, h.grip.pose};
}

bool two_handed() {
    const int32_t one = bw_vr_settings()->oneHanded;
    return one != 1 && one != 2;
}

HudPlacement in_front(PlacementState& s, float dt, bool withMessage, const WalkingHand& hand) {
    // The wrist fade starts from zero when the hand comes back, so the watch fades in rather than
    // popping up.
    s.watchFade = 0.0f;
    const pcvr::Mat34& head = bw_vr_frame()->head.pose;
    // The heading comes from the head's backward axis alone. Pitch and roll do not enter the pose
    // below, which keeps the canvas upright.
    const float yaw = std::atan2(head.m[0][2], head.m[2][2]);
    if (!s.followReady) {
        s.followReady = true;
        s.followYaw = yaw;
    }
    const float diff = wrap_pi(yaw - s.followYaw);
    const float zone = kDegree * bw_render_eye_neighbours().cardDeadZone(18.0f);
    if (std::fabs(diff) > zone) {
        // Only the part beyond the dead zone is chased, so the canvas comes to rest at the zone's
        // edge. With an 18 degree zone and the head 28 degrees off, 10 degrees remain to close,
        // about 0.44 of them in a 1/90 s frame. The cap at 1 stops a long frame from overshooting.
        const float beyond = diff > 0.0f ? diff - zone : diff + zone;
        s.followYaw = wrap_pi(s.followYaw + std::min(4.0f * dt, 1.0f) * beyond);
    }
    const float sn = std::sin(s.followYaw), c = std::cos(s.followYaw);
    HudPlacement p;
    // One metre ahead along the followed heading and 20 cm below the eyes.
    p.pose =
        pcvr::Mat34{{{c, 0, sn, head.m[0][3] - sn}, {0, 1, 0, head.m[1][3] - 0.2f}, {-sn, 0, c, head.m[2][3] - c}}};
    p.width = 0.62f;
    p.fade = 1.0f;
    p.onWrist = false;
    if (!withMessage) {
        // Re-armed outside play, so the line is printed once for each stretch of play with the
        // canvas in front.
        s.frontLogged = false;
    } else if (!s.frontLogged) {
        s.frontLogged = true;
        std::printf("[VR] HUD: the whole canvas in front during play (the walking hand: %s)\n",
                    !hand.connected ? "no controller"
                    : !hand.valid   ? "not tracked"
                                    : "?");
        std::fflush(stdout);
    }
    return p;
}

// Rises by 8 a second and falls by 5, stopping at the target: a full fade in takes 0.125 s, a full
// fade out 0.2 s.
float approach(float from, float to, float dt) {
    return to > from ? std::min(from + 8.0f * dt, to) : std::max(from - 5.0f * dt, to);
}

HudPlacement on_wrist(PlacementState& s, float dt, const WalkingHand& hand) {
    const pcvr::Mat34& head = bw_vr_frame()->head.pose;
    const Vec3 hp = pcvr::position(head);
    pcvr::Mat34 glove = pcvr::kIdentity34;
    bw_render_eye_neighbours().gloveFrame(hand.index, &glove);
    const pcvr::Mat34 palm = eyemath::compose(hand.pose, glove);
    const Vec3 Y = pcvr::column(palm, 1), Z = pcvr::column(palm, 2);
    const Vec3 T = pcvr::position(palm);
    const bool inside = bw_render_eye_neighbours().watchInside();
    // The direction the watch faces: out of the back of the hand, or the opposite way when it is
    // worn inside. The offset c below changes sign with it.
    const Vec3 u = pcvr::unit_or_zero(Y) * (inside ? -1.0f : 1.0f);
    const float c = inside ? -0.022f : 0.025f;
    const Vec3 A = T + Y * c + Z * 0.1f;
    const Vec3 d = hp - A;
    const float S = pcvr::length(d);
    HudPlacement p;
    p.onWrist = true;
    if (bw_render_present_view().watchFaceReady) {
        // The face is lifted 5 cm from the wrist towards the head. The floor under S keeps the
        // division finite when the head is at the anchor.
        const Vec3 A2 = A + d * (0.05f / std::max(S, 0.0001f));
        const Vec3 n = pcvr::unit_or_zero(hp - A2);
        const Vec3 U = pcvr::column(head, 1);
        // The head's up axis, flattened into the face's plane, keeps the face level for the
        // viewer. Below 0.2, when that axis is within about 12 degrees of the viewing line, it
        // would spin with small movements, so the hand's Z axis takes over.
        Vec3 up = U - n * pcvr::dot(U, n);
        if (pcvr::length(up) < 0.2f) up = Z - n * pcvr::dot(Z, n);
        up = pcvr::unit_or_zero(up);
        p.pose = eyemath::from_axes(pcvr::cross(up, n), up, n, A2 - up * 0.020210527f);
        p.width = 0.080842108f;
        float target = 0.0f;
        // Visibility ramps with how squarely the wrist is turned to the eyes: a cosine of 0.3
        // gives 0, 0.4 gives 0.4, and 0.55 or more gives 1. A wrist 0.9 m away or half a metre
        // below the head fades out.
        if (S < 0.9f && A2.y > hp.y - 0.5f) target = std::clamp(4.0f * (pcvr::dot(u, n) - 0.3f), 0.0f, 1.0f);
        p.fade = approach(s.watchFade, target, dt);
    } else {
        // Without a watch face, the canvas pieces lie flat on the wrist with their horizontal axis
        // along the hand's Z, reversed when the walking hand is the left one.
        Vec3 v = Z - u * pcvr::dot(u, Z);
        if (!bw_vr_settings()->leftHanded) v = v * -1.0f;
        v = pcvr::unit_or_zero(v);
        p.pose = eyemath::from_axes(v, pcvr::cross(u, v), u, A);
        p.width = 0.066f;
        // Facing here is a plain yes or no, at about 63 degrees. S is tested first so that 1 / S
        // is not reached at zero distance.
        const bool facing = S > 1e-8f && S < 0.9f && pcvr::dot(d * (1.0f / S), u) > 0.45f && A.y > hp.y - 0.5f;
        p.fade = std::clamp(s.watchFade + (facing ? 8.0f : -5.0f) * dt, 0.0f, 1.0f);
    }
    s.watchFade = p.fade;
    s.lastWrist = p;
    s.haveLastWrist = true;
    // After any time on the wrist, a canvas in front starts at the current heading instead of
    // swinging over from an old one.
    s.followReady = false;
    return p;
}

HudPlacement play_rule(PlacementState& s, float dt, const WalkingHand& hand) {
    // A hand counts as lost only if it is likely to return: connected but untracked, or gone while
    // both hands are in use. One-handed play without that controller goes straight to the canvas
    // in front.
    const bool unusable = (hand.connected && !hand.valid) || (!hand.connected && two_handed() && !s.goneTest);
    if (hand.connected && hand.valid) {
        tracked_again(s);
        return on_wrist(s, dt, hand);
    }
    if (unusable && s.haveLastWrist && !s.lostTest) {
        if (!s.lostLogged) {
            s.lostLogged = true;
            std::printf("[VR] watch: the walking hand's %s - the watch fades where it was (not the HUD in front)\n",
                        hand.connected ? "tracking dropped"
                                       : "controller is gone for now (SteamVR: no controller; both hands in use)");
            std::fflush(stdout);
        }
        // The watch stays at its last pose in the room and fades to nothing. The canvas in front
        // would otherwise jump into view at each short tracking loss; it is used only if no wrist
        // placement was ever made.
        s.watchFade = std::max(s.watchFade - 5.0f * dt, 0.0f);
        HudPlacement p = s.lastWrist;
        p.fade = s.watchFade;
        s.followReady = false;
        return p;
    }
    return in_front(s, dt, true, hand);
}

} // namespace

HudPlacement& bw_render_place_hud(HudPlacement& placement, float dt) {
    PlacementState& s = hudPlacementState();
    placement = HudPlacement{};
    placement.fade = 1.0f;
    // An override answers before any state is touched, so fades and the followed heading stand
    // still meanwhile.
    if (bw_render_eye_neighbours().hudOverride(&placement)) return placement;
    read_switches(s);
    const WalkingHand hand = walking_hand();
    const int32_t mode = bw_vr_mode();
    // A peek from the held stage follows the play rule too, unless its test switch turns that off.
    const bool play =
        mode == VrMode::Play || (mode == VrMode::HeldStage && bw_render_eye_neighbours().peekActive() && !s.peekTest);
    if (play) {
        placement = play_rule(s, dt, hand);
        return placement;
    }
    // A hand may return outside play; the loss is closed here so that a later one is reported
    // again.
    if (hand.connected && hand.valid) tracked_again(s);
    placement = in_front(s, dt, false, hand);
    return placement;
}

void bw_render_forget_hud_follow() { hudPlacementState().followReady = false; }

void bw_render_draw_watch_face(const float viewProjection[16], const HudPlacement& hud) {
    const VrPresentView& view = bw_render_present_view();
    const GLuint program = bw_render_programs().program[kTexturedQuad];
    if (!view.watchFaceReady || !view.watchFaceTexture || !hud.onWrist || !(hud.fade > 0.0f) || !program ||
        bw_render_eye_neighbours().hideHud())
        return;
    const eyemath::WorldMap w = eyemath::world_map();
    const pcvr::Mat34 world = w.pose(hud.pose);
    // The placement is in room metres; w.k scales the half sizes to world units along with the
    // mapped pose.
    const Vec3 x = pcvr::column(world, 0) * (kWatchHalfWidth * w.k),
               y = pcvr::column(world, 1) * (kWatchHalfHeight * w.k);
    const Vec3 o = pcvr::position(world);
    const Vec3 c[4] = {o - x - y, o + x - y, o + x + y, o - x + y};
    // The lower corners take v = 1, so the texture's first row is at the top of the face.
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    OverlayVertexList list;
    for (int i : {0, 1, 2, 0, 2, 3}) list.insert(list.end(), {c[i].x, c[i].y, c[i].z, uv[i][0], uv[i][1], 0.0f, 0.0f});
    VrGlEntryPoints& gl = bw_render_gl();
    const GLint* u = bw_render_programs().uniforms[kTexturedQuad].loc;
    gl.glUseProgram(program);
    gl.glUniformMatrix4fv(u[0], 1, GL_TRUE, viewProjection);
    gl.glUniform1i(u[1], 0);
    gl.glUniform1f(u[2], 0.0f);
    gl.glUniform1f(u[3], hud.fade);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, view.watchFaceTexture);
    // The face is tested against the world's depth, so nearer things hide it, but writes none, as
    // it may be translucent.
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    // The blend expects colours already multiplied by alpha; the source is added unscaled.
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    bw_render_draw_vertex_list(list);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

void bw_render_hud_placement_reset_for_tests() { hudPlacementState() = PlacementState{}; }
