// Taps on a creature's leaf: an open hand (its palm or fingertips) that
// comes to a leaf near the player at a tapping speed and leaves it again
// quickly and nearby is a tap; the first makes the creature look up, three
// within 3 s make it spin (once it stands, if it does not now).
#include <cmath>
#include <cstring>

#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr double kLeafAfterTouch = 0.6, kLeafAfterWave = 0.8, kLeafAfterClap = 0.6;
constexpr float kLeafHandsApart = 0.35f, kLeafFingertipReach = 0.085f;
constexpr float kLeafNearHead = 1.6f, kLeafBeyondTop = 0.4f;
constexpr double kLeafTouchRest = 1.5;
constexpr float kLeafNearLog = 0.35f, kLeafOnLeaf = 0.11f;
constexpr double kLeafNearLogEvery = 0.25;
constexpr float kLeafTapSlowest = 0.25f, kLeafTapFastest = 2.0f, kLeafTapMovesAtMost = 0.14f;
constexpr double kLeafTapLongest = 0.7, kLeafTapsWithin = 3.0, kLeafThreeTapsRest = 6.0, kLeafSpinWaits = 2.5;
constexpr float kLeafFirstTapLook = 1.6f;
constexpr const char* kLeafHandNames[2] = {"left", "right"};

// The hand may tap: open, touching nothing else, not waving, clapping,
// covering the eyes, dancing or in a high five, and apart from the other.
bool leafHandMayTap(const QuirkState& st, int hand) {
    const QuirkHand& h = st.hands[hand];
    const QuirkHand& other = st.hands[1 - hand];
    if (!h.tracked || !h.open || h.touchCandidate >= 0 || h.pendingKind >= 0) return false;
    if (st.clock - h.lastTouchEvent < kLeafAfterTouch || st.clock - h.lastWaveTime < kLeafAfterWave) return false;
    if (h.highFiveState != 0 || h.leaping >= 0) return false;
    if (other.tracked && pcvr::length(h.palmPoint - other.palmPoint) < kLeafHandsApart * st.unitsPerMetre) return false;
    return st.clock - st.claps.lastClapTime >= kLeafAfterClap && st.peekaboo.coverStart < 0.0 && !st.tambrel.partyOn;
}

// The palm and a point 8.5 cm along the hand's pointing.
void leafTouchPoints(const QuirkState& st, const QuirkHand& h, pcvr::Vec3& palm, pcvr::Vec3& tip) {
    palm = h.palmPoint;
    pcvr::Vec3 along = h.fingertipPoint - palm;
    const float length = pcvr::length(along);
    const float k = length > 1e-6f ? kLeafFingertipReach * st.unitsPerMetre / length : 0.0f;
    tip = palm + along * k;
}

// From the point to the leaf: the stem to the top, and 40 % beyond it.
float toLeaf(const QuirkCensusEntry& e, pcvr::Vec3 p) {
    pcvr::Vec3 a, ab;
    for (int i = 0; i < 3; ++i) {
        a[i] = e.leafJoint[i];
        ab[i] = (e.leafTip[i] - e.leafJoint[i]) * (1.0f + kLeafBeyondTop);
    }
    const float ab2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    float t = 0.0f;
    if (ab2 > 1e-9f) t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y + (p.z - a.z) * ab.z) / ab2;
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    const pcvr::Vec3 q = {a.x + t * ab.x, a.y + t * ab.y, a.z + t * ab.z};
    return pcvr::length(p - q);
}

bool leafTested(const QuirkState& st, const QuirkCensusEntry& e) {
    if (bw_quirks_flat_distance(e.pos, st.headPosition) > kLeafNearHead * st.unitsPerMetre) return false;
    if (e.index == st.heldCreature || bw_quirks_under_hand(e.index)) return false;
    const QuirkRecord& r = st.records[e.index];
    return st.clock - r.lastTouchTime >= kLeafTouchRest && r.kind != kQuirkHighFive;
}

void leafThreeTaps(QuirkState& st, QuirkLeafTaps& l, const QuirkCensusEntry& e) {
    l.tapCount = 0;
    l.nextThreeTaps = st.clock + kLeafThreeTapsRest;
    const int spins = st.counters.leafSpins;
    bw_quirks_egg_leaf(e.index, "three taps on its leaf");
    if (st.counters.leafSpins > spins) return;
    l.pendingSpinUntil = st.clock + kLeafSpinWaits;
    if (st.log)
        bw_quirks_log("egg leaf: three taps on a %s Zibbet's leaf - it spins once it stands",
                      bw_quirks_colour_name(e.kind));
}

