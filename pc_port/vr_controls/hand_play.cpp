/*
 * Keeps the hand play's shared records in one static instance and does the arithmetic that the
 * gestures share. Accessors hand out references into that instance, so a change made by one
 * gesture is seen at once by the others until a reset restores the fresh values. Points go from
 * the glove through the grip pose to the room, then through the world mapping's scale, turn and
 * origin to the game world. Lines, captures and ground heights are asked of bw_play_neighbours().
 */
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_controls/hand_play.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "pc_port/vr_render/eye_math.h"

using pcvr::VrMode;

namespace {

struct HandPlayRecords {
    HandPlayState hands[2];
    PadPulseCounters pulses;
    PlayFrameState frame;
    int punchLog = -1; // BRIMWATER_LOG_PUNCH begins with '2', read on first use
    int punchCaptures = 0;
};

// Colour 0 is blue and 0 is a time the clock can hold, so these fields need -1 over the zero fill
// to mean nothing held or not under way.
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
    // bw_play_throw_assist divides by this, so it must not start at 0.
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

// Indexed in the order of bw_play_colour_name, red in the top byte and alpha in the lowest:
// 0xF23A1EFF is red F2, green 3A, blue 1E, opaque.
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

// The mask keeps the index within the two records, so -1, used elsewhere for no hand, gives the
// right hand's record; test for it first.
HandPlayState& bw_play_hand(int hand) { return g_records.hands[hand & 1]; }
PadPulseCounters& bw_play_pulses() { return g_records.pulses; }
PlayFrameState& bw_play_state() { return g_records.frame; }
void bw_play_reset_for_tests() { g_records = freshRecords(); }

void bw_play_pulse(uint16_t bit) {
    for (int i = 0; i < 16; ++i) {
        if (bit == (1u << i) && g_records.pulses.count[i] < 3) g_records.pulses.count[i] = 3;
    }
}

// One-handed values 1 and 2 name the left or right hand and override leftHanded, and the walking
// hand below then comes out the same. With other values the two are opposite hands.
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

pcvr::Vec3 bw_play_hand_point(const pcvr::HandState& hand, int index, pcvr::Vec3 local) {
    pcvr::Mat34 glove;
    bw_play_glove_frame(glove, index);
    return eyemath::apply(hand.grip.pose, eyemath::apply(glove, local));
}

// Turns about the vertical axis and keeps the length. At a yaw of a quarter turn, c = 0 and s = 1,
// so room (0, 0, -1) becomes (-1, 0, 0).
pcvr::Vec3 bw_play_room_dir_to_world(pcvr::Vec3 room) {
    const float yaw = bw_vr_world_mapping()->yaw;
    const float c = std::cos(yaw), s = std::sin(yaw);
    return {room.x * c + room.z * s, room.y, -room.x * s + room.z * c};
}

pcvr::Vec3 bw_play_room_to_world(pcvr::Vec3 room) {
    const pcvr::WorldMapping& m = *bw_vr_world_mapping();
    return bw_play_room_dir_to_world(room * bw_play_world_units()) + m.origin;
}

// Undoes bw_play_room_to_world in reverse order: origin, turn with the sine's signs swapped, then
// scale. The two must change together, or points will not come back to where they started.
pcvr::Vec3 bw_play_world_to_room(pcvr::Vec3 world) {
    const pcvr::WorldMapping& m = *bw_vr_world_mapping();
    const pcvr::Vec3 d = world - m.origin;
    const float c = std::cos(m.yaw), s = std::sin(m.yaw);
    const pcvr::Vec3 turned{d.x * c - d.z * s, d.y, d.x * s + d.z * c};
    return turned * (1.0f / bw_play_world_units());
}

pcvr::Vec3 bw_play_head_world() { return bw_play_room_to_world(pcvr::position(bw_vr_frame()->head.pose)); }

// t holds 2 (q x v), so two cross products do the work of a matrix. A quarter turn about y, q =
// (0, 0.7071, 0, 0.7071), takes (0, 0, -1) to t = (-1.4142, 0, 0) and on to (-1, 0, 0).
pcvr::Vec3 bw_play_rotate(pcvr::Vec3 v, float qx, float qy, float qz, float qw) {
    // v + 2w (q x v) + 2 q x (q x v)
    const float tx = 2 * (qy * v.z - qz * v.y);
    const float ty = 2 * (qz * v.x - qx * v.z);
    const float tz = 2 * (qx * v.y - qy * v.x);
    return {v.x + qw * tx + (qy * tz - qz * ty), v.y + qw * ty + (qz * tx - qx * tz),
            v.z + qw * tz + (qx * ty - qy * tx)};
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

// Records the Zibbi and its timing but not heldBy or hopSeconds, which the grab sets before it
// calls this. A hop still under way gets a lighter, shorter pulse than a direct take.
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
    const bool playMode = f.inPlay && f.mode == VrMode::Play;
    // The range test on kind stands before the count is read, and || stops at the first true, so a
    // bad kind does not index sprayCounts.
    if (!playMode || !f.spraysAvailable || kind < 0 || kind > 1 || f.sprayCounts[kind] <= 0) {
        bw_play_log("[VR] spray: no %s spray to use now (%s)\n", name, reason);
        return false;
    }
    bw_play_pulse(kind == 0 ? 0x4 : 0x8);
    bw_play_log("[VR] spray: %s (%s)\n", name, reason);
    return true;
}

// x is 0 at 0.9 of the reach and 1 at 1.3 of it, and the weight falls from 1 to 0 between them.
// With a reach of 100, a distance of 110 gives x = 20 / 40 = 0.5 and a weight of 0.5. A negative
// setting returns early with weight 0.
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

// Writes quickThrow, target, arc, distance and mode; the request's other fields keep the caller's
// values. The limit is measured from the head, but the distance from the hand's grab point.
bool bw_play_quick_throw_target(int hand, ThrowRequest* request) {
    const HandPlayState& h = bw_play_hand(hand);
    const pcvr::FrameState& frame = *bw_vr_frame();
    const float reach = bw_play_state().throwReach;
    pcvr::Vec3 target = h.laserTarget;
    const pcvr::Vec3 head = bw_play_head_world();
    const float dx = target.x - head.x, dz = target.z - head.z;
    const float across = std::sqrt(dx * dx + dz * dz);
    const float limit = 1.25f * reach;
    // Draws a far target in along the same line: with a reach of 100 the limit is 125, so a target
    // 200 away keeps 0.625 of dx and dz. The ground height is looked up again because the point
    // has moved.
    if (across > limit) {
        target.x = head.x + dx * limit / across;
        target.z = head.z + dz * limit / across;
        target.y = bw_play_neighbours().groundY(target.x, target.y + 60.0f, target.z);
    }
    const pcvr::Vec3 grab =
        bw_play_room_to_world(bw_play_hand_point(frame.hands[hand & 1], hand, {0.0f, -0.022f, 0.0f}));
    const float gx = target.x - grab.x, gz = target.z - grab.z;
    const float units = bw_play_world_units();
    request->quickThrow = 1;
    target.store(request->target);
    request->arc = 1.0f;
    request->distance = std::sqrt(gx * gx + gz * gz);
    request->mode = request->distance < 0.9f * units ? 1 : 2;
    return true;
}

FacingBasis bw_play_facing_basis(pcvr::Vec3 point) {
    pcvr::Vec3 d = bw_play_head_world() - point;
    bw_play_normalise(d.x, d.y, d.z);
    FacingBasis f;
    f.u = {d.z, 0.0f, -d.x};
    // With the head straight above or below the point, d has no horizontal part and u would be
    // zero, so the x axis stands in.
    if (std::sqrt(f.u.x * f.u.x + f.u.z * f.u.z) < 0.001f) {
        f.u.x = 1.0f;
        f.u.z = 0.0f;
    }
    bw_play_normalise(f.u.x, f.u.y, f.u.z);
    f.v = pcvr::cross(d, f.u);
    bw_play_normalise(f.v.x, f.v.y, f.v.z);
    return f;
}

void bw_play_draw_ring(pcvr::Vec3 centre, pcvr::Vec3 u, pcvr::Vec3 v, float radius, uint32_t colour, float width,
                       int count) {
    if (count < 1) return;
    auto corner = [&](int i) {
        const float a = 2.0f * float(M_PI) * float(i) / float(count);
        const float c = std::cos(a), s = std::sin(a);
        return centre + radius * (c * u + s * v);
    };
    // The last corner falls at a full turn, on top of this first one, which closes the ring.
    pcvr::Vec3 from = corner(0);
    for (int i = 1; i <= count; ++i) {
        const pcvr::Vec3 to = corner(i);
        bw_play_neighbours().addLine(from, to, colour, width);
        from = to;
    }
}

void bw_play_draw_ring32(pcvr::Vec3 centre, pcvr::Vec3 u, pcvr::Vec3 v, float radius, uint32_t colour, float width) {
    bw_play_draw_ring(centre, u, v, radius, colour, width, 32);
}
void bw_play_draw_ring20(pcvr::Vec3 centre, pcvr::Vec3 u, pcvr::Vec3 v, float radius, uint32_t colour, float width) {
    bw_play_draw_ring(centre, u, v, radius, colour, width, 20);
}
void bw_play_draw_ring24(pcvr::Vec3 centre, pcvr::Vec3 u, pcvr::Vec3 v, float radius, uint32_t colour, float width) {
    bw_play_draw_ring(centre, u, v, radius, colour, width, 24);
}

// Each chord lies in the middle of its strip. With radius 13 and 13 strips the step is 2 and the
// first offset -12, so half is sqrt(169 - 144) = 5. The fmax keeps rounding from putting a
// negative under the root, and the factor 1.04 makes neighbouring strips overlap slightly.
void bw_play_draw_strips(pcvr::Vec3 centre, pcvr::Vec3 u, pcvr::Vec3 v, float radius, uint32_t colour, int count) {
    if (count < 1) return;
    const float step = 2.0f * radius / float(count);
    for (int i = 0; i < count; ++i) {
        const float offset = (float(i) + 0.5f) * step - radius;
        const float half = std::sqrt(std::fmax(0.0f, radius * radius - offset * offset));
        const pcvr::Vec3 middle = centre + offset * v;
        bw_play_neighbours().addLine(middle - half * u, middle + half * u, colour, 1.04f * step);
    }
}

void bw_play_draw_disc(pcvr::Vec3 centre, pcvr::Vec3 u, pcvr::Vec3 v, float radius, uint32_t colour) {
    bw_play_draw_strips(centre, u, v, radius, colour, 13);
}

// The number goes up just when captures are on, so names run on from punch_01 without gaps. A long
// name is cut to the buffer.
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

// A colour out of range gives 0, which is transparent, while entry 7 is opaque white.
uint32_t bw_play_colour_rgba(int colour) { return colour >= 0 && colour < 8 ? kColours[colour] : 0u; }
