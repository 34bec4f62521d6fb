// The antics: the small things one creature (or a few) does by itself while
// the player stands near - a doze, a hum, a look up, a sway together, a solo
// Tambrel with friends watching, a bow to a friend, a peek and a twirl. Each
// returns whether it happened; the scheduler decides when and on whom.
#include <cmath>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/anims/moves.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr int kMostDozing = 3;
constexpr int kMostSwaying = 4;
constexpr int kSwayGroup = 4, kWatchers = 4, kBowFriends = 3;
// Around the creature, in game units.
constexpr float kSwayUnits = 21.0f, kWatchUnits = 35.0f, kBowUnits = 19.0f;
constexpr float kAnticSwaySeconds = 8.7f, kAnticSoloSeconds = 8.7f, kAnticWatchSeconds = 9.5f;
constexpr float kAnticBowSeconds = 2.0f, kAnticPeekSeconds = 4.0f, kAnticTwirlSeconds = 2.2f;
// Seconds from the first bow: when the friend answers, and the end time written in its record.
constexpr double kFriendBowsBack = 0.8, kFriendWaits = 3.0;
constexpr int kAnticHumVoices[3] = {10370, 10371, 10372};
constexpr int kYawnVoice = 10292, kLookUpVoice = 10288, kTwirlVoice = 10298, kFriendBowVoice = 10306;
constexpr float kYawnVoiceDelay = 0.45f, kSoloVoiceDelay = 0.4f, kTwirlVoiceDelay = 0.3f;
constexpr int kAnticRoleSquad = 1, kAnticRoleIdle = 2;

// A draw of 0.5 at rate 1 gives 90 s of rest; at rate 2 it is 45 s.
double anticRestDelay() {
    const QuirkState& st = bw_quirks_state();
    return (75.0 + 30.0 * double(bw_quirks_uniform())) / double(st.rate);
}

void anticPushHistory(int kind) {
    uint8_t* h = bw_quirks_state().antics.history;
    // Shifted from the oldest end, since writing h[0] first would lose the kind that h[1] should
    // receive. The scheduler's weights read h[0] and h[1].
    h[2] = h[1];
    h[1] = h[0];
    h[0] = uint8_t(kind);
}

// The antic happened on the creature: it rests from antics a while and the
// scheduler remembers the kind.
void anticDone(int creature, int kind) {
    QuirkState& st = bw_quirks_state();
    anticPushHistory(kind);
    st.records[creature].nextAnticTime = st.clock + anticRestDelay();
}

int anticKindCount(int kind) {
    const QuirkState& st = bw_quirks_state();
    int n = 0;
    // Goes through the census, so a record left over from a creature no longer in it is not
    // counted.
    for (int i = 0; i < st.censusCount; ++i)
        if (st.records[st.census[i].index].kind == kind) ++n;
    return n;
}

// The free squad members without a quirk around the creature, nearest
// first (the creature itself among them when it is free too).
int anticFriendsAround(const QuirkCensusEntry& e, float units, int* list, int count) {
    return bw_quirks_nearest(list, count, e.pos.x, e.pos.z, units, nullptr, -2.0f, true, true);
}

int anticRandomHum() { return kAnticHumVoices[bw_quirks_random() % 3u]; }

bool anticVoiceDue(int creature) {
    const QuirkState& st = bw_quirks_state();
    return st.clock >= st.records[creature].nextSoundTime;
}

} // namespace

bool bw_quirks_antic_doze(int creature) {
    QuirkState& st = bw_quirks_state();
    const QuirkCensusEntry* e = bw_quirks_entry(creature);
    // The limit is checked before the yawn starts, so a refused doze leaves the creature and its
    // record as they were.
    if (!e || anticKindCount(kQuirkDoze) >= kMostDozing) return false;
    if (!bw_quirks_start(creature, kMoveYawn, 0.0f, kQuirkDoze)) return false;
    QuirkRecord& r = st.records[creature];
    // The yawn stage ends 0.2 s before the move does, so that the sit can take over while the yawn
    // is still playing.
    r.endTime = st.clock + double(bw_anims_move_seconds(kMoveYawn)) - 0.2;
    // Stage 0 is the yawning stage in the scheduler's dozeStep, which carries the doze on from
    // here.
    r.stage = 0;
    bw_quirks_queue_voice(creature, kYawnVoice, kYawnVoiceDelay);
    anticDone(creature, kQuirkDoze);
    const float metres = bw_quirks_flat_distance(e->pos, st.headPosition) / st.unitsPerMetre;
    bw_quirks_log("antic doze: a %s Zibbet %.1f m away yawns", bw_quirks_colour_name(e->kind), double(metres));
    bw_quirks_catch(creature, 0, kCatchYawn);
    return true;
}

