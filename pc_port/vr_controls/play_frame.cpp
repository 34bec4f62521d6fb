// The VR play frame: once a game frame, after the runtime has read the
// devices and before the game updates, it sets the frame's VR mode, keeps
// the play state the game's hooks answer from, refreshes each hand's
// buttons and runs the hand play in its fixed order.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "pc_port/vr/hooks/vr_controls.h"
#include "pc_port/vr/vr_input.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_controls/controller_names.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/pad_fill.h"
#include "pc_port/vr_controls/play_frame.h"
#include "pc_port/vr_controls/play_neighbours.h"

using pcvr::VrMode;

namespace {

struct FrameSwitches {
    bool testVrDone = false;
    bool dropsRead = false;
    int dropEvery = 0, dropMs = 0;
    long dropCount = 0;
    int assistProbe = -1; // BRIMWATER_TEST_ASSIST_PROBE, read on first use
    double firstPlayTime = -1.0;
    bool assistProbeRan = false;
    int sproutLog = -1; // BRIMWATER_LOG_SPROUTS, read on first use
    double lastSproutLog = -1.0;
};
FrameSwitches g_switches;

// The sprout log's search reaches over the whole course.
constexpr float kAnySproutRadius = 1.0e9f;

// Step 2: the game's mode through the co-op, presence and settings-page filters.
int32_t frameMode() {
    const PlayNeighbours& n = bw_play_neighbours();
    int32_t base = 0;
    if (bw_vr_active()) base = n.presenceMode(n.spectatorMode(n.gameMode()));
    return n.modeFilter(base);
}

// Step 3.
void refreshPlay(PlayFrameState& f) {
    const PlayNeighbours& n = bw_play_neighbours();
    if (pcvr::isPlayStage(f.mode)) {
        const int32_t captain = n.activeCaptain();
        f.activeCaptain = captain < 0 ? 0 : captain;
        f.inCave = n.inCave();
        f.dayTime = n.timeOfDay();
        if (bw_vr_active() && !f.inPlay) {
            n.enterPlay();
            f.inPlay = true;
        }
    } else if (f.mode == VrMode::Cutscene) {
        f.inCave = n.inCave();
        f.dayTime = n.timeOfDay();
        f.inPlay = false;
    } else {
        f.inPlay = false;
    }
}

// Step 5: the swing ring.
void swingRing(int hand, const pcvr::HandState& in, double now) {
    HandPlayState& h = bw_play_hand(hand);
    if (!bw_play_hand_tracked(in)) {
        h.ringCount = 0;
        return;
    }
    h.ring[h.ringHead] = SwingSample{now, in.grip.velocity[0], in.grip.velocity[1], in.grip.velocity[2]};
    h.ringHead = (h.ringHead + 1) % kSwingRing;
    h.ringCount = h.ringCount + 1 < kSwingRing ? h.ringCount + 1 : kSwingRing;
}

// Step 6: a hand's button block. A hand the camera takes, an untracked
// hand, the idle hand of One-Handed play, a lost input focus, or an empty
// hand whose trigger a card takes drops both states (with their released
// edges and no pressed edge).
void buttonBlock(int hand, const pcvr::HandState& in, double now) {
    const PlayNeighbours& n = bw_play_neighbours();
    HandPlayState& h = bw_play_hand(hand);
    const bool holdsSomething = h.heldColour >= 0 || h.stem;
    const int one = bw_play_one_handed();
    const bool notTheHand = one && hand != one - 1;
    float nearPoint[3];
    h.nearPoint.store(nearPoint);
    const bool camera =
        n.photoHandFrame(hand, bw_play_throwing_hand(), holdsSomething, h.nearSquad ? nearPoint : nullptr);
    bool trigger = h.triggerHeld != 0;
    bool grip = h.gripHeld != 0;
    if (camera || !bw_play_hand_tracked(in) || notTheHand || !bw_vr_frame()->focus ||
        (!holdsSomething && n.cardUsesHand(hand))) {
        h.triggerPressed = h.gripPressed = 0;
        h.triggerReleased = trigger;
        h.gripReleased = grip;
        trigger = grip = false;
    } else {
        const bool wasTrigger = trigger;
        if (in.trigger > 0.55f) trigger = true;
        if (in.trigger <= 0.35f) trigger = false;
        h.triggerPressed = trigger && !wasTrigger;
        h.triggerReleased = !trigger && wasTrigger;
        grip = in.gripButton.down != 0;
        h.gripPressed = in.gripButton.pressed;
        h.gripReleased = in.gripButton.released;
    }
    h.triggerHeld = trigger;
    h.gripHeld = grip;
    const bool swap = bw_play_grab_uses_grip();
    const bool grab = swap ? grip : trigger, action = swap ? trigger : grip;
    const bool wasGrab = h.grabHeld, wasAction = h.actionHeld;
    h.grabHeld = grab;
    h.grabPressed = grab && !wasGrab;
    h.grabReleased = !grab && wasGrab;
    h.actionHeld = action;
    h.actionPressed = action && !wasAction;
    h.actionReleased = !action && wasAction;
    if (h.actionPressed) h.actionPressTime = now;
    if (!action) h.actionPressTime = -1.0;
    const bool closed = grip || trigger;
    h.closedPressed = closed && !h.closed;
    h.closed = closed;
    if (!closed) h.plucking = 0;
}

// The game's side of a hand let go too, so that it can take a Zibbi again.
void forgetHeld(int hand) {
    HandPlayState& h = bw_play_hand(hand);
    const PlayNeighbours& n = bw_play_neighbours();
    if (h.heldColour >= 0 || n.heldColour(hand) >= 0) n.releaseHand(hand, 0);
    h.heldColour = -1;
    h.heldBy = 0;
    h.hopArrival = -1.0;
}

// Step 7: play ends for this frame.
void endPlay(PlayFrameState& f) {
    if (f.mode != VrMode::HeldStage) {
        f.lastCaptain = -1;
        forgetHeld(0);
        forgetHeld(1);
    }
    for (int hand = 0; hand < 2; ++hand) {
        HandPlayState& h = bw_play_hand(hand);
        h.nearSquad = 0;
        h.stem = h.stemCandidate = nullptr;
        h.stemHeldBy = 0;
        h.stemPluck = h.bySprout = h.plucking = h.nearStem = 0;
        h.laserShown = 0.0f;
        h.laserValid = 0;
        h.laserSmoothing = h.laserLogged = 0;
        h.laserKeepUntil = 0.0;
        h.previewValid = 0;
    }
    f.cursorActive = false;
    f.cursorHand = -1;
    f.wheelOpen = false;
    bw_play_whistles_end();
    f.colourMark[0] = f.colourMark[1] = 0;
    f.spraysAvailable = false;
}

struct TestSetting {
    const char* name;
    enum Kind { Number, Flag, Integer } kind;
    void* target;
};

// A value no integer holds (a NaN, an infinity, beyond the range) would be
// undefined behaviour to truncate: it is held to the range, a NaN to 0.
int32_t truncated(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}

} // namespace

