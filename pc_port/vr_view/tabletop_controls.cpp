// The tabletop's controls: both grips pinch the miniature's size, the
// walking grip drags or spins the stage, the triggers, grip, stick and
// buttons become the console pad's bits, and a laser puts the captain's
// cursor on the stage.
#include <algorithm>
#include <cmath>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_view/tabletop_state.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_game.h"
#include "pc_port/vr_view/view_state.h"

using pcvr::VrMode;

namespace {

// These bits are ORed into the game's button word by bw_table_fill_pad; the incoming word's kPadA
// is cleared there first.
constexpr uint16_t kPadA = 0x100, kPadB = 0x200, kPadX = 0x400, kPadLeft = 0x1, kPadRight = 0x2;

// State carried from frame to frame. A start time of -1 means that its timer is not running, so
// the code tests these fields against 0 before using them.
struct Controls {
    bool aHeld = false;
    bool whistleHeld = false;
    bool swarmOn = false;
    double swarmStart = -1.0;
    // Each flag lets one stick gesture fire once. Firing clears it, and the stick must come back
    // near its centre to set it again.
    bool turnArmed = true, colourArmed = true, downArmed = true;
    // Frames for which a pad bit is still to be pressed. The gestures set 3 and bw_table_fill_pad
    // takes one off per filled pad.
    int xFrames = 0, rightFrames = 0, leftFrames = 0;
    double downStart = -1.0;
    bool dismissDone = false;
    bool napX = false;
    bool secondaryBefore = false;
    // Set while the throwing hand's secondary button is down with a card showing. It keeps that
    // press from becoming A after the card closes, until the button is let go.
    bool cardLatch = false;
    double aReleaseTime = -1.0;
    bool cursorValid = false;
    pcvr::Vec3 cursor;
    int cursorHand = -1;
    bool cursorHit = false;
    pcvr::Vec3 laserStart;
    pcvr::Vec3 laserEnd;
    bool ring = false;
    bool cardRequestTaken = false;
    int liftsLogged = 0;
};
Controls g_c;

// Hand 0 throws when leftHanded is set, otherwise hand 1. walking() is the other one, so both are
// valid hand indices.
int throwing() { return bw_vr_settings()->leftHanded ? 0 : 1; }
int walking() { return 1 - throwing(); }
double now() { return bw_vr_frame()->time; }
// The clamp bounds what one slow frame can do: after a 2 s stall the step is 0.25 s, so a smooth
// turn at 360 degrees a second moves the stage 90 degrees at most.
float dt() { return std::clamp(bw_vr_frame()->dt, 0.0f, 0.25f); }
bool focus() { return bw_vr_frame()->focus; }
bool playFrame() { return bw_view_state().mode == VrMode::Play; }

pcvr::Vec3 gripPosition(int hand) { return pcvr::position(bw_table_hand(hand).grip.pose); }

bool usable(int hand) {
    const pcvr::HandState& h = bw_table_hand(hand);
    return h.grip.tracked;
}
bool gripHeld(int hand) { return bw_table_hand(hand).gripButton.down != 0; }
// The information cards' hold on the buttons (the headset page's answers in
// the game program).
bool cardShowing() { return bw_view_game().cardShowing(); }
bool cardTakes(int hand) { return bw_view_game().cardUsesHand(hand); }

float toDegrees(float r) { return r * 180.0f / kViewPi; }

void captainState(int* state) { *state = bw_table_state().captainState; }

// A card claims the throwing hand only for new presses. A held A or a running swarm timer goes on
// until it is let go, even if a card comes up meanwhile.
bool triggerBlocked() { return cardTakes(throwing()) && !g_c.aHeld && g_c.swarmStart < 0.0; }

void logA(bool down) {
    int state = -1;
    captainState(&state);
    bw_view_log(
        "[VR table] the throwing trigger %s = the game's A, the cursor (%.1f %.1f %.1f), your captain's state %d\n",
        down ? "down" : "up", g_c.cursor.x, g_c.cursor.y, g_c.cursor.z, state);
}

// Acts on changes alone, so callers may pass the wanted state every frame. The release time noted
// here starts the short cursor freeze in cursor().
void setA(bool held) {
    if (held == g_c.aHeld) return;
    g_c.aHeld = held;
    if (!held) g_c.aReleaseTime = now();
    logA(held);
}

// Two thresholds keep a half-pulled trigger from chattering: 0.65 presses A, 0.5 leaves it held,
// and 0.4 or less lets go. Losing the hand's tracking also lets go.
void throwingTrigger() {
    const pcvr::HandState& h = bw_table_hand(throwing());
    if (!usable(throwing()) || triggerBlocked()) {
        setA(false);
        return;
    }
    if (!g_c.aHeld && h.trigger > 0.6f)
        setA(true);
    else if (g_c.aHeld && h.trigger <= 0.4f)
        setA(false);
}

// The same 0.6 and 0.4 thresholds as the throwing trigger. A card that takes this hand blocks a
// new whistle but leaves a held one to end by its own release.
void walkingTrigger() {
    const int hand = walking();
    const pcvr::HandState& h = bw_table_hand(hand);
    if (!usable(hand)) {
        g_c.whistleHeld = false;
    } else if (!(cardTakes(hand) && !g_c.whistleHeld)) {
        if (!g_c.whistleHeld && h.trigger > 0.6f)
            g_c.whistleHeld = true;
        else if (g_c.whistleHeld && h.trigger <= 0.4f)
            g_c.whistleHeld = false;
    }
    const bool secondary = h.secondary.down != 0;
    if (!cardShowing() && secondary && !g_c.secondaryBefore) g_c.xFrames = 3;
    // Updated even while a card is showing, so a button still held when the card closes does not
    // count as a fresh press.
    g_c.secondaryBefore = secondary;
}

void logSwarm(bool on) {
    bw_view_log("[VR table] swarm %s (toward (%.1f %.1f %.1f))\n", on ? "on" : "off", g_c.cursor.x, g_c.cursor.y,
                g_c.cursor.z);
}

// Swarming needs the throwing grip held alone for 0.12 s. Closing the walking grip within that
// time gives no swarm, and closing it later ends one; either way the timer starts over.
void swarm() {
    const int hand = throwing();
    const bool walkingGrip = usable(walking()) && gripHeld(walking());
    const bool ok = usable(hand) && gripHeld(hand) && !bw_table_state().pinching && !walkingGrip && !triggerBlocked();
    if (!ok) {
        g_c.swarmStart = -1.0;
        if (g_c.swarmOn) {
            g_c.swarmOn = false;
            logSwarm(false);
        }
        return;
    }
    if (g_c.swarmStart < 0.0) g_c.swarmStart = now();
    if (!g_c.swarmOn && now() - g_c.swarmStart >= 0.12) {
        g_c.swarmOn = true;
        logSwarm(true);
    }
}

void turnStage(float by) {
    TableState& t = bw_table_state();
    t.stageYaw = bw_view_wrap(t.stageYaw + by);
}

// Pushing right lowers the stage's yaw, pushing left raises it. Both modes need the stick more
// sideways than upright, which keeps a turn apart from the colour flick and the hold down.
void stickTurn(float x, float ax, float ay) {
    const pcvr::VrSettings& s = *bw_vr_settings();
    const float sign = x > 0.0f ? 1.0f : -1.0f;
    if (s.turnMode == 1) {
        if (ax > 0.2f && ay < ax) {
            // The speed ramps up from a dead zone of 0.2: at 0.6 the factor is 0.4 / 0.8 = 0.5, so
            // a rate of 90 degrees a second turns the stage at 45.
            const float speed = std::clamp(bw_view_setting(ViewSetting::SmoothRate), 10.0f, 360.0f);
            turnStage(-sign * std::min(1.0f, (ax - 0.2f) / 0.8f) * speed * kViewPi / 180.0f * dt());
        }
        return;
    }
    // A snap fires above 0.7 and is armed again below 0.3, so holding the stick over gives a
    // single step.
    if (ax < 0.3f) g_c.turnArmed = true;
    if (g_c.turnArmed && ax > 0.7f && ay < ax) {
        const float step = std::clamp(bw_view_setting(ViewSetting::SnapAngle), 5.0f, 180.0f);
        turnStage(-sign * step * kViewPi / 180.0f);
        g_c.turnArmed = false;
        bw_vr_haptic_pulse(throwing(), 0.012f, 160.0f, 0.25f);
        bw_view_log("[VR table] the stage turned %+.0f deg (the stick)\n", -sign * step);
    }
}

// Works only while A is held: up presses the pad's right, down its left. stickDown ignores the
// stick during that time, so pulling down here does not also start a dismissal.
void colourFlick(float y, float ax, float ay) {
    if (ay < 0.3f) g_c.colourArmed = true;
    if (!(g_c.colourArmed && g_c.aHeld && ay > 0.7f && ay > ax)) return;
    g_c.colourArmed = false;
    if (y > 0.0f)
        g_c.rightFrames = 3;
    else
        g_c.leftFrames = 3;
    bw_vr_haptic_pulse(throwing(), 0.012f, 180.0f, 0.2f);
}

// Leaves downArmed alone: a new hold still needs the stick to come back within 0.3 of the centre
// first.
void endDownHold() {
    g_c.downStart = -1.0;
    g_c.dismissDone = false;
    g_c.napX = false;
}

// One long pull with two stages: X is pressed for 3 frames at 0.6 s, then held from 1.3 s if a nap
// is possible. Letting the stick leave the cone, or pressing A, ends the hold and its X.
void stickDown(float x, float y) {
    // The cone is about 30 degrees to either side of straight down, as 0.577 is the tangent of 30
    // degrees.
    const bool down = y < -0.6f && std::fabs(x) <= 0.577f * std::fabs(y);
    const int hand = throwing();
    if (std::hypot(x, y) < 0.3f) g_c.downArmed = true;
    if (!down || g_c.aHeld) {
        if (g_c.downStart >= 0.0) endDownHold();
        return;
    }
    if (g_c.downStart < 0.0) {
        if (!g_c.downArmed) return;
        g_c.downStart = now();
        g_c.downArmed = false;
        g_c.dismissDone = false;
    }
    const float held = static_cast<float>(now() - g_c.downStart);
    if (!g_c.dismissDone) {
        // The small tolerance accepts a hold that rounding leaves just under 0.6 s, which would
        // otherwise wait one more frame.
        if (held >= 0.6f - 1e-4f) {
            g_c.dismissDone = true;
            g_c.xFrames = 3;
            bw_vr_haptic_pulse(hand, 0.04f, 120.0f, 0.4f);
            bw_view_log("[VR table] dismiss: the throwing stick held down\n");
        } else if (held > 0.3f) {
            // The rumble rises towards the dismissal: at 0.45 s, l is 0.5, giving 140 Hz at
            // strength 0.15. A pulse lasts one and a half frames, so successive ones overlap
            // without a gap.
            const float l = (held - 0.3f) / 0.3f;
            bw_vr_haptic_pulse(hand, 1.5f * dt(), 110.0f + 60.0f * l, 0.05f + 0.2f * l);
        }
        return;
    }
    // The second stage is skipped once X is held, while the captain is already lying or getting
    // up, and without the Dozebag.
    if (g_c.napX || bw_view_nap_state(nullptr) != 0 || !bw_view_has_dozebag()) return;
    if (held >= 1.3f - 1e-4f) {
        g_c.napX = true;
        bw_vr_haptic_pulse(hand, 0.05f, 80.0f, 0.35f);
        bw_view_log("[VR table] nap: the throwing stick held down %.1f s with the Dozebag: the game's X held\n", held);
    } else if (held > 0.8f) {
        // Maps 0.8 to 1.3 s onto 0 to 1: at 1.05 s, n is 0.5, giving 85 Hz at strength 0.08.
        const float n = (held - 0.8f) * 2.0f;
        bw_vr_haptic_pulse(hand, 1.5f * dt(), 70.0f + 30.0f * n, 0.03f + 0.1f * n);
    }
}

void throwingStick() {
    const pcvr::HandState& h = bw_table_hand(throwing());
    if (!usable(throwing()) || !focus()) return;
    const float x = h.stick[0], y = h.stick[1];
    const float ax = std::fabs(x), ay = std::fabs(y);
    stickTurn(x, ax, ay);
    colourFlick(y, ax, ay);
    stickDown(x, y);
}

// Room point or direction into the world under the tabletop mapping.
pcvr::Vec3 toWorld(const pcvr::WorldMapping& m, pcvr::Vec3 in, bool point) {
    float x = 0.0f, z = 0.0f;
    bw_view_rotate(m.yaw, in.x, in.z, &x, &z);
    // Directions are only rotated. Points are also scaled and moved by the origin: a height of 0.5
    // m at 100 units a metre lands 50 units above origin.y.
    const float u = point ? m.unitsPerMetre : 1.0f;
    const pcvr::Vec3 at = point ? m.origin : pcvr::Vec3{};
    return pcvr::Vec3{x, in.y, z} * u + at;
}

// Undoes toWorld for a point, so the steps run backwards: origin off, scale out, then the opposite
// rotation.
pcvr::Vec3 toRoom(const pcvr::WorldMapping& m, pcvr::Vec3 in) {
    const pcvr::Vec3 d = (in - m.origin) / m.unitsPerMetre;
    pcvr::Vec3 out{0.0f, d.y, 0.0f};
    bw_view_rotate(-m.yaw, d.x, d.z, &out.x, &out.z);
    return out;
}

// Casts the aiming hand's ray at the map and keeps the result for the pad cursor, the swarm log
// and the laser.
void cursor() {
    const int state = bw_table_state().captainState;
    // After A is let go, the cursor stays where it was for up to a second while the captain is in
    // state 5 or 6. Without this it would jump at once to the walking hand's aim.
    if (!g_c.aHeld && g_c.aReleaseTime >= 0.0 && now() - g_c.aReleaseTime < 1.0 && (state == 5 || state == 6)) return;
    const int hand = g_c.aHeld ? throwing() : walking();
    const pcvr::HandState& h = bw_table_hand(hand);
    if (!h.grip.tracked || !h.aim.tracked) {
        g_c.cursorValid = false;
        g_c.cursorHand = -1;
        return;
    }
    const pcvr::Mat34& aim = h.aim.pose;
    const pcvr::Vec3 origin = pcvr::position(aim);
    // The world mapping knows nothing of the tilt, so the ray is first turned back into the
    // untilted stage. The aim points along the pose's negative z axis.
    const pcvr::Vec3 o = bw_table_tilt_point(origin, true);
    const pcvr::Vec3 d = bw_table_tilt_direction(-pcvr::column(aim, 2), true);
    pcvr::WorldMapping m{};
    bw_table_world_mapping(&m);
    const pcvr::Vec3 from = toWorld(m, o, true);
    pcvr::Vec3 way = toWorld(m, d, false);
    const float len = pcvr::length(way);
    if (len < 1e-6f) return;
    way = way / len;
    const float reach = 3.0f * m.unitsPerMetre;
    pcvr::Vec3 hit;
    g_c.cursorHit = bw_table_ray_hit(from, from + way * reach, &hit);
    if (!g_c.cursorHit) {
        // With no contact the cursor sits 0.25 m along the ray, or, when aiming downwards, where
        // the ray meets the focus height. From 200 units above it with way.y at -0.5, that is 400
        // units along, capped at the reach.
        float along = 0.25f * m.unitsPerMetre;
        if (way.y < -0.05f) along = std::clamp((bw_table_state().focus.y - from.y) / way.y, 0.0f, reach);
        hit = from + way * along;
    }
    g_c.cursor = hit;
    g_c.laserStart = origin;
    // The hit goes back through the mapping and then the tilt, so the laser ends on the miniature
    // as drawn. Its start is the real hand position and needs neither.
    g_c.laserEnd = bw_table_tilt_point(toRoom(m, hit), false);
    g_c.cursorValid = true;
    g_c.cursorHand = hand;
}

} // namespace

