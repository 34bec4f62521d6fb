// The player's two hands as the quirks read them each frame, why gesture
// reactions hold off now, and the small services other parts of the
// headset ask of the quirks: high fives and waves for the hand controls,
// the haptic scales, the microphone's reports, the radar's wrist look and
// the captain's question whether a pat happened at a point.
#include <cmath>
#include <cstring>

#include "Game/hooks/quirks.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr float kMovingHand = 0.4f;   // metres a second, smoothed
constexpr float kSteadyWrist = 0.25f; // metres a second, smoothed
constexpr double kSteadyBeforeShow = 0.35;
constexpr double kRadarLingers = 0.15;
constexpr double kWaveRecent = 0.8;
constexpr float kPatReach = 0.3f; // metres
constexpr double kPatFresh = 0.12;

void updateHand(QuirkState& st, QuirkHand& h, const QuirkVrHand& in) {
    if (!in.tracked) {
        // Only the flags and swing counts are cleared on lost tracking. Palm point, velocity and
        // speeds keep their last values, so readers have to test tracked before using them.
        h.tracked = h.open = h.holdsCamera = 0;
        h.swingDirection = h.swingCount = 0;
        return;
    }
    h.tracked = 1;
    h.palmPoint = in.palmWorld;
    const float n = pcvr::length(in.palmNormalWorld);
    // A palm normal of almost no length becomes zero rather than being divided by a tiny number.
    for (int i = 0; i < 3; ++i) h.palmNormal[i] = n > 1e-8f ? in.palmNormalWorld[i] / n : 0.0f;
    h.roomPosition = in.roomPosition;
    h.velocity = in.velocity;
    h.speed = pcvr::length(h.velocity);
    // The smoothed speed closes dt / 0.12 of the gap each frame: at dt 0.03 s it goes a quarter of
    // the way. The clamp keeps a long frame from overshooting.
    h.smoothedSpeed += (h.speed - h.smoothedSpeed) * std::fmin(1.0f, std::fmax(0.0f, st.dt / 0.12f));
    h.holdsCamera = in.holdsCamera ? 1 : 0;
    h.open = !in.gripDown && !in.holdsCamera ? 1 : 0;
    // This reads h.open, so it has to follow the line that sets it; a hand holding the camera
    // counts as closed.
    h.fingertipPoint = h.open ? in.fingertipOpenWorld : in.fingertipClosedWorld;
}

// Guards the services other parts call at any time, when the quirks may be off or may not have run
// last frame.
bool running(const QuirkState& st) { return st.initialised && !st.off && st.ranLastFrame; }

bool petting(const QuirkState& st, const QuirkHand& h) {
    // A touch still pending counts as petting at once; a finished one goes on counting for a
    // second.
    return h.pendingKind != -1 || st.frameTime - h.lastTouchEvent < 1.0;
}

bool waving(const QuirkState& st, const QuirkHand& h) { return st.frameTime - h.lastWaveTime < 1.0; }

bool inHighFive(const QuirkHand& h) { return h.highFiveState > 0 || h.leaping >= 0; }

// The reasons of one hand a wrist look holds off for.
const char* handReason(const QuirkState& st, int hand) {
    const QuirkHand& h = st.hands[hand];
    if (inHighFive(h)) return "a high five";
    if (st.handCreature[hand] >= 0) return "one called up";
    if (petting(st, h)) return "petting";
    if (waving(st, h)) return "waving";
    return nullptr;
}

bool heldOneNearHand(const QuirkState& st, const QuirkHand& h) {
    if (!st.statusValid || st.status.holding == 0 || !h.tracked) return false;
    const float d = pcvr::length(h.palmPoint - st.status.heldHead) / st.unitsPerMetre;
    return d <= kPatReach;
}

bool lookingAtHeldOne(const QuirkState& st) {
    if (!st.statusValid || st.status.holding == 0) return false;
    const pcvr::Vec3 d = st.status.heldHead - st.headPosition;
    const float len = pcvr::length(d);
    // The first test avoids dividing by almost nothing below; the second ends the look beyond 1.2
    // m.
    if (len <= 0.001f || len / st.unitsPerMetre > 1.2f) return false;
    // With the gaze at unit length this is the cosine of the angle between the gaze and the held
    // creature, so the limit below lets through about 25 degrees to either side.
    const float c = (d.x * st.gazeDirection.x + d.y * st.gazeDirection.y + d.z * st.gazeDirection.z) / len;
    return c > 0.90630776f;
}

