/*
 * Turns what the play frame left in bw_play_state, the current headset frame and the neighbour
 * table into answers for callers, so those answers are only as fresh as the last play frame. Some
 * functions need just inPlay, others playMode(), which also wants VrMode::Play. A position or
 * direction that can't be worked out is reported as false, with the caller's outputs left
 * unwritten. Values that must last between calls sit in g_hooks.
 */
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_controls/play_hooks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Game/hooks/vr_controls.h"
#include "hooks/vr_controls.h"
#include "SysShape/hooks/vr_controls.h"
#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/controller_names.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_neighbours.h"

using pcvr::VrMode;

namespace {

struct HookState {
    double skipAccumulator = 0.0;
    double lastRumbleLog = 0.0;
    bool rumbleLogged = false;
    uint64_t colourMarkFrame = 0;
    // -1 means the variable has not been read yet.
    int cutsceneFadeSwitch = -1; // BRIMWATER_TEST_CUTSCENE_FADE: 1 unless it begins with '0'
    // The head camera's run of play frames drawn with an older head.
    int staleFrames = 0;
    // The oldest head seen in the run, in frames, held at 999 at most.
    int staleWorst = 0;
    double staleStart = 0.0;
};
HookState g_hooks;

bool playMode() {
    const PlayFrameState& f = bw_play_state();
    return f.inPlay && f.mode == VrMode::Play;
}

float unitsPerMetre() { return bw_play_world_units(); }

// The range test comes first, so a hand of -1 or 2 answers false before it can index the two
// hands.
bool handReady(int hand) { return hand >= 0 && hand <= 1 && bw_play_hand_tracked(bw_vr_frame()->hands[hand]); }

// The world point 2.2 cm below the hand's glove centre.
void grabPoint(int hand, float out[3]) {
    // Indexes the hands unchecked, so a caller asks handReady first.
    bw_play_room_to_world(bw_play_hand_point(bw_vr_frame()->hands[hand], hand, {0.0f, -0.022f, 0.0f})).store(out);
}

// The world horizontal part of a pose's pointing (minus its third axis),
// with its length.
float pointingYawPart(const pcvr::Mat34& pose, float& x, float& z) {
    const pcvr::Vec3 world = bw_play_room_dir_to_world(-pcvr::column(pose, 2));
    x = world.x;
    z = world.z;
    return std::sqrt(x * x + z * z);
}

// False leaves out unwritten when the head isn't tracked.
bool headWorld(float out[3]) {
    if (!bw_vr_frame()->head.tracked) return false;
    bw_play_head_world().store(out);
    return true;
}

} // namespace

bool bw_play_vr_on() { return bw_vr_active(); }
bool bw_play_in_play() { return bw_play_state().inPlay; }
bool bw_play_is_playing() { return bw_play_state().inPlay; }
int32_t bw_play_active_captain() { return bw_play_state().activeCaptain; }
bool bw_play_in_cave() { return bw_play_state().inCave; }
float bw_play_day_time() { return bw_play_state().dayTime; }
float bw_play_headset_hz() { return bw_vr_active() ? bw_vr_frame()->refreshHz : 0.0f; }
float bw_play_units_per_metre() { return unitsPerMetre(); }
int bw_play_game_throwing_hand() { return bw_play_throwing_hand(); }

bool bw_play_plain_play() {
    const PlayNeighbours& n = bw_play_neighbours();
    return bw_play_state().inPlay && !n.moving() && !n.photoThisFrame() && !n.tabletopOn() && !n.lookAround();
}

// The ground offset moves only x and z; the height stays the hand's own. A hand pointing almost
// straight up or down has no useful heading, so yaw then keeps the caller's value although the
// call still answers true.
bool bw_play_hand_world_position(int hand, float groundX, float groundZ, float* position, float* yaw) {
    if (!bw_play_state().inPlay || !handReady(hand)) return false;
    float p[3];
    grabPoint(hand, p);
    position[0] = p[0] + groundX;
    position[1] = p[1];
    position[2] = p[2] + groundZ;
    if (yaw) {
        float x, z;
        if (pointingYawPart(bw_vr_frame()->hands[hand].aim.pose, x, z) > 0.2f) *yaw = std::atan2(x, z);
    }
    return true;
}

