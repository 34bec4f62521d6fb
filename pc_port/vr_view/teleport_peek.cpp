// Teleport by an arc from the walking hand, and the peek: the throwing
// stick held up raises the view to the game camera's height as a giant on
// the ground over the captain, and letting go brings it back onto him.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_view/headset_hold.h"
#include "pc_port/vr_view/tutorial.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_game.h"
#include "pc_port/vr_view/view_state.h"
#include "pc_port/vr_view/view_switches.h"

using pcvr::VrMode;

namespace {

// castArc stores the start and at most 60 steps, 61 points, so this leaves a little room.
constexpr int kArcPoints = 64;

// What the aim carries from one update to the next. castArc writes the arc and landing, and
// release reads them once the stick is let go. When a throw finds no ground, landing keeps its
// earlier value, so it means something only together with targetGood.
struct TeleportState {
    bool aiming = false;
    bool targetGood = false;
    pcvr::Vec3 landing;
    int lastResult = -1; // 0 no ground hit, 1 good, 2 refused
    pcvr::Vec3 arc[kArcPoints] = {};
    int arcCount = 0;
    bool flicked = false;
};
TeleportState g_tele;

int oneHand() { return bw_view_one_hand(); }
int throwingHand() { return bw_view_throwing_hand(); }
int walkingHand() { return bw_view_walking_hand(); }

// Returns the upper of the two heights at this spot. Without ground the number means nothing, so
// callers must look at found first.
float highestGround(float x, float z, bool* found) {
    float low = 0.0f, high = 0.0f;
    *found = bw_view_ground_heights(x, z, &low, &high);
    return high;
}

// Step 3: a landing is good when it is not too near nor too far and the
// straight way there has ground everywhere and no step over 0.35 m.
int judge(const float c[2], pcvr::Vec3 landing, float u) {
    const float dx = landing.x - c[0], dz = landing.z - c[1];
    const float distance = std::hypot(dx, dz);
    // The limits are metres scaled to units: at 100 units a metre, landings from 40 to 400 units
    // away pass.
    if (distance < 0.4f * u || distance > 4.0f * u) return 2;
    // Samples lie a little under 4 units apart: a way of 100 units gives n = 25, so 26 samples
    // 3.85 units apart. The last stops one step short of the landing, where castArc has already
    // found ground.
    const int n = static_cast<int>(std::floor(distance / 4.0f));
    float previous = 0.0f;
    for (int k = 0; k <= n; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(n + 1);
        bool found = false;
        const float h = highestGround(c[0] + dx * t, c[1] + dz * t, &found);
        if (!found) return 2;
        // Steps down count as much as steps up. The first sample has nothing before it to compare
        // with.
        if (k > 0 && std::fabs(h - previous) > 0.35f * u) return 2;
        previous = h;
    }
    return 1;
}

// Step 2: a throw at 6 m/s under 9.8 m/s^2 from the controller.
int castArc(const pcvr::HandState& hand, float u) {
    const ViewState& s = bw_view_state();
    const pcvr::Mat34 w = bw_view_world_pose(hand.aim.pose, s.play);
    const pcvr::Vec3 start = pcvr::position(w);
    // The controller points along its negative z axis.
    pcvr::Vec3 dir = -pcvr::column(w, 2);
    const float length = pcvr::length(dir);
    // A pose with no usable direction gives a zero vector, and the arc then simply falls from the
    // hand.
    dir = length < 1e-8f ? pcvr::Vec3{} : dir / length;
    g_tele.arcCount = 0;
    g_tele.arc[g_tele.arcCount++] = start;
    // Sixty steps of 0.02 s make 1.2 s of flight. A level throw covers 7.2 m in that time and
    // falls about 7.06 m, so ground further below isn't reached.
    for (int i = 1; i <= 60; ++i) {
        const float t = 0.02f * static_cast<float>(i);
        pcvr::Vec3 p{start.x + dir.x * 6.0f * u * t, start.y + dir.y * 6.0f * u * t - 0.5f * 9.8f * u * t * t,
                     start.z + dir.z * 6.0f * u * t};
        bool found = false;
        const float ground = highestGround(p.x, p.z, &found);
        const bool lands = found && p.y <= ground;
        // Put back onto the surface, so the landing and the arc's last point don't lie under it.
        if (lands) p.y = ground;
        if (g_tele.arcCount < kArcPoints) g_tele.arc[g_tele.arcCount++] = p;
        if (lands) {
            g_tele.landing = p;
            return judge(s.previousCaptain, p, u);
        }
    }
    return 0;
}

void drawArc(float u) {
    const ViewGame& g = bw_view_game();
    const uint32_t colour = g_tele.targetGood ? 0x8fffa0e0u : 0xff6a5ac0u;
    for (int i = 1; i < g_tele.arcCount; ++i) g.addLine(g_tele.arc[i - 1], g_tele.arc[i], colour, 0.012f * u);
    if (!g_tele.targetGood) return;
    // The landing's ring, 12 pieces of 30 degrees with a radius of 0.22 m. It is raised 0.4 units
    // so the ground doesn't swallow it.
    for (int i = 0; i < 12; ++i) {
        const float a0 = static_cast<float>(i) * 30.0f * kViewPi / 180.0f, a1 = a0 + 30.0f * kViewPi / 180.0f;
        const float r = 0.22f * u, y = g_tele.landing.y + 0.4f;
        const pcvr::Vec3 from{g_tele.landing.x + r * std::cos(a0), y, g_tele.landing.z + r * std::sin(a0)};
        const pcvr::Vec3 to{g_tele.landing.x + r * std::cos(a1), y, g_tele.landing.z + r * std::sin(a1)};
        g.addLine(from, to, colour, 0.014f * u);
    }
}

const char* resultName(int result) { return result == 1 ? "good" : result == 2 ? "refused" : "no ground hit"; }

// Ends the aim with either a refusal or a jump. Nothing is moved here: the jump is left in the
// view's state as an x and z shift from the captain's last position.
void release(ViewState& s) {
    g_tele.aiming = false;
    const float dx = g_tele.landing.x - s.previousCaptain[0], dz = g_tele.landing.z - s.previousCaptain[1];
    if (!g_tele.targetGood) {
        bw_view_log("[VR] teleport refused: %s\n", "not a place to go");
        return;
    }
    // Asked only on letting go, so the arc can show a good target while the captain is busy and
    // the jump is still refused.
    if (!bw_view_can_teleport()) {
        bw_view_log("[VR] teleport refused: %s\n", "the captain is busy");
        return;
    }
    s.shift[0] = dx;
    s.shift[1] = dz;
    s.shiftSteps = 0;
    s.lean = {};
    bw_comfort_start_fade(0.25f);
    bw_vr_haptic_pulse(walkingHand(), 0.015f, 150.0f, 0.3f);
    bw_view_log("[VR] teleport: %.0f units\n", std::hypot(dx, dz));
}

// The first reason against a peek, or null.
const char* peekReason(int32_t mode, char* busy, size_t size) {
    const ViewState& s = bw_view_state();
    const pcvr::FrameState& f = *bw_vr_frame();
    const ViewGame& g = bw_view_game();
    if (mode != VrMode::Play) return "not in play";
    // The headset hold begins only with the headset off the head.
    if (!f.onHead) return "the headset is off";
    if (!f.focus) return "the controllers lost focus";
    if (g.settingsOpen()) return "the settings are open";
    if (oneHand() >= 0) return "one-handed: its stick walks";
    if (g_tele.aiming) return "a teleport is being aimed";
    if (g.handsTaken()) return "the colour wheel is open";
    if (!s.play.mapped || !s.anchored || !s.groundSet) return "not mapped yet";
    int id = -1;
    if (bw_view_captain_state(&id) != 1) {
        std::snprintf(busy, size, "the captain is busy (state %d)", id);
        return busy;
    }
    return nullptr;
}

// Drops every trace of a peek in one frame. Clearing stickReleased makes the stick come back to
// the middle before another peek, cutFrame holds the fade at full for this frame, and with
// anchored cleared peekReason refuses until the view is anchored again.
void endPeekQuietly(ViewState& s) {
    const uint64_t frame = bw_vr_frame()->frameNumber;
    s.peekState = 0;
    s.stickReleased = false;
    s.holdStart = -1.0;
    s.cutFrame = frame;
    s.peekEndFrame = frame;
    s.anchored = false;
    s.lean = {};
    s.shift[0] = s.shift[1] = 0.0f;
    s.previousValid = false;
    bw_comfort_start_fade(0.12f);
}

// Up must also be the stronger direction, so a diagonal leaning sideways doesn't count. peekStep
// asks for 0.7 to start and only 0.45 to stay, so a slightly sagging thumb doesn't end the peek.
bool heldUp(const pcvr::HandState& hand, float minimum) {
    return hand.connected && hand.stick[1] >= minimum && hand.stick[1] >= std::fabs(hand.stick[0]);
}

// Step 3: held up long enough, the view rises when the room over the
// captain allows at least 3 m.
void tryRise(ViewState& s, double now) {
    const float u = bw_vr_world_mapping()->mapped ? s.play.unitsPerMetre : bw_view_units_per_metre();
    const float t = bw_view_game_camera_height() / u;
    // The ray reaches 0.6 m beyond the camera's height, the clearance kept under a ceiling; with
    // nothing in the way the subtraction below gives exactly t.
    float room = bw_view_room_above((0.6f + t) * u);
    const float cap = bw_view_switches().peekRoom;
    if (cap > 0.0f && room >= 0.0f) room = std::min(room, cap * u);
    // A negative room means it couldn't be measured, and the full height is used. Otherwise, with
    // the camera 8 m up, a ceiling at 5 m gives a rise of 4.4 m, while one at 3.5 m gives 2.9 m
    // and is refused.
    s.rise = room < 0.0f ? t : std::min(room / u - 0.6f, t);
    if (s.rise < 3.0f) {
        bw_view_log("[VR] peek: a ceiling %.1f m over the captain: no room to look from above\n", room / u);
        bw_vr_haptic_pulse(throwingHand(), 0.05f, 70.0f, 0.3f);
        // The stick must be let go first, or a held stick would retry and buzz on every frame.
        s.stickReleased = false;
        s.holdStart = -1.0;
        return;
    }
    s.peekState = 1;
    s.peekTimer = 0.0f;
    bw_vr_haptic_pulse(throwingHand(), 0.015f, 160.0f, 0.25f);
    bw_view_log("[VR] peek: the throwing stick held up %.2f s: the view rises (%.1f m = %.0f units%s)\n",
                now - s.holdStart, s.rise, s.rise * u,
                s.rise < t - 0.01f ? ", under a ceiling" : ", the game camera's height");
}

// Runs the peek's states: 0 waits for the stick, 1 fades out, 2 stays dark until
// bw_view_peek_go_up sets 3, 3 is up, and 4 fades before the return. Any reason from peekReason
// ends states 1 to 4 at once.
void peekStep(ViewState& s, int32_t mode) {
    const pcvr::FrameState& f = *bw_vr_frame();
    const pcvr::HandState& hand = f.hands[throwingHand()];
    char busy[64];
    const char* reason = peekReason(mode, busy, sizeof busy);
    if (!hand.connected || std::hypot(hand.stick[0], hand.stick[1]) < 0.3f) s.stickReleased = true;
    const bool up = heldUp(hand, 0.7f);
    switch (s.peekState) {
    case 0:
        if (reason) {
            s.holdStart = -1.0;
            // A stick pushed up while a peek is refused must be let go first, so the view doesn't
            // jump up the moment the reason clears.
            if (up) s.stickReleased = false;
        } else if (!s.stickReleased || !up) {
            s.holdStart = -1.0;
        } else {
            if (s.holdStart < 0.0) s.holdStart = f.time;
            // The small allowance keeps rounding in the subtracted times from costing one more
            // frame at 0.4 s.
            if (f.time - s.holdStart >= 0.4 - 1e-9) tryRise(s, f.time);
        }
        // The frame that starts the rise counts towards the fade too.
        if (s.peekState == 1) s.peekTimer += f.dt;
        return;
    case 1:
        if (reason) return bw_view_end_peek(reason);
        if (s.peekTimer >= 0.12f)
            s.peekState = 2;
        else
            s.peekTimer += f.dt;
        return;
    case 2:
        if (reason) return bw_view_end_peek(reason);
        return;
    case 3:
        if (reason) return bw_view_end_peek(reason);
        // Letting go counts only after 0.4 s above, so a quick flick still gives a short look.
        if (!heldUp(hand, 0.45f) && f.time - s.upTime >= 0.4) {
            s.peekState = 4;
            s.peekTimer = 0.0f;
            bw_view_log("[VR] peek: let go after %.1f s: the view comes down\n", f.time - s.upTime);
        }
        return;
    case 4:
        if (reason) return bw_view_end_peek(reason);
        if (s.peekTimer >= 0.12f) {
            const int number = s.peekNumber;
            endPeekQuietly(s);
            bw_view_log("[VR] peek %d: back on the captain\n", number);
        } else {
            s.peekTimer += f.dt;
        }
        return;
    default: s.peekState = 0;
    }
}

} // namespace

