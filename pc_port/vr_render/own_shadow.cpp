// The player's own shadow: the light from the sun of the hour, the caster
// sphere round the captain, the hidden body's yaw, and the strength and tint
// of each headset frame.
#include "pc_port/vr_render/own_shadow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/eye_math.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/overlays.h"
#include "pc_port/vr_render/player_shadow_map.h"
#include "pc_port/vr_render/sky.h"

namespace {

using pcvr::Vec3;

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = 180.0f / kPi;
constexpr float kCasterRadius = 24.0f; // game units round the captain
constexpr float kCasterAbove = 14.0f;  // the sphere's centre above the feet
constexpr float kCos26 = 0.8987941f;
constexpr float kSin26 = 0.4383712f;
constexpr float kWalkTurn = 3.0f * kPi;  // 540 degrees a second toward the game's facing
constexpr float kHeadTurn = 6.981317f;   // 400 degrees a second toward the head
constexpr float kTurnStart = 0.6108652f; // 35 degrees off the head
constexpr float kTurnDone = 0.08726646f; // within 5 degrees
constexpr double kTurnHold = 0.25;
constexpr double kRestartGap = 0.5;
constexpr float kWalkStick = 0.18f;

struct BodyYaw {
    uint64_t lastFrame = UINT64_MAX;
    const void* lastCaptain = nullptr;
    float offset = 0.0f;
    float gameFacing = 0.0f;
    bool ready = false;
    float bodyYaw = 0.0f;
    float mappingYaw = 0.0f;
    bool turning = false;
    double turnStart = -1.0;
    bool walking = false;
    double lastTime = -1.0;
    float lastHeadYaw = 0.0f;
};

struct OwnShadowState {
    BodyYaw body;
    OwnShadow values;
    uint64_t valuesFrame = UINT64_MAX; // the headset frame the values were made in
    uint64_t begunFrame = 0;
    bool begunEver = false;
    bool logged = false;
    bool switchesRead = false;
    bool traceOn = false, gameFacingTest = false;
    uint64_t tracedFrame = UINT64_MAX;
};

OwnShadowState& ownShadowState() {
    static OwnShadowState s;
    return s;
}

void read_switches(OwnShadowState& s) {
    if (s.switchesRead) return;
    s.switchesRead = true;
    s.traceOn = std::getenv("BRIMWATER_TEST_SHADOW_LOG") != nullptr;
    const char* facing = std::getenv("BRIMWATER_TEST_SHADOW_GAME_FACING");
    s.gameFacingTest = facing && facing[0] == '1';
}

// Into (-pi, pi] by whole turns.
float wrap(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a + kPi, 2.0f * kPi);
    if (a <= 0.0f) a += 2.0f * kPi;
    return a - kPi;
}

// The head's pose in the world (axes turned by the mapping's yaw, position in
// game units) and the inverse, world to head.
struct HeadInWorld {
    pcvr::Mat34 pose;
    Vec3 toHead(Vec3 p) const {
        const Vec3 d = p - pcvr::position(pose);
        return {pcvr::dot(pcvr::column(pose, 0), d), pcvr::dot(pcvr::column(pose, 1), d),
                pcvr::dot(pcvr::column(pose, 2), d)};
    }
    Vec3 directionToHead(Vec3 v) const {
        return {pcvr::dot(pcvr::column(pose, 0), v), pcvr::dot(pcvr::column(pose, 1), v),
                pcvr::dot(pcvr::column(pose, 2), v)};
    }
};

HeadInWorld head_in_world() { return {eyemath::world_map().pose(bw_vr_frame()->head.pose)}; }

// The heading of the head's forward axis (the game's yaw convention: 0 along
// +z, growing toward +x); looking straight up or down keeps the last one.
float head_yaw(const HeadInWorld& h, float last) {
    const Vec3 f = pcvr::column(h.pose, 2) * -1.0f;
    if (std::sqrt(f.x * f.x + f.z * f.z) < 1e-4f) return last;
    return wrap(std::atan2(f.x, f.z));
}

float head_pitch(const HeadInWorld& h) {
    const Vec3 f = pcvr::column(h.pose, 2) * -1.0f;
    return std::asin(std::clamp(f.y, -1.0f, 1.0f)) + 0.0f; // level reads 0, not -0
}

bool walking_now() {
    const pcvr::VrSettings& v = *bw_vr_settings();
    const pcvr::FrameState& f = *bw_vr_frame();
    if (v.locomotion == 1 || !f.focus) return false;
    int hand = 0;
    bool vertical = false;
    if (v.oneHanded == 1 || v.oneHanded == 2) {
        hand = v.oneHanded == 2 ? 1 : 0;
        vertical = true;
    } else {
        hand = v.leftHanded ? 1 : 0;
    }
    const pcvr::HandState& h = f.hands[hand];
    if (!h.connected) return false;
    const float value = vertical ? std::fabs(h.stick[1]) : std::hypot(h.stick[0], h.stick[1]);
    return value >= kWalkStick;
}

