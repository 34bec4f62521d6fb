// The whistles (a button on the walking hand, or a whistle into the
// microphone), the swarm (a button held on the throwing hand) and the nap
// flick of a stick. They only set the play frame's flags: the pad turns
// them into the game's B and D-pad, the lasers into the whistle's point.
#include <cmath>
#include <cstdlib>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_neighbours.h"

namespace {

// Whistle state that outlives a frame. A start time of -1 means none yet: buttonWhistleStart
// drives the growing buzz, micWhistleStart the durations in the log. The whistles themselves are
// flags in the play frame, which bw_play_whistles() brings up to date each frame.
struct WhistleState {
    double buttonWhistleStart = -1.0;
    double micWhistleStart = -1.0;
    bool testMicRead = false;
    const char* testMic = nullptr; // ZIBBET_VR_TEST_MIC, read on first use
};
WhistleState g_whistle;

// The mouth: 7 cm below and 7 cm in front of the eyes.
void mouth(int hand, const pcvr::FrameState& frame) {
    // atMouth holds the time the hand arrived, not just that it is there, so that buttonWhistle()
    // can ask for a short stay. Lost tracking of hand or head counts as leaving.
    HandPlayState& h = bw_play_hand(hand);
    const pcvr::HandState& in = frame.hands[hand];
    if (!bw_play_hand_tracked(in) || !in.aim.tracked || !frame.head.tracked) {
        h.atMouth = -1.0;
        return;
    }
    const pcvr::Mat34& p = frame.head.pose;
    const pcvr::Vec3 m = pcvr::position(p) - 0.07f * pcvr::column(p, 1) - 0.07f * pcvr::column(p, 2);
    auto distance = [&](const pcvr::Mat34& pose) { return pcvr::length(pcvr::position(pose) - m); };
    // Either the grip or the aim point may be the near one, so the way the controller is turned
    // matters less.
    if (std::fmin(distance(in.grip.pose), distance(in.aim.pose)) < 0.16f) {
        if (h.atMouth < 0.0) h.atMouth = frame.time;
    } else {
        h.atMouth = -1.0;
    }
}

bool buttonWhistleHolds(int w, const pcvr::FrameState& frame) {
    const HandPlayState& h = bw_play_hand(w);
    const int one = bw_vr_settings()->oneHanded;
    // One-handed, the grip has to be down for 0.12 s with the hand empty, so a short press does
    // not whistle.
    if (one == 1 || one == 2) {
        const pcvr::HandState& in = frame.hands[w];
        return bw_play_hand_tracked(in) && in.gripButton.down && h.gripHeld && h.actionPressTime >= 0.0 &&
               frame.time - h.actionPressTime >= 0.12 && h.heldColour < 0 && !h.stem && !h.plucking;
    }
    // The action button is the grip, or the trigger with the buttons swapped.
    const int action = bw_play_grab_uses_grip() ? 1 : 2;
    // Only something held by the action button itself blocks the whistle. With the grip as action
    // (1), a Zibbi held by the trigger (2) does not.
    return h.actionHeld && !(h.stem && h.stemHeldBy == action) && !(h.heldColour >= 0 && h.heldBy == action) &&
           !h.plucking;
}

void buttonWhistle(const pcvr::FrameState& frame) {
    PlayFrameState& f = bw_play_state();
    const int w = bw_play_walking_hand();
    if (!buttonWhistleHolds(w, frame)) {
        f.whistleRoundYou = false;
        f.buttonWhistle = false;
        g_whistle.buttonWhistleStart = -1.0;
        return;
    }
    // The place is settled on the first frame and kept until the button is let go. With the hand
    // at the mouth since 5.00 s, a press seen at 5.10 goes to the laser and one at 5.20 goes round
    // the player.
    if (!f.buttonWhistle) {
        bw_vr_haptic_pulse(w, 0.03f, 90.0f, 0.3f);
        const double atMouth = bw_play_hand(w).atMouth;
        f.whistleRoundYou = atMouth >= 0.0 && frame.time - atMouth >= 0.15;
        bw_play_log("[VR] whistle: %s\n",
                    f.whistleRoundYou ? "at your mouth, round you" : "at the walking hand's laser");
        f.buttonWhistle = true;
    }
    if (g_whistle.buttonWhistleStart < 0.0) g_whistle.buttonWhistleStart = frame.time;
    // The buzz grows over 1.5 s from 0.08 to 0.20, passing 0.14 at 0.75 s. Each pulse lasts one
    // and a half frames, so the next begins before it ends.
    const float rise = float((frame.time - g_whistle.buttonWhistleStart) / 1.5);
    bw_vr_haptic_pulse(w, 1.5f * frame.dt, 90.0f, 0.08f + 0.12f * std::fmax(0.0f, std::fmin(1.0f, rise)));
}

bool testMicHeard(double time) {
    // The flag also remembers that the variable was not set, so the environment is read once until
    // a reset.
    if (!g_whistle.testMicRead) {
        g_whistle.testMicRead = true;
        g_whistle.testMic = std::getenv("ZIBBET_VR_TEST_MIC");
    }
    return g_whistle.testMic && bw_play_test_mic_at(g_whistle.testMic, time);
}

bool micHeard(double time) {
    const PlayNeighbours& n = bw_play_neighbours();
    // The real microphone is asked first; the test ranges only count with the setting on and
    // micChoice() at 1.
    if (n.micHeard()) return true;
    return bw_vr_settings()->micWhistle && n.micChoice() == 1 && testMicHeard(time);
}

void stopMic(const char* reason, double now) {
    PlayFrameState& f = bw_play_state();
    bw_play_log("[VR] mic whistle: stopped after %.2f s (%s)\n", now - g_whistle.micWhistleStart, reason);
    if (f.micPlacement == 3) f.whistleRoundYou = false;
    f.micWhistle = false;
    f.micPlacement = 0;
}

// Where a microphone whistle acts: the walking hand's laser when it aims,
// the ground the player looks at when looking down past 10 degrees, else
// round the player.
void placeMic(const pcvr::FrameState& frame) {
    // Runs once, as a microphone whistle starts, and sets micPlacement: 1 for the laser, 2 for the
    // ground looked at, 3 for round the player. Moving the head or hand later does not change it.
    PlayFrameState& f = bw_play_state();
    const HandPlayState& w = bw_play_hand(bw_play_walking_hand());
    if (w.laserValid && (w.laserShown > 0.3f || frame.hands[bw_play_walking_hand()].trigger > 0.1f)) {
        f.micPlacement = 1;
        bw_play_log("[VR] mic whistle: at the walking hand's laser point\n");
        return;
    }
    const pcvr::Mat34& p = frame.head.pose;
    pcvr::Vec3 fwd = -pcvr::column(p, 2);
    bw_play_normalise(fwd.x, fwd.y, fwd.z);
    // The clamp is needed because rounding can leave a unit vector's y just past 1, where asin
    // gives NaN. A y of -0.5 gives -30 degrees, well past the limit of -10.
    const float pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, fwd.y))) * pcvr::kRadToDeg;
    if (pitch < -10.0f && frame.head.tracked) {
        const pcvr::Vec3 head = bw_play_room_to_world(pcvr::position(p));
        const pcvr::Vec3 dir = bw_play_room_dir_to_world(fwd);
        // If no ground is found along the look, this falls through to round the player.
        if (bw_play_march_ground(head, dir, 3.0f, 110, 4.0f, f.micPoint)) {
            f.micPlacement = 2;
            const float dx = f.micPoint.x - head.x, dz = f.micPoint.z - head.z;
            bw_play_log("[VR] mic whistle: where you look (%.1f m away, head %.0f deg down)\n",
                        double(std::sqrt(dx * dx + dz * dz) / bw_play_world_units()), double(-pitch));
            return;
        }
    }
    f.micPlacement = 3;
    bw_play_log("[VR] mic whistle: round you (head %.0f deg %s)\n", double(std::fabs(pitch)),
                pitch >= 0.0f ? "up" : "down");
}