void bw_view_teleport_update() {
    ViewState& s = bw_view_state();
    if (bw_vr_settings()->locomotion != 1 || bw_view_game().tabletopOn()) {
        g_tele.aiming = false;
        return;
    }
    const pcvr::FrameState& f = *bw_vr_frame();
    const pcvr::HandState& hand = f.hands[walkingHand()];
    // previousValid is needed because castArc judges the way from the captain's previous position.
    const bool ready =
        hand.connected && hand.aim.tracked && f.focus && !bw_view_game().inputCaptured() && s.previousValid;
    const float x = hand.stick[0], y = hand.stick[1];
    // Sideways movement may reach about 40 degrees from straight ahead before the aim stops
    // counting as forward.
    if (ready && y > 0.6f && y > 1.2f * std::fabs(x)) {
        g_tele.aiming = true;
        const float u = s.play.unitsPerMetre;
        const int result = castArc(hand, u);
        // Logs only when the verdict changes, not on each frame of aiming.
        if (result != g_tele.lastResult) {
            g_tele.lastResult = result;
            bw_view_log("[VR] teleport aim: %s (%.0f units)\n", resultName(result),
                        std::hypot(g_tele.landing.x - s.previousCaptain[0], g_tele.landing.z - s.previousCaptain[1]));
        }
        g_tele.targetGood = result == 1;
        drawArc(u);
        return;
    }
    if (!g_tele.aiming) return;
    if (!ready) {
        g_tele.aiming = false;
        bw_view_log("[VR] teleport refused: %s\n", g_tele.targetGood ? "the controller" : "not a place to go");
        return;
    }
    // Only a stick back within 0.3 of the middle goes on to release; one swung to the side cancels
    // the teleport.
    if (std::hypot(x, y) >= 0.3f) {
        g_tele.aiming = false; // the stick left the forward zone: dropped silently
        return;
    }
    release(s);
}

