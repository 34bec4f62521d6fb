// Creatures a hand is at (called up under it, walking up for or in a high
// five, under the palm, or reached out to) and the captain stop pushing
// each other, so that his body does not shove them away from the hand; and
// a hand's high-five offer withdrawn.
#include <cmath>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// The wishes of both hands are gathered into a short candidate list and set against the holds kept
// in the shared state: old holds are renewed or let go, new ones added, their drift measured, and
// the resulting list handed to the game. A hold belongs to a creature, so two hands at one
// creature share it. Withdrawing a high-five offer clears the hand fields the gathering reads, so
// the walking-up reason is gone at the next gathering.
constexpr int kReachCandidatesMax = 8;
// A reached-out-to creature stays held this long after the hand moves on.
constexpr double kReachLinger = 0.6;
constexpr float kReachStillHand = 1.5f;   // metres a second, smoothed
constexpr float kReachNearPalm = 0.8f;    // metres
// Compared with a dot product divided by both lengths, so no angle is computed: 30 degrees off
// gives 0.87 and passes, 45 degrees gives 0.71 and fails.
constexpr float kReachCone = 0.76604444f; // 40 degrees
constexpr float kReachPushedSpeed = 2.0f; // units a second
constexpr double kReachSettleTime = 0.5;  // seconds
constexpr double kPutDownWithin = 0.3;    // seconds

constexpr const char* kReasonUnderHand = "called up under your hand";
constexpr const char* kReasonWalkingUp = "walking up for a high five";
constexpr const char* kReasonHighFive = "a high five";
constexpr const char* kReasonUnderPalm = "under your palm";
constexpr const char* kReasonReachedOut = "your hand reaches out to it";

struct ReachCandidate {
    int creature;
    const char* reason;
    bool lingering;
};

struct ReachCandidates {
    ReachCandidate items[kReachCandidatesMax];
    int count;
};

float reachMetres(float units) { return units / bw_quirks_state().unitsPerMetre; }

// Callers may pass -1 or an index out of range; it is dropped here. The first reason given for a
// creature stays, so the order of the calls is their priority, and a full list drops whatever
// comes later.
void addReachCandidate(ReachCandidates& list, int creature, const char* reason, bool lingering) {
    if (creature < 0 || creature >= kQuirkRecords || list.count >= kReachCandidatesMax) return;
    for (int i = 0; i < list.count; ++i)
        if (list.items[i].creature == creature) return;
    list.items[list.count++] = {creature, reason, lingering};
}

const ReachCandidate* findReachCandidate(const ReachCandidates& list, int creature) {
    for (int i = 0; i < list.count; ++i)
        if (list.items[i].creature == creature) return &list.items[i];
    return nullptr;
}

// The palm far enough ahead of and below the eyes, the hand open and still.
bool handReachesOut(const QuirkState& st, const QuirkHand& h) {
    if (!h.tracked || !h.open || h.smoothedSpeed > kReachStillHand) return false;
    const float dx = h.palmPoint.x - st.headPosition.x, dz = h.palmPoint.z - st.headPosition.z;
    const float ahead = reachMetres(dx * st.facing.x + dz * st.facing.z);
    const float below = reachMetres(st.headPosition.y - h.palmPoint.y);
    // Close to the body the hand must hang lower: 0.5 m ahead needs 0.4 m below the eyes, while
    // 0.3 m ahead needs 0.75 m, so 0.5 m below is refused there.
    return (ahead >= 0.42f && below >= 0.4f) || (ahead >= 0.28f && ahead < 0.42f && below >= 0.75f);
}

// The census creature nearest the palm, roughly where the hand points from
// the head; -1 none.
int reachedCreature(const QuirkState& st, const QuirkHand& h) {
    const float px = h.palmPoint.x - st.headPosition.x, pz = h.palmPoint.z - st.headPosition.z;
    const float palmLength = std::sqrt(px * px + pz * pz);
    int best = -1;
    float bestDistance = kReachNearPalm;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (e.index == st.status.heldIndex) continue;
        const float d = reachMetres(bw_quirks_flat_distance(e.pos, h.palmPoint));
        if (d >= bestDistance) continue;
        const float cx = e.pos.x - st.headPosition.x, cz = e.pos.z - st.headPosition.z;
        const float cl = std::sqrt(cx * cx + cz * cz);
        // A creature right at the head's own spot has no direction and passes without the cone. A
        // palm straight under the head has none either, so other creatures are refused before the
        // division by its zero length.
        if (cl > 0.001f && (palmLength <= 0.0f || (cx * px + cz * pz) / (cl * palmLength) < kReachCone)) continue;
        best = e.index;
        bestDistance = d;
    }
    return best;
}