bool bw_play_grab_hand_point(float* x, float* y, float* z) {
    if (!bw_play_state().inPlay) return false;
    // A closing hand of 0 or 1 wins; any other value means no hand is closing, and the throwing
    // hand is used instead.
    const int closing = bw_play_state().closingHand;
    const int hand = closing == 0 || closing == 1 ? closing : bw_play_throwing_hand();
    if (!handReady(hand)) return false;
    float p[3];
    grabPoint(hand, p);
    *x = p[0];
    *y = p[1] - 6.0f;
    *z = p[2];
    return true;
}

float bw_play_cursor_scale() {
    const PlayFrameState& f = bw_play_state();
    // The tabletop is tested before hideHud, so a hidden HUD doesn't shrink the cursor there.
    if (!f.inPlay || bw_play_neighbours().tabletopOn()) return 1.0f;
    if (bw_vr_settings()->hideHud || !f.cursorActive) return 0.001f;
    return 0.4f;
}

float bw_play_limit_walk_speed(float speed, float distance, float factor) {
    if (!playMode() || bw_play_state().whistleRoundYou) return speed;
    const float u = unitsPerMetre();
    // A factor below 1 counts as 1 and one above 4 as 4, so the factor can loosen the limit but
    // not tighten it.
    const float scale = factor >= 1.0f ? std::fmin(factor, 4.0f) : 1.0f;
    // The limit falls with the distance left beyond one metre, but not below one metre's units.
    // With 50 units to the metre, a distance of 120 and factor 1, the limit is max(50, 70) = 70,
    // so a speed of 160 becomes 70 and one of 40 stays.
    return std::fmin(speed, std::fmax(u, distance - u) * scale);
}

bool bw_play_whistle_point(float x, float y, float z, float* outX, float* outZ) {
    const PlayNeighbours& n = bw_play_neighbours();
    const PlayFrameState& f = bw_play_state();
    // The tabletop answers before the playMode test, so it supplies the target whatever the play
    // mode.
    if (n.tabletopOn()) {
        n.tabletopTarget(x, y, z, outX, outZ);
        return true;
    }
    if (!playMode()) return false;
    if (f.whistleRoundYou) {
        float fx = 0.0f, fz = 0.0f;
        const float len = pointingYawPart(bw_vr_frame()->head.pose, fx, fz);
        // A head looking straight up or down has no horizontal direction to divide by, so the
        // point goes half a unit along +z.
        if (len < 0.001f) {
            *outX = x;
            *outZ = z + 0.5f;
        } else {
            *outX = x + 0.5f * fx / len;
            *outZ = z + 0.5f * fz / len;
        }
        return true;
    }
    if (!f.cursorFromLaser) return false;
    float dx = f.cursorPoint[0] - x, dz = f.cursorPoint[2] - z;
    const float len = std::sqrt(dx * dx + dz * dz);
    // Keeps the direction but holds the point within 110 units. An offset of (150, 200) is 250
    // long, is scaled by 0.44 and becomes (66, 88).
    if (len > 110.0f) {
        dx *= 110.0f / len;
        dz *= 110.0f / len;
    }
    *outX = x + dx;
    *outZ = z + dz;
    return true;
}

bool bw_play_skip_update(double period) {
    if (!bw_vr_active() || period <= double(bw_vr_frame()->dt) + 0.0005) {
        g_hooks.skipAccumulator = 0.0;
        return false;
    }
    g_hooks.skipAccumulator += bw_vr_frame()->dt;
    if (g_hooks.skipAccumulator < period) return true;
    g_hooks.skipAccumulator -= period;
    // With a steady period the remainder stays below it; only a period that shrank between calls
    // leaves more, which is dropped rather than paid off in a burst.
    if (g_hooks.skipAccumulator > period) g_hooks.skipAccumulator = 0.0;
    return false;
}

