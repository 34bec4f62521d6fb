// The petting tracker: for each hand, the creature whose head the open palm
// is on or just above, and when the palm taps down on it (a pat) or slides
// along it (a stroke). Each one becomes a touch for the petting answer,
// sent a moment later so that a hand that goes on to a high five or a wave
// sends nothing.
#include <cmath>
#include <cstring>

#include "pc_port/quirks/anims/moves.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// A new creature must come within 12 cm, but the one already under the palm is kept out to 17 cm,
// so a palm hovering near the edge does not flicker between touching and not.
constexpr float kTouchGap = 0.12f;      // metres from the head sphere
constexpr float kTouchGapKept = 0.17f;  // for the creature already under the palm
constexpr float kBelowHeadRadii = 1.4f; // the palm no lower than this many radii under the head point
// Both held values are in game units, because tryHead compares them before dividing by
// unitsPerMetre. The second is 1.4 x 3.38 = 4.732, the same proportion kBelowHeadRadii gives the
// other creatures.
constexpr float kTouchHeldRadius = 3.38f;
constexpr float kHeldBelowHead = 4.732f;
constexpr double kWaveBusy = 0.8;
constexpr float kPendingMaxSpeed = 1.6f;
constexpr double kPendingDelay = 0.12;
constexpr float kArmRise = 0.03f;
constexpr float kPatDrop = 0.025f;
constexpr float kPatDownSpeed = 0.12f;
constexpr double kPatGap = 0.3;
constexpr double kRecentTop = 0.25;
constexpr float kStrokeMaxSpeed = 1.6f;
constexpr float kStrokeTravel = 0.07f;
constexpr double kReferenceAge = 0.8;
constexpr double kStrokeGap = 0.25;
constexpr float kOtherHandMoving = 0.3f;

struct TouchCandidate {
    int creature = -1;
    float gap = 0.0f, distance = 0.0f; // metres
    bool touched = false, held = false;
};

// The palm against a head sphere; false when it is too far or too low.
bool tryHead(const QuirkState& st, const QuirkHand& hand, pcvr::Vec3 head, float radius, float lowest, int creature,
             TouchCandidate& best) {
    if (hand.palmPoint.y < lowest) return false;
    // The head point is the top of the sphere, so the centre lies one radius below it.
    const pcvr::Vec3 centre = {head.x, head.y - radius, head.z};
    const pcvr::Vec3 d = centre - hand.palmPoint;
    const float distance = pcvr::length(d);
    const float gap = (distance - radius) / st.unitsPerMetre;
    const float limit = creature == hand.touchCandidate ? kTouchGapKept : kTouchGap;
    if (gap > limit || (best.creature >= 0 && gap >= best.gap)) return false;
    // Cosine between the palm's normal and the way to the centre; the 0.5 below allows 60 degrees.
    // With the palm at the centre there is no direction to divide by, so it counts as facing.
    const float facing = distance > 1e-6f
                             ? (d.x * hand.palmNormal.x + d.y * hand.palmNormal.y + d.z * hand.palmNormal.z) / distance
                             : 1.0f;
    best.creature = creature;
    best.gap = gap;
    best.distance = distance / st.unitsPerMetre;
    best.touched = distance < radius || facing >= 0.5f;
    return true;
}

bool mayBeTouched(const QuirkState& st, const QuirkCensusEntry& e) {
    return e.quirkFree || e.quirkDriven || st.records[e.index].gameHeld || bw_quirks_under_hand(e.index);
}

TouchCandidate findCandidate(const QuirkState& st, const QuirkHand& hand) {
    TouchCandidate best;
    if (!hand.tracked || !hand.open) return best;
    const bool holding = st.statusValid && st.status.holding && st.status.heldIndex >= 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if ((holding && e.index == st.status.heldIndex) || !mayBeTouched(st, e)) continue;
        const float radius = bw_quirks_head_radius(e);
        tryHead(st, hand, e.head, radius, e.head.y - kBelowHeadRadii * radius, e.index, best);
    }
    // The held creature was left out of the loop and is tried here with its own head point and
    // fixed size. tryHead is true only when it beats the best gap so far, so held is never set for
    // another creature.
    if (holding && tryHead(st, hand, st.status.heldHead, kTouchHeldRadius, st.status.heldHead.y - kHeldBelowHead,
                           st.status.heldIndex, best))
        best.held = true;
    return best;
}

