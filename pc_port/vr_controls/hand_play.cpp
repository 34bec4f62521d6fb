#include "pc_port/vr_controls/hand_play.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/play_neighbours.h"

namespace {

struct HandPlayRecords {
    HandPlayState hands[2];
    PadPulseCounters pulses;
    PlayFrameState frame;
    int punchLog = -1; // BRIMWATER_LOG_PUNCH begins with '2', read on first use
    int punchCaptures = 0;
};

HandPlayState freshHand() {
    HandPlayState h{};
    h.actionPressTime = -1.0;
    h.heldColour = -1;
    h.hopArrival = -1.0;
    h.atMouth = -1.0;
    return h;
}

PlayFrameState freshFrame() {
    PlayFrameState f{};
    f.dayTime = -1.0f;
    f.lastCaptain = -1;
    f.lastSprayCounts[0] = f.lastSprayCounts[1] = -1;
    f.lastColour = -1;
    f.throwReach = 100.0f;
    f.gravity = 1000.0f;
    f.quickPluckNext = -1.0;
    f.wheelColour = -1;
    f.closingHand = -1;
    f.cursorHand = -1;
    return f;
}

HandPlayRecords freshRecords() {
    HandPlayRecords r{};
    r.hands[0] = r.hands[1] = freshHand();
    r.frame = freshFrame();
    return r;
}

HandPlayRecords g_records = freshRecords();

constexpr uint32_t kColours[8] = {0x2E6BFFFFu, 0xF23A1EFFu, 0xFFD21EFFu, 0x8C3CD2FFu,
                                  0xF4F4F4FFu, 0x6FA83CFFu, 0xF08A24FFu, 0xFFFFFFFFu};

constexpr float kUnmappedUnitsPerMetre = 15.6f;

struct Feel {
    float amplitude = 1.0f, frequency = 1.0f, duration = 1.0f, holdTime = 1.0f;
};
Feel feelOf(int colour) {
    Feel f;
    bw_play_neighbours().colourFeel(colour, &f.amplitude, &f.frequency, &f.duration, &f.holdTime);
    return f;
}

double now() { return bw_vr_frame()->time; }

} // namespace

void bw_play_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

float bw_play_world_units() {
    const pcvr::WorldMapping& m = *bw_vr_world_mapping();
    return m.mapped ? m.unitsPerMetre : kUnmappedUnitsPerMetre;
}

bool bw_play_hand_tracked(const pcvr::HandState& hand) { return hand.connected && hand.grip.tracked; }

HandPlayState& bw_play_hand(int hand) { return g_records.hands[hand & 1]; }
PadPulseCounters& bw_play_pulses() { return g_records.pulses; }
PlayFrameState& bw_play_state() { return g_records.frame; }
void bw_play_reset_for_tests() { g_records = freshRecords(); }

void bw_play_pulse(uint16_t bit) {
    for (int i = 0; i < 16; ++i) {
        if (bit == (1u << i) && g_records.pulses.count[i] < 3) g_records.pulses.count[i] = 3;
    }
}

int bw_play_throwing_hand() {
    const pcvr::VrSettings& s = *bw_vr_settings();
    if (s.oneHanded == 1 || s.oneHanded == 2) return s.oneHanded - 1;
    return s.leftHanded ? 0 : 1;
}

int bw_play_walking_hand() {
    const pcvr::VrSettings& s = *bw_vr_settings();
    if (s.oneHanded == 1 || s.oneHanded == 2) return s.oneHanded - 1;
    return s.leftHanded ? 1 : 0;
}

bool bw_play_grab_uses_grip() {
    const pcvr::VrSettings& s = *bw_vr_settings();
    return s.grabButtons == 1 && s.oneHanded != 1 && s.oneHanded != 2;
}

void bw_play_hand_point(const pcvr::HandState& hand, int index, const float local[3], float out[3]) {
    pcvr::Mat34 glove;
    bw_play_glove_frame(glove, index);
    float palm[3];
    for (int r = 0; r < 3; ++r) {
        palm[r] = glove.m[r][0] * local[0] + glove.m[r][1] * local[1] + glove.m[r][2] * local[2] + glove.m[r][3];
    }
    const pcvr::Mat34& pose = hand.grip.pose;
    for (int r = 0; r < 3; ++r) {
        out[r] = pose.m[r][0] * palm[0] + pose.m[r][1] * palm[1] + pose.m[r][2] * palm[2] + pose.m[r][3];
    }
}

void bw_play_room_dir_to_world(const float room[3], float out[3]) {
    const float yaw = bw_vr_world_mapping()->yaw;
    const float c = std::cos(yaw), s = std::sin(yaw);
    const float x = room[0], y = room[1], z = room[2];
    out[0] = x * c + z * s;
    out[1] = y;
    out[2] = -x * s + z * c;
}

