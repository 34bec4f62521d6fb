// Turning with the throwing hand's stick, walking the captain with the
// walking hand's, Instant Stop on slopes, and the turn and walk vignettes.
#include <algorithm>
#include <cmath>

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

// The speed one captain carries from one instant-stop step to the next. A slot is found by its
// captain pointer; a pointer that matches neither slot takes over the one with the older time.
struct StopSlot {
    const void* captain = nullptr;
    double time = -1.0;
    pcvr::Vec3 kept;
};

// A held-back flag keeps its stick dead until the stick comes back near the centre, so a push that
// began before a gap in the updates has no effect afterwards.
struct TurnWalkState {
    bool snapArmed = true;
    bool turnHeldBack = false;
    bool walkHeldBack = false;
    uint64_t lastUpdateFrame = kNoFrame;
    float turned = 0.0f;
    StopSlot slots[2];
};
TurnWalkState g_turn;

constexpr float kDeg = kViewPi / 180.0f;

int turnWalkOneHand() { return bw_view_one_hand(); }
int turnWalkThrowingHand() { return bw_view_throwing_hand(); }
int turnWalkWalkingHand() { return bw_view_walking_hand(); }

bool inputReady() {
    const pcvr::FrameState& f = *bw_vr_frame();
    return f.focus && !bw_view_game().inputCaptured();
}

// Step 2: a gap in the updates holds both sticks back, so nothing turns or
// walks by itself when the view comes back, except a walk carried on from a
// peek that has just come down.
void holdAfterGap(const pcvr::FrameState& f) {
    const ViewState& s = bw_view_state();
    // Frame 100 followed by 101 is no gap, 100 followed by 102 is. The first update of all has no
    // earlier frame and holds nothing back.
    if (g_turn.lastUpdateFrame != kNoFrame && f.frameNumber > g_turn.lastUpdateFrame + 1) {
        g_turn.turnHeldBack = true;
        const bool walksOn = f.frameNumber == s.peekEndFrame && !bw_view_switches().peekWaits;
        if (!walksOn) {
            g_turn.walkHeldBack = true;
        } else {
            const float* stick = f.hands[turnWalkWalkingHand()].stick;
            if (std::hypot(stick[0], stick[1]) >= 0.18f)
                bw_view_log("[VR] peek %d: back down with the walking stick held: he walks on\n", s.peekNumber);
        }
    }
    g_turn.lastUpdateFrame = f.frameNumber;
}

float turnStep(const pcvr::FrameState& f) {
    const pcvr::HandState& hand = f.hands[turnWalkThrowingHand()];
    const ViewGame& g = bw_view_game();
    // Set anew each frame while a card is up or the hands are taken, so a stick still pushed when
    // that ends stays dead until it drops below 0.3.
    if (bw_comfort_card_up() || g.handsTaken()) g_turn.turnHeldBack = true;
    if (g.wheelOpenOneHanded()) g_turn.walkHeldBack = true;
    const float x = hand.stick[0], y = hand.stick[1];
    const float d = std::fabs(x);
    if (g_turn.turnHeldBack && d < 0.3f) {
        g_turn.turnHeldBack = false;
        g_turn.snapArmed = true;
    }
    if (!hand.connected || !inputReady() || g_turn.turnHeldBack) return 0.0f;
    // A tilt that is more up or down than sideways turns nothing. The one-hand branch of
    // bw_view_walk_input makes the opposite split, so one tilt doesn't both turn and walk.
    const bool counts = d > std::fabs(y);
    const float sign = x > 0.0f ? -1.0f : 1.0f; // right turns right: a negative angle
    if (bw_vr_settings()->turnMode == 1) {
        float vignette = 0.0f;
        if (d > 0.25f && counts) {
            const float rate = std::clamp(bw_view_setting(ViewSetting::SmoothRate), 10.0f, 360.0f) * kDeg;
            // The first quarter of the tilt is dead and the rest is stretched to 0..1: a tilt of
            // 0.625 gives 0.5, so half the set rate and a vignette of 0.7.
            const float e = std::min(1.0f, (d - 0.25f) / 0.75f);
            bw_view_turn(sign * rate * e * f.dt);
            // Left and right add up without a sign: 30 degrees each way make 60. The turn lesson
            // reads this sum.
            g_turn.turned += rate * e * f.dt;
            vignette = 0.4f + 0.6f * e;
        }
        // Kept up in smooth mode too, so changing to snap turning with the stick pushed over
        // doesn't snap at once.
        g_turn.snapArmed = d < 0.3f;
        return vignette;
    }
    // A snap fires above 0.7 and arms again below 0.3. The space between keeps a stick that wavers
    // around one threshold from snapping twice.
    if (g_turn.snapArmed && d > 0.7f && counts) {
        const float angle = std::clamp(bw_view_setting(ViewSetting::SnapAngle), 5.0f, 180.0f) * kDeg;
        g_turn.snapArmed = false;
        bw_view_turn(sign * angle);
        g_turn.turned += angle;
        bw_vr_haptic_pulse(turnWalkThrowingHand(), 0.012f, 160.0f, 0.25f);
    } else if (!g_turn.snapArmed && d < 0.3f) {
        g_turn.snapArmed = true;
    }
    return 0.0f;
}