// Step 8: BRIMWATER_TEST_VR.
void bw_play_apply_test_settings(const char* text) {
    pcvr::VrSettings& s = *bw_vr_settings();
    const TestSetting table[] = {
        {"throwStrength", TestSetting::Number, &s.throwStrength},
        {"throwAssist", TestSetting::Number, &s.throwAssist},
        {"reachScale", TestSetting::Number, &s.reachScale},
        {"punchSensitivity", TestSetting::Number, &s.punchSensitivity},
        {"quickPluck", TestSetting::Flag, &s.quickPluck},
        {"oneHanded", TestSetting::Integer, &s.oneHanded},
        {"grabButtons", TestSetting::Integer, &s.grabButtons},
        {"throwMode", TestSetting::Integer, &s.throwMode},
        {"leftHanded", TestSetting::Flag, &s.leftHanded},
        {"micWhistle", TestSetting::Flag, &s.micWhistle},
        {"micSensitivity", TestSetting::Number, &s.micSensitivity},
        {"zibbetHearYou", TestSetting::Flag, &s.zibbetHearYou},
        {"spatialAudio", TestSetting::Flag, &s.spatialAudio},
    };
    const char* p = text;
    while (*p) {
        char name[32];
        float value = 0.0f;
        int used = 0;
        if (std::sscanf(p, " %31[^=;]=%f%n", name, &value, &used) == 2 && used > 0) {
            bw_play_log("[VR] test settings: %s = %g\n", name, double(value));
            for (const TestSetting& t : table) {
                if (std::strcmp(t.name, name) != 0) continue;
                if (t.kind == TestSetting::Number) *static_cast<float*>(t.target) = value;
                if (t.kind == TestSetting::Flag) *static_cast<bool*>(t.target) = value != 0.0f;
                if (t.kind == TestSetting::Integer) *static_cast<int32_t*>(t.target) = truncated(value);
            }
            p += used;
        }
        const char* next = std::strchr(p, ';');
        if (!next) break;
        p = next + 1;
    }
}