// Steps the headset hold, the tips and the peek in that order and answers with the mode to run.
// Entering a play stage resets the view first, so peekStep starts from fresh state.
int32_t bw_view_frame_mode(int32_t mode) {
    ViewState& s = bw_view_state();
    if (!bw_vr_active()) {
        s.live = false;
        return mode;
    }
    const bool live = pcvr::isPlayStage(mode);
    if (live && !s.live) {
        s.live = true;
        bw_view_reset();
    }
    s.live = live;
    const int held = bw_view_hold_step(mode);
    bw_view_tips_frame_mode(mode);
    peekStep(s, mode);
    int32_t answer = mode;
    // Only Play is changed: it becomes HeldStage while the headset hold or any peek state asks for
    // it, fades included. Other modes pass through as they came.
    if (mode == VrMode::Play)
        answer = pcvr::modeWord(held == VrMode::HeldStage || s.peekState != 0 ? VrMode::HeldStage : VrMode::Play);
    s.mode = answer;
    return answer;
}

bool bw_view_peek_active() { return bw_vr_active() && bw_view_state().peekState != 0; }

bool bw_view_peek_up() {
    const int state = bw_view_state().peekState;
    return bw_vr_active() && (state == 3 || state == 4);
}

// Cuts back without the fade of state 4. It does nothing when no peek is running, so it may be
// called at any time, and a null reason is logged as empty.
void bw_view_end_peek(const char* reason) {
    ViewState& s = bw_view_state();
    if (!bw_vr_active() || s.peekState == 0) return;
    bw_view_log("[VR] peek: ended (%s)%s: back on the captain\n", reason ? reason : "",
                s.peekState == 1 || s.peekState == 2 ? " while rising" : " while up");
    endPeekQuietly(s);
}