void bw_play_room_to_world(const float room[3], float out[3]) {
    const pcvr::WorldMapping& m = *bw_vr_world_mapping();
    const float units = bw_play_world_units();
    const float scaled[3] = {room[0] * units, room[1] * units, room[2] * units};
    bw_play_room_dir_to_world(scaled, out);
    for (int i = 0; i < 3; ++i) out[i] += m.origin[i];
}

void bw_play_head_world(float out[3]) {
    const pcvr::Mat34& p = bw_vr_frame()->head.pose;
    const float room[3] = {p.m[0][3], p.m[1][3], p.m[2][3]};
    bw_play_room_to_world(room, out);
}

void bw_play_rotate(const float v[3], float qx, float qy, float qz, float qw, float out[3]) {
    // v + 2w (q x v) + 2 q x (q x v)
    const float tx = 2 * (qy * v[2] - qz * v[1]);
    const float ty = 2 * (qz * v[0] - qx * v[2]);
    const float tz = 2 * (qx * v[1] - qy * v[0]);
    out[0] = v[0] + qw * tx + (qy * tz - qz * ty);
    out[1] = v[1] + qw * ty + (qz * tx - qx * tz);
    out[2] = v[2] + qw * tz + (qx * ty - qy * tx);
}

void bw_play_normalise(float& x, float& y, float& z) {
    const float len = std::sqrt(x * x + y * y + z * z);
    if (len <= 1e-8f) {
        x = y = z = 0.0f;
        return;
    }
    x /= len;
    y /= len;
    z /= len;
}

void bw_play_hold_haptic(int hand, int colour, float seconds, float frequency, float amplitude) {
    const Feel f = feelOf(colour);
    bw_vr_haptic_pulse(hand, seconds * f.duration, frequency * f.frequency, std::fmin(amplitude * f.amplitude, 1.0f));
}

void bw_play_take_into_hand(int hand, int colour, bool called, float hopSeconds) {
    HandPlayState& h = bw_play_hand(hand);
    const double t = now();
    h.heldColour = colour;
    h.called = called;
    h.takeTime = h.lastTakeTime = t;
    h.nearSquad = 0;
    h.nextHoldTick = t + 0.55 * feelOf(colour).holdTime;
    if (hopSeconds > 0.0f) {
        bw_play_hold_haptic(hand, colour, 0.03f, 180.0f, 0.25f);
        h.hopArrival = t + hopSeconds;
    } else {
        bw_play_hold_haptic(hand, colour, 0.05f, 140.0f, 0.45f);
        h.hopArrival = -1.0;
    }
}

bool bw_play_spray(int kind, const char* reason) {
    const PlayFrameState& f = bw_play_state();
    const char* name = kind == 1 ? "bitter" : "spicy";
    const bool playMode = f.inPlay && f.mode == 2;
    if (!playMode || !f.spraysAvailable || kind < 0 || kind > 1 || f.sprayCounts[kind] <= 0) {
        bw_play_log("[VR] spray: no %s spray to use now (%s)\n", name, reason);
        return false;
    }
    bw_play_pulse(kind == 0 ? 0x4 : 0x8);
    bw_play_log("[VR] spray: %s (%s)\n", name, reason);
    return true;
}

float bw_play_throw_assist(float distance, ThrowAssist* out) {
    const float reach = bw_play_state().throwReach;
    const float a = std::fmin(bw_vr_settings()->throwAssist, 1.0f);
    const float x = (distance - 0.9f * reach) / (0.4f * reach);
    *out = ThrowAssist{0.0f, 0.3f, 0.0f, 0.0f};
    if (a < 0.0f) return x;
    out->cone = 18.0f * a;
    out->strength = 0.3f * a;
    out->weight = x < 0.0f ? 1.0f : 1.0f - std::fmin(x, 1.0f);
    if (a <= 0.01f) out->weight = 0.0f;
    return x;
}