namespace {

// Step 9: a stall every N play frames, resumed across signals.
void frameDrops() {
    FrameSwitches& s = g_switches;
    if (!s.dropsRead) {
        s.dropsRead = true;
        const char* v = std::getenv("BRIMWATER_TEST_FRAME_DROPS");
        if (v && *v) {
            if (std::sscanf(v, "%d:%d", &s.dropEvery, &s.dropMs) != 2) s.dropEvery = 0;
            bw_play_log("[VR] test: every %d play frames one stalls %d ms (BRIMWATER_TEST_FRAME_DROPS)\n", s.dropEvery,
                        s.dropMs);
        }
    }
    if (s.dropEvery <= 0 || s.dropMs <= 0) return;
    if (++s.dropCount % s.dropEvery != 0) return;
    timespec want{s.dropMs / 1000, long(s.dropMs % 1000) * 1000000L};
    timespec left{};
    while (nanosleep(&want, &left) != 0 && errno == EINTR) want = left;
}

// Step 10: the game's answers of this frame.
void gameQueries(PlayFrameState& f, float frameTime) {
    const PlayNeighbours& n = bw_play_neighbours();
    n.holdUpkeep(frameTime);
    float reach = 100.0f, gravity = 1000.0f;
    n.throwReach(&reach, &gravity);
    f.throwReach = reach;
    f.gravity = gravity;
    f.contextAction = n.contextAction();
    f.napping = n.napping();
    f.spraysAvailable = n.sprayCounts(f.sprayCounts);
}

// Step 15c: a held Zibbi's upkeep.
void holding(int hand, const pcvr::HandState& in, double now) {
    HandPlayState& h = bw_play_hand(hand);
    if (h.heldColour < 0) return;
    const int one = bw_play_one_handed();
    const bool triggerUp = !h.triggerHeld;
    const bool gripUp = !h.gripHeld;
    if ((h.heldBy == 1 && triggerUp) ||
        (h.heldBy == 2 && (!bw_play_hand_tracked(in) || gripUp || (one && hand != one - 1)))) {
        bw_play_release(hand, nullptr);
        return;
    }
    if (bw_play_neighbours().heldColour(hand) < 0) {
        h.heldColour = -1;
        h.heldBy = 0;
        bw_play_log("[VR] hold: the %s hand's Zibbet is gone from it\n", bw_play_side(hand));
        return;
    }
    if (h.hopArrival >= 0.0 && now >= h.hopArrival) {
        h.hopArrival = -1.0;
        bw_play_hold_haptic(hand, h.heldColour, 0.05f, 140.0f, 0.45f);
        const float units = bw_play_world_units();
        bw_play_log("[VR] grab: in the %s hand after %.2f s (hopped %.1f m)\n", bw_play_side(hand), now - h.closeTime,
                    double(h.hopLength / units));
    }
    if (now - h.takeTime < 3.0 && now >= h.nextHoldTick) {
        bw_play_hold_haptic(hand, h.heldColour, 0.012f, 90.0f, 0.1f);
        float holdTime = 1.0f;
        bw_play_neighbours().colourFeel(h.heldColour, nullptr, nullptr, nullptr, &holdTime);
        h.nextHoldTick = now + 0.55 * holdTime;
    }
}

// Step 15e: a grab press: the game's A at the Onion (or, One-Handed or
// with a wand, at any context action), else the grab.
void grabPress(int hand, double now) {
    HandPlayState& h = bw_play_hand(hand);
    PlayFrameState& f = bw_play_state();
    if (!h.grabPressed || h.heldColour >= 0 || h.stem || h.plucking) return;
    const bool wand = bw_play_controller_family(bw_play_throwing_hand()) == ControllerFamily::ViveWand;
    const bool one = bw_play_one_handed() != 0;
    const bool takes = (one || wand) ? f.contextAction != 0 : f.contextAction == 1;
    if (takes) {
        bw_play_pulse(0x100);
        bw_vr_haptic_pulse(hand, 0.015f, 150.0f, 0.2f);
        if (f.contextAction == 1) {
            bw_play_log("[VR] grab at the Onion: the game's A (it opens)\n");
        } else {
            const char* what = f.contextAction == 2 ? "a hole" : f.contextAction == 3 ? "a cave" : "a geyser";
            bw_play_log("[VR] grab at %s: the game's A (%s)\n", what, one ? "One-Handed" : "a wand has no A");
        }
        return;
    }
    if (h.nearStem && !h.stemCandidate) {
        bw_vr_haptic_pulse(hand, 0.02f, 160.0f, 0.15f);
        bw_play_log("[VR] grab: %s press by a sprout, not on its stem: nothing (the stem is lower)\n",
                    bw_play_side(hand));
        return;
    }
    h.closeTime = now;
    bw_play_log("[VR] grab: %s press\n", bw_play_side(hand));
    bw_play_grab(hand, bw_play_grab_uses_grip() ? 2 : 1, false);
}

// Step 15f: One-Handed, a grip press by a squad member near the low open
// hand calls it.
void oneHandedCall(int hand, double now) {
    HandPlayState& h = bw_play_hand(hand);
    const int one = bw_play_one_handed();
    if (!one || hand != one - 1 || !h.gripPressed || h.heldColour >= 0 || h.stem || !h.nearSquad || h.plucking) return;
    h.closeTime = now;
    bw_play_grab(hand, 2, false);
}

// Step 22: where a Quick Throw would fly, for the arc overlay.
void quickThrowPreview(int hand, const PlayFrameState& f) {
    HandPlayState& h = bw_play_hand(hand);
    h.previewValid = 0;
    if (bw_vr_settings()->throwMode != 1 || h.heldColour < 0 || !h.laserValid || h.hopArrival >= 0.0) return;
    ThrowRequest r{};
    r.dirZ = 1.0f;
    bw_play_quick_throw_target(hand, &r);
    if (r.mode != 2) return;
    HandThrowResult out{};
    const int32_t planned = bw_play_game_throw(hand, r, true, &out);
    const float t = out.flightTime;
    if (!planned || !(t > 0.0f)) return;
    h.previewValid = 1;
    h.previewFlightTime = t;
    for (int i = 0; i < 3; ++i) {
        h.previewStart[i] = out.start[i];
        h.previewTarget[i] = out.target[i];
    }
    h.previewLaunchSpeed =
        h.heldColour == 3 ? f.gravity * t : (f.gravity * 0.5f * t * t + (out.target[1] - out.start[1])) / t;
}

// Step 23: the colour the throwing hand's mark shows.
void colourMark(PlayFrameState& f) {
    f.colourMark[0] = f.colourMark[1] = 0;
    const int throwing = bw_play_throwing_hand();
    int colour = f.wheelColour;
    if (colour < 0) colour = bw_play_hand(throwing).heldColour;
    if (colour < 0) colour = f.lastColour;
    if (bw_vr_settings()->hideHud || colour < 0 || colour > 7) return;
    const bool have =
        f.squadCounts[colour] >= 1 || bw_play_hand(0).heldColour == colour || bw_play_hand(1).heldColour == colour;
    f.colourMark[throwing] = have ? 1 : 2;
    f.colourMarkRGBA = bw_play_colour_rgba(colour);
}

// Step 24: an open hand pets what it touches.
void petting(int hand, const pcvr::HandState& in, double now) {
    HandPlayState& h = bw_play_hand(hand);
    PlayFrameState& f = bw_play_state();
    if (!bw_play_hand_tracked(in) || h.closed || in.trigger > 0.3f || h.stem || h.heldColour >= 0) return;
    if (now < f.nextTouch[hand]) return;
    // 2 cm below and 3 cm in front of the grip pose.
    const pcvr::Mat34& p = in.grip.pose;
    const pcvr::Vec3 room = pcvr::position(p) - 0.02f * pcvr::column(p, 1) - 0.03f * pcvr::column(p, 2);
    const pcvr::Vec3 world = bw_play_room_to_world(room);
    const float units = bw_play_world_units();
    const float reach = std::fmax(0.5f, std::fmin(2.0f, bw_vr_settings()->reachScale)) * 0.2f * units;
    if (!bw_play_neighbours().touchCreatures(world.x, world.y, world.z, reach)) return;
    bw_vr_haptic_pulse(hand, 0.12f, 55.0f, 0.35f);
    f.nextTouch[hand] = now + 0.5;
    const float* v = in.grip.velocity;
    if (std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) > 0.08f) h.lastPetTime = now;
}