void restart_body(BodyYaw& b, const void* captain, float g) {
    b.ready = true;
    b.lastCaptain = captain;
    b.turning = b.walking = false;
    b.turnStart = -1.0;
    b.bodyYaw = g;
    b.mappingYaw = bw_vr_world_mapping()->yaw;
    b.offset = 0.0f;
}

void turn_standing(BodyYaw& b, float headYaw, double now, float dt) {
    const float h = wrap(headYaw - b.bodyYaw);
    const float step = kHeadTurn * dt;
    if (b.turning) {
        b.bodyYaw = wrap(b.bodyYaw + std::clamp(h, -step, step));
        if (std::fabs(wrap(headYaw - b.bodyYaw)) < kTurnDone) b.turning = false;
    } else if (std::fabs(h) > kTurnStart) {
        if (b.turnStart < 0.0) b.turnStart = now;
        if (now - b.turnStart >= kTurnHold) b.turning = true;
    } else {
        b.turnStart = -1.0;
    }
}

// The body's yaw once a headset frame and captain: it stays put in the room
// while the player turns the world, follows the game's facing while walking,
// and turns toward the head once it has looked away for a quarter second.
void update_body(OwnShadowState& s, const void* captain, const HeadInWorld& head) {
    BodyYaw& b = s.body;
    const pcvr::FrameState& f = *bw_vr_frame();
    if (f.frameNumber == b.lastFrame && captain == b.lastCaptain) return;
    b.lastFrame = f.frameNumber;
    b.offset = 0.0f;
    float g = 0.0f;
    const bool known = bw_render_neighbours().captainFacing(captain, &g);
    b.gameFacing = known ? g : 0.0f; // the trace's body yaw is the game's then
    if (s.gameFacingTest || !known) {
        b.ready = false;
        return;
    }
    const double now = f.time;
    const float dt = b.lastTime < 0.0 ? 0.0f : static_cast<float>(std::clamp(now - b.lastTime, 0.0, 0.1));
    const bool gap = b.lastTime >= 0.0 && now - b.lastTime > kRestartGap;
    b.lastTime = now;
    if (!b.ready || captain != b.lastCaptain || gap || bw_render_neighbours().sceneCamera()) {
        restart_body(b, captain, g);
        return;
    }
    const float mapping = bw_vr_world_mapping()->yaw;
    b.bodyYaw += wrap(mapping - b.mappingYaw);
    b.mappingYaw = mapping;
    b.walking = walking_now();
    const float headYaw = head_yaw(head, b.lastHeadYaw);
    b.lastHeadYaw = headYaw;
    if (b.walking) {
        const float step = kWalkTurn * dt;
        b.bodyYaw = wrap(b.bodyYaw + std::clamp(wrap(g - b.bodyYaw), -step, step));
        b.turning = false;
        b.turnStart = -1.0;
    } else {
        turn_standing(b, headYaw, now, dt);
    }
    b.offset = wrap(b.bodyYaw - g);
}

// Head space from the world, with the body turned about the vertical axis
// through the feet by the offset first (row-major). The casters arrive in
// head space, so the turn is taken there: head to world, turn, back.
void caster_space(const HeadInWorld& h, Vec3 feet, float offset, float out[16]) {
    const float c = std::cos(offset), sn = std::sin(offset);
    auto turned = [&](Vec3 v) { return Vec3{v.x * c + v.z * sn, v.y, -v.x * sn + v.z * c}; };
    const Vec3 x = pcvr::column(h.pose, 0), y = pcvr::column(h.pose, 1), z = pcvr::column(h.pose, 2);
    const Vec3 p = pcvr::position(h.pose);
    // Column k of the result: the head axis k turned, in head coordinates;
    // the translation: the head's origin carried the same way.
    const Vec3 cols[3] = {h.directionToHead(turned(x)), h.directionToHead(turned(y)), h.directionToHead(turned(z))};
    const Vec3 origin = h.toHead(feet + turned(p - feet));
    for (int r = 0; r < 3; ++r) {
        const float* axes[3] = {&cols[0].x, &cols[1].x, &cols[2].x};
        for (int k = 0; k < 3; ++k) out[r * 4 + k] = axes[k][r];
        out[r * 4 + 3] = (&origin.x)[r];
    }
    out[12] = out[13] = out[14] = 0.0f;
    out[15] = 1.0f;
}

void store_values(OwnShadowState& s, float strength, const OwnShadowLight& light) {
    const pcvr::FrameState& f = *bw_vr_frame();
    if (s.valuesFrame == f.frameNumber) return;
    s.valuesFrame = f.frameNumber;
    const SkyState sky = bw_render_sky_at_hour();
    const float m = std::max({sky.zenith[0], sky.zenith[1], sky.zenith[2], 0.05f});
    s.values.strength = strength;
    for (int i = 0; i < 3; ++i) s.values.tint[i] = 0.34f + 0.3f * (sky.zenith[i] / m);
    s.values.frame = f.frameNumber;
    if (s.logged) return;
    s.logged = true;
    std::printf(
        "[VR shadow] your own shadow: the sun %.0f degrees up, strength %.2f, the hidden captain's model "
        "drawn into it\n",
        static_cast<double>(light.elevationDegrees), static_cast<double>(strength));
    std::fflush(stdout);
}