ReachCandidates gatherReachCandidates(const QuirkState& st) {
    ReachCandidates list{};
    for (int hand = 0; hand < 2; ++hand) {
        const QuirkHand& h = st.hands[hand];
        // Within one hand the firm reasons come before reaching out, so a creature with both
        // counts as not lingering. An index of -1 for no creature is filtered by the add.
        addReachCandidate(list, st.handCreature[hand], kReasonUnderHand, false);
        if (h.highFiveState >= 2) addReachCandidate(list, h.highFiveTarget, kReasonWalkingUp, false);
        addReachCandidate(list, h.leaping, kReasonHighFive, false);
        addReachCandidate(list, h.touchCandidate, kReasonUnderPalm, false);
        if (handReachesOut(st, h)) addReachCandidate(list, reachedCreature(st, h), kReasonReachedOut, true);
    }
    return list;
}

void logLetGo(const QuirkState& st, const QuirkReach& r, const char* reason) {
    const uint32_t skipped = bw_quirks_game().captainSkipCount() - r.skipsAtStart;
    bw_quirks_log(
        "reach: Zibbet %d let go (%s) after %.1f s; it moved at most %.2f m from where it stood; %u "
        "collisions with your captain skipped",
        r.creature, reason, st.clock - r.start, double(r.movedAtMost), skipped);
}

// The last entry fills the place of the one let go.
void removeReach(QuirkState& st, int at) { st.reach[at] = st.reach[--st.reachCount]; }

void keepOrLetGoReaches(QuirkState& st, const ReachCandidates& candidates) {
    // Backwards, because removal moves the last entry into the gap: with three holds, letting go
    // of index 1 puts entry 2 there, and that one has already been dealt with.
    for (int i = st.reachCount - 1; i >= 0; --i) {
        QuirkReach& r = st.reach[i];
        const ReachCandidate* c = findReachCandidate(candidates, r.creature);
        if (c && c->lingering) {
            // The later time wins. Reaching out at clock 10.0 holds until 10.6; if the palm covers
            // the creature at 10.1 and leaves at 10.2, the hold still runs to 10.6. A firm reason
            // alone sets the time to now, so the hold ends once the clock moves on without it.
            r.heldUntil = std::fmax(r.heldUntil, st.clock + kReachLinger);
        } else if (c) {
            r.reason = c->reason;
            r.heldUntil = std::fmax(r.heldUntil, st.clock);
        }
        const char* letGo = nullptr;
        // Leaving the census ends a hold even while a hand still names the creature. Adding asks
        // for the census entry too, so the creature is not taken back in the same frame.
        if (!bw_quirks_entry(r.creature))
            letGo = "gone from near you";
        else if (!c && r.heldUntil < st.clock)
            letGo = "your hand left it";
        if (!letGo) continue;
        if (st.log) logLetGo(st, r, letGo);
        removeReach(st, i);
    }
}

bool reachListed(const QuirkState& st, int creature) {
    for (int i = 0; i < st.reachCount; ++i)
        if (st.reach[i].creature == creature) return true;
    return false;
}

void addReaches(QuirkState& st, const ReachCandidates& candidates) {
    for (int i = 0; i < candidates.count && st.reachCount < kQuirkReachMax; ++i) {
        const ReachCandidate& c = candidates.items[i];
        const QuirkCensusEntry* e = bw_quirks_entry(c.creature);
        if (!e || reachListed(st, c.creature)) continue;
        QuirkReach& r = st.reach[st.reachCount++];
        r = {c.creature,
             c.reason,
             st.clock,
             st.clock + (c.lingering ? kReachLinger : 0.0),
             {},
             0.0f,
             bw_quirks_game().captainSkipCount()};
        for (int k = 0; k < 3; ++k) r.standing[k] = e->pos[k];
        if (st.log)
            bw_quirks_log("reach: a %s Zibbet %d (%s): it and your captain don't collide meanwhile%s",
                          bw_quirks_colour_name(e->kind), c.creature, c.reason,
                          (st.skipMask & kSkipReach) ? " [test: they do - ZIBBET_VR_QUIRKS_SKIP=reach]" : "");
    }
}