// Starts, follows or ends the pinch by the state of both grips. Losing tracking, focus or play
// mode ends it just like letting go, and the size reached is kept.
void bw_table_pinch() {
    TableState& t = bw_table_state();
    const bool hands = usable(0) && usable(1) && gripHeld(0) && gripHeld(1);
    // Cards can stop a pinch from starting but do not break one under way.
    const bool cards = t.pinching || !(cardTakes(0) || cardTakes(1));
    const bool ok = playFrame() && focus() && hands && cards;
    const float d = pcvr::length(gripPosition(0) - gripPosition(1));
    if (ok && !t.pinching) {
        // A pinch takes over from a grab, since bw_table_grab returns early while pinching and
        // would not end it.
        if (t.grabbing) {
            t.grabbing = false;
            bw_view_log("[VR table] let go (the other grip too: a pinch)\n");
        }
        t.pinching = true;
        // The starting distance is a divisor below, so touching hands count as 0.05 m apart.
        t.pinchStart = std::max(0.05f, d);
        t.pinchStartSize = t.pinchSize = bw_table_size_setting();
        bw_view_log("[VR table] pinch: the hands %.2f m apart, Tabletop Size %.2fx\n", d, t.pinchStartSize);
        return;
    }
    if (ok) {
        // The size follows the ratio of the distances: starting at 1.0x with the hands 0.4 m
        // apart, 0.6 m gives 1.5x. The limits are 0.5 and 3.
        const float size = std::clamp(t.pinchStartSize * d / t.pinchStart, 0.5f, 3.0f);
        if (std::fabs(size - t.pinchSize) > 0.0001f && now() - t.lastReport > 0.5) {
            t.lastReport = now();
            bw_view_log("[VR table] pinch: the hands %.2f m apart, size %.2fx\n", d, size);
        }
        t.pinchSize = size;
        return;
    }
    if (!t.pinching) return;
    t.pinching = false;
    // Settings are written only when the pinch ends and only if the size really changed, not on
    // each frame of the gesture.
    const bool save = std::fabs(t.pinchSize - bw_table_size_setting()) > 0.001f;
    if (save) {
        bw_vr_settings()->tabletopScale = t.pinchSize;
        bw_table_game().saveSettings();
    }
    bw_view_log("[VR table] pinch let go: Tabletop Size %.2fx -> %.2fx%s (%.0f units a metre)\n", t.pinchStartSize,
                t.pinchSize, save ? ", saved" : "", bw_table_units_per_metre());
}

