// A borrowed Zibbi's attention to the player: waiting under the open hand
// and its pleasure when petted, the short answer to a touch, watching a
// point, and the turn of its body toward the player or what it looks at.
#include <cmath>
#include <cstring>

#include "pc_port/quirks/anims/anims_state.h"

using namespace bwanim;

namespace {

constexpr float kTouchSeconds = 0.75f;

// The status when the creature may be taken for attention; null otherwise.
bool readTakeable(int index, BwAnimStatus& status) {
    if (!ready() || isTestCreature(index) || !state().inPlay || index < 0 || index >= kBwAnimIndexes) return false;
    return game().status(index, &status);
}

// Light business at level 0 still leaves the creature free for attention; at level 1 or 2 it does
// not.
bool busyForAttention(const BwAnimStatus& s) {
    return s.busy == BwAnimStatus::kNeeded || (s.busy == BwAnimStatus::kLightly && s.level != 0);
}

// Zero points along +z and a quarter turn along +x, the same convention as the facing, whose
// forward direction is (sin, cos) in x and z.
float angleTo(pcvr::Vec3 from, pcvr::Vec3 to) { return std::atan2(to.x - from.x, to.z - from.z); }

// The hold lasts while the hand was seen within kHoldRecent or holdLeft still runs.
// bw_anims_wait_under_hand keeps it alive by setting holdClock back to 0; once the calls stop, the
// weights fade out here.
void advanceHold(BwAnimSlot& s, float dt) {
    const bool active = s.holdClock < kHoldRecent || s.holdLeft > 0.0f;
    if (!active && s.holdWeight <= 0.0f && s.pettedWeight <= 0.0f) return;
    s.holdClock = std::fmin(s.holdClock + dt, 1e9f);
    s.holdLeft = std::fmax(s.holdLeft - dt, 0.0f);
    s.pettedLeft = std::fmax(s.pettedLeft - dt, 0.0f);
    // Asked again after the clocks have moved, so the fade-out begins in the very frame that
    // crosses the limit.
    const bool stillActive = s.holdClock < kHoldRecent || s.holdLeft > 0.0f;
    const float pettedOut = s.softStop ? 0.15f : 0.9f;
    float p;
    if (stillActive) {
        s.holdWeight = std::fmin(s.holdWeight + dt / 0.6f, 1.0f);
        p = s.pettedLeft > 0.0f ? std::fmin(s.pettedWeight + dt / 0.45f, 1.0f)
                                : std::fmax(s.pettedWeight - dt / pettedOut, 0.0f);
    } else {
        s.holdWeight = std::fmax(s.holdWeight - dt / (s.softStop ? 0.15f : 0.5f), 0.0f);
        p = std::fmax(s.pettedWeight - dt / pettedOut, 0.0f);
    }
    s.holdTime = s.holdWeight > 0.0f ? s.holdTime + dt : 0.0f;
    // The petted pose exists only inside the hold, so it ends at once when the hold's weight
    // reaches 0, whatever was left of its own fade.
    if (s.holdWeight <= 0.0f) {
        s.pettedWeight = 0.0f;
        s.pettedTime = 0.0f;
    } else {
        s.pettedWeight = p;
        s.pettedTime = p > 0.0f ? s.pettedTime + dt : 0.0f;
    }
    // The lean moves by at most 1 per second, so a full change from 0 to 1 takes one second.
    const float step = s.leanTarget - s.lean;
    s.lean += clampf(step, -dt, dt);

    // The point the head looks up to: the hand, pushed out in front and up.
    const State& st = state();
    pcvr::Vec3 src = s.hasHand ? s.handPoint : st.eyes;
    pcvr::Vec3 target = src;
    float ux = st.eyes.x - s.status.position.x;
    float uz = st.eyes.z - s.status.position.z;
    const float ulen = std::sqrt(ux * ux + uz * uz);
    if (ulen > 0.001f) {
        ux /= ulen;
        uz /= ulen;
    } else {
        // With the eyes straight above or below there is no horizontal direction to them, so the
        // creature's own facing serves instead.
        ux = std::sin(s.status.facing);
        uz = std::cos(s.status.facing);
    }
    // Distance of the target in front of the creature, measured toward the eyes. A hand at 3 is
    // pushed 5 further to reach 8; its sideways offset is kept.
    const float along = (target.x - s.status.position.x) * ux + (target.z - s.status.position.z) * uz;
    if (along < 8.0f) {
        target.x += (8.0f - along) * ux;
        target.z += (8.0f - along) * uz;
    }
    target.y = std::fmax(target.y, s.status.position.y + 10.0f);
    if (s.holdTargetValid) {
        // Two smoothing stages in a row, the second following the first. The exponential makes the
        // pace independent of the frame rate: dt = 0.1 gives k = 0.39.
        const float k = 1.0f - std::exp(-5.0f * dt);
        for (int i = 0; i < 3; ++i) {
            s.holdTarget[i] += (target[i] - s.holdTarget[i]) * k;
            s.holdTargetSmooth[i] += (s.holdTarget[i] - s.holdTargetSmooth[i]) * k;
        }
    } else {
        s.holdTarget = target;
        s.holdTargetSmooth = target;
        s.holdTargetValid = 1;
    }
    // Cleared in the frame the fade ends, because the early return skips later ones. The next hold
    // then starts at its own target instead of sweeping over from the old one.
    if (!stillActive && s.holdWeight <= 0.0f && s.pettedWeight <= 0.0f) s.holdTargetValid = 0;
}

// Works out three values: faceYaw, the angle from the body's facing to the target; faceOff, the
// moves' mean offset; and faceAmt, the eased 0..1 share of the turn. A hold overrides an aim
// point, which overrides a look point; otherwise the target is the eyes.
void advanceFacing(BwAnimSlot& s, float dt) {
    const State& st = state();
    pcvr::Vec3 target = st.eyes;
    if (s.holdWeight > 0.0f)
        target = st.eyes;
    else if (s.aimSet)
        target = s.aimPoint;
    else if (s.lookSet)
        target = s.lookPoint;
    const float rel = wrapPi(angleTo(s.status.position, target) - s.status.facing);
    if (s.faceValid) {
        // Turns at up to 7 radians a second, the short way round: from 3.0 to -3.0 is a step of
        // +0.28, not -6.
        s.faceYaw = wrapPi(s.faceYaw + clampf(wrapPi(rel - s.faceYaw), -7.0f * dt, 7.0f * dt));
    } else {
        s.faceYaw = rel;
        s.faceValid = 1;
    }

    float S = 0.0f, Q = 0.0f, fadeSum = 0.0f;
    bool playing = false;
    for (int i = 0; i < s.entryCount; ++i) {
        const BwAnimEntry& e = s.entries[i];
        const float f = e.fade < 0.0f ? 0.0f : ss(e.fade);
        fadeSum += f;
        // With a look point set, each move counts with its full fade; otherwise only by the share
        // it gives to facing the player.
        const float u = s.lookSet ? f : f * bw_anims_move_faces_you(e.move);
        const float off = bw_anims_move_face_offset(e.move);
        S += u;
        Q += u * (e.mirrored ? -off : off);
        if (e.stopClock < 0.0f) playing = true;
    }
    if (s.holdWeight > 0.0f) {
        // The hold takes only the weight the moves leave free: fades adding up to 0.7 leave it
        // 0.3. It adds nothing to Q, so it draws the mean offset toward 0.
        S += std::fmax(1.0f - fadeSum, 0.0f) * ss(s.holdWeight);
        if (s.holdClock < kHoldRecent || s.holdLeft > 0.0f) playing = true;
    }
    float goal = 0.0f;
    if (s.entryCount > 0 || s.holdWeight > 0.0f) {
        // Weights 0.6 and 0.2 with offsets 0.5 and 0 give S = 0.8, Q = 0.3 and an offset of 0.375.
        // Near zero weight the last offset is kept, which avoids the division and a jump while
        // turning back.
        if (S > 0.001f) s.faceOff = Q / S;
        goal = clamp01(S);
    }
    const bool rising = goal > s.faceAmt;
    const float rate = rising || playing ? 7.0f : (s.status.speed > 2.5f ? 14.0f : 3.5f);
    // Dividing by the whole angle turns a rate in radians into a step of weight: at 7 per second,
    // dt = 0.01 and 2 radians, 0.035. The floor of 0.35 keeps the step bounded when the angle is
    // close to 0.
    const float maxStep = rate * dt / std::fmax(std::fabs(s.faceOff + s.faceYaw), 0.35f);
    s.faceAmt = clamp01(s.faceAmt + clampf(goal - s.faceAmt, -maxStep, maxStep));
}

} // namespace