void bw_view_scale_shading(float distances[3], float pair[2]) {
    const ViewState& s = bw_view_state();
    if (!bw_vr_active()) return;
    const float scale = (s.peekState == 3 || s.peekState == 4) ? s.peekScale : bw_view_game().napScale();
    // Written as a negation so that a scale that isn't a number is turned away too. With a scale
    // of 5 a distance of 500 becomes 100; either array may be null.
    if (!(scale > 1.0f)) return;
    if (distances)
        for (int i = 0; i < 3; ++i) distances[i] /= scale;
    if (pair)
        for (int i = 0; i < 2; ++i) pair[i] /= scale;
}

float bw_view_game_camera_height() {
    float h = 0.0f;
    // The negated tests also refuse a height that isn't a number, and 253 units stands in for any
    // height out of range.
    if (!bw_view_game().cameraHeight(&h) || !(h > 1.0f) || !(h < 5000.0f)) return 253.0f;
    return h;
}

// Gives the free height over the captain's feet in units, at most h, or -1 when it can't be
// measured; tryRise treats that differently from a low ceiling.
float bw_view_room_above(float h) {
    ViewCaptain c{};
    const ViewGame& g = bw_view_game();
    if (!bw_vr_active() || !g.running() || !g.captain(&c)) return -1.0f;
    const float* feet = c.position;
    // Starting 10 units up keeps the ray off the floor he stands on.
    const float from[3] = {feet[0], feet[1] + 10.0f, feet[2]};
    const float to[3] = {feet[0], feet[1] + h, feet[2]};
    float hits[8][3];
    float room = h;
    for (auto test : {g.mapSegment, g.platformSegment}) {
        const int n = test(from, to, hits, 8);
        for (int i = 0; i < n; ++i)
            if (hits[i][1] > feet[1]) room = std::min(room, hits[i][1] - feet[1]);
    }
    // This check only writes to the log; the answer is already settled.
    if (bw_view_switches().logPeekRay) {
        const float over[3] = {feet[0], feet[1] + 20.0f, feet[2]};
        const float under[3] = {feet[0], feet[1] - 20.0f, feet[2]};
        float floorY = 0.0f, normalY = 0.0f;
        const bool floor = g.mapFloor(over, under, &floorY, &normalY);
        bw_view_log("[VR] peek ray check: down from 20 units over his feet: %s (his feet at %.1f)%c",
                    floor ? "the floor" : "nothing", feet[1], '\n');
        if (floor) bw_view_log("[VR] peek ray check: the floor at %.1f (normal y %.2f)%c", floorY, normalY, '\n');
    }
    return room;
}