// Gives the first reason that applies, or null when the wrist may show, so the order decides which
// text is logged. The first tests compare room positions, which need no unitsPerMetre, while the
// held creature's distances are in world units and do.
const char* wristReason(const QuirkState& st, int hand) {
    const QuirkHand& self = st.hands[hand];
    const QuirkHand& other = st.hands[1 - hand];
    if (self.tracked && other.tracked && pcvr::length(self.roomPosition - other.roomPosition) < 0.3f)
        return "both hands together";
    if (other.tracked && pcvr::length(other.roomPosition - st.previousHeadRoom) < 0.28f)
        return "the other hand at your face";
    if (other.tracked && other.smoothedSpeed > kMovingHand) return "the other hand moving";
    // Both hands are asked, the wrist's own included, so a gesture by either one holds the look
    // off.
    for (int h = 0; h < 2; ++h)
        if (const char* r = handReason(st, h)) return r;
    const QuirkHand& l = st.hands[0];
    const QuirkHand& r = st.hands[1];
    if (bw_quirks_peekaboo_recent(1.5)) return "peekaboo";
    const double now = st.frameTime;
    if (now - st.claps.lastClapTime < 1.0 || now - st.armsUp.lastArmsCheer < 1.0 || now - st.waves.lastWaveEvent < 1.0)
        return "just after a gesture";
    if (st.tambrel.partyOn || (st.tambrel.swingCount > 0 && st.frameTime - st.tambrel.lastSwingTime < 1.0))
        return "the Tambrel";
    if (l.tracked && r.tracked && l.roomPosition.y > st.headRoomHeight + 0.05f &&
        r.roomPosition.y > st.headRoomHeight + 0.05f)
        return "arms up";
    // A negative start time means no crouch is under way.
    if (st.crouch.start >= 0.0) return "crouched";
    if (heldOneNearHand(st, self)) return "a Zibbet in that hand";
    if (lookingAtHeldOne(st)) return "looking at the one you hold";
    return nullptr;
}

void forgetSteady(QuirkWristLook& w) {
    w.showing = 0;
    w.steadySince = -1.0;
}

// Shows the wrist only after it has stayed slow for kSteadyBeforeShow: steady from 10.00, it shows
// from 10.35. A fast frame before that starts the wait again, but once it shows, movement no
// longer hides it.
bool noReasonLook(QuirkState& st, QuirkWristLook& w) {
    w.reason = nullptr;
    const double now = st.frameTime;
    if (st.log && now - w.lastLookLog > 0.5) bw_quirks_log("radar: you look at your wrist");
    // Set on every look, logging or not, because bw_quirks_radar_wrist_look measures the linger
    // from it.
    w.lastLookLog = now;
    if (w.showing) return true;
    if (w.smoothedSpeed > kSteadyWrist) {
        w.steadySince = -1.0;
        return false;
    }
    if (w.steadySince < 0.0) w.steadySince = now;
    if (now - w.steadySince < kSteadyBeforeShow) return false;
    w.showing = 1;
    if (st.log) bw_quirks_log("radar: your wrist turned to you and steady %.2f s: it shows", now - w.steadySince);
    return true;
}

} // namespace

void bw_quirks_update_hands(const QuirkVrFrame& f) {
    QuirkState& st = bw_quirks_state();
    for (int h = 0; h < 2; ++h) updateHand(st, st.hands[h], f.hands[h]);
}

// Asks each tracked hand first, then the whole body states; null means nothing holds gesture
// reactions off. As height is tested before the high five, a hand raised for a five is reported as
// "a hand up".
const char* bw_quirks_hold_off_reason() {
    const QuirkState& st = bw_quirks_state();
    for (int hand = 0; hand < 2; ++hand) {
        const QuirkHand& h = st.hands[hand];
        if (!h.tracked) continue;
        if (h.smoothedSpeed > kMovingHand) return "a hand moving";
        if (h.roomPosition.y > st.headRoomHeight - 0.1f) return "a hand up";
        if (h.highFiveState > 0) return "a five";
        if (st.handCreature[hand] >= 0) return "one called up";
        if (petting(st, h)) return "petting";
        if (waving(st, h)) return "waving";
    }
    if (st.crouch.start >= 0.0) return "crouched";
    if (st.peekaboo.coverStart >= 0.0) return "covering your eyes";
    if (st.tambrel.partyOn) return "a Tambrel party";
    return nullptr;
}

int bw_quirks_hand_in_high_five(int hand) {
    const QuirkState& st = bw_quirks_state();
    if (hand < 0 || hand > 1 || !running(st)) return 0;
    const QuirkHand& h = st.hands[hand];
    // Without a five in progress the answer is the offered value itself, so a hand merely held out
    // can also give a nonzero result.
    return inHighFive(h) ? 1 : h.offered;
}

bool bw_quirks_hand_waved_recently(int hand) {
    const QuirkState& st = bw_quirks_state();
    if (hand < 0 || hand > 1 || !running(st)) return false;
    return st.frameTime - st.hands[hand].lastWaveTime < kWaveRecent;
}