// While it is pushed along or just taken, where it stands follows it.
void trackReachMoves(QuirkState& st) {
    for (int i = 0; i < st.reachCount; ++i) {
        QuirkReach& r = st.reach[i];
        const QuirkCensusEntry* e = bw_quirks_entry(r.creature);
        if (!e) continue;
        // Slow drift is measured from the last place set here: a settled creature that creeps 0.2
        // m leaves the maximum at 0.2, and a later walk moves the place along without lowering it.
        if (e->speed > kReachPushedSpeed || st.clock - r.start < kReachSettleTime) {
            for (int k = 0; k < 3; ++k) r.standing[k] = e->pos[k];
            continue;
        }
        r.movedAtMost = std::fmax(r.movedAtMost, reachMetres(bw_quirks_flat_distance(e->pos, r.standing)));
    }
}

void reachToGame(const QuirkState& st) {
    int creatures[kQuirkReachMax];
    for (int i = 0; i < st.reachCount; ++i) creatures[i] = st.reach[i].creature;
    // With the skip bit set the game gets a count of 0, while the holds and their log lines go on
    // as usual. The array is local, so its pointer is good for the length of this call and no
    // longer.
    bw_quirks_game().skipCaptainCollisions(creatures, (st.skipMask & kSkipReach) ? 0 : st.reachCount);
}

void releaseGameHand(const QuirkHand& h, int hand) {
    if (h.walkUp || h.highFiveState > 1) bw_quirks_game().stopWalkUp(hand);
}

} // namespace

void bw_quirks_reach() {
    QuirkState& st = bw_quirks_state();
    const ReachCandidates candidates = gatherReachCandidates(st);
    if (st.reachCount == 0 && candidates.count == 0) {
        bw_quirks_game().skipCaptainCollisions(nullptr, 0);
        return;
    }
    // Letting go comes first so that the places it frees can be taken in the same frame. The game
    // is told last and so gets the list as this frame leaves it.
    keepOrLetGoReaches(st, candidates);
    addReaches(st, candidates);
    trackReachMoves(st);
    reachToGame(st);
}

void bw_quirks_release_reach(const char* reason) {
    QuirkState& st = bw_quirks_state();
    for (int i = st.reachCount - 1; i >= 0; --i) logLetGo(st, st.reach[i], reason);
    st.reachCount = 0;
    bw_quirks_game().skipCaptainCollisions(nullptr, 0);
}

void bw_quirks_high_five_off(int hand, const char* reason) {
    if (hand < 0 || hand > 1) return;
    QuirkState& st = bw_quirks_state();
    QuirkHand& h = st.hands[hand];
    // An index past the records becomes -1 and a negative one stays negative, so the tests against
    // zero below cover both before the records are indexed.
    const int creature = h.highFiveTarget < kQuirkRecords ? h.highFiveTarget : -1;
    if (h.highFiveState >= 2 && creature < 0) {
        bw_quirks_game().stopWalkUp(hand);
    } else if (h.highFiveState >= 2) {
        QuirkRecord& r = st.records[creature];
        // If another quirk has taken the creature over since, its record is left alone and just
        // the game's walk-up is stopped. A running move gets 0.3 s to finish.
        if (r.kind == kQuirkHighFive) {
            if (r.move) bw_anims_finish(creature, float(kPutDownWithin));
            r.kind = kQuirkNone;
            r.move = 0;
            ++st.counters.putDown;
            if (st.log) bw_quirks_log("high five: Zibbet %d puts its hand down (%s)", creature, reason);
        }
        releaseGameHand(h, hand);
    } else if (h.highFiveState == 1 && creature >= 0) {
        if (st.log) bw_quirks_log("high five: your offer to Zibbet %d is off before it saw it (%s)", creature, reason);
        releaseGameHand(h, hand);
    } else if (h.walkUp) {
        bw_quirks_game().stopWalkUp(hand);
    }
    // These are cleared last because the branches above and releaseGameHand still read them. The
    // hand's leaping creature is not touched here and can stay held under its own reason.
    h.highFiveState = 0;
    h.highFiveTarget = -1;
    h.walkUp = 0;
}