// The walk input returns true after this, so a held-back or resting stick is reported as a walk of
// zero, not as no input.
void stopWalking(float* x, float* y, float* speed) {
    *x = *y = 0.0f;
    *speed = 1.0f;
    bw_comfort_set_walk_vignette(0.0f);
}

} // namespace

void bw_view_teleport_update();

void bw_view_update() {
    const ViewState& s = bw_view_state();
    if (!bw_vr_active() || !s.live) return;
    const pcvr::FrameState& f = *bw_vr_frame();
    // Must run before turnStep, which reads the flags set here. The tutorial step comes after
    // both, so it sees this frame's turning.
    holdAfterGap(f);
    bw_comfort_set_turn_vignette(turnStep(f));
    bw_view_teleport_update();
    bw_view_sunset_step(f.dt);
    bw_view_tutorial_step(f.dt);
}

bool bw_view_moving() { return bw_vr_active() && bw_view_state().walkingByStick; }

bool bw_view_walk_input(float* x, float* y, float* speed) {
    ViewState& s = bw_view_state();
    if (!bw_vr_active() || !s.live || s.mode != VrMode::Play || !x || !y || !speed) return false;
    const pcvr::FrameState& f = *bw_vr_frame();
    const pcvr::HandState& hand = f.hands[turnWalkWalkingHand()];
    if (!hand.connected) return false;
    float sx = hand.stick[0], sy = hand.stick[1];
    if (!std::isfinite(sx) || !std::isfinite(sy)) sx = sy = 0.0f;
    float e = std::hypot(sx, sy);
    if (turnWalkOneHand() >= 0) {
        // One hand: x turns, only a forward or back tilt walks.
        if (std::fabs(sx) > std::fabs(sy)) {
            // A sideways tilt also ends the hold: rolling the stick on from there to forward walks
            // without passing the centre.
            g_turn.walkHeldBack = false;
            stopWalking(x, y, speed);
            return true;
        }
        e = std::fabs(sy);
        sx = 0.0f;
    }
    if (g_turn.walkHeldBack) {
        if (e < 0.18f) g_turn.walkHeldBack = false;
        stopWalking(x, y, speed);
        return true;
    }
    // Locomotion 1 rules out stick walking except on the tabletop. Past this check e is at least
    // 0.18, so the divisions by e can't meet zero.
    const bool walks = e >= 0.18f && inputReady() && (bw_vr_settings()->locomotion != 1 || bw_view_game().tabletopOn());
    if (!walks) {
        stopWalking(x, y, speed);
        return true;
    }
    float dx = turnWalkOneHand() >= 0 ? 0.0f : sx / e,
          dy = turnWalkOneHand() >= 0 ? (sy > 0.0f ? 1.0f : -1.0f) : sy / e;
    if (bw_vr_settings()->moveDirection == 1 && hand.aim.tracked) {
        // The stick pushes along where the controller points.
        const float turn = bw_view_heading(hand.aim.pose) - bw_view_heading(f.head.pose);
        // Rotates the direction by the angle between controller and head: at a quarter turn (0, 1)
        // becomes (1, 0). Its length stays 1, so the speed doesn't change.
        const float c = std::cos(turn), sn = std::sin(turn);
        const float rx = dx * c + dy * sn, ry = -dx * sn + dy * c;
        dx = rx;
        dy = ry;
    }
    s.walkingByStick = true;
    // Stretches 0.18..1 to 0..1: a tilt of 0.59 gives 0.5, which is 0.675 of the walk speed
    // setting. A pressed stick ignores both the tilt and that setting.
    const float o = (std::min(1.0f, e) - 0.18f) / 0.82f;
    const bool clicked = hand.padClick.down != 0;
    const float walkSpeed = std::clamp(bw_view_setting(ViewSetting::WalkSpeed), 0.1f, 1.0f);
    *x = -dx;
    *y = dy;
    *speed = (clicked ? 1.0f : (0.35f + 0.65f * o) * walkSpeed) * bw_view_walk_factor();
    bw_comfort_set_walk_vignette(clicked ? 1.0f : 0.65f + 0.35f * o);
    return true;
}