void bw_play_cutscene_fade(int flag) {
    const PlayNeighbours& n = bw_play_neighbours();
    // Switching off needs no condition, so a fade set in play can be cleared after play has ended.
    if (flag == 0) {
        n.setEffectFade(false);
        return;
    }
    if (g_hooks.cutsceneFadeSwitch < 0) {
        const char* v = std::getenv("BRIMWATER_TEST_CUTSCENE_FADE");
        g_hooks.cutsceneFadeSwitch = !(v && v[0] == '0');
    }
    // When neither condition holds, the fade is left as it was, not switched off.
    if (bw_play_state().inPlay || (n.immersiveCutscene() && g_hooks.cutsceneFadeSwitch)) n.setEffectFade(true);
}

void bw_play_head_camera() {
    if (!bw_play_state().inPlay) return;
    const PlayNeighbours& n = bw_play_neighbours();
    const pcvr::FrameState& f = *bw_vr_frame();
    const uint64_t pose = n.poseFrame();
    // Only play mode counts as stale; any other mode closes the run and logs it.
    const bool stale = bw_play_state().mode == VrMode::Play && pose < f.frameNumber;
    if (stale) {
        if (g_hooks.staleFrames == 0) g_hooks.staleStart = f.time;
        ++g_hooks.staleFrames;
        const uint64_t age = f.frameNumber - pose;
        // Capped while still 64 bits wide, so a huge age can't overflow the int.
        const int capped = age > 999 ? 999 : int(age);
        if (capped > g_hooks.staleWorst) g_hooks.staleWorst = capped;
    } else if (g_hooks.staleFrames > 0) {
        bw_play_log(
            "[VR] head camera: %d frames of play drawn with an earlier frame's head (up to %d frames old, "
            "over %.2f s)\n",
            g_hooks.staleFrames, g_hooks.staleWorst, f.time - g_hooks.staleStart);
        // staleStart needs no clearing, because the next run's first frame sets it while
        // staleFrames is 0.
        g_hooks.staleFrames = g_hooks.staleWorst = 0;
    }
    n.photoCameraStep();
    n.beginWorldPass();
    bw_play_draw_hand_overlays();
}

int bw_play_wheel_colour() { return playMode() ? bw_play_state().wheelColour : -1; }

// The hand play's swarm, or the tabletop's (the tabletop merely being on does
// not swarm).
bool bw_play_swarm_active() { return playMode() && (bw_play_state().swarm || bw_play_neighbours().tabletopSwarming()); }

void bw_play_rumble(bool silent, float strength) {
    // Written as a negated comparison so that a NaN strength is turned away too.
    if (!bw_play_state().inPlay || silent || !(strength > 0.0f)) return;
    const pcvr::FrameState& f = *bw_vr_frame();
    // Strength 0.5 gives 0.575; from strength 1 upwards the amplitude stays at 0.9.
    const float amplitude = std::fmin(0.9f, 0.65f * strength + 0.25f);
    // Each pulse lasts one and a half frames, so one renewed every frame overlaps the next without
    // a gap.
    for (int hand = 0; hand < 2; ++hand) bw_vr_haptic_pulse(hand, 1.5f * f.dt, 80.0f, amplitude);
    // At most one line a second; rumbleLogged lets the first through however early it comes.
    if (!g_hooks.rumbleLogged || f.time - g_hooks.lastRumbleLog >= 1.0) {
        g_hooks.rumbleLogged = true;
        g_hooks.lastRumbleLog = f.time;
        bw_play_log("[VR] rumble %.2f -> both hands\n", double(strength));
    }
}

// The game's rumble of the headset player's channel (0) goes to both hands;
// another channel's is not his.
void bw_play_rumble_both_hands(int channel, float strength) { bw_play_rumble(channel != 0, strength); }