void trace(OwnShadowState& s, Vec3 feet, const HeadInWorld& h, const float sun[3], const float sphere[4]) {
    const pcvr::FrameState& f = *bw_vr_frame();
    if (!s.traceOn || s.tracedFrame == f.frameNumber) return;
    s.tracedFrame = f.frameNumber;
    const Vec3 eye = pcvr::position(h.pose);
    const float upm = std::max(eyemath::world_map().k, 0.001f);
    float facing = 0.0f;
    const bool known = bw_render_neighbours().activeCaptainFacing(&facing);
    const BodyYaw& b = s.body;
    std::printf(
        "[VR shadow trace] f=%llu begin: feet (%.1f %.1f %.1f) eye (%.1f %.1f %.1f) eye-feet xz %.2f m, face "
        "%s%.0f deg, head yaw %.0f pitch %.0f, sun head (%.2f %.2f %.2f) box (%.1f %.1f %.1f) body %.0f "
        "deg%s\n",
        static_cast<unsigned long long>(f.frameNumber), static_cast<double>(feet.x), static_cast<double>(feet.y),
        static_cast<double>(feet.z), static_cast<double>(eye.x), static_cast<double>(eye.y), static_cast<double>(eye.z),
        static_cast<double>(std::hypot(eye.x - feet.x, eye.z - feet.z) / upm), known ? "" : "?",
        static_cast<double>(facing * kDegrees), static_cast<double>(head_yaw(h, b.lastHeadYaw) * kDegrees),
        static_cast<double>(head_pitch(h) * kDegrees), static_cast<double>(sun[0]), static_cast<double>(sun[1]),
        static_cast<double>(sun[2]), static_cast<double>(sphere[0]), static_cast<double>(sphere[1]),
        static_cast<double>(sphere[2]), static_cast<double>((b.gameFacing + b.offset) * kDegrees),
        b.walking ? " (walking)" : "");
    std::fflush(stdout);
}

} // namespace

bool bw_render_own_shadow_light(Vec3 sun, OwnShadowLight* out) {
    const float length = pcvr::length(sun);
    if (!(length >= 0.0001f) || !out) return false;
    const Vec3 d = sun / length;
    const float e = std::asin(std::clamp(d.y, -1.0f, 1.0f)) * kDegrees;
    const float t = (e - 0.5f) / 7.0f;
    const float k = std::min(t, 1.0f);
    out->strength = t < 0.0f ? 0.0f : (3.0f - 2.0f * k) * k * k;
    const float horizontal = std::hypot(d.x, d.z);
    if (e < 26.0f && horizontal > 0.0f) {
        out->direction = {d.x / horizontal * kCos26, kSin26, d.z / horizontal * kCos26};
        out->elevationDegrees = 26.0f;
    } else {
        out->direction = d;
        out->elevationDegrees = std::max(e, 26.0f);
    }
    return true;
}

bool bw_render_own_shadow(const void* captain, float x, float y, float z) {
    OwnShadowState& s = ownShadowState();
    read_switches(s);
    if (bw_render_neighbours().inCave()) return false;
    const SkyState sky = bw_render_sky_at_hour();
    OwnShadowLight light;
    if (!bw_render_own_shadow_light(sky.sunDir, &light) || light.strength <= 0.01f) return false;
    const HeadInWorld head = head_in_world();
    const Vec3 feet{x, y, z};
    const Vec3 l = head.directionToHead(light.direction);
    const Vec3 c = head.toHead({x, y + kCasterAbove, z});
    const float sun[3] = {l.x, l.y, l.z};
    const float sphere[4] = {c.x, c.y, c.z, kCasterRadius};
    update_body(s, captain, head);
    float space[16];
    caster_space(head, feet, s.body.offset, space);
    bw_render_set_caster_space(space);
    if (!bw_render_begin_shadow_capture(sun, sphere)) return false;
    s.begunFrame = bw_vr_frame()->frameNumber;
    s.begunEver = true;
    store_values(s, light.strength, light);
    trace(s, feet, head, sun, sphere);
    return true;
}

void bw_render_own_shadow_values(OwnShadow* out) {
    const OwnShadowState& s = ownShadowState();
    *out = s.valuesFrame == UINT64_MAX ? OwnShadow{} : s.values;
}

uint64_t bw_render_own_shadow_begun_frame() {
    return ownShadowState().begunEver ? ownShadowState().begunFrame : UINT64_MAX;
}

float bw_render_own_shadow_body_offset() { return ownShadowState().body.offset; }

void bw_render_own_shadow_reset_for_tests() { ownShadowState() = OwnShadowState{}; }
