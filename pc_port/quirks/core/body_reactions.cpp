// Reactions to the player's whole body: both arms up (or waved) cheers the
// squad in front, a held creature lifted high cheers those about, and the
// captain getting hurt makes the nearest of the squad look up, worried, and
// crouching down to their level makes a few in front notice.
#include <cmath>
#include <cstdlib>
#include <utility>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/anims/moves.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// A hand exactly at the margin still counts as down: with the head at 1.60 m, both hands must be
// above 1.65 m.
constexpr float kArmsAboveHead = 0.05f; // metres in the room
constexpr float kSwingSpeed = 0.5f;     // metres a second sideways
// The ring index is taken modulo this, so swingTimes needs at least this many slots, and the value
// must not fall below kWavingSwings or waving could never be reached.
constexpr int kSwingRing = 6;
constexpr int kWavingSwings = 3;
constexpr double kWavingWithin = 1.8;
constexpr double kArmsUpLongEnough = 0.4;
constexpr double kArmsCheerRest = 5.0;
constexpr float kArmsCheerReach = 7.0f; // metres
constexpr int kArmsCheerers = 10;
constexpr float kArmsCheerCone = 0.17364822f; // 80 degrees of the facing
constexpr float kHeldHandNear = 0.5f;         // metres
constexpr float kHeldAboveHead = 0.1f;        // metres
constexpr double kHeldHighLongEnough = 0.4;
constexpr double kHeldCheerRest = 8.0;
constexpr float kHeldCheerReach = 5.0f;
constexpr int kHeldCheerers = 8;
constexpr double kHurtRest = 6.0;
constexpr int kHurtLookersMax = 4;
constexpr float kHurtReach = 4.0f; // metres
constexpr float kHurtLook = 3.0f;
constexpr float kHurtDrop = 1.0f;

// One lowered or untracked hand is enough to fail, and the caller then forgets the whole gesture,
// its timer and swings included.
bool armsRaised(const QuirkState& st, const QuirkVrFrame& f) {
    for (const QuirkHand& h : st.hands)
        if (!h.tracked || h.roomPosition.y <= f.headRoom.y + kArmsAboveHead) return false;
    return true;
}

// The sideways swings of both hands while the arms are up.
void countSwings(QuirkArmsUp& a, const QuirkState& st, const QuirkVrFrame& f) {
    // The room's right vector is flattened to the floor and scaled to length one. With the head
    // rolled on its side almost nothing is left of it, and the early return avoids dividing by
    // zero.
    const float l = std::hypot(f.roomRight.x, f.roomRight.z);
    if (l <= 1e-6f) return;
    const float rx = f.roomRight.x / l, rz = f.roomRight.z / l;
    for (int hand = 0; hand < 2; ++hand) {
        // The dot product gives a signed sideways speed whichever way the player faces in the
        // room; up and down movement adds nothing.
        const float along = st.hands[hand].velocity.x * rx + st.hands[hand].velocity.z * rz;
        // Slow frames keep the last direction, so the pause at the end of a stroke neither loses
        // the side nor counts as a turn.
        if (std::fabs(along) < kSwingSpeed) continue;
        const int direction = along > 0.0f ? 1 : -1;
        // Only a reversal counts. The first stroke just sets the direction, so one hand needs four
        // strokes for three swings. Both hands share the ring, and swings keeps the running total:
        // the seventh swing overwrites slot 0.
        if (direction != a.direction[hand] && a.direction[hand] != 0) a.swingTimes[a.swings++ % kSwingRing] = st.clock;
        a.direction[hand] = direction;
    }
}

// Slots are filled from 0 up, so after four swings only slots 0 to 3 are read. That is why setting
// swings to 0 is enough to forget old times.
int recentSwings(const QuirkArmsUp& a, double now) {
    int n = 0;
    for (int i = 0; i < kSwingRing && i < a.swings; ++i) n += now - a.swingTimes[i] <= kWavingWithin ? 1 : 0;
    return n;
}

// Both cheers test this after their timers have started, so a pose kept up while travelling or
// whistling can still be cheered once that ends.
bool mayCheer(const QuirkState& st) { return !st.travelling && !st.whistling; }

// The held creature is up high when a hand at it is above the head.
bool heldUpHigh(const QuirkState& st) {
    // The held index and head position are used only with a valid status; a negative index means
    // nothing is held.
    if (!st.statusValid || st.status.heldIndex < 0) return false;
    const float upm = st.unitsPerMetre;
    for (const QuirkHand& h : st.hands) {
        if (!h.tracked) continue;
        const float dx = h.palmPoint.x - st.status.heldHead.x, dy = h.palmPoint.y - st.status.heldHead.y,
                    dz = h.palmPoint.z - st.status.heldHead.z;
        // Positions are in game units, and dividing by units per metre makes them fit the limits.
        // A palm 0.3 m from the creature's head and 0.15 m above the player's passes; a raised
        // hand far from the creature does not.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) / upm > kHeldHandNear) continue;
        if ((h.palmPoint.y - st.headPosition.y) / upm > kHeldAboveHead) return true;
    }
    return false;
}

