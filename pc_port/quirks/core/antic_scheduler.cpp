// The antic scheduler: while the player stands near, it decides when the
// next antic comes and which kind, weighted against repeats and sleepier in
// the evening; and it runs the antics that take several steps (the doze's
// sit, sleep, snores and waking, the watchers of a solo Tambrel, the end of
// a look up or hum, the friend's bow back).
#include <cmath>
#include <cstdlib>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/anims/moves.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// Both holds end shortly before their moves do (5.5 of 6.5 s, 39.5 of 40 s). The next stage
// therefore starts while the creature is still moving, and a move found stopped means that
// something else broke the doze off.
constexpr double kDozeSitHeld = 5.5, kDozeAsleep = 39.5;
constexpr float kDozeSitSeconds = 6.5f, kDozeSleepSeconds = 40.0f;
constexpr float kDozeWakeMetres = 0.75f;
constexpr int kWakeStartVoice = 10305, kSnoreVoice = 10302, kGoodNapVoice = 10290;
constexpr float kGoodNapVoiceDelay = 0.6f;
constexpr float kWatcherCheerMetres = 0.9f;
constexpr float kSchedEvening = 17.0f;
constexpr int kSchedTries = 3;
constexpr double kRestAfterFailures = 1.5;

// Kept in the record's stage. The yawning value must stay 0, because bw_quirks_antic_doze writes a
// plain 0 when it starts the yawn.
enum DozeStage : int32_t { kDozeYawning = 0, kDozeSeated = 1, kDozeAsleepStage = 2 };

// The weighted table the draw walks, in its order.
struct AnticRow {
    // The kind picks the function in anticTry, the weight is the base that anticWeigh adjusts, and
    // the two distances bound the choice of creature.
    uint8_t kind;
    float weight;
    float maxMetres, minMetres;
};
// The order matters: anticDrawRow falls back to index 2, which has to remain the look up row.
constexpr AnticRow kAnticRows[] = {
    {kQuirkDoze, 3.0f, 9.0f, 0.0f},        {kQuirkSway, 3.0f, 9.0f, 0.0f},  {kQuirkLookUp, 2.0f, 3.5f, 0.8f},
    {kQuirkPeek, 2.0f, 3.5f, 1.0f},        {kQuirkTwirl, 1.0f, 9.0f, 0.0f}, {kQuirkBowToFriend, 1.5f, 9.0f, 0.0f},
    {kQuirkSoloTambrel, 0.6f, 6.0f, 0.0f}, {kQuirkHum, 1.0f, 4.0f, 0.8f},
};
constexpr int kAnticRowCount = int(sizeof kAnticRows / sizeof kAnticRows[0]);

void endDoze(int creature, const char* why) { bw_quirks_end(creature, why); }

// Frees the record only. It does not stop an animation, so callers use it once the move is over or
// has been told to finish.
void cSchedlearKind(QuirkRecord& r) {
    r.kind = kQuirkNone;
    r.move = 0;
}

float faceDistanceMetres(const QuirkState& st, const QuirkCensusEntry& e) {
    pcvr::Vec3 face;
    bw_quirks_face_point(e, face);
    const pcvr::Vec3 d = face - st.headPosition;
    return pcvr::length(d) / st.unitsPerMetre;
}

// Stays silent while the creature's nextSoundTime lies ahead. The sound is dropped, not queued for
// later.
void dozeVoiceIfDue(int creature, int sound) {
    const QuirkState& st = bw_quirks_state();
    if (st.clock >= st.records[creature].nextSoundTime) bw_quirks_voice_now(creature, sound);
}

void dozeSeated(QuirkState& st, const QuirkCensusEntry& e, QuirkRecord& r) {
    // Tested before the timer, so a creature that was made to stand up is not put to sleep
    // afterwards.
    if (!bw_anims_is_moving(e.index)) return endDoze(e.index, "it stood up");
    if (st.clock < r.endTime) return;
    if (!bw_quirks_start(e.index, kMoveSleep, kDozeSleepSeconds, kQuirkDoze)) return endDoze(e.index, "could not doze");
    r.stage = kDozeAsleepStage;
    r.endTime = st.clock + kDozeAsleep;
    // The first snore has its own delay: a draw of 0.5 puts it 1.5 + 0.75 = 2.25 s after falling
    // asleep.
    r.stepTime = st.clock + 1.5 + 1.5 * double(bw_quirks_uniform());
    bw_quirks_log("doze: the %s Zibbet %d dozes off", bw_quirks_colour_name(e.kind), e.index);
}