// Moves the stage with the walking hand. The first frame just records the hand and picks drag or
// spin; later frames apply the change since the frame before.
void bw_table_grab() {
    TableState& t = bw_table_state();
    if (t.pinching || !t.placed || !t.centred) return;
    const int hand = walking();
    const bool ok = playFrame() && focus() && usable(hand) && gripHeld(hand) && (t.grabbing || !cardTakes(hand));
    // The hand is measured in the untilted stage, the same space as the table's centre.
    const pcvr::Vec3 h = bw_table_tilt_point(gripPosition(hand), true);
    if (!ok) {
        if (!t.grabbing) return;
        t.grabbing = false;
        bw_view_log(
            "[VR table] let go: the hand moved (%+.2f %+.2f) m, the stage dragged (%+.2f %+.2f) m and spun "
            "%+.0f deg, focus (%.0f %.0f %.0f)\n",
            t.grabLast.x - t.grabStart.x, t.grabLast.z - t.grabStart.z, t.dragSum[0], t.dragSum[1],
            toDegrees(t.spinSum), t.focus.x, t.focus.y, t.focus.z);
        return;
    }
    const float rel[2] = {h.x - t.centre.x, h.z - t.centre.z};
    const float relLen = std::hypot(rel[0], rel[1]);
    if (!t.grabbing) {
        t.grabbing = true;
        // Chosen once for the whole grab: with a radius of 0.5 m, a hand more than 0.325 m from
        // the centre spins the stage, even if it moves inwards later.
        t.rimGrab = relLen > 0.65f * t.radius;
        t.grabStart = t.grabLast = h;
        t.dragSum[0] = t.dragSum[1] = t.spinSum = 0.0f;
        bw_view_log("[VR table] grab (%s) at (%.2f %.2f %.2f)\n", t.rimGrab ? "the rim: spin" : "drag", h.x, h.y, h.z);
        return;
    }
    const float prev[2] = {t.grabLast.x - t.centre.x, t.grabLast.z - t.centre.z};
    const float prevLen = std::hypot(prev[0], prev[1]);
    t.grabLast = h;
    float move[2] = {rel[0] - prev[0], rel[1] - prev[1]};
    // Close to the centre the angle swings wildly and relLen nears zero as a divisor, so there the
    // motion counts as a plain drag.
    if (t.rimGrab && relLen > 0.05f && prevLen > 0.05f) {
        const float turn = bw_view_wrap(std::atan2(-rel[0], -rel[1]) - std::atan2(-prev[0], -prev[1]));
        t.stageYaw = bw_view_wrap(t.stageYaw - turn);
        t.spinSum += turn;
        // The spin has used up the sideways motion, so only the part towards or away from the
        // centre still drags. Going from 0.45 to 0.50 m out gives 0.1, a drag of 0.05 m outwards.
        const float radial = (relLen - prevLen) / relLen;
        move[0] = rel[0] * radial;
        move[1] = rel[1] * radial;
    }
    if (std::hypot(move[0], move[1]) <= 1e-5f) return;
    t.dragged = true;
    float wx = 0.0f, wz = 0.0f;
    // Uses the yaw after this frame's spin, so the drag is turned into the world as the stage now
    // stands.
    bw_view_rotate(t.stageYaw, move[0], move[1], &wx, &wz);
    const float u = bw_table_units_per_metre();
    // The focus moves against the hand, which makes the stage follow it: 0.1 m at 100 units a
    // metre shifts the focus by 10 units the other way.
    t.focus.x -= wx * u;
    t.focus.z -= wz * u;
    t.dragSum[0] += move[0];
    t.dragSum[1] += move[1];
}