namespace bwanim {

// The hold must advance first, because the facing reads its weight and clocks. A negative
// touchClock means that no touch is being answered.
void advanceAttention(BwAnimSlot& s, float dt) {
    advanceHold(s, dt);
    if (s.touchClock >= 0.0f) {
        s.touchClock += dt;
        if (s.touchClock >= kTouchSeconds) s.touchClock = -1.0f;
    }
    advanceFacing(s, dt);
    if (s.watchLeft > 0.0f) {
        s.watchLeft = std::fmax(s.watchLeft - dt, 0.0f);
        s.watchWeight = std::fmin(s.watchWeight + dt / 0.3f, 1.0f);
    } else {
        const float out = s.softStop && s.status.level != 0 ? 0.15f : 0.45f;
        s.watchWeight = std::fmax(s.watchWeight - dt / out, 0.0f);
    }
}

} // namespace bwanim

void bw_anims_wait_under_hand(int index, float lean, const pcvr::Vec3* hand, int pettedNow) {
    BwAnimStatus status{};
    if (!readTakeable(index, status) || status.busy != BwAnimStatus::kFree) return;
    BwAnimSlot* slot = takeSlot(index, status);
    if (!slot) return;
    BwAnimSlot& s = *slot;
    // True only when a hold begins, not on the repeated calls that keep it alive.
    if (s.holdClock >= kHoldRecent && s.holdLeft <= 0.0f) {
        // A running "content" becomes the petted pose without a jump.
        int n = -1;
        for (int i = s.entryCount - 1; i >= 0 && n < 0; --i)
            if (s.entries[i].stopClock < 0.0f) n = i;
        if (n >= 0 && s.entries[n].move == kMoveContent && !s.entries[n].mirrored) {
            BwAnimEntry& e = s.entries[n];
            // What is left of the move passes to the hold: length 4 with 1.5 elapsed gives 2.5
            // seconds. The elapsed time and fade carry over too, so the pose continues where the
            // move was, and the entry is marked as stopping.
            const float left = std::fmax(e.length - e.elapsed, 0.0f);
            s.pettedLeft = std::fmax(s.pettedLeft, left);
            s.pettedWeight = std::fmax(s.pettedWeight, e.fade);
            s.pettedTime = e.elapsed;
            s.holdLeft = std::fmax(s.holdLeft, left);
            s.holdWeight = std::fmax(s.holdWeight, e.fade);
            e.stopClock = 0.0f;
        }
        if (s.holdWeight <= 0.0f && state().logFlag)
            bw_anims_log("Zibbet %d (%s) waits under your hand to be petted", index, colourName(s.status.colour));
    }
    s.softStop = 0;
    s.holdClock = 0.0f;
    s.leanTarget = clamp01(lean);
    s.hasHand = hand ? 1 : 0;
    if (hand) s.handPoint = *hand;
    // Each petting call guarantees 0.8 seconds from now and never shortens a longer remainder.
    if (pettedNow) s.pettedLeft = std::fmax(s.pettedLeft, 0.8f);
}