void bw_quirks_family_motion_scales(int family, float* amplitude, float* frequency, float* duration, float* timing) {
    // A wand is heavy and slow to answer; the lightest controller quick.
    struct Scales {
        float amplitude, frequency, duration, timing;
    };
    constexpr Scales kWand{1.5f, 0.7f, 1.4f, 1.45f};
    constexpr Scales kLight{0.7f, 1.25f, 0.8f, 0.8f};
    constexpr Scales kPlain{1.0f, 1.0f, 1.0f, 1.0f};
    // A family other than 3 or 4 gets the plain scales of 1.0, and below a null pointer skips that
    // output.
    const Scales& s = family == 3 ? kWand : (family == 4 ? kLight : kPlain);
    if (amplitude) *amplitude = s.amplitude;
    if (frequency) *frequency = s.frequency;
    if (duration) *duration = s.duration;
    if (timing) *timing = s.timing;
}

void bw_quirks_hear_voice(int heard, int shouts, int singing, int whispering) {
    QuirkState& st = bw_quirks_state();
    // The shouts number is stored as it comes, not reduced to a flag, because hearReadReport finds
    // a shout by its change.
    st.voiceReport = {uint8_t(heard ? 1 : 0), shouts, uint8_t(singing ? 1 : 0), uint8_t(whispering ? 1 : 0),
                      st.frameTime};
}

void bw_quirks_hear_whistle(float hz) {
    QuirkState& st = bw_quirks_state();
    // Zero, negative, infinite and NaN pitches are all stored as 0.
    st.whistleReport = {hz > 0.0f && std::isfinite(hz) ? hz : 0.0f, st.frameTime};
}

bool bw_quirks_radar_wrist_look(int hand, bool look) {
    // An index that names no hand gets its own look back unfiltered.
    if (hand < 0 || hand > 1) return look;
    QuirkState& st = bw_quirks_state();
    QuirkWristLook& w = st.wrist[hand];
    const double since = st.frameTime - w.lastCall;
    // The first call, or a clock that went back, gives a factor of 0 and leaves the smoothed speed
    // alone. A long gap counts as 0.1 s at most, so one call closes no more than about 0.83 of the
    // difference.
    const float k = w.lastCall < 0.0 || since < 0.0 ? 0.0f : float(std::fmin(0.1, since) / 0.12);
    w.lastCall = st.frameTime;
    const float speed = st.hands[hand].tracked ? st.hands[hand].speed : 0.0f;
    w.smoothedSpeed += (speed - w.smoothedSpeed) * k;
    // With the quirks not running no gesture reason is asked, but the wrist still has to be steady
    // before it shows.
    if (!running(st)) {
        w.reason = nullptr;
        return look ? noReasonLook(st, w) : false;
    }
    if (!look) {
        w.reason = nullptr;
        // A shown radar outlives a short break in the look: last seen at 5.00, it stays up to
        // 5.15, which bridges single frames where the look is lost.
        if (w.showing && st.frameTime - w.lastLookLog <= kRadarLingers) return true;
        forgetSteady(w);
        return false;
    }
    if (const char* reason = wristReason(st, hand)) {
        // The texts are compared by address, which works because the reasons are literals; the log
        // gets a line when the reason changes, not on every frame.
        if (reason != w.reason && st.log) bw_quirks_log("radar: held off (%s)", reason);
        w.reason = reason;
        // Holding off also drops the steady time, so the wrist has to settle afresh once the
        // reason is gone.
        forgetSteady(w);
        return false;
    }
    return noReasonLook(st, w);
}

int bw_quirks_pat_at(float x, float y, float z) {
    QuirkState& st = bw_quirks_state();
    const QuirksGame& g = bw_quirks_game();
    // The answer is -1 when the quirks are in no position to judge, 0 for no pat and 1 for a pat.
    if (!running(st) || !st.quirksSeen || (st.skipMask & kSkipPet) || !g.vrActive() || !g.inPlay()) return -1;
    const pcvr::Vec3 point = {x, y, z};
    int counting = -1;
    float best = kPatReach * st.unitsPerMetre;
    for (int h = 0; h < 2; ++h) {
        const QuirkHand& hand = st.hands[h];
        if (!hand.tracked) continue;
        const float d = pcvr::length(hand.palmPoint - point);
        // The first hand may lie exactly at the reach; after that only a strictly nearer one
        // replaces it, so hand 0 wins a tie.
        if (d <= best && (counting < 0 || d < best)) {
            counting = h;
            best = d;
        }
    }
    if (counting < 0) return 0;
    QuirkHand& hand = st.hands[counting];
    // Each touch answers once. A touch at 5.00 asked about at 5.10 gives 1 and is remembered;
    // asking again gives 0 until a newer touch comes.
    if (hand.lastTouchEvent > hand.lastPatAnswered && st.frameTime - hand.lastTouchEvent <= kPatFresh) {
        hand.lastPatAnswered = hand.lastTouchEvent;
        return 1;
    }
    return 0;
}

// The captain's poke asks the quirks first: a touch the tracker sent there
// is the pat.
int bw_quirks_take_poke(float x, float y, float z) { return bw_quirks_pat_at(x, y, z); }