// The order matters: the triggers settle whether A is held before the stick handling and the
// cursor's choice of hand read it in the same frame.
void bw_table_controls() {
    throwingTrigger();
    walkingTrigger();
    swarm();
    throwingStick();
    cursor();
}

// Drops what is held without going through setA, so no release time is noted and no cursor freeze
// begins. Pad presses already counted in frames stay pending.
void bw_table_reset_held() {
    g_c.aHeld = g_c.whistleHeld = g_c.swarmOn = g_c.napX = false;
    g_c.cursorValid = false;
    g_c.cursorHand = -1;
    g_c.swarmStart = g_c.downStart = -1.0;
}

// Replaces the incoming A and adds to the other bits, leaving those as they came. The frame counts
// go down here, so this should run once per game frame; they stand still while the tabletop is off
// or not in play.
void bw_table_fill_pad(uint16_t* buttons) {
    if (!buttons || !bw_table_state().on || !playFrame()) return;
    uint16_t b = static_cast<uint16_t>(*buttons & ~kPadA);
    const pcvr::HandState& h = bw_table_hand(throwing());
    if (h.grip.tracked && h.secondary.down && focus()) {
        if (cardShowing()) g_c.cardLatch = true;
        // The secondary button stands in for A only when the game offers a context action or the
        // captain is lying in a nap.
        if (!g_c.cardLatch && (bw_table_game().contextAction() != 0 || bw_view_nap_state(nullptr) == 1)) b |= kPadA;
    } else {
        g_c.cardLatch = false;
    }
    if (g_c.aHeld) b |= kPadA;
    if (g_c.whistleHeld) b |= kPadB;
    if (g_c.napX) b |= kPadX;
    if (g_c.xFrames > 0) {
        b |= kPadX;
        --g_c.xFrames;
    }
    if (g_c.rightFrames > 0) {
        b |= kPadRight;
        --g_c.rightFrames;
    }
    if (g_c.leftFrames > 0) {
        b |= kPadLeft;
        --g_c.leftFrames;
    }
    *buttons = b;
}