bool bw_view_instant_stop_applies() {
    const ViewState& s = bw_view_state();
    if (!bw_vr_active() || !s.live || s.mode != VrMode::Play || !bw_vr_settings()->instantStop) return false;
    ViewCaptain c{};
    const ViewGame& g = bw_view_game();
    if (!g.running() || !g.captain(&c) || !c.onGround) return false;
    return c.state == 0 || c.state == 6 || c.state == 24;
}

bool bw_view_instant_stop_step(const void* captain, float v[3], const float p[3], const float m[3], const float n[3],
                               float fall, float stepTime) {
    if (!v || !p || !m || !n || !(stepTime > 0.0f) || !bw_view_instant_stop_applies()) return false;
    const float length = pcvr::length(pcvr::Vec3::of(n));
    const pcvr::Vec3 normal = length < 1e-4f ? pcvr::Vec3{0.0f, 1.0f, 0.0f} : pcvr::Vec3::of(n) / length;
    const double now = bw_vr_frame()->time;
    StopSlot* slot = g_turn.slots[0].captain == captain             ? &g_turn.slots[0]
                     : g_turn.slots[1].captain == captain           ? &g_turn.slots[1]
                     : g_turn.slots[0].time <= g_turn.slots[1].time ? &g_turn.slots[0]
                                                                    : &g_turn.slots[1];
    // The kept speed holds for 0.1 s. After a longer break, or in a slot taken over from another
    // captain, the step starts from v less p; p is added back at the end.
    const bool fresh = slot->captain == captain && now - slot->time <= 0.1;
    const pcvr::Vec3 carried = fresh ? slot->kept : pcvr::Vec3::of(v) - pcvr::Vec3::of(p);
    // The old speed fades with the length of the step: 0.05 s keeps half of it, 0.1 s or more
    // keeps nothing.
    const float k = std::max(0.0f, 1.0f - stepTime / 0.1f);
    const float along = pcvr::dot(carried, normal);
    const pcvr::Vec3 next = pcvr::Vec3::of(m) + (carried - along * normal) * k;
    const float sink = -fall * normal.y;
    slot->captain = captain;
    slot->time = now;
    // Adds the fall without its part into the ground, so only the pull down the slope goes into
    // the next step. On level ground, normal (0, 1, 0), the two parts cancel and next is kept
    // unchanged.
    slot->kept = next - sink * normal;
    slot->kept.y -= fall;
    (pcvr::Vec3::of(p) + next).store(v);
    return true;
}

float bw_view_turned_angle() { return g_turn.turned; }

void bw_view_turn_walk_reset() { g_turn = TurnWalkState{}; }