// Step 16: a squad member near the low open hand, for the call grab and the
// step up.
void nearSquadProbe(int hand, const pcvr::FrameState& frame) {
    HandPlayState& h = bw_play_hand(hand);
    const bool was = h.nearSquad != 0;
    const pcvr::Vec3 before = h.nearPoint;
    h.nearSquad = 0;
    const pcvr::HandState& in = frame.hands[hand];
    if (!bw_play_hand_tracked(in) || h.heldColour >= 0 || h.stem || h.closed || !frame.head.tracked) return;
    const float dx = in.grip.pose.m[0][3] - frame.head.pose.m[0][3];
    const float dz = in.grip.pose.m[2][3] - frame.head.pose.m[2][3];
    const float below = frame.head.pose.m[1][3] - in.grip.pose.m[1][3];
    if (std::sqrt(dx * dx + dz * dz) < 0.38f && below < 0.72f) return;
    // The game's probe reads and writes the runtime's arrays.
    float point[3];
    bw_play_room_to_world(bw_play_hand_point(in, hand, {0.0f, -0.022f, 0.0f})).store(point);
    const float units = bw_play_world_units();
    const float reach = std::fmax(0.5f, std::fmin(2.0f, bw_vr_settings()->reachScale)) * 0.08f * units;
    float found[3];
    if (!bw_play_neighbours().probeNearHand(hand, point, reach, 0.02f * units, found)) return;
    h.nearSquad = 1;
    h.nearPoint = pcvr::Vec3::of(found);
    const bool moved = pcvr::length(h.nearPoint - before) > 3.0f;
    if ((!was || moved) && pcvr::length(pcvr::Vec3::of(in.grip.velocity)) > 0.12f)
        bw_vr_haptic_pulse(hand, 0.012f, 220.0f, 0.14f);
}

