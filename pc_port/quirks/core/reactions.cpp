// Short reactions the driver runs itself at their places in the frame: a
// petting that is over (a contented sigh now and then), the creatures
// called up to a hand holding their waiting pose, the squad watching the
// creature the captain holds, the yawns and hums that catch on, and the
// party for a treasure brought home.
#include <cmath>
#include <cstring>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/anims/moves.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// These steps share the census, the per-creature records and the quirk clock, and each can run
// without the others having run first. Most of them compare a time stored in the state with the
// clock, act when it has come, and then store the next time or clear the mark so that the act is
// not repeated every frame. The end of a petting and the waiting pose read the same last touch
// time, which is why they share one limit.
constexpr double kPettingOverAfter = 1.5;
constexpr float kSighChance = 0.7f;
constexpr uint32_t kSighSound = 10290;
// The palm over a called-up creature's head that counts as petting it.
constexpr float kUnderPalmAcross = 0.3f, kUnderPalmAbove = 0.4f, kUnderPalmBelow = 0.05f; // metres
constexpr float kWaitLeanSeconds = 5.0f;
constexpr int kHeldWatchersMax = 3;
constexpr float kHeldWatchReach = 2.5f; // metres
constexpr float kHeldWatchLook = 0.4f;
constexpr double kHeldWatchLength = 5.0;
constexpr double kHeldWatchRest = 4.0;
constexpr int kYawnVoice = 10292;
constexpr int kHumSounds[3] = {10370, 10371, 10372};

bool reactionRole(int role) { return role == 1 || role == 2; }

// A sigh needs at least three strokes and then comes about 7 times in 10; for shorter pettings no
// random number is drawn. Setting the touches to zero at the end, after the log has used them,
// keeps the petting from being over again next frame.
void pettingOver(QuirkState& st, int creature) {
    QuirkRecord& r = st.records[creature];
    const bool sigh = r.touches > 2 && bw_quirks_uniform() < kSighChance;
    if (sigh) {
        bw_quirks_game().playSound(creature, kSighSound);
        ++st.counters.sighs;
    }
    if (st.log)
        bw_quirks_log("pet: Zibbet %d's petting is over (%d strokes in %.1f s)%s", creature, r.touches,
                      r.lastTouchTime - r.firstTouchTime, sigh ? ": a contented sigh" : "");
    r.touches = 0;
}

bool palmOverHead(const QuirkState& st, const QuirkHand& h, const QuirkCensusEntry& e) {
    if (!h.tracked) return false;
    const float upm = st.unitsPerMetre;
    const float rise = (h.palmPoint.y - e.head.y) / upm;
    // The palm may be up to 0.3 m to the side, and between 0.05 m below and 0.4 m above the head
    // point: 0.35 m above counts, 0.1 m below does not.
    return bw_quirks_flat_distance(h.palmPoint, e.head) / upm <= kUnderPalmAcross && rise < kUnderPalmAbove &&
           rise > -kUnderPalmBelow;
}

void stopWatchingHeld(QuirkState& st, QuirkRecord& r) {
    r.watchingHeld = 0;
    r.nextWatchTime = st.clock + kHeldWatchRest;
}

bool mayWatchHeld(const QuirkState& st, const QuirkCensusEntry& e, const QuirkRecord& r) {
    if (st.clock >= r.endTime || !(e.quirkFree || e.idleAnimating)) return false;
    return reactionRole(e.role);
}

// The nearest squad creature free to start watching; -1 none.
int nextHeldWatcher(const QuirkState& st) {
    int best = -1;
    // Starting at the limit lets one comparison serve for range and for nearness. The distance is
    // from the player's head, not from the held creature, and a tie keeps the earlier census row.
    float bestDistance = kHeldWatchReach * st.unitsPerMetre;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        const QuirkRecord& r = st.records[e.index];
        if (e.role != 1 || !(e.quirkFree || e.idleAnimating) || r.kind != kQuirkNone || r.watchingHeld) continue;
        if (r.handWatched != -1 || r.nextWatchTime > st.clock || e.index == st.status.heldIndex) continue;
        const float d = bw_quirks_flat_distance(e.pos, st.headPosition);
        if (d >= bestDistance) continue;
        best = e.index;
        bestDistance = d;
    }
    return best;
}