void dozeAsleep(QuirkState& st, const QuirkCensusEntry& e, QuirkRecord& r) {
    if (!bw_anims_is_moving(e.index)) return cSchedlearKind(r);
    // Checked ahead of the snore and the end of the nap, so leaning in wins when several fall due
    // in the same frame. The distance is measured to the face, not to the body's position.
    if (faceDistanceMetres(st, e) <= kDozeWakeMetres) {
        dozeVoiceIfDue(e.index, kWakeStartVoice);
        ++st.counters.sleepersWoken;
        bw_quirks_log("a sleeping %s Zibbet %d wakes with a start: you leaned right in", bw_quirks_colour_name(e.kind),
                      e.index);
        return endDoze(e.index, "woken by your face");
    }
    if (st.clock >= r.stepTime) {
        dozeVoiceIfDue(e.index, kSnoreVoice);
        // Later snores are spaced more widely than the first: a draw of 0.5 gives 5 + 1.5 = 6.5 s.
        r.stepTime = st.clock + 5.0 + 3.0 * double(bw_quirks_uniform());
    }
    if (st.clock < r.endTime) return;
    // The sleep move still has about half a second to run here, so it is told to finish before the
    // record is cleared.
    bw_anims_finish(e.index, 0.3f);
    bw_quirks_queue_voice(e.index, kGoodNapVoice, kGoodNapVoiceDelay);
    bw_quirks_log("doze: the %s Zibbet %d wakes up after a good nap", bw_quirks_colour_name(e.kind), e.index);
    cSchedlearKind(r);
}

void dozeStep(QuirkState& st, const QuirkCensusEntry& e, QuirkRecord& r) {
    // Each stage waits for its own endTime and then sets the next one. The default case is the
    // sleeping stage.
    switch (r.stage) {
    case kDozeYawning:
        if (st.clock < r.endTime) return;
        if (!bw_quirks_start(e.index, kMoveSit, kDozeSitSeconds, kQuirkDoze)) return endDoze(e.index, "could not sit");
        r.stage = kDozeSeated;
        r.endTime = st.clock + kDozeSitHeld;
        return;
    case kDozeSeated: return dozeSeated(st, e, r);
    default: return dozeAsleep(st, e, r);
    }
}

// The solo dance over: a watcher now and then cheers it.
void anticWatchStep(QuirkState& st, const QuirkCensusEntry& e, QuirkRecord& r) {
    // The watcher's record stays taken for as long as its dancer's record says solo Tambrel. A
    // partner index out of range counts as a dance that is over.
    if (r.partner >= 0 && r.partner < kQuirkRecords && st.records[r.partner].kind == kQuirkSoloTambrel) return;
    r.kind = kQuirkNone;
    r.partner = -1;
    // About one watcher in three goes on to cheer. The stare target never does, and the next line
    // also rules out those standing very close to the player.
    if (bw_quirks_random() % 3u != 0 || e.index == st.stareTarget) return;
    if (bw_quirks_flat_distance(e.pos, st.headPosition) / st.unitsPerMetre < kWatcherCheerMetres) return;
    if (bw_quirks_start(e.index, kMoveCheer, 0.0f, kQuirkCheer)) bw_quirks_cheer_voice(e.index);
}

void anticRunning(QuirkState& st) {
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        QuirkRecord& r = st.records[e.index];
        // Only kinds that need work from frame to frame are handled here; sway, peek, twirl and
        // the solo dance itself pass through untouched.
        switch (r.kind) {
        case kQuirkDoze: dozeStep(st, e, r); break;
        case kQuirkWatch: anticWatchStep(st, e, r); break;
        case kQuirkLookUp:
        case kQuirkHum:
            // Look up and hum have no stage of their own. The record is freed when the look runs
            // out.
            if (st.clock >= r.lookUntil) r.kind = kQuirkNone;
            break;
        case kQuirkBowToFriend: bw_quirks_friend_bow_step(e.index); break;
        default: break;
        }
    }
}

float anticHourNow(QuirkState& st) {
    // A value below -1.5 means the variable has not been read yet. Without a usable hour the
    // result is -1, which is above that mark, so the environment is read only once.
    if (st.antics.hourOverride < -1.5f)
        st.antics.hourOverride = bw_quirks_hour_of(std::getenv("ZIBBET_VR_QUIRKS_HOUR"));
    if (st.antics.hourOverride >= 0.0f) return st.antics.hourOverride;
    const QuirksGame& g = bw_quirks_game();
    // With no clock to ask, the hour is -1, which is below kSchedEvening and so counts as daytime.
    return g.timeOfDay ? g.timeOfDay() : -1.0f;
}