// Sets the point a stroke is measured from, for both hands at once so their travel can be
// compared. The creature is passed apart from the candidate so that a busy hand can store -1.
void restartReference(const QuirkState& st, QuirkHand& hand, const QuirkHand& other, const TouchCandidate& c,
                      int creature) {
    QuirkTouchTrack& t = hand.track;
    t.refDistance = c.distance;
    t.refTime = st.clock;
    t.refPalm[0] = hand.roomPosition.x;
    t.refPalm[1] = hand.roomPosition.z;
    t.refOtherHand[0] = other.roomPosition.x;
    t.refOtherHand[1] = other.roomPosition.z;
    t.refHeld = c.held ? 1 : 0;
    hand.touchTracked = creature;
}

bool handTouchBusy(const QuirkState& st, const QuirkHand& hand) {
    return hand.highFiveState > 0 || hand.leaping >= 0 || st.clock - hand.lastWaveTime < kWaveBusy;
}

void dropPending(QuirkHand& hand) {
    hand.pendingKind = -1;
    hand.track.pendingCreature = -1;
}

// A pat needs a lift first. Unarmed, the lowest height is followed until the hand is 3 cm above
// it: after a pat at 1.20 m it arms just over 1.23 m. Armed, only the top is followed, and it
// never comes down until the pat is spent.
void armPat(QuirkTouchTrack& t, float height) {
    if (t.patArmed) {
        t.patTop = std::fmax(t.patTop, height);
        return;
    }
    t.patLow = std::fmin(t.patLow, height);
    if (height - t.patLow > kArmRise) {
        t.patArmed = 1;
        t.patTop = height;
    }
}

// Highest hand position within the last quarter second. patTop can be old, so without this a hand
// sinking slowly would in the end have dropped far enough for a pat.
float recentTop(const QuirkState& st, QuirkTouchTrack& t, float height) {
    t.ringHeight[t.ringNext] = height;
    t.ringTime[t.ringNext] = st.clock;
    t.ringNext = (t.ringNext + 1) % kQuirkPatRing;
    float top = height;
    for (int i = 0; i < kQuirkPatRing; ++i)
        if (st.clock - t.ringTime[i] <= kRecentTop) top = std::fmax(top, t.ringHeight[i]);
    return top;
}

bool patNow(const QuirkState& st, QuirkHand& hand, float height, float top) {
    QuirkTouchTrack& t = hand.track;
    const float down = -hand.velocity.y;
    const float across = std::hypot(hand.velocity.x, hand.velocity.z);
    if (!t.patArmed || down < kPatDownSpeed || down < 0.8f * across || t.patTop - height < kPatDrop ||
        top - height < kPatDrop || st.clock - t.lastPatTime < kPatGap)
        return false;
    t.patArmed = 0;
    t.patLow = height;
    t.lastPatTime = st.clock;
    return true;
}

// The other hand went the same way about as far: the player turned or
// walked, the palm did not slide over the head.
bool otherHandFollowed(const QuirkHand& other, const QuirkTouchTrack& t, const float travel[2], float length) {
    if (!other.tracked) return false;
    const float moved[2] = {other.roomPosition.x - t.refOtherHand[0], other.roomPosition.z - t.refOtherHand[1]};
    const float movedLength = std::hypot(moved[0], moved[1]);
    // For a held creature the other hand's direction does not matter; half the palm's travel is
    // enough to refuse the stroke.
    if (t.refHeld && movedLength >= 0.5f * length) return true;
    // The dot product test means within 60 degrees. If the palm went 10 cm, the other hand must
    // have gone at least 6 cm roughly the same way to cancel the stroke.
    return movedLength >= 0.6f * length && moved[0] * travel[0] + moved[1] * travel[1] > 0.5f * movedLength * length;
}

bool strokeNow(const QuirkState& st, QuirkHand& hand, const QuirkHand& other, const TouchCandidate& c, bool patted) {
    QuirkTouchTrack& t = hand.track;
    if (std::hypot(hand.velocity.x, hand.velocity.z) > kStrokeMaxSpeed) {
        restartReference(st, hand, other, c, c.creature);
        return false;
    }
    const float travel[2] = {hand.roomPosition.x - t.refPalm[0], hand.roomPosition.z - t.refPalm[1]};
    const float length = std::hypot(travel[0], travel[1]);
    if (length < kStrokeTravel) {
        // A reference older than 0.8 s is replaced, so slow drift never adds up to the 7 cm of a
        // stroke.
        if (st.clock - t.refTime > kReferenceAge) restartReference(st, hand, other, c, c.creature);
        return false;
    }
    // Sliding along the head hardly changes the distance to its centre, while reaching in or
    // pulling away does. Over 10 cm of travel the distance may change by less than 6 cm.
    bool stroke = std::fabs(c.distance - t.refDistance) < 0.6f * length;
    if (otherHandFollowed(other, t, travel, length)) stroke = false;
    // Must follow the two tests above, which still need the old reference.
    restartReference(st, hand, other, c, c.creature);
    if (!stroke || patted || st.clock - t.lastStrokeTime < kStrokeGap) return false;
    t.lastStrokeTime = st.clock;
    return true;
}