bool catchesOn(const QuirkState& st, const QuirkCensusEntry* e, int creature) {
    // Asked when the catch falls due, not when it was queued: by then the creature may have left
    // the census, begun another quirk or been called away.
    if (!e || !e->quirkFree || !reactionRole(e->role) || st.records[creature].kind != kQuirkNone) return false;
    return st.quirksSeen && !(st.skipMask & kSkipAntics) && !st.travelling && !st.whistling;
}

void catchYawn(QuirkState& st, const QuirkCensusEntry& e, int nextGeneration) {
    if (!bw_quirks_start(e.index, kMoveYawn, 0.0f, kQuirkYawn)) return;
    bw_quirks_queue_voice(e.index, kYawnVoice, 0.45f);
    ++st.counters.caughtYawns;
    bw_quirks_log("a yawn is catching: the %s Zibbet %d yawns too", bw_quirks_colour_name(e.kind), e.index);
    bw_quirks_catch(e.index, nextGeneration, kCatchYawn);
}

void catchHum(QuirkState& st, const QuirkCensusEntry& e, int nextGeneration) {
    if (!st.noticeYouSeen || !bw_quirks_look_up(e.index, 3.0f + 1.5f * bw_quirks_uniform())) return;
    const int sound = kHumSounds[bw_quirks_random() % 3u];
    // The look started above stays even when the voice is refused, but then the hum is neither
    // counted nor passed on to others.
    if (st.records[e.index].nextSoundTime > st.clock || !bw_quirks_voice_now(e.index, sound)) return;
    ++st.counters.caughtHums;
    bw_quirks_log("a hum is catching: the %s Zibbet %d hums along", bw_quirks_colour_name(e.kind), e.index);
    bw_quirks_catch(e.index, nextGeneration, kCatchHum);
}

} // namespace

void bw_quirks_petting_over() {
    QuirkState& st = bw_quirks_state();
    for (int i = 0; i < st.censusCount; ++i) {
        const int c = st.census[i].index;
        const QuirkRecord& r = st.records[c];
        if (r.touches > 0 && st.clock - r.lastTouchTime >= kPettingOverAfter) pettingOver(st, c);
    }
}

void bw_quirks_wait_under_hands() {
    QuirkState& st = bw_quirks_state();
    for (int hand = 0; hand < 2; ++hand) {
        const int c = st.handCreature[hand];
        const QuirkCensusEntry* e = bw_quirks_entry(c);
        if (!e || !e->quirkFree) continue;
        // The touch time bridges a palm that lifts between strokes: the creature still counts as
        // patted until 1.5 s after the last one.
        const bool patted =
            palmOverHead(st, st.hands[hand], *e) || st.clock - st.records[c].lastTouchTime < kPettingOverAfter;
        // Grows from 0 when the hand's creature changed to 1 after 5 s, and is not capped here:
        // 7.5 s gives 1.5.
        const float lean = float(st.clock - st.handCreatureChanged[hand]) / kWaitLeanSeconds;
        bw_anims_wait_under_hand(c, lean, nullptr, patted ? 1 : 0);
    }
}

void bw_quirks_watch_held() {
    QuirkState& st = bw_quirks_state();
    const bool holding = st.statusValid && st.status.holding && st.status.heldIndex >= 0;
    int watchers = 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        QuirkRecord& r = st.records[e.index];
        if (!r.watchingHeld) continue;
        // A watcher that stops gets its 4 s rest at once, so the search further down cannot pick
        // it again in this same frame.
        if (!holding || !mayWatchHeld(st, e, r)) {
            stopWatchingHeld(st, r);
            continue;
        }
        bw_quirks_look_at_point(e.index, st.status.heldHead, kHeldWatchLook);
        ++watchers;
    }
    // Travel and whistling keep new watchers from starting, while those already watching go on
    // until their 5 s are over.
    if (!holding || st.travelling || st.whistling || watchers > 2) return;
    while (watchers < kHeldWatchersMax) {
        const int c = nextHeldWatcher(st);
        // A refused look must end the search for this frame. Nothing has marked the creature yet,
        // so the next round would find the same nearest one again and the loop would not end.
        if (c < 0 || !bw_quirks_look_at_point(c, st.status.heldHead, kHeldWatchLook)) return;
        QuirkRecord& r = st.records[c];
        r.watchingHeld = 1;
        r.gazeLook = 0;
        r.endTime = st.clock + kHeldWatchLength;
        ++st.counters.heldWatched;
        ++watchers;
    }
}