// Starts, keeps or stops the microphone whistle, with the button taking precedence: it prevents a
// start and ends one under way. If the sound is still heard once the button is let go, a new
// whistle starts and is placed afresh.
void micWhistle(const pcvr::FrameState& frame) {
    PlayFrameState& f = bw_play_state();
    const bool heard = micHeard(frame.time);
    if (heard && !f.micWhistle) {
        if (f.buttonWhistle) return;
        f.micWhistle = true;
        g_whistle.micWhistleStart = frame.time;
        placeMic(frame);
    }
    if (heard && f.micWhistle) {
        if (f.buttonWhistle) {
            stopMic("the button whistles instead", frame.time);
        } else if (f.micPlacement == 3) {
            // Has to be set again each frame, because buttonWhistle() runs earlier and clears it
            // whenever the button is up.
            f.whistleRoundYou = true;
        }
        return;
    }
    if (f.micWhistle) stopMic("silence", frame.time);
}

// Only for two-handed play. The hold of 0.12 s and the 0.3 s after a throw keep ordinary presses
// from setting the squad off: pressed at 2.00 s after a throw at 1.95, it starts just after 2.25,
// not at 2.12.
void swarm(const pcvr::FrameState& frame) {
    PlayFrameState& f = bw_play_state();
    const int one = bw_vr_settings()->oneHanded;
    const int t = bw_play_throwing_hand();
    const HandPlayState& h = bw_play_hand(t);
    const int action = bw_play_grab_uses_grip() ? 1 : 2;
    const bool on = one != 1 && one != 2 && h.actionHeld && h.actionPressTime >= 0.0 &&
                    frame.time - h.actionPressTime >= 0.12 && !(h.stem && h.stemHeldBy == action) && h.heldColour < 0 &&
                    frame.time - h.lastThrowTime > 0.3 && !h.plucking;
    // Buzz and log belong to the change; the flag itself is written every frame.
    if (on && !f.swarm) {
        bw_vr_haptic_pulse(t, 0.04f, 70.0f, 0.3f);
        bw_play_log("[VR] swarm %s\n", "on: the squad charges where the throwing hand points");
    } else if (!on && f.swarm) {
        bw_play_log("[VR] swarm %s\n", "off");
    }
    f.swarm = on;
}

} // namespace