bool bw_play_quick_throw_target(int hand, ThrowRequest* request) {
    const HandPlayState& h = bw_play_hand(hand);
    const pcvr::FrameState& frame = *bw_vr_frame();
    const float reach = bw_play_state().throwReach;
    float target[3] = {h.laserTarget[0], h.laserTarget[1], h.laserTarget[2]};
    float head[3];
    bw_play_head_world(head);
    const float dx = target[0] - head[0], dz = target[2] - head[2];
    const float across = std::sqrt(dx * dx + dz * dz);
    const float limit = 1.25f * reach;
    if (across > limit) {
        target[0] = head[0] + dx * limit / across;
        target[2] = head[2] + dz * limit / across;
        target[1] = bw_play_neighbours().groundY(target[0], target[1] + 60.0f, target[2]);
    }
    float grab[3];
    const float local[3] = {0.0f, -0.022f, 0.0f};
    float grabRoom[3];
    bw_play_hand_point(frame.hands[hand & 1], hand, local, grabRoom);
    bw_play_room_to_world(grabRoom, grab);
    const float gx = target[0] - grab[0], gz = target[2] - grab[2];
    const float units = bw_play_world_units();
    request->quickThrow = 1;
    for (int i = 0; i < 3; ++i) request->target[i] = target[i];
    request->arc = 1.0f;
    request->distance = std::sqrt(gx * gx + gz * gz);
    request->mode = request->distance < 0.9f * units ? 1 : 2;
    return true;
}

void bw_play_facing_basis(const float point[3], float u[3], float v[3]) {
    float head[3];
    bw_play_head_world(head);
    float dx = head[0] - point[0], dy = head[1] - point[1], dz = head[2] - point[2];
    bw_play_normalise(dx, dy, dz);
    u[0] = dz;
    u[1] = 0.0f;
    u[2] = -dx;
    if (std::sqrt(u[0] * u[0] + u[2] * u[2]) < 0.001f) {
        u[0] = 1.0f;
        u[2] = 0.0f;
    }
    bw_play_normalise(u[0], u[1], u[2]);
    // v = d x u
    v[0] = dy * u[2] - dz * u[1];
    v[1] = dz * u[0] - dx * u[2];
    v[2] = dx * u[1] - dy * u[0];
    bw_play_normalise(v[0], v[1], v[2]);
}

void bw_play_draw_ring(const float centre[3], const float u[3], const float v[3], float radius, uint32_t colour,
                       float width, int count) {
    if (count < 1) return;
    auto corner = [&](int i, float out[3]) {
        const float a = 2.0f * float(M_PI) * float(i) / float(count);
        const float c = std::cos(a), s = std::sin(a);
        for (int k = 0; k < 3; ++k) out[k] = centre[k] + radius * (c * u[k] + s * v[k]);
    };
    float from[3], to[3];
    corner(0, from);
    for (int i = 1; i <= count; ++i) {
        corner(i, to);
        bw_play_neighbours().addLine(from, to, colour, width);
        for (int k = 0; k < 3; ++k) from[k] = to[k];
    }
}

void bw_play_draw_ring32(const float centre[3], const float u[3], const float v[3], float radius, uint32_t colour,
                         float width) {
    bw_play_draw_ring(centre, u, v, radius, colour, width, 32);
}
void bw_play_draw_ring20(const float centre[3], const float u[3], const float v[3], float radius, uint32_t colour,
                         float width) {
    bw_play_draw_ring(centre, u, v, radius, colour, width, 20);
}
void bw_play_draw_ring24(const float centre[3], const float u[3], const float v[3], float radius, uint32_t colour,
                         float width) {
    bw_play_draw_ring(centre, u, v, radius, colour, width, 24);
}

void bw_play_draw_strips(const float centre[3], const float u[3], const float v[3], float radius, uint32_t colour,
                         int count) {
    if (count < 1) return;
    const float step = 2.0f * radius / float(count);
    for (int i = 0; i < count; ++i) {
        const float offset = (float(i) + 0.5f) * step - radius;
        const float half = std::sqrt(std::fmax(0.0f, radius * radius - offset * offset));
        float from[3], to[3];
        for (int k = 0; k < 3; ++k) {
            from[k] = centre[k] + offset * v[k] - half * u[k];
            to[k] = centre[k] + offset * v[k] + half * u[k];
        }
        bw_play_neighbours().addLine(from, to, colour, 1.04f * step);
    }
}

void bw_play_draw_disc(const float centre[3], const float u[3], const float v[3], float radius, uint32_t colour) {
    bw_play_draw_strips(centre, u, v, radius, colour, 13);
}

void bw_play_punch_capture(const char* name) {
    if (g_records.punchLog < 0) {
        const char* v = std::getenv("BRIMWATER_LOG_PUNCH");
        g_records.punchLog = v && v[0] == '2';
    }
    if (!g_records.punchLog) return;
    char capture[64];
    std::snprintf(capture, sizeof capture, "punch_%02d_%s", ++g_records.punchCaptures, name ? name : "");
    bw_play_neighbours().requestCapture(capture);
}

uint32_t bw_play_colour_rgba(int colour) { return colour >= 0 && colour < 8 ? kColours[colour] : 0u; }