// The environment is read once and the result kept in the hurt state. An unset variable, text
// without a number or a non-finite value all give an offset of 0.
float healthOffset(QuirkHurt& h) {
    if (!h.offsetRead) {
        h.offsetRead = 1;
        const char* v = std::getenv("ZIBBET_VR_QUIRKS_TEST_HEALTH0");
        const double offset = v ? std::atof(v) : 0.0;
        h.healthOffset = std::isfinite(offset) ? float(offset) : 0.0f;
    }
    return h.healthOffset;
}

// Whether the captain got hurt since the last frame; the baseline follows.
bool gotHurt(QuirkState& st, QuirkHurt& h) {
    const int captain = st.statusValid ? bw_quirks_game().activeCaptain() : -1;
    const float health = st.status.health + (captain == 0 ? healthOffset(h) : 0.0f);
    bool hurt = h.testHurt != 0;
    // Health is compared only while the captain stays the same, so switching from one with 80 to
    // one with 50 is no injury. A negative baseline means there is no earlier reading.
    if (captain == h.lastCaptain)
        hurt = hurt || (h.baseline >= 0.0f && h.baseline - health >= kHurtDrop);
    else
        h.lastCaptain = captain;
    // The test request is used up here, even if the caller is still resting and ignores it.
    h.testHurt = 0;
    // Following the health each frame means the whole drop must come between two calls: 50 to 49
    // counts, while a slow drain of 0.3 a frame never adds up. An invalid status clears the
    // baseline.
    h.baseline = st.statusValid ? health : -1.0f;
    return hurt;
}

// Up to four of the squad nearest the head, free and doing nothing.
int hurtLookers(const QuirkState& st, int* out) {
    // Runs parallel to out, which must have room for kHurtLookersMax entries.
    float distances[kHurtLookersMax];
    int kept = 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        const QuirkRecord& r = st.records[e.index];
        if (e.role != 1 || !e.quirkFree || r.kind != kQuirkNone || r.gameHeld || bw_quirks_under_hand(e.index))
            continue;
        const float d = bw_quirks_flat_distance(e.pos, st.headPosition);
        if (d > kHurtReach * st.unitsPerMetre) continue;
        bw_quirks_keep_nearest(out, distances, kept, kHurtLookersMax, e.index, d);
    }
    // The order matters to the caller, which offers the worried move to the first entry only.
    bw_quirks_sort_nearest(out, distances, kept);
    return kept;
}

} // namespace

void bw_quirks_arms_up(const QuirkVrFrame& frame) {
    QuirkState& st = bw_quirks_state();
    QuirkArmsUp& a = st.armsUp;
    if (!armsRaised(st, frame)) {
        // Clearing the directions too makes the first stroke after the next raise count as a
        // start, not as a reversal.
        a.swings = 0;
        a.direction[0] = a.direction[1] = 0;
        a.start = -1.0;
        return;
    }
    if (a.start < 0.0) a.start = st.clock;
    countSwings(a, st, frame);
    const bool waving = recentSwings(a, st.clock) >= kWavingSwings;
    // Waving needs no hold time. Otherwise arms raised at 10.0 s are due at 10.4 s, and as the
    // start time stays set, arms kept up can be cheered again after each rest.
    const bool due = waving || st.clock - a.start >= kArmsUpLongEnough;
    if (!due || (st.skipMask & kSkipArms) || st.clock - a.lastArmsCheer < kArmsCheerRest || !mayCheer(st)) return;
    a.lastArmsCheer = st.clock;
    // Lifting a held creature with both arms up meets both gestures. Stamping the other timer as
    // well keeps one lift from being cheered twice; the held cheer does the same in return.
    a.lastHeldCheer = std::fmax(a.lastHeldCheer, st.clock);
    const int n = bw_quirks_cheer_nearby(kArmsCheerReach, kArmsCheerers, &st.facing, kArmsCheerCone);
    ++st.counters.armsUp;
    bw_quirks_log("arms up%s: %d of your squad cheer", a.swings >= kWavingSwings ? " (waving)" : "", n);
}

void bw_quirks_held_high() {
    QuirkState& st = bw_quirks_state();
    QuirkArmsUp& a = st.armsUp;
    if (!heldUpHigh(st)) {
        a.heldHighStart = -1.0;
        return;
    }
    if (a.heldHighStart < 0.0) a.heldHighStart = st.clock;
    if ((st.skipMask & kSkipHeld) || st.clock - a.heldHighStart < kHeldHighLongEnough) return;
    if (st.clock - a.lastHeldCheer < kHeldCheerRest || !mayCheer(st)) return;
    a.lastHeldCheer = st.clock;
    a.lastArmsCheer = std::fmax(a.lastArmsCheer, st.clock);
    // No facing is passed, so creatures behind the player can cheer too, unlike the arms-up cheer.
    const int n = bw_quirks_cheer_nearby(kHeldCheerReach, kHeldCheerers, nullptr, -1.0f);
    ++st.counters.heldHigh;
    bw_quirks_log("a Zibbet held up high: %d of your squad cheer", n);
}