bool bw_quirks_antic_hum(int creature) {
    QuirkState& st = bw_quirks_state();
    // The same condition gives hum a weight of 0 in the scheduler; here it also covers any other
    // caller.
    if (!st.noticeYouSeen || !bw_quirks_entry(creature)) return false;
    if (!bw_quirks_look_up(creature, 3.0f + 1.5f * bw_quirks_uniform())) return false;
    const int voice = anticRandomHum();
    // The hum's look goes ahead even when the creature may not make a sound yet; it is then
    // silent.
    if (anticVoiceDue(creature)) bw_quirks_voice_now(creature, voice);
    QuirkRecord& r = st.records[creature];
    // Set after the look has been accepted, so a refusal leaves the old kind in place. The
    // scheduler clears it once lookUntil has passed.
    r.kind = kQuirkHum;
    r.startTime = st.clock;
    r.endTime = r.lookUntil;
    anticDone(creature, kQuirkHum);
    bw_quirks_catch(creature, 0, kCatchHum);
    if (st.log) bw_quirks_log("antic hum: Zibbet %d hums, looking up at you", creature);
    return true;
}

bool bw_quirks_antic_look_up(int creature) {
    QuirkState& st = bw_quirks_state();
    const QuirkCensusEntry* e = bw_quirks_entry(creature);
    // A creature that is neither free nor already driven by a quirk is left alone, as is one in
    // any role but squad or idle.
    if (!e || !(e->quirkFree || e->quirkDriven) || !(e->role == kAnticRoleSquad || e->role == kAnticRoleIdle))
        return false;
    // A draw of 0.5 gives a look of 2.6 s, shorter than the hum's 3.75 s for the same draw.
    if (!bw_quirks_look_up(creature, 2.0f + 1.2f * bw_quirks_uniform())) return false;
    QuirkRecord& r = st.records[creature];
    r.kind = kQuirkLookUp;
    r.startTime = st.clock;
    r.endTime = r.lookUntil;
    if (anticVoiceDue(creature)) bw_quirks_voice_now(creature, kLookUpVoice);
    anticDone(creature, kQuirkLookUp);
    if (st.log) bw_quirks_log("antic look up: Zibbet %d looks up at you", creature);
    return true;
}

bool bw_quirks_antic_sway(int creature) {
    QuirkState& st = bw_quirks_state();
    const QuirkCensusEntry* e = bw_quirks_entry(creature);
    if (!e || anticKindCount(kQuirkSway) > kMostSwaying) return false;
    int group[kSwayGroup];
    const int n = anticFriendsAround(*e, kSwayUnits, group, kSwayGroup);
    // A cheap early way out. The real minimum of three is checked after the starts, because
    // creatures found here may still be resting or refuse.
    if (n < 2) return false;
    int swaying[kSwayGroup];
    int started = 0;
    for (int i = 0; i < n; ++i) {
        const int c = group[i];
        // Friends still resting from an antic are passed over. The chosen creature is exempt from
        // this test.
        if (c != creature && st.records[c].nextAnticTime > st.clock) continue;
        if (!bw_quirks_start(c, kMoveSway, kAnticSwaySeconds, kQuirkSway)) continue;
        // Every second one sways the other way, so the group looks alive.
        if (started % 2 == 1) bw_anims_set_mirrored(c, 1);
        swaying[started++] = c;
    }
    // A sway together needs two partners beside the chosen one: a pair that
    // started is undone quietly, like one swaying alone.
    if (started < 3) {
        // Only the creatures that started are in swaying, so nobody else's quirk is ended.
        for (int i = 0; i < started; ++i) bw_quirks_end(swaying[i], nullptr);
        return false;
    }
    // Waits until the group is certain, so an undone pair gets neither a rest nor a history entry.
    // Each swayer adds an entry: three fill the whole history, and the next sway weighs 3.0 x 0.3
    // x 0.6 = 0.54.
    for (int i = 0; i < started; ++i) anticDone(swaying[i], kQuirkSway);
    bw_quirks_log("antic sway: %d Zibbet sway together", started);
    return true;
}

bool bw_quirks_antic_solo_tambrel(int creature) {
    QuirkState& st = bw_quirks_state();
    const QuirkCensusEntry* e = bw_quirks_entry(creature);
    if (!e || !bw_quirks_start(creature, kMoveTambrel, kAnticSoloSeconds, kQuirkSoloTambrel)) return false;
    // These two feed the scheduler's weights: the first ends the special weight of a first solo,
    // the second starts the long gap before another.
    st.antics.soloSeen = 1;
    st.antics.lastSolo = st.clock;
    anticDone(creature, kQuirkSoloTambrel);
    bw_quirks_queue_voice(creature, anticRandomHum(), kSoloVoiceDelay);
    // Taken once, so the watchers look at the point where the dancer's face was when the dance
    // began.
    pcvr::Vec3 face;
    bw_quirks_face_point(*e, face);
    // Two places more than the watchers needed, because the dancer and the stare target may be in
    // the list and are skipped. Four others can still be found.
    int near[kWatchers + 2];
    const int n = anticFriendsAround(*e, kWatchUnits, near, kWatchers + 2);
    int watchers = 0;
    for (int i = 0; i < n && watchers < kWatchers; ++i) {
        const int c = near[i];
        if (c == creature || c == st.stareTarget) continue;
        if (!bw_quirks_look_at_point(c, face, kAnticWatchSeconds)) continue;
        QuirkRecord& r = st.records[c];
        r.kind = kQuirkWatch;
        // The scheduler follows this index to see when the dance is over and the watcher can be
        // freed.
        r.partner = creature;
        r.startTime = st.clock;
        ++watchers;
    }
    bw_quirks_log("antic solo Tambrel: a %s Zibbet dances the Tambrel all by itself; %d friends watch",
                  bw_quirks_colour_name(e->kind), watchers);
    return true;
}

