// Petting up close: an open hand held out low in front of the player and
// kept still calls a squad Zibbi to stand under it; when the hand does
// something else (closes, rises to the chest, waves, the player walks off,
// twenty seconds pass without a pat) the Zibbi goes back to the squad.
#include <cmath>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_neighbours.h"

namespace {

// What both hands share: the walking stick and the head's smoothed speed.
struct StepUpShared {
    // Both times are -1 until the stick is first pushed. walkingSince marks the current push and
    // is cleared when it ends; lastWalking stays behind, so that blocker() can go on refusing for
    // 0.4 s afterwards.
    double walkingSince = -1.0;
    double lastWalking = -1.0;
    float headSpeed = 0.0f;
    pcvr::Vec3 lastHead;
    double lastHeadTime = -1.0;
};
StepUpShared g_shared;

// Leaves out height, so that crouching or nodding does not count as walking.
float horizontal(pcvr::Vec3 a, pcvr::Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// How far the hand is out in front of the head, horizontally.
float forwardOf(pcvr::Vec3 h, pcvr::Vec3 e) {
    const pcvr::Mat34& head = bw_vr_frame()->head.pose;
    float fx = -head.m[0][2], fz = -head.m[2][2];
    const float len = std::sqrt(fx * fx + fz * fz);
    // Looking straight up or down leaves no horizontal direction to measure along. The 0 returned
    // then fails heldOut() and also ends a running call through endReason().
    if (!(len > 0.0f)) return 0.0f;
    return ((h.x - e.x) * fx + (h.z - e.z) * fz) / len;
}

// The lower the hand, the less it has to reach: 0.5 m below the eyes needs 0.42 m forward, while
// 0.8 m below passes with 0.3 m.
bool heldOut(pcvr::Vec3 h, pcvr::Vec3 e) {
    const float below = e.y - h.y, t = forwardOf(h, e);
    return (below >= 0.4f && t >= 0.42f) || (below >= 0.75f && t >= 0.28f);
}

void walking(double now) {
    const pcvr::HandState& w = bw_vr_frame()->hands[bw_play_walking_hand()];
    const float m = std::sqrt(w.stick[0] * w.stick[0] + w.stick[1] * w.stick[1]);
    if (w.connected && m > 0.3f) {
        if (g_shared.walkingSince < 0.0) g_shared.walkingSince = now;
        g_shared.lastWalking = now;
    } else {
        g_shared.walkingSince = -1.0;
    }
}

void headSpeed(pcvr::Vec3 e, double now) {
    StepUpShared& s = g_shared;
    // Both hands come through here in the same frame. The second call must change nothing, or it
    // would divide by zero and smooth twice.
    if (now == s.lastHeadTime) return;
    if (s.lastHeadTime >= 0.0 && s.lastHeadTime < now) {
        const float speed = horizontal(e, s.lastHead) / float(now - s.lastHeadTime);
        // Moves a fifth of the way to the new speed each frame: from rest, a steady 1 m/s gives
        // 0.2, then 0.36, which is already past the 0.35 that blocker() allows.
        s.headSpeed += 0.2f * (speed - s.headSpeed);
    }
    s.lastHead = e;
    s.lastHeadTime = now;
}

// Returns the greatest distance between the hand now and where it was in the last 0.3 s. It
// measures displacement, not path length, so a small tremble stays small however fast it is.
float quickMove(StepUpFields& f, pcvr::Vec3 h, double now) {
    f.ring[f.ringHead] = StepUpFields::Sample{now, h};
    f.ringHead = (f.ringHead + 1) % 48;
    if (f.ringCount < 48) ++f.ringCount;
    float most = 0.0f;
    for (int k = 0; k < f.ringCount; ++k) {
        // Walks from the newest sample back, which lets the loop stop at the first one that is too
        // old. The added 48 keeps the index positive: with ringHead 0 and k 0, -1 becomes 47.
        const StepUpFields::Sample& s = f.ring[((f.ringHead - 1 - k) % 48 + 48) % 48];
        if (now - s.time > 0.3) break;
        const float dx = h.x - s.pos.x, dy = h.y - s.pos.y, dz = h.z - s.pos.z;
        most = std::fmax(most, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return most;
}

// Reasons not to start a call, null when there are none. The first match wins. bw_play_step_up()
// compares the returned pointers to spot a new reason, so they have to stay fixed strings.
const char* blocker(int hand, float speed, double now) {
    const PlayNeighbours& n = bw_play_neighbours();
    const HandPlayState& h = bw_play_hand(hand);
    if (n.highFivePose(hand)) return "a high five (the palm turned out)";
    if (n.recentWave(hand)) return "a wave";
    if (!bw_vr_settings()->petUpClose) return "Petting Up Close is off";
    if (speed >= 0.2f) return "the hand is moving";
    if (g_shared.walkingSince >= 0.0 || (g_shared.lastWalking >= 0.0 && now - g_shared.lastWalking <= 0.4) ||
        g_shared.headSpeed > 0.35f)
        return "you are walking";
    if (now - h.lastTakeTime <= 0.8 && h.lastTakeTime > 0.0) return "the hand just took, threw or plucked";
    return nullptr;
}

// Reasons to end a running call. The limits are looser than those for starting, so a hand at the
// edge of the pose does not flicker: a call needs at least 0.28 m forward to start but lasts down
// to 0.1 m.
const char* endReason(int hand, pcvr::Vec3 h, pcvr::Vec3 e, float quick, double now) {
    const HandPlayState& s = bw_play_hand(hand);
    const StepUpFields& f = s.stepUp;
    if (s.closed) return "the hand closed";
    if (s.stem) return "a stem";
    if (s.nearStem || s.stemCandidate) return "a sprout by the hand";
    if (h.y > e.y - 0.3f) return "the hand went up to your chest";
    if (bw_play_neighbours().recentWave(hand)) return "the hand waves";
    if (quick > 0.35f) return "a quick hand move";
    if (g_shared.walkingSince >= 0.0 && now - g_shared.walkingSince >= 0.25) return "you walked off";
    if (horizontal(e, f.headAtStart) > 0.45f) return "you walked off (room-scale)";
    if (forwardOf(h, e) < 0.1f) return "the hand came back to you";
    // Starting a call sets f.lastPat, so the 20 s run from the call itself even when the last real
    // pat is long past.
    const double pat = std::fmax(f.lastPat, s.lastPetTime);
    if (now - pat > 20.0) return "a long while without a pat";
    return nullptr;
}

// Only ground positions are handed over, without heights, and the 3 m reach is scaled to world
// units. keep is 1 while the call runs and 0 to end it.
int32_t askGame(int hand, int keep) {
    const pcvr::Vec3 grab =
        bw_play_room_to_world(bw_play_hand_point(bw_vr_frame()->hands[hand], hand, {0.0f, -0.022f, 0.0f}));
    const pcvr::Vec3 e = bw_play_head_world();
    GameHeapCall heaps;
    return bw_play_neighbours().stepUp(hand, keep, grab.x, grab.z, e.x, e.z, -1, 3.0f * bw_play_world_units());
}

void running(int hand, pcvr::Vec3 h, pcvr::Vec3 e, float quick, double now, bool startedNow) {
    HandPlayState& s = bw_play_hand(hand);
    StepUpFields& f = s.stepUp;
    if (const char* reason = endReason(hand, h, e, quick, now)) {
        // The hand must now be out of the pose for half a second before it can call again. Without
        // this, a hand still held out after the 20 s would call at once.
        f.armed = 0;
        askGame(hand, 0);
        if (f.state != 0) {
            bw_play_log("[VR] step up: the %s hand's Zibbet goes back (%s, after %.1f s)\n", bw_play_side(hand), reason,
                        now - f.start);
        }
        f.start = -1.0;
        f.state = 0;
        return;
    }
    const int32_t answer = askGame(hand, 1);
    // The pulse marks the change to 2, so it does not repeat while the answer stays 2.
    if (answer == 2 && f.state != 2) {
        bw_vr_haptic_pulse(hand, 0.02f, 140.0f, 0.18f);
        if (f.state == 0)
            bw_play_log("[VR] step up: the %s hand, held out, calls one up under it\n", bw_play_side(hand));
    } else if (answer == 1 && f.state == 0) {
        bw_play_log("[VR] step up: the %s hand, held out, calls one up under it\n", bw_play_side(hand));
    } else if (answer == 0 && startedNow) {
        bw_play_log("[VR] step up: the %s hand is held out, but no Zibbet is within %.0f m to come\n",
                    bw_play_side(hand), 3.0);
    }
    // An answer of 0 does not end the call. The game is asked again each frame, and a later 1 or 2
    // is logged as the call then.
    f.state = answer;
}

} // namespace

// Runs per hand and frame. The motion history is updated before any early return, so it is current
// when a call becomes possible. After that the hand is idle, waiting out its hold, or passed to
// running().
void bw_play_step_up(int hand) {
    const pcvr::FrameState& frame = *bw_vr_frame();
    const pcvr::HandState& in = frame.hands[hand & 1];
    HandPlayState& s = bw_play_hand(hand);
    StepUpFields& f = s.stepUp;
    const double now = frame.time;
    const float* v = in.grip.velocity;
    const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (speed > 0.6f) f.lastFast = now;
    if (speed > 0.3f) f.lastQuick = now;
    walking(now);
    const pcvr::Vec3 h = pcvr::position(in.grip.pose), e = pcvr::position(frame.head.pose);
    headSpeed(e, now);
    const float quick = quickMove(f, h, now);
    const bool runningNow = f.start >= 0.0;
    const bool eligible = !runningNow && !s.plucking && !s.closed && !s.stem && !s.stemCandidate && !s.nearStem &&
                          s.heldColour < 0 && in.trigger < 0.3f && frame.head.tracked;
    const bool out = heldOut(h, e);
    // Armed once the hand has been out of the pose for half a second.
    if (out) {
        f.outOfPoseSince = -1.0;
    } else {
        if (f.outOfPoseSince < 0.0) f.outOfPoseSince = now;
        if (now - f.outOfPoseSince >= 0.5) f.armed = 1;
    }
    bool startedNow = false;
    if (eligible && out) {
        if (const char* reason = blocker(hand, speed, now)) {
            // Logs a changed reason at most once a second, so two alternating reasons do not flood
            // the log.
            if (reason != f.lastReason && (f.reasonTime < 0.0 || now - f.reasonTime > 1.0)) {
                bw_play_log("[VR] step up: the %s hand is held out, but no call yet (%s)\n", bw_play_side(hand),
                            reason);
                f.lastReason = reason;
                f.reasonTime = now;
            }
            // heldOutSince is left alone: a hold that began before the block still counts once it
            // lifts.
            return;
        }
        if (f.heldOutSince < 0.0) f.heldOutSince = now;
        const bool calm = now - f.lastQuick >= 0.35 && now - f.lastFast >= 0.35;
        // A hand last above 0.3 m/s at 10.00 s and held out unblocked from 10.05 s starts at 10.35
        // s: the hold is long enough at 10.30, but the calm is not.
        if (!f.armed || !calm || now - f.heldOutSince < 0.25) return;
        f.start = f.lastPat = now;
        f.headAtStart = e;
        startedNow = true;
    } else {
        f.heldOutSince = -1.0;
        if (!runningNow) return;
    }
    running(hand, h, e, quick, now, startedNow);
}

// Clears what the hands share; each hand's own StepUpFields are untouched.
void bw_play_step_up_reset_for_tests() { g_shared = StepUpShared{}; }