bool bw_anims_answer_touch(int index, pcvr::Vec3 direction, int kind) {
    BwAnimStatus status{};
    if (!readTakeable(index, status) || !game().quirksOn() || busyForAttention(status)) return false;
    BwAnimSlot* slot = takeSlot(index, status);
    if (!slot) return false;
    BwAnimSlot& s = *slot;
    s.touchClock = 0.0f;
    s.touchKind = kind;
    const float dx = direction.x;
    const float dz = direction.z;
    const float a = s.status.facing + s.drawnYaw;
    // Turns the world direction into the axes of the body as drawn, with +z ahead: at a = 90
    // degrees, world +x becomes (0, 1). Height is dropped, and a direction with almost no
    // horizontal length becomes zero.
    const float x = dx * std::cos(a) - dz * std::sin(a);
    const float z = dx * std::sin(a) + dz * std::cos(a);
    const float len = std::sqrt(x * x + z * z);
    s.touchDir.x = len > 0.0001f ? x / len : 0.0f;
    s.touchDir.y = 0.0f;
    s.touchDir.z = len > 0.0001f ? z / len : 0.0f;
    ++state().touches;
    return true;
}

float bw_anims_watch(int index, pcvr::Vec3 point, float seconds) {
    if (!ready() || isTestCreature(index)) return 0.0f;
    // Zero or negative seconds ends the watching. This comes before the status checks, so it also
    // works on a creature that could not be taken now.
    if (seconds <= 0.0f) {
        if (BwAnimSlot* s = slotOf(index)) s->watchLeft = 0.0f;
        return 0.0f;
    }
    BwAnimStatus status{};
    if (!readTakeable(index, status) || busyForAttention(status)) return 0.0f;
    if (!game().noticeOn() && !game().quirksOn()) return 0.0f;
    BwAnimSlot* slot = takeSlot(index, status);
    if (!slot) return 0.0f;
    slot->softStop = 0;
    slot->watchPoint = point;
    // A shorter request does not cut a longer one. The result is the time left, or 0 when the
    // request was refused.
    slot->watchLeft = std::fmax(slot->watchLeft, seconds);
    return slot->watchLeft;
}

// Turns false as soon as the time runs out, although watchWeight is still fading the pose.
bool bw_anims_is_watching(int index) {
    const BwAnimSlot* s = slotOf(index);
    return s && s->watchLeft > 0.0f;
}