bool bw_table_captain_cursor(float x, float, float z, float* outX, float* outZ) {
    if (!bw_table_state().on || !outX || !outZ) return false;
    // Answers "handled" but leaves the outputs untouched, so the caller must have set them
    // beforehand.
    if (!g_c.cursorValid) return true;
    float dx = g_c.cursor.x - x, dz = g_c.cursor.z - z;
    const float d = std::hypot(dx, dz);
    // Keeps the cursor within 110 units of the captain, in the same direction: an offset of (198,
    // 264) is 330 long and becomes (66, 88).
    if (d > 110.0f) {
        dx *= 110.0f / d;
        dz *= 110.0f / d;
    }
    *outX = x + dx;
    *outZ = z + dz;
    return true;
}

bool bw_table_swarming() { return bw_table_state().on && g_c.swarmOn && playFrame(); }

// Finds the contact nearest to the start of the segment. Use *hit only when this returns true, as
// a contact past the end may have been written to it.
bool bw_table_ray_hit(pcvr::Vec3 from, pcvr::Vec3 to, pcvr::Vec3* hit) {
    if (!hit || !bw_table_game().hasMap()) return false;
    const pcvr::Vec3 d = to - from;
    const float len2 = pcvr::dot(d, d);
    // Refuses segments shorter than one unit, which also keeps the division by len2 below sound.
    if (len2 < 1.0f) return false;
    float a[3], b[3], contacts[8][3];
    from.store(a);
    to.store(b);
    const int n = bw_table_game().segmentContacts(a, b, contacts, 8);
    // Contacts are ranked by their fraction of the segment, 0 at its start and 1 at its end.
    // Starting at 2 means that finding none fails the final test.
    float best = 2.0f;
    for (int i = 0; i < n && i < 8; ++i) {
        const pcvr::Vec3 c = pcvr::Vec3::of(contacts[i]);
        const float t = pcvr::dot(c - from, d) / len2;
        if (t >= 0.0f && t < best) {
            best = t;
            *hit = c;
        }
    }
    return best <= 1.0f;
}