bool bw_quirks_antic_bow_to_friend(int creature) {
    QuirkState& st = bw_quirks_state();
    const QuirkCensusEntry* e = bw_quirks_entry(creature);
    if (!e) return false;
    int near[kBowFriends];
    const int n = anticFriendsAround(*e, kBowUnits, near, kBowFriends);
    int friendIndex = -1;
    // The list runs from nearest to farthest and is walked backwards, so the friend is the
    // farthest of up to three that is not resting. If none qualifies, friendIndex stays -1.
    for (int i = n - 1; i >= 0 && friendIndex < 0; --i)
        if (near[i] != creature && st.records[near[i]].nextAnticTime <= st.clock) friendIndex = near[i];
    const QuirkCensusEntry* f = bw_quirks_entry(friendIndex);
    // The friend is settled before the bow starts, so no creature bows to nobody.
    if (!f || !bw_quirks_start(creature, kMoveBow, kAnticBowSeconds, kQuirkBowToFriend)) return false;
    pcvr::Vec3 face;
    bw_quirks_face_point(*f, face);
    bw_anims_look_at(creature, face);
    QuirkRecord& fr = st.records[friendIndex];
    // The friend is claimed at once though it does not move yet, which marks it as taken while it
    // waits. Stage 1 is what bw_quirks_friend_bow_step looks for when the moment comes.
    fr.kind = kQuirkBowToFriend;
    fr.stepTime = st.clock + kFriendBowsBack;
    fr.stage = 1;
    fr.partner = creature;
    fr.startTime = st.clock;
    fr.endTime = st.clock + kFriendWaits;
    st.records[creature].partner = friendIndex;
    anticDone(creature, kQuirkBowToFriend);
    // Both creatures rest, and the kind enters the history twice. The next bow therefore weighs
    // 1.5 x 0.3 x 0.6 = 0.27.
    anticDone(friendIndex, kQuirkBowToFriend);
    bw_quirks_log("antic bow: a %s Zibbet bows to a %s friend", bw_quirks_colour_name(e->kind),
                  bw_quirks_colour_name(f->kind));
    return true;
}

bool bw_quirks_antic_peek(int creature) {
    if (!bw_quirks_start(creature, kMovePeek, kAnticPeekSeconds, kQuirkPeek)) return false;
    anticDone(creature, kQuirkPeek);
    bw_quirks_log("antic peek: Zibbet %d peeks at you shyly", creature);
    return true;
}

bool bw_quirks_antic_twirl(int creature) {
    if (!bw_quirks_start(creature, kMoveSpin, kAnticTwirlSeconds, kQuirkTwirl)) return false;
    // Queued only after the spin has started, so a refused twirl makes no sound.
    bw_quirks_queue_voice(creature, kTwirlVoice, kTwirlVoiceDelay);
    anticDone(creature, kQuirkTwirl);
    bw_quirks_log("antic twirl: Zibbet %d twirls for joy", creature);
    return true;
}

// The friend bows back once its moment comes; the bower's part ends with
// its bow.
void bw_quirks_friend_bow_step(int creature) {
    QuirkState& st = bw_quirks_state();
    QuirkRecord& r = st.records[creature];
    // Any stage but 1 means there is no bow left to give; the record is freed once its move has
    // gone back to 0.
    if (r.stage != 1) {
        if (r.move == 0) r.kind = kQuirkNone;
        return;
    }
    if (st.clock < r.stepTime) return;
    // The stage moves on and the kind is cleared before the start is tried. If the start is
    // refused, the friend is already free and does not try again in the next frame.
    r.stage = 2;
    r.kind = kQuirkNone;
    if (!bw_quirks_start(creature, kMoveBow, kAnticBowSeconds, kQuirkBowToFriend)) return;
    // The partner may have left the census during the wait. The friend then still bows, but
    // without turning its look.
    if (const QuirkCensusEntry* p = bw_quirks_entry(r.partner)) {
        pcvr::Vec3 face;
        bw_quirks_face_point(*p, face);
        bw_anims_look_at(creature, face);
    }
    if (anticVoiceDue(creature)) bw_quirks_voice_now(creature, kFriendBowVoice);
    bw_quirks_log("antic bow: ...and the friend bows back");
}