void anticWeigh(const QuirkState& st, bool evening, float weights[kAnticRowCount]) {
    const QuirkAntics& a = st.antics;
    const float rate = st.rate;
    for (int i = 0; i < kAnticRowCount; ++i) {
        const AnticRow& row = kAnticRows[i];
        float w = row.weight;
        // history[0] is the latest kind. Both factors apply when the last two were alike: a doze
        // falls from 3.0 to 3.0 x 0.3 x 0.6 = 0.54.
        if (row.kind == a.history[0]) w *= 0.3f;
        if (row.kind == a.history[1]) w *= 0.6f;
        if (row.kind == kQuirkSoloTambrel) {
            // Before the first solo its weight is set outright, replacing the table's value and
            // the repeat factors. It is 0 until stillTotal reaches 40 / rate, for example 20 at
            // rate 2. Later solos are barred for 180 / rate seconds after the last one.
            if (!a.soloSeen)
                w = st.stillTotal >= 40.0f / rate ? (evening ? 0.6f : 2.0f) : 0.0f;
            else if (st.clock - a.lastSolo < 180.0 / double(rate))
                w = 0.0f;
            else if (evening)
                w *= 0.3f;
        } else if (evening) {
            // In the evening a doze not seen lately weighs 3.0 x 2.5 = 7.5, while a twirl drops to
            // 0.3.
            if (row.kind == kQuirkDoze) w *= 2.5f;
            if (row.kind == kQuirkTwirl) w *= 0.3f;
        }
        // Comes last so that no earlier factor can bring these two back before noticeYouSeen is
        // set.
        if (!st.noticeYouSeen && (row.kind == kQuirkLookUp || row.kind == kQuirkHum)) w = 0.0f;
        weights[i] = w;
    }
}

int anticDrawRow(const float weights[kAnticRowCount]) {
    float total = 0.0f;
    for (int i = 0; i < kAnticRowCount; ++i) total += weights[i];
    float r = bw_quirks_uniform() * total;
    // Keeps the draw below the total, which the walk needs to stop on a row. When all weights are
    // 0 it leaves r at 0 and the walk finds nothing.
    if (r >= total) r = 0.0f;
    for (int i = 0; i < kAnticRowCount; ++i) {
        // With weights 3, 3, 2 and a draw of 4, the first row leaves 1 and the second, 3 > 1, is
        // taken. Rows of weight 0 can never be chosen here.
        if (weights[i] > 0.0f && weights[i] > r) return i;
        r -= weights[i];
    }
    return 2; // look up when the walk runs off the table
}

bool anticTry(int kind, int creature) {
    // A negative index means the pick found nobody within the row's distances, which counts as a
    // failed try.
    if (creature < 0) return false;
    switch (kind) {
    case kQuirkDoze: return bw_quirks_antic_doze(creature);
    case kQuirkSway: return bw_quirks_antic_sway(creature);
    case kQuirkLookUp: return bw_quirks_antic_look_up(creature);
    case kQuirkPeek: return bw_quirks_antic_peek(creature);
    case kQuirkTwirl: return bw_quirks_antic_twirl(creature);
    case kQuirkBowToFriend: return bw_quirks_antic_bow_to_friend(creature);
    case kQuirkSoloTambrel: return bw_quirks_antic_solo_tambrel(creature);
    default: return bw_quirks_antic_hum(creature);
    }
}

void scheduleAntic(QuirkState& st) {
    // Both waits must be over: the player still for 4 / rate seconds, and the pause set after the
    // last antic or the last round of failures.
    if (st.stillTime < 4.0f / st.rate || st.clock < st.antics.nextTime) return;
    const float hour = anticHourNow(st);
    const bool evening = hour >= kSchedEvening;
    if (evening && !st.antics.eveningLogged) {
        st.antics.eveningLogged = 1;
        bw_quirks_log("the evening (%.1f h): your squad grows sleepy", double(hour));
    }
    for (int tries = 0; tries < kSchedTries; ++tries) {
        float weights[kAnticRowCount];
        anticWeigh(st, evening, weights);
        const AnticRow& row = kAnticRows[anticDrawRow(weights)];
        // A failed try leaves the history alone, so the next one draws from the same weights and
        // may land on the same kind again.
        if (!anticTry(row.kind, bw_quirks_antic_pick(row.maxMetres, row.minMetres))) continue;
        ++st.antics.started[row.kind];
        ++st.counters.antics;
        // A draw of 0.5 at rate 2 gives (8 + 4) / 2 = 6 s until the next antic.
        st.antics.nextTime = st.clock + (8.0 + 8.0 * double(bw_quirks_uniform())) / double(st.rate);
        return;
    }
    // Without this pause a squad with nobody suitable would be searched again every frame. It is
    // not scaled by the rate.
    st.antics.nextTime = st.clock + kRestAfterFailures;
}

} // namespace

float bw_quirks_hour_of(const char* text) {
    if (!text || !*text) return -1.0f;
    char* end = nullptr;
    const double hour = std::strtod(text, &end);
    // Text after the number is ignored, so "17.5h" reads as 17.5. Both 0 and 24 are accepted;
    // anything rejected gives -1, meaning no override.
    if (end == text || !std::isfinite(hour) || hour < 0.0 || hour > 24.0) return -1.0f;
    return float(hour);
}

void bw_quirks_antics() {
    QuirkState& st = bw_quirks_state();
    // This also holds back the steps of antics already running, not just the start of new ones.
    if ((st.skipMask & kSkipAntics) || !st.quirksSeen || st.travelling || st.whistling) return;
    // Running antics go first, so a doze that ends in this frame no longer counts against the
    // limit when a new one is tried.
    anticRunning(st);
    scheduleAntic(st);
}
