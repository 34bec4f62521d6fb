// The census of the creatures near the head and the bookkeeping it does on
// their records; ending one quirk, cutting one short with its cooldowns
// given back, ending everything; the catching yawns and hums; the creature
// voices and their limiter.
#include <cmath>
#include <cstring>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// A census missed for longer than this starts the creature's near time anew.
constexpr uint32_t kCensusGapForgets = 30;
// Metres, turned into game units by unitsPerMetre at the call: at 15.625 units a metre the search
// reaches 156.25 units.
constexpr float kCensusMetres = 10.0f;
// Compared as it stands with bw_quirks_flat_distance, with no unitsPerMetre factor, unlike
// kCensusMetres.
constexpr float kCatchReach = 22.0f;
constexpr double kVoiceLimiterSeconds = 1.0;
// Kept by the queue alone: bw_quirks_voice_now sets nextSoundTime but does not test it, so a
// direct caller that wants the gap must look first.
constexpr double kVoiceGap = 0.6;

// The two roles the census report counts as squad and idle; a creature of another role gathers no
// near time and catches nothing.
bool ourRole(int role) { return role == 1 || role == 2; }

// Any one of the four is enough: a look can outlast its kind, and a hold can stand without a move.
bool hasSomething(const QuirkRecord& r, double clock) {
    return r.kind != kQuirkNone || r.move != 0 || r.gameHeld || r.lookUntil > clock;
}

// For a creature that dropped out of the census: unlike bw_quirks_end it stops no animation, gives
// no cooldown back and leaves stage and partner alone. The hold is released before its flag is
// cleared, since the flag is the only sign of it here.
void clearQuietly(int creature, QuirkRecord& r) {
    if (r.gameHeld) bw_quirks_game().releaseHold(creature);
    r.gameHeld = 0;
    r.kind = kQuirkNone;
    r.move = 0;
    r.lookUntil = 0.0;
    r.gazeLook = 0;
    r.watchingHeld = 0;
    r.handWatched = -1;
}

void noteHandCreatures() {
    QuirkState& st = bw_quirks_state();
    for (int h = 0; h < 2; ++h) {
        const int now = bw_quirks_game().zibbiInHand(h);
        // An unchanged hand is skipped so that handCreatureChanged keeps the moment of the last
        // change instead of following the clock.
        if (now == st.handCreature[h]) continue;
        st.handCreature[h] = now;
        st.handCreatureChanged[h] = st.clock;
    }
}

void keepRecord(const QuirkCensusEntry& e) {
    QuirkState& st = bw_quirks_state();
    QuirkRecord& r = st.records[e.index];
    // Stamp 0 means not yet seen, as censusNumber is raised before any record is stamped. The
    // first antic is then put off by 5 s plus a random share of 20 s: a draw of 0.5 gives 15 s.
    // Both tests need the old stamp, so they come before it is overwritten.
    if (r.censusStamp == 0)
        r.nextAnticTime = st.clock + 5.0 + 20.0 * double(bw_quirks_uniform());
    else if (st.censusNumber - r.censusStamp > kCensusGapForgets)
        r.nearTime = 0.0f;
    r.censusStamp = st.censusNumber;
    // Near time grows only in an unbroken run: a single census with the creature busy or in
    // another role puts it back to zero.
    r.nearTime = e.quirkFree && ourRole(e.role) ? r.nearTime + st.dt : 0.0f;
    // The record still claims a hold that the game's row no longer shows, so only our flag is
    // dropped and releaseHold is not called. A startle ends along with its hold.
    if (r.gameHeld && !e.quirkDriven) {
        r.gameHeld = 0;
        if (r.kind == kQuirkStartled) r.kind = kQuirkNone;
    }
    // Beyond this line a recorded move has run out in the animation layer. A doze is exempt and
    // keeps its kind and move even when nothing moves.
    if (r.move == 0 || bw_anims_is_moving(e.index) || r.kind == kQuirkDoze) return;
    if (st.log && r.kind != kQuirkNone) bw_quirks_log("%s over on Zibbet %d", bw_quirks_kind_name(r.kind), e.index);
    // Has to come before the move and kind are cleared: it reads both and does nothing once the
    // move is 0.
    bw_quirks_give_back_cooldowns(e.index, r);
    r.move = 0;
    // A bow at stage 1 outlives its move and keeps its kind; every other kind ends here.
    if (!(r.kind == kQuirkBowToFriend && r.stage == 1)) r.kind = kQuirkNone;
}

void resetHighFive(int hand) {
    QuirkState& st = bw_quirks_state();
    QuirkHand& h = st.hands[hand];
    if (h.walkUp) bw_quirks_game().stopWalkUp(hand);
    h.highFiveState = 0;
    h.highFiveTarget = h.leaping = -1;
    h.walkUp = 0;
}

// Leans on the order of the kinds: one inserted between kQuirkWaveBack and kQuirkDelight gets its
// cooldowns back as well.
bool cutShortKind(int kind) { return (kind >= kQuirkWaveBack && kind <= kQuirkDelight) || kind == kQuirkCheerUp; }

} // namespace

