// Creatures look at an open hand held near their face: the ones already
// watching a hand keep at it while it stays near, at least a moment after it
// leaves, then rest from hand watching; at most two watch each hand.
#include <cmath>

#include "pc_port/quirks/core/quirk_state.h"

namespace {

// The larger keep radius and the smaller start radius leave a gap between them: a palm 0.7 m from
// the face point holds a creature that already watches but wins no new one, so a hand hovering at
// one limit does not make watching flicker.
constexpr float kKeepWatching = 0.85f; // metres from the face point
constexpr float kStartWatching = 0.6f;
constexpr float kFaceBelowHead = 2.0f; // units
constexpr float kStillEnough = 1.0f;   // metres a second
constexpr float kHandLookSeconds = 0.5f;
constexpr double kLookAtLeast = 1.2;
constexpr double kWatchRest = 3.0;
constexpr double kHandLookTouchRest = 1.5;
constexpr int kWatchersPerHand = 2;

float palmToFace(const QuirkState& st, const QuirkHand& hand, const QuirkCensusEntry& e) {
    // The face point sits kFaceBelowHead units under the head, so that offset is applied in world
    // units before the whole length is turned into metres.
    const pcvr::Vec3 d = {hand.palmPoint.x - e.head.x, hand.palmPoint.y - (e.head.y - kFaceBelowHead),
                          hand.palmPoint.z - e.head.z};
    return pcvr::length(d) / st.unitsPerMetre;
}

bool handOffered(const QuirkHand& hand) { return hand.tracked && hand.open; }

bool freeSquadOrIdle(const QuirkState& st, const QuirkCensusEntry& e) {
    const bool loose = e.quirkFree || e.quirkDriven || st.records[e.index].gameHeld;
    return loose && (e.role == QuirkCensusEntry::kSquad || e.role == QuirkCensusEntry::kFree);
}

bool restedFromTouch(const QuirkState& st, const QuirkRecord& r) {
    return st.clock - r.lastTouchTime >= kHandLookTouchRest;
}

bool keepsWatching(const QuirkState& st, const QuirkHand& hand, const QuirkCensusEntry& e, const QuirkRecord& r) {
    if (!handOffered(hand) || palmToFace(st, hand, e) > kKeepWatching || !freeSquadOrIdle(st, e)) return false;
    // A creature under a hand skips the touch rest and the high five test, as it is being touched
    // right now; the open hand, distance and role tests above still bind it.
    return bw_quirks_under_hand(e.index) || (restedFromTouch(st, r) && r.kind != kQuirkHighFive);
}

// The watchers of this hand kept or let go; how many still watch.
int keepWatchers(QuirkState& st, int h) {
    const QuirkHand& hand = st.hands[h];
    int kept = 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        QuirkRecord& r = st.records[e.index];
        if (r.handWatched != h) continue;
        const bool near = keepsWatching(st, hand, e, r);
        // A watcher inside its first 1.2 s counts as kept even when the hand has gone, so it still
        // fills one of the two places; with the hand closed or untracked no new look is asked for.
        if (near || st.clock - r.handWatchSince < kLookAtLeast) {
            if (near || handOffered(hand)) bw_quirks_look_at_point(e.index, hand.palmPoint, kHandLookSeconds);
            ++kept;
            continue;
        }
        r.handWatched = -1;
        r.nextWatchTime = st.clock + kWatchRest;
    }
    return kept;
}

bool mayStartWatching(const QuirkState& st, const QuirkHand& hand, const QuirkCensusEntry& e, const QuirkRecord& r) {
    // A negative handWatched means no hand is watched, so a creature never watches both hands at
    // once.
    return r.handWatched < 0 && st.clock >= r.nextWatchTime && freeSquadOrIdle(st, e) && r.kind == kQuirkNone &&
           !r.watchingHeld && !bw_quirks_under_hand(e.index) && restedFromTouch(st, r) &&
           palmToFace(st, hand, e) <= kStartWatching;
}

void addWatchers(QuirkState& st, int h, int watching) {
    const QuirkHand& hand = st.hands[h];
    if (!handOffered(hand) || hand.speed > kStillEnough) return;
    for (int i = 0; i < st.censusCount && watching < kWatchersPerHand; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        QuirkRecord& r = st.records[e.index];
        // The look is asked for last, once every other test has passed, and a refusal leaves the
        // record and the counter untouched.
        if (!mayStartWatching(st, hand, e, r) || !bw_quirks_look_at_point(e.index, hand.palmPoint, kHandLookSeconds))
            continue;
        r.handWatched = h;
        r.gazeLook = 0;
        r.handWatchSince = st.clock;
        ++st.counters.handLooks;
        ++watching;
    }
}

} // namespace

void bw_quirks_hand_look() {
    QuirkState& st = bw_quirks_state();
    // Returning here neither refreshes nor releases watchers; their records wait for the next call
    // that gets through.
    if ((st.skipMask & kSkipHandLook) || !st.noticeYouSeen || st.travelling || st.whistling) return;
    // keepWatchers runs first, as the argument, so a place given up is free again in the same
    // frame. The one that just left cannot take it back, since its nextWatchTime now lies ahead.
    for (int h = 0; h < 2; ++h) addWatchers(st, h, keepWatchers(st, h));
}