bool bw_view_can_teleport() {
    int id = -1;
    if (bw_view_captain_state(&id) < 0) return false;
    return id == 0 || id == 6;
}

void bw_view_knock_back(float speed) {
    float facing = 0.0f;
    if (!bw_view_captain_facing(&facing)) return;
    // Pushes opposite to his facing: at facing 0 and speed 200 the push is 0 in x and -200 in z.
    bw_view_game().knockBack(-std::sin(facing) * speed, -std::cos(facing) * speed);
}

// Builds the mapping that puts the eyes s.rise metres over the captain. With the head 1.6 m over
// his ground and a rise of 8 m the scale is 5, so 1.6 m of real height fills the whole rise and
// the player's floor stays on the captain's ground. With peekRaise the scale is 1 and the floor is
// lifted 6.4 m instead.
void bw_view_peek_go_up(pcvr::Vec3 captain) {
    ViewState& s = bw_view_state();
    const pcvr::FrameState& f = *bw_vr_frame();
    const float u = s.play.unitsPerMetre;
    const pcvr::Vec3 head = pcvr::position(f.head.pose);
    const float hx = head.x, hy = head.y, hz = head.z;
    // At least half a metre, so a head near or below his feet can't blow up the scale or turn it
    // negative.
    const float e = std::max(0.5f, (hy * u + s.play.origin.y - captain.y) / u);
    s.peekScale = bw_view_switches().peekRaise ? 1.0f : s.rise / e;
    s.peekMapping = s.play;
    const float up = u * s.peekScale;
    s.peekMapping.unitsPerMetre = up;
    float rx = 0.0f, rz = 0.0f;
    bw_view_rotate(s.play.yaw, hx * up, hz * up, &rx, &rz);
    // Takes the head's own offset away, so the eyes, not the middle of the play space, come out
    // over him.
    s.peekMapping.origin.x = captain.x - rx;
    s.peekMapping.origin.z = captain.z - rz;
    s.peekMapping.origin.y = captain.y + s.rise * u - hy * up;
    s.peekState = 3;
    s.upTime = f.time;
    s.cutFrame = f.frameNumber;
    ++s.peekNumber;
    bw_comfort_start_fade(0.12f);
    bw_view_log(
        "[VR] peek %d: up - the eyes %.1f m above the captain at (%.0f %.0f %.0f), %s (x%.2f: your eye %.2f m "
        "over his feet)\n",
        s.peekNumber, s.rise, captain.x, captain.y, captain.z,
        bw_view_switches().peekRaise ? "your own size, nothing under you" : "a giant on the ground", s.peekScale, e);
}