void bw_quirks_hurt_watch() {
    QuirkState& st = bw_quirks_state();
    QuirkHurt& h = st.hurt;
    // gotHurt has to stay first in this test: it moves the baseline, which would go stale if the
    // skip or the rest were checked before it.
    if (!gotHurt(st, h) || (st.skipMask & kSkipHurt) || st.clock - h.lastReaction < kHurtRest) return;
    // The rest begins even if nobody is near: hurt at 20.0 s, the next reaction can come from 26.0
    // s.
    h.lastReaction = st.clock;
    int lookers[kHurtLookersMax];
    const int n = hurtLookers(st, lookers);
    if (n == 0) return;
    int reacted = 0;
    for (int i = 0; i < n; ++i) {
        const int c = lookers[i];
        // If the nearest refuses the worried move, it falls through to a plain look up like the
        // others.
        if (i == 0 && bw_quirks_start(c, kMovePuzzled, 0.0f, kQuirkWorried)) {
            bw_anims_look_at(c, st.headPosition);
            ++reacted;
        } else if (bw_quirks_look_up(c, kHurtLook)) {
            ++reacted;
        }
    }
    ++st.counters.hurts;
    bw_quirks_log("you got hurt: %d of your squad look up at you, worried", reacted);
}

namespace {

// A long sit slowly becomes the new standing height. From 1.70 m, a head at 1.00 m stops counting
// as crouched after about 16 s, when the reference has sunk below 1.54 m.
constexpr float kCrouchSinkPerSecond = 0.01f; // metres
constexpr float kCrouchTallEnough = 1.0f;     // metres
constexpr float kCrouchBelow = 0.65f;         // of the standing height
constexpr double kCrouchLongEnough = 0.5;
constexpr double kCrouchRest = 20.0;
constexpr int kCrouchNoticersMax = 4;
constexpr float kCrouchReach = 2.6f;         // metres
constexpr float kCrouchCone = 0.49999997f;   // 60 degrees of the facing
constexpr int kCrouchStartledAnimation = 32; // the game's own startle
constexpr float kCrouchLook = 3.0f;

// One of those in front notices the crouch: the first the game's own
// startle, the others a wave back (or a look up).
bool noticeCrouch(QuirkState& st, int creature, bool quirksOn, bool firstToReact) {
    // The game's function may be absent, and the record below is filled only when the animation
    // was accepted.
    if (quirksOn && firstToReact && bw_quirks_game().playGameAnimation &&
        bw_quirks_game().playGameAnimation(creature, kCrouchStartledAnimation)) {
        QuirkRecord& r = st.records[creature];
        r.kind = kQuirkStartled;
        r.startTime = st.clock;
        r.gameHeld = 1;
        // The old cooldown has to be saved before the next line overwrites it.
        r.savedCooldown = r.cooldownUntil;
        r.cooldownUntil = st.clock + 4.0;
        return true;
    }
    if (quirksOn && bw_quirks_wave_back(creature, "you crouched")) return true;
    return bw_quirks_look_up(creature, kCrouchLook);
}

} // namespace

void bw_quirks_crouch_watch(const QuirkVrFrame& frame, const QuirkSettings& settings) {
    QuirkState& st = bw_quirks_state();
    QuirkCrouch& c = st.crouch;
    const float head = frame.headRoom.y;
    // Rising takes effect at once and sinking is slow. This runs before all other tests, so the
    // reference stays current even while the reaction is skipped or resting.
    c.standingHeight = std::fmax(c.standingHeight - kCrouchSinkPerSecond * st.dt, head);
    // With a standing height of 1.70 m the head must be below 1.105 m.
    const bool crouched = c.standingHeight > kCrouchTallEnough && head < kCrouchBelow * c.standingHeight;
    if (!crouched) {
        c.start = -1.0;
        return;
    }
    if (c.start < 0.0) c.start = st.clock;
    if ((st.skipMask & kSkipCrouch) || !settings.noticeYou || st.clock - c.start < kCrouchLongEnough) return;
    if (st.clock - c.lastReaction < kCrouchRest || st.travelling || st.whistling) return;
    // Spent before the search, so a crouch with nobody in front also starts the 20 s rest.
    c.lastReaction = st.clock;
    int list[kCrouchNoticersMax];
    const int n = bw_quirks_nearest(list, kCrouchNoticersMax, st.headPosition.x, st.headPosition.z,
                                    kCrouchReach * st.unitsPerMetre, &st.facing, kCrouchCone, true, true);
    int noticed = 0;
    // The startle is offered until one creature has reacted, so a refusal by the nearest passes it
    // on to the next.
    for (int i = 0; i < n; ++i)
        if (noticeCrouch(st, list[i], settings.quirks, noticed == 0)) ++noticed;
    st.counters.crouches += noticed > 0 ? 1 : 0;
    if (noticed > 0) bw_quirks_log("you crouch down to their level: %d of your squad notice you", noticed);
}