// Field for field: a row the game grows must grow here too, or its new
// field would be dropped without a word.
static_assert(sizeof(QuirkCensusEntry) == sizeof(Game::BwNearbyZibbi));

// The values go in by position, so they must follow the order of QuirkCensusEntry's fields; the
// size check above cannot notice two fields of equal size changing places.
QuirkCensusEntry bw_quirks_census_entry_of(const Game::BwNearbyZibbi& z) {
    return {z.index,
            pcvr::Vec3::of(z.pos),
            pcvr::Vec3::of(z.head),
            z.faceDir,
            z.speed,
            z.kind,
            z.role,
            z.quirkFree,
            z.quirkDriven,
            z.motion,
            z.reserved,
            z.state,
            z.action,
            z.idleAnimating,
            z.handWalker,
            pcvr::Vec3::of(z.leafTip),
            pcvr::Vec3::of(z.leafJoint),
            z.token};
}

void bw_quirks_census() {
    QuirkState& st = bw_quirks_state();
    // Undoes only the rows the last census set, so it must run while st.census still holds that
    // old list. -1 stands for a creature not in the census.
    for (int i = 0; i < st.censusCount; ++i) st.censusRow[st.census[i].index] = -1;
    Game::BwNearbyZibbi found[kQuirkCensusMax];
    const int n = bw_quirks_game().nearby(st.headPosition.x, st.headPosition.z, kCensusMetres * st.unitsPerMetre, found,
                                          kQuirkCensusMax);
    ++st.censusNumber;
    st.censusCount = 0;
    // Bounded by the array as well as by n. Rows with an index outside the record table are
    // dropped, which lets later loops use a census index on st.records without a check.
    for (int i = 0; i < n && i < kQuirkCensusMax; ++i)
        if (found[i].index >= 0 && found[i].index < kQuirkRecords)
            st.census[st.censusCount++] = bw_quirks_census_entry_of(found[i]);
    noteHandCreatures();
    for (int i = 0; i < st.censusCount; ++i) {
        st.censusRow[st.census[i].index] = int16_t(i);
        keepRecord(st.census[i]);
    }
    // A record without this census's stamp belongs to a creature that is no longer listed;
    // whatever it still had going is cleared.
    for (int c = 0; c < kQuirkRecords; ++c) {
        QuirkRecord& r = st.records[c];
        if (r.censusStamp != st.censusNumber && hasSomething(r, st.clock)) clearQuietly(c, r);
    }
}

// Works from the record as it was while the quirk ran, so callers must use it before they clear
// kind, move or times. A record without a move or with no planned length is left alone.
void bw_quirks_give_back_cooldowns(int creature, QuirkRecord& r) {
    QuirkState& st = bw_quirks_state();
    if (!cutShortKind(r.kind) || r.move == 0 || !(r.endTime > r.startTime)) return;
    const double planned = r.endTime - r.startTime, ran = st.clock - r.startTime;
    // A reaction that got through three quarters counts as done: of a planned 4 s, one stopped at
    // 2.9 s gets its cooldown back and one stopped at 3.0 s does not.
    if (ran >= 0.75 * planned) return;
    // The later of now and savedCooldown, so an older wait that is still running is kept.
    r.cooldownUntil = st.clock > r.savedCooldown ? st.clock : r.savedCooldown;
    if (r.kind == kQuirkHighFive) r.nextHighFiveTime = st.clock;
    // The answer was cut short: the next wave is answered at once.
    if (r.answeredWave && st.waves.waveAnswerer == creature) st.waves.lastAnswerTime = st.waves.lastWaveEvent = -10.0;
    r.answeredWave = 0;
    ++st.counters.cutShort;
    if (st.log)
        bw_quirks_log("%s on Zibbet %d was cut short after %.1f s: its cooldowns are given back",
                      bw_quirks_kind_name(r.kind), creature, ran);
}

// A null reason keeps the ending out of the log, which bw_quirks_end_all uses to write one line
// for all. The fields are cleared last because the steps before them read them.
void bw_quirks_end(int creature, const char* reason) {
    if (creature < 0 || creature >= kQuirkRecords) return;
    QuirkState& st = bw_quirks_state();
    QuirkRecord& r = st.records[creature];
    if (!hasSomething(r, st.clock)) return;
    bw_quirks_give_back_cooldowns(creature, r);
    if (r.kind == kQuirkHighFive)
        for (int h = 0; h < 2; ++h)
            if (st.hands[h].highFiveState != 0 &&
                (st.hands[h].highFiveTarget == creature || st.hands[h].leaping == creature))
                resetHighFive(h);
    if (r.move) bw_anims_stop(creature);
    if (r.lookUntil > st.clock) bw_anims_watch(creature, st.headPosition, 0.0f);
    if (r.gameHeld) bw_quirks_game().releaseHold(creature);
    if (reason && r.kind != kQuirkNone && st.log)
        bw_quirks_log("%s ends on Zibbet %d (%s, after %.1f s)", bw_quirks_kind_name(r.kind), creature, reason,
                      st.clock - r.startTime);
    // The partner's link is cut only if it still points back here, so a partner paired anew keeps
    // its new friend. Its own quirk goes on.
    if (r.partner >= 0 && r.partner < kQuirkRecords && st.records[r.partner].partner == creature)
        st.records[r.partner].partner = -1;
    r.kind = kQuirkNone;
    r.move = 0;
    r.lookUntil = 0.0;
    r.gazeLook = 0;
    r.watchingHeld = 0;
    r.gameHeld = 0;
    r.stage = 0;
    r.partner = -1;
    r.handWatched = -1;
    r.answeredWave = 0;
}