void assistProbe(double now) {
    FrameSwitches& s = g_switches;
    if (s.assistProbe < 0) s.assistProbe = std::getenv("BRIMWATER_TEST_ASSIST_PROBE") != nullptr;
    if (!s.assistProbe) return;
    if (s.firstPlayTime < 0.0) s.firstPlayTime = now;
    if (s.assistProbeRan || now - s.firstPlayTime < 9.0) return;
    s.assistProbeRan = true;
    const float a = bw_vr_settings()->throwAssist;
    bw_play_neighbours().probeAssist(a < 0.0f ? 0.0f : 18.0f * std::fmin(a, 1.0f));
}

// Step 18: where the nearest sprout stands beside the right fist, in the
// room, so that a test can place a hand on a stem.
void sproutLog(const pcvr::FrameState& frame, double now) {
    FrameSwitches& s = g_switches;
    if (s.sproutLog < 0) s.sproutLog = std::getenv("BRIMWATER_LOG_SPROUTS") != nullptr;
    if (!s.sproutLog || !bw_play_hand_tracked(frame.hands[1])) return;
    if (s.lastSproutLog >= 0.0 && now - s.lastSproutLog < 1.0) return;
    const PlayNeighbours& n = bw_play_neighbours();
    const pcvr::Vec3 fist = bw_play_fist_sphere(1, bw_play_hand(1).punch.reachDir).centre;
    const pcvr::Vec3 at = bw_play_room_to_world(fist);
    const void* sprout = n.nearestSprout(at.x, at.y, at.z, kAnySproutRadius, nullptr);
    float leaf[3], foot[3];
    if (!sprout || !n.sproutLeaf(sprout, leaf) || !n.sproutGround(sprout, foot)) return;
    s.lastSproutLog = now;
    const pcvr::Vec3 l = bw_play_world_to_room(pcvr::Vec3::of(leaf));
    const pcvr::Vec3 f = bw_play_world_to_room(pcvr::Vec3::of(foot));
    bw_play_log(
        "[VR] test: nearest sprout: leaf at tracking (%.2f %.2f %.2f), foot (%.2f %.2f %.2f); right fist at "
        "(%.2f %.2f %.2f)\n",
        l.x, l.y, l.z, f.x, f.y, f.z, fist.x, fist.y, fist.z);
}

// Step 20: the stick holds, or One-Handed the colour wheel.
void stickStep(const pcvr::FrameState& frame, double now) {
    const int throwing = bw_play_throwing_hand();
    const pcvr::HandState& in = frame.hands[throwing];
    if (!bw_play_hand_tracked(in)) return;
    if (!bw_play_one_handed()) {
        bw_play_stick_gestures(in, now);
        return;
    }
    const float m = std::sqrt(in.stick[0] * in.stick[0] + in.stick[1] * in.stick[1]);
    if (bw_play_state().wheelOpen || (in.padClick.pressed && m <= 0.3f)) bw_play_colour_wheel(in, now);
}