// Hands the request out once. If it is not wanted yet or the tabletop is off, it stays pending for
// a later call.
bool bw_view_take_table_card_request(bool want) {
    TableState& t = bw_table_state();
    if (!want || !t.cardRequest || !t.on) return false;
    t.cardRequest = false;
    bw_view_log("[VR table] its controls card (the view switched to the tabletop)\n");
    return true;
}

// Raises a card that the table's rim would cover, seen from the head. The card's own position is
// copied first, so every early return after that leaves it where it was.
void bw_view_lift_card_over_table(float out[3], const float card[3], float halfHeight) {
    if (!out || !card) return;
    for (int i = 0; i < 3; ++i) out[i] = card[i];
    const TableState& t = bw_table_state();
    const pcvr::PoseRecord& head = bw_vr_frame()->head;
    if (!t.on || !t.placed || !(t.radius > 0.0f) || !head.tracked) return;
    const pcvr::Vec3 eye = pcvr::position(head.pose);
    const float dx = card[0] - eye.x, dy = card[1] - eye.y, dz = card[2] - eye.z;
    const float flat = std::hypot(dx, dz), dist = std::sqrt(flat * flat + dy * dy);
    // A card at the eye or straight above or below it has no usable heading, and flat is a divisor
    // further down.
    if (dist < 0.05f || flat < 0.001f) return;
    const float e = std::atan2(dy, flat), a = std::atan2(-dx, -dz);
    const float s = std::atan2(std::max(halfHeight, 0.0f), dist);
    const float margin = 5.0f * kViewPi / 180.0f;
    float lift = 0.0f;
    // Samples the rim at 48 points, 7.5 degrees apart, which makes one full circle.
    for (int i = 0; i < 48; ++i) {
        const float th = static_cast<float>(i) * 7.5f * kViewPi / 180.0f;
        const pcvr::Vec3 rim{t.centre.x + t.radius * std::cos(th), t.top, t.centre.z + t.radius * std::sin(th)};
        const pcvr::Vec3 p = bw_table_tilt_point(rim, false);
        const float rx = p.x - eye.x, ry = p.y - eye.y, rz = p.z - eye.z;
        const float rflat = std::hypot(rx, rz);
        if (rflat < 0.05f) continue;
        const float b = toDegrees(std::fabs(bw_view_wrap(std::atan2(-rx, -rz) - a)));
        // Rim points within 28 degrees of the card's heading count fully and those beyond 38 not
        // at all; at 33 degrees the weight is 0.5. The fade avoids a jump as the head moves.
        const float w = std::clamp(1.0f - (b - 28.0f) / 10.0f, 0.0f, 1.0f);
        // The card's lower edge must clear the rim by 5 degrees. With the rim at -20, the card at
        // -15 and a half height of 11 degrees, the lift is 11 and the card ends at -4.
        lift = std::max(lift, w * (s + margin + std::atan2(ry, rflat) - e));
    }
    if (!(lift > 0.0f)) return;
    // The card swings up around the eye, keeping its distance and heading, so its apparent size
    // stays the same.
    const float ne = e + lift;
    out[0] = eye.x + dx / flat * dist * std::cos(ne);
    out[2] = eye.z + dz / flat * dist * std::cos(ne);
    out[1] = eye.y + dist * std::sin(ne);
    if (g_c.liftsLogged < 3) {
        ++g_c.liftsLogged;
        bw_view_log("[VR table] a card lifted %.1f deg over the table (from %.1f to %.1f deg, %.2f m away)\n",
                    toDegrees(lift), toDegrees(e), toDegrees(ne), dist);
    }
}

// The ring needs a real contact; on the fallback point the laser is shown without it. All four
// pointers must be valid.
void bw_table_laser(bool* shown, pcvr::Vec3* start, pcvr::Vec3* end, bool* ring) {
    *shown = g_c.cursorValid;
    *start = g_c.laserStart;
    *end = g_c.laserEnd;
    *ring = g_c.cursorValid && g_c.cursorHit;
}

// Unlike bw_table_reset_held, this also arms the stick gestures again and clears pending presses,
// timers and the log count.
void bw_table_controls_reset() { g_c = Controls{}; }