// Reads ranges of seconds such as "1-2.5, 4-6", both ends included. Time 5 misses the first, skips
// the comma and matches the second. A match returns at once, so malformed text only matters when
// nothing before it matched.
bool bw_play_test_mic_at(const char* ranges, double time) {
    const char* p = ranges;
    while (p && *p) {
        while (*p == ' ' || *p == ',') ++p;
        if (!*p) break;
        char* end = nullptr;
        const double a = std::strtod(p, &end);
        // strtod leaves end at p when it finds no number, which is how missing values are noticed.
        if (end == p || *end != '-') return false;
        p = end + 1;
        const double b = std::strtod(p, &end);
        if (end == p) return false;
        p = end;
        if (time >= a && time <= b) return true;
        if (*p && *p != ' ' && *p != ',') return false;
    }
    return false;
}

void bw_play_nap_flick(const pcvr::FrameState& frame) {
    PlayFrameState& f = bw_play_state();
    for (int hand = 0; hand < 2; ++hand) {
        const pcvr::HandState& in = frame.hands[hand];
        const float m = std::sqrt(in.stick[0] * in.stick[0] + in.stick[1] * in.stick[1]);
        if (!bw_play_hand_tracked(in) || !f.napping || m < 0.3f) {
            // Below 0.3 the stick is armed, but only during a nap, so one already pushed when the
            // nap begins must come back first. Between 0.3 and 0.7 nothing changes: 0.1 to 0.8
            // fires, 0.5 and back to 0.8 does not.
            f.napFlickArmed[hand] = f.napping;
            continue;
        }
        if (f.napFlickArmed[hand] && m > 0.7f) {
            f.napFlickArmed[hand] = false;
            bw_play_pulse(0x8);
            bw_play_log("[VR] nap: a flick of the %s stick: the game's D-pad - he gets up\n", bw_play_side(hand));
        }
    }
}

void bw_play_spray_log() {
    PlayFrameState& f = bw_play_state();
    if (f.sprayCounts[0] == f.lastSprayCounts[0] && f.sprayCounts[1] == f.lastSprayCounts[1]) return;
    // A negative last count means none was seen yet, so the first call stores the counts without
    // logging a change.
    if (f.lastSprayCounts[0] >= 0) {
        bw_play_log("[VR] sprays: spicy %d -> %d, bitter %d -> %d\n", f.lastSprayCounts[0], f.sprayCounts[0],
                    f.lastSprayCounts[1], f.sprayCounts[1]);
    }
    f.lastSprayCounts[0] = f.sprayCounts[0];
    f.lastSprayCounts[1] = f.sprayCounts[1];
}

// The order matters: mouth() supplies the time buttonWhistle() checks, and micWhistle() needs this
// frame's buttonWhistle flag and has to follow its clearing of whistleRoundYou.
void bw_play_whistles(const pcvr::FrameState& frame) {
    mouth(bw_play_walking_hand(), frame);
    buttonWhistle(frame);
    micWhistle(frame);
    swarm(frame);
}

void bw_play_whistles_end() {
    PlayFrameState& f = bw_play_state();
    // Logged before the flags are cleared, as micWhistle tells whether there is a duration to
    // report.
    if (f.micWhistle) {
        bw_play_log("[VR] mic whistle: stopped after %.2f s (play ended)\n",
                    bw_vr_frame()->time - g_whistle.micWhistleStart);
    }
    f.swarm = false;
    f.buttonWhistle = f.whistleRoundYou = false;
    f.micWhistle = false;
    f.micPlacement = 0;
    // Lets the next button whistle build up its buzz from the start.
    g_whistle.buttonWhistleStart = -1.0;
}

// Also forgets that the test variable was read, so the next use reads it again.
void bw_play_whistles_reset_for_tests() { g_whistle = WhistleState{}; }