void bw_quirks_end_all(const char* reason) {
    QuirkState& st = bw_quirks_state();
    int ended = 0;
    for (int c = 0; c < kQuirkRecords; ++c) {
        if (!hasSomething(st.records[c], st.clock)) continue;
        // The record is ended first, while the hands still name their high-five creatures; the
        // blanket releases below then run even if no record was busy.
        bw_quirks_end(c, nullptr);
        ++ended;
    }
    bw_quirks_game().releaseAllHolds();
    bw_anims_stop_all(reason);
    for (int h = 0; h < 2; ++h) {
        resetHighFive(h);
        st.hands[h].swingDirection = st.hands[h].swingCount = 0;
    }
    bw_quirks_forget_waves();
    bw_quirks_forget_tambrel();
    for (QuirkCatch& c : st.catches) c.creature = -1;
    for (QuirkVoiceRequest& v : st.voices) v.creature = -1;
    if (ended > 0) {
        ++st.endAlls;
        bw_quirks_log("everything of ours ends (%s): %d Zibbet", reason ? reason : "", ended);
    }
}

// Generation 0 passes on at 0.55, generation 1 at 0.275 and anything later not at all, so the
// chain dies out. A draw of 0.5 succeeds in the first case and fails in the second.
void bw_quirks_catch(int creature, int generation, int what) {
    QuirkState& st = bw_quirks_state();
    const QuirkCensusEntry* self = bw_quirks_entry(creature);
    if (!self || generation > 1) return;
    const float chance = generation <= 0 ? 0.55f : 0.275f;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        const QuirkRecord& r = st.records[e.index];
        if (e.index == creature || e.role != self->role || !e.quirkFree || !ourRole(e.role)) continue;
        if (r.kind != kQuirkNone || r.cooldownUntil > st.clock) continue;
        if (bw_quirks_flat_distance(e.pos, self->pos) > kCatchReach) continue;
        if (!(bw_quirks_uniform() < chance)) continue;
        // The first creature to pass takes a free slot and ends the call, so one call spreads to
        // one creature at most. With the slots full nothing is queued.
        for (QuirkCatch& slot : st.catches) {
            if (slot.creature >= 0) continue;
            slot.creature = e.index;
            slot.generation = generation + 1;
            slot.what = what;
            const float u = bw_quirks_uniform();
            // A hum follows sooner than a yawn: with a draw of 0.5 it is due after 1.0 s, the yawn
            // after 1.3 s.
            slot.due = st.clock + (what == kCatchHum ? 0.6 + 0.8 * double(u) : 0.8 + 1.0 * double(u));
            return;
        }
    }
}

void bw_quirks_queue_voice(int creature, int sound, float delay) {
    QuirkState& st = bw_quirks_state();
    for (QuirkVoiceRequest& v : st.voices) {
        if (v.creature >= 0) continue;
        v.creature = creature;
        v.sound = sound;
        v.due = st.clock + double(delay);
        return;
    }
}

bool bw_quirks_voice_now(int creature, int sound) {
    QuirkState& st = bw_quirks_state();
    if (creature < 0 || creature >= kQuirkRecords) return false;
    // voiceLimiter is a ring of the last kQuirkVoiceLimit play times and voiceNext points at the
    // oldest. If even that one is under a second old, the limit for this second is used up.
    if (st.clock - st.voiceLimiter[st.voiceNext] < kVoiceLimiterSeconds) return false;
    // A sound the game refuses returns before the ring is touched and so costs no place in the
    // limit.
    if (!bw_quirks_game().playSound(creature, uint32_t(sound))) return false;
    st.voiceLimiter[st.voiceNext] = st.clock;
    st.records[creature].nextSoundTime = st.clock + kVoiceGap;
    st.voiceNext = (st.voiceNext + 1) % kQuirkVoiceLimit;
    ++st.voicesPlayed;
    return true;
}

void bw_quirks_play_due_voices() {
    QuirkState& st = bw_quirks_state();
    for (QuirkVoiceRequest& v : st.voices) {
        if (v.creature < 0 || v.due > st.clock) continue;
        const int creature = v.creature;
        // The slot is freed before the outcome is known: a voice that is due gets one try, and one
        // that fails is counted as dropped instead of waiting.
        v.creature = -1;
        const bool playable = bw_quirks_entry(creature) && st.records[creature].nextSoundTime <= st.clock;
        if (!playable || !bw_quirks_voice_now(creature, v.sound)) ++st.voicesDropped;
    }
}