float bw_view_peek_fade() {
    const ViewState& s = bw_view_state();
    // Tested first, so the frame on which the view jumps is fully dark whatever state it jumped
    // into.
    if (bw_vr_frame()->frameNumber == s.cutFrame) return 1.0f;
    // Both fades run from clear to dark: a timer at 0.06 s gives 0.5.
    if (s.peekState == 1 || s.peekState == 4) return std::clamp(s.peekTimer / 0.12f, 0.0f, 1.0f);
    if (s.peekState == 2) return 1.0f;
    return 0.0f;
}

bool bw_view_peek_camera(bool firstCall, float view[3][4], float* fovy, float* aspect, float* nearZ) {
    ViewState& s = bw_view_state();
    const pcvr::FrameState& f = *bw_vr_frame();
    // The head's live pose goes through the peek's mapping, so the player can still look and lean
    // about while up.
    bw_vr_set_world_mapping(s.peekMapping);
    bw_view_inverse(bw_view_world_pose(f.head.pose, s.peekMapping), view);
    bw_view_eye_fov(fovy, aspect);
    *nearZ = 0.05f * s.peekMapping.unitsPerMetre;
    // The camera may be asked for more than once; the fade and the test knock-back belong to the
    // first call alone.
    if (!firstCall) return true;
    bw_comfort_set_fade(bw_view_peek_fade());
    const float flick = bw_view_switches().peekFlick;
    // A negative setting turns the test off, and flicked allows one knock-back until
    // bw_view_teleport_reset.
    if (flick >= 0.0f && !g_tele.flicked && s.peekState == 3 && f.time - s.upTime >= flick) {
        g_tele.flicked = true;
        bw_view_log("[VR] test: knock-back %.1f s into the peek\n", flick);
        bw_view_knock_back(200.0f);
    }
    return true;
}

void bw_view_teleport_reset() { g_tele = TeleportState{}; }