void makePending(const QuirkState& st, QuirkHand& hand, const TouchCandidate& c, int kind) {
    QuirkTouchTrack& t = hand.track;
    hand.pendingKind = kind;
    t.pendingCreature = c.creature;
    t.pendingSince = st.clock;
    t.pendingHeld = c.held ? 1 : 0;
    t.pendingPoint = hand.palmPoint;
    // The room's way turned into the world's, flat.
    const float cy = std::cos(st.mappingYaw), sy = std::sin(st.mappingYaw);
    // With a yaw of 90 degrees (cos 0, sin 1), a hand moving along the room's +x gives the
    // direction -z.
    t.pendingDirection.x = hand.velocity.x * cy + hand.velocity.z * sy;
    t.pendingDirection.y = 0.0f;
    t.pendingDirection.z = -hand.velocity.x * sy + hand.velocity.z * cy;
}

void sendPending(QuirkState& st, QuirkHand& hand, const QuirkHand& other, int index) {
    const QuirkTouchTrack& t = hand.track;
    if (t.pendingHeld && other.smoothedSpeed > kOtherHandMoving) return dropPending(hand);
    // While this delay runs, trackHand can still drop the touch when the hand turns busy, changes
    // creature or moves too fast.
    if (st.clock - t.pendingSince < kPendingDelay) return;
    hand.lastTouchEvent = st.clock;
    if (st.quirksSeen && !(st.skipMask & kSkipPet)) {
        QuirkTouch touch{};
        touch.creature = t.pendingCreature;
        touch.point = t.pendingPoint;
        touch.held = t.pendingHeld;
        touch.kind = hand.pendingKind;
        touch.hand = index;
        touch.direction = t.pendingDirection;
        bw_quirks_touch(touch);
    }
    // The lucky creature's check runs with the quirks' answers off too.
    bw_quirks_lucky_petted(t.pendingCreature);
    dropPending(hand);
}

void trackHand(QuirkState& st, int index) {
    QuirkHand& hand = st.hands[index];
    const QuirkHand& other = st.hands[1 - index];
    const TouchCandidate c = findCandidate(st, hand);
    // Stored only after the search, which reads the previous value to choose the wider gap. The
    // wave detector reads it too, and refuses swings made over a creature.
    hand.touchCandidate = c.creature;
    const float height = hand.roomPosition.y;
    QuirkTouchTrack& t = hand.track;
    if (handTouchBusy(st, hand)) {
        dropPending(hand);
        if (hand.touchTracked < 0) return;
        // Storing -1 makes the hand look new to whatever it is over once it is free again. It is
        // left armed at its present height, so a pat then needs a drop but no lift.
        restartReference(st, hand, other, TouchCandidate{}, -1);
        t.patArmed = 1;
        t.patTop = t.patLow = height;
        return;
    }
    if (hand.pendingKind != -1 && (t.pendingCreature != c.creature || hand.speed > kPendingMaxSpeed)) dropPending(hand);
    if (c.creature != hand.touchTracked) restartReference(st, hand, other, c, c.creature);
    if (c.creature < 0) return;
    armPat(t, height);
    const float top = recentTop(st, t, height);
    const bool patted = patNow(st, hand, height, top);
    const bool stroked = strokeNow(st, hand, other, c, patted);
    // A pat or stroke made without real contact is spent and sends nothing, and a touch already
    // waiting is not replaced by a later one.
    if ((patted || stroked) && c.touched && hand.pendingKind == -1)
        makePending(st, hand, c, patted ? kTouchPat : kTouchStroke);
    if (hand.pendingKind != -1) sendPending(st, hand, other, index);
}

} // namespace

void bw_quirks_touch_watch() {
    QuirkState& st = bw_quirks_state();
    for (int h = 0; h < 2; ++h) trackHand(st, h);
}

// In game units. The 2.0 floor holds up to a height of about 7.7; a height of 10 gives 2.6, and 13
// gives 3.38, the radius used for the held creature.
float bw_quirks_head_radius(const QuirkCensusEntry& e) {
    const float height = std::fmax(e.head.y - e.pos.y, 6.0f);
    return std::fmax(0.26f * height, 2.0f);
}