bool bw_play_place_spray_smoke(float position[3], const float direction[3]) {
    float head[3];
    if (!playMode() || !headWorld(head)) return false;
    // Only the horizontal part of the spray's direction counts; a vertical spray takes the head's
    // heading, and if that is vertical too, position stays as given.
    float dx = direction[0], dz = direction[2];
    float len = std::sqrt(dx * dx + dz * dz);
    if (len < 0.001f) {
        len = pointingYawPart(bw_vr_frame()->head.pose, dx, dz);
        if (len < 0.001f) return false;
    }
    const float u = unitsPerMetre();
    position[0] = head[0] + dx / len * u;
    position[2] = head[2] + dz / len * u;
    // With 50 units to the metre, a spray at height 10 and a head at 80, this is max(25, 55) = 55.
    position[1] = std::fmax(position[1] + 0.3f * u, head[1] - 0.5f * u);
    bw_play_log("[VR] spray smoke from a metre ahead along it, chest height\n");
    return true;
}

int32_t bw_play_colour_mark(int hand, uint32_t* rgba) {
    // Stored before the checks, so a question answered with 0 still counts as asked this frame.
    g_hooks.colourMarkFrame = bw_vr_frame()->frameNumber;
    if (hand < 0 || hand > 1 || !playMode()) return 0;
    const PlayFrameState& f = bw_play_state();
    if (rgba) *rgba = f.colourMarkRGBA;
    return f.colourMark[hand];
}

uint64_t bw_play_colour_mark_frame() { return g_hooks.colourMarkFrame; }

bool bw_play_spray_state(int32_t counts[2]) {
    const PlayFrameState& f = bw_play_state();
    // The counts are filled in even when the answer is false.
    counts[0] = f.sprayCounts[0];
    counts[1] = f.sprayCounts[1];
    return playMode() && f.spraysAvailable;
}

bool bw_play_use_spray(int kind) { return bw_play_spray(kind, "a watch button"); }

bool bw_play_hands_taken() {
    const PlayFrameState& f = bw_play_state();
    return f.inPlay && (f.wheelOpen || bw_play_neighbours().tabletopOn());
}

bool bw_play_wheel_open_one_handed() {
    const PlayFrameState& f = bw_play_state();
    return f.inPlay && f.wheelOpen && bw_play_one_handed() != 0;
}

bool bw_play_hand_closed_for_glove(const pcvr::HandState* hand) {
    if (!bw_vr_active() || !hand) return false;
    const pcvr::FrameState& f = *bw_vr_frame();
    for (int i = 0; i < 2; ++i) {
        // The hand is recognised by its address in the current frame. A copy matches neither and
        // is judged by its own grip and trigger below.
        if (hand == &f.hands[i]) return bw_play_hand(i).closed || bw_play_neighbours().photoHoldsCamera(i);
    }
    return hand->gripButton.down || hand->trigger > 0.55f;
}

void bw_play_adjust_glove_pose(int hand, pcvr::Mat34& pose) {
    const HandPlayState& h = bw_play_hand(hand);
    // The offset applies only in the very frame that stamped it; an older one is ignored, so the
    // glove returns to its tracked pose.
    if (h.punchStamp != bw_vr_frame()->time) return;
    for (int r = 0; r < 3; ++r) pose.m[r][3] += h.punchOffset[r];
}

bool bw_play_head_facing(float* x, float* z) {
    if (!playMode()) return false;
    float fx, fz;
    const float len = pointingYawPart(bw_vr_frame()->head.pose, fx, fz);
    // For a pointing of length 1, this turns away headings steeper than about 78 degrees from
    // level.
    if (len < 0.2f) return false;
    *x = fx / len;
    *z = fz / len;
    return true;
}

// A successful yaw is in radians: 0 along +z and a quarter turn along +x.
bool bw_play_throwing_yaw(float* yaw) {
    if (!playMode() || bw_play_neighbours().tabletopOn()) return false;
    const int hand = bw_play_throwing_hand();
    const pcvr::HandState& h = bw_vr_frame()->hands[hand];
    if (!h.connected || !h.aim.tracked) return false;
    float x, z;
    if (pointingYawPart(h.aim.pose, x, z) < 0.2f) return false;
    *yaw = std::atan2(x, z);
    return true;
}

void bw_play_hooks_reset_for_tests() { g_hooks = HookState{}; }