void playSteps(PlayFrameState& f, const pcvr::FrameState& frame) {
    const PlayNeighbours& n = bw_play_neighbours();
    const double now = frame.time;
    if (!g_switches.testVrDone) {
        g_switches.testVrDone = true;
        const char* v = std::getenv("BRIMWATER_TEST_VR");
        if (v && *v) bw_play_apply_test_settings(v);
    }
    frameDrops();
    gameQueries(f, float(now));
    bw_play_nap_flick(frame);
    bw_play_spray_log();
    // Step 13: a captain switch lets go of what the hands hold.
    if (f.lastCaptain >= 0 && f.lastCaptain != f.activeCaptain) {
        for (int hand = 0; hand < 2; ++hand) bw_play_release(hand, "a captain switch");
    }
    f.lastCaptain = f.activeCaptain;
    f.lastColour = n.squadCounts(f.squadCounts);
    for (int hand = 0; hand < 2; ++hand) {
        const pcvr::HandState& in = frame.hands[hand];
        // A hand that may not aim still lets go by its own rule (an
        // untracked hand, a grip let up), so that nothing stays held.
        if (!bw_play_laser_allowed(hand)) {
            HandPlayState& h = bw_play_hand(hand);
            h.stem = h.stemCandidate = nullptr;
            h.stemHeldBy = 0;
            h.stemPluck = h.bySprout = h.nearStem = 0;
            // A hand that may not aim still lets go by its own rule (an
            // untracked hand, a grip let up), so that nothing stays held.
            holding(hand, in, now);
            continue;
        }
        bw_play_pluck(hand);
        holding(hand, in, now);
        if (!bw_play_quick_pluck(hand)) grabPress(hand, now);
        oneHandedCall(hand, now);
        bw_play_step_up(hand);
        bw_play_update_punch(hand);
    }
    for (int hand = 0; hand < 2; ++hand) nearSquadProbe(hand, frame);
    assistProbe(now);
    sproutLog(frame, now);
    bw_play_whistles(frame);
    stickStep(frame, now);
    bw_play_update_lasers();
    for (int hand = 0; hand < 2; ++hand) quickThrowPreview(hand, f);
    colourMark(f);
    for (int hand = 0; hand < 2; ++hand) petting(hand, frame.hands[hand], now);
    // Step 25: the cave look asks for the game's A.
    const HandPlayState& l = bw_play_hand(0);
    const HandPlayState& r = bw_play_hand(1);
    const bool idle = l.heldColour < 0 && r.heldColour < 0 && !l.stem && !r.stem;
    const bool busy = !idle || (l.nearSquad ? false : r.nearSquad != 0);
    if (n.caveLook(f.contextAction, busy)) bw_play_pulse(0x100);
}

} // namespace

void bw_play_frame() {
    PlayHeapScope heap;
    const PlayNeighbours& n = bw_play_neighbours();
    PlayFrameState& f = bw_play_state();
    const pcvr::FrameState& frame = *bw_vr_frame();
    const int32_t mode = frameMode();
    if (mode != f.mode) bw_play_log("[VR] mode %d -> %d\n", int(f.mode), int(mode));
    f.mode = mode;
    bw_vr_set_mode(mode);
    refreshPlay(f);
    n.audioFrame(mode);
    for (int hand = 0; hand < 2; ++hand) {
        swingRing(hand, frame.hands[hand], frame.time);
        buttonBlock(hand, frame.hands[hand], frame.time);
    }
    const bool playStage = pcvr::isPlayStage(mode);
    if (n.tabletopFrame(mode, playStage) || mode != VrMode::Play || !bw_vr_active()) {
        endPlay(f);
        return;
    }
    playSteps(f, frame);
    n.viewFrame();
}

void bw_play_frame_reset_for_tests() {
    g_switches = FrameSwitches{};
    bw_play_aim_reset_for_tests();
    bw_play_whistles_reset_for_tests();
    bw_play_wheel_reset_for_tests();
    bw_play_pluck_reset_for_tests();
    bw_play_step_up_reset_for_tests();
    bw_play_punch_reset_for_tests();
    bw_play_reset_for_tests();
    bw_play_pad_reset_for_tests();
}