void leafTap(QuirkState& st, QuirkLeafTaps& l, const QuirkCensusEntry& e, int hand) {
    l.taps[l.tapCount % 3] = st.clock;
    ++l.tapCount;
    ++st.counters.leafTaps;
    int recent = 0;
    for (int i = 0; i < 3 && i < l.tapCount; ++i) recent += st.clock - l.taps[i] <= kLeafTapsWithin;
    if (st.log)
        bw_quirks_log("egg leaf: tap %d on a %s Zibbet's leaf (%s hand)", recent, bw_quirks_colour_name(e.kind),
                      kLeafHandNames[hand]);
    if (recent == 1) bw_quirks_look_up(e.index, kLeafFirstTapLook);
    if (recent == 3 && st.clock >= l.nextThreeTaps) leafThreeTaps(st, l, e);
}

// One hand at one leaf: in, out, and whether the way out was a tap.
void touchLeaf(QuirkState& st, QuirkLeafTaps& l, const QuirkCensusEntry& e, int hand, float d) {
    const QuirkHand& h = st.hands[hand];
    QuirkLeafTouch& t = l.hands[hand];
    const float metres = d / st.unitsPerMetre;
    if (st.log && metres < kLeafNearLog && !t.inside && st.clock - st.lastLeafNearLog >= kLeafNearLogEvery) {
        st.lastLeafNearLog = st.clock;
        bw_quirks_log("egg leaf: your %s hand %.2f m from a %s Zibbet's leaf (%.2f m/s)", kLeafHandNames[hand],
                      double(metres), bw_quirks_colour_name(e.kind), double(h.speed));
    }
    if (metres < kLeafOnLeaf) {
        if (t.inside) return;
        t.inside = 1;
        t.entered = st.clock;
        t.enteredAt = h.roomPosition;
        t.speedOk = h.speed >= kLeafTapSlowest && h.speed <= kLeafTapFastest;
        return;
    }
    if (!t.inside) return;
    t.inside = 0;
    if (st.clock - t.entered <= kLeafTapLongest && t.speedOk &&
        pcvr::length(t.enteredAt - h.roomPosition) <= kLeafTapMovesAtMost)
        leafTap(st, l, e, hand);
}

// A new creature at the index starts its taps afresh; a spin waiting for it
// to stand goes once it does, or is dropped.
void keepLeafRecord(QuirkState& st, QuirkLeafTaps& l, const QuirkCensusEntry& e) {
    if (l.identity != e.token) {
        l = {};
        l.identity = e.token;
        for (double& t : l.taps) t = -10.0;
        l.nextThreeTaps = -10.0;
        l.pendingSpinUntil = -1.0;
    }
    if (l.pendingSpinUntil < 0.0) return;
    if (st.clock > l.pendingSpinUntil) {
        l.pendingSpinUntil = -1.0;
        return;
    }
    if (!e.quirkFree || (e.role != QuirkCensusEntry::kSquad && e.role != 2)) return;
    const int spins = st.counters.leafSpins;
    bw_quirks_egg_leaf(e.index, "three taps, and now it stands");
    if (st.counters.leafSpins > spins) l.pendingSpinUntil = -1.0;
}

} // namespace

void bw_quirks_leaf_taps() {
    QuirkState& st = bw_quirks_state();
    bool usable[2];
    pcvr::Vec3 points[2][2];
    for (int hand = 0; hand < 2; ++hand) {
        usable[hand] = leafHandMayTap(st, hand);
        if (usable[hand]) leafTouchPoints(st, st.hands[hand], points[hand][0], points[hand][1]);
    }
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (e.index < 0 || e.index >= kQuirkRecords) continue;
        QuirkLeafTaps& l = st.leafTaps[e.index];
        keepLeafRecord(st, l, e);
        if (!leafTested(st, e)) continue;
        for (int hand = 0; hand < 2; ++hand)
            if (usable[hand])
                touchLeaf(st, l, e, hand, std::fmin(toLeaf(e, points[hand][0]), toLeaf(e, points[hand][1])));
    }
}