void bw_quirks_play_due_catches() {
    QuirkState& st = bw_quirks_state();
    for (QuirkCatch& slot : st.catches) {
        if (slot.creature < 0 || slot.due > st.clock) continue;
        const int creature = slot.creature;
        // Freed before the reaction, which may queue further catches of its own; the creature is
        // copied out first, and the generation is passed by value. A catch that cannot happen now
        // is dropped, not tried again.
        slot.creature = -1;
        const QuirkCensusEntry* e = bw_quirks_entry(creature);
        if (!catchesOn(st, e, creature)) continue;
        if (slot.what == kCatchYawn)
            catchYawn(st, *e, slot.generation);
        else
            catchHum(st, *e, slot.generation);
    }
}

namespace {

constexpr double kTreasurePollEvery = 0.25, kTreasurePartyAfter = 0.8;

// A new stage, fewer treasures than before or the first look start the
// count afresh; one more than before holds its party back a moment.
void pollTreasures(QuirkState& st, uint32_t stamp, int count) {
    QuirkTreasureWatch& w = st.treasureWatch;
    // A first look that finds 12 treasures just notes them. Going from 4 to 5 sets a party for 5;
    // if 6 is seen before it starts, the pending count becomes 6 and the wait begins anew, so one
    // party covers both.
    if (stamp != w.stamp || count < w.lastCount || w.lastCount < 0) {
        w.stamp = stamp;
        w.lastCount = count;
        w.pendingCount = -1;
        return;
    }
    if (count == w.lastCount) return;
    w.lastCount = count;
    w.pendingCount = count;
    w.partyTime = st.clock + kTreasurePartyAfter;
    bw_quirks_log("treasure: one more brought home (%d) - its party in %.1f s of live play", count,
                  kTreasurePartyAfter);
}

} // namespace

void bw_quirks_treasure_watch() {
    QuirkState& st = bw_quirks_state();
    const QuirksGame& g = bw_quirks_game();
    QuirkTreasureWatch& w = st.treasureWatch;
    // Either game function may be absent from the link; then nothing is polled.
    if (st.clock >= w.nextPoll && g.populationStamp && g.treasuresCollected) {
        w.nextPoll = st.clock + kTreasurePollEvery;
        pollTreasures(st, g.populationStamp(), g.treasuresCollected());
    }
    // The quirk clock stands still while the game pauses: the wait is of
    // live play.
    if (w.pendingCount < 0 || st.clock < w.partyTime || st.travelling || st.whistling) return;
    const int count = w.pendingCount;
    w.pendingCount = -1;
    bw_quirks_treasure_jig(count, "a treasure brought home");
}

namespace {

// Shorter than the 1.5 s after which a petting is over, so strokes queued in a row can belong to
// one petting.
constexpr double kTestPatEvery = 0.45;

} // namespace

void bw_quirks_feed_test_pats() {
    QuirkState& st = bw_quirks_state();
    if (st.testPatsLeft <= 0 || st.clock < st.nextTestPat) return;
    const QuirkCensusEntry* e = bw_quirks_entry(st.testPatCreature);
    if (!e) {
        st.testPatsLeft = 0;
        return;
    }
    QuirkTouch touch{};
    touch.creature = st.testPatCreature;
    touch.point = e->head;
    touch.kind = kTouchStroke;
    touch.hand = -1;
    --st.testPatsLeft;
    // Counted from now and not from the time that was due, so a long frame is not followed by a
    // burst of strokes.
    st.nextTestPat = st.clock + kTestPatEvery;
    bw_quirks_touch(touch);
}
