// Noticing by gaze: the creature the player's gaze rests on looks up at the
// player, a few the gaze sweeps over look up too, and now and then one
// close in front glances up by itself.
#include <cmath>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// Two limits apply: gaze looks reach 3 m, while unprompted glances reach 1.4 m and may come from a
// much wider 55 degree angle.
constexpr float kNoticeMetres = 3.0f;
constexpr float kConeCos = 0.9659258f;     // 15 degrees
// How much nearer the gaze centre a dancing creature must be before it is preferred to one that is
// not dancing.
constexpr float kBusyWinsBy = 0.13962634f; // 8 degrees
constexpr float kLookSeconds = 0.6f;
constexpr float kGlanceMetres = 1.4f;
constexpr float kGlanceCos = 0.57357645f; // 55 degrees
constexpr int kOthersAtMost = 2;

// The -2 start lies below any real cosine, so the first candidate in the cone replaces it;
// creature -1 means the pool stayed empty.
struct Pick {
    int creature = -1;
    float cosine = -2.0f;
};

bool eligible(const QuirkCensusEntry& e, const QuirkRecord& r) {
    if (!(e.quirkFree || e.quirkDriven) || !(e.role == 1 || e.role == 2)) return false;
    if (r.kind == kQuirkHighFive || r.kind == kQuirkShy || r.kind == kQuirkPetted) return false;
    return r.handWatched == -1 && !(r.kind == kQuirkDoze && r.stage > 1);
}

// The cosine between the gaze and the way from the head to the face point.
float gazeCosine(const QuirkState& st, const QuirkCensusEntry& e) {
    // The point aimed at is 2 game units below the head position; this offset is not scaled by
    // unitsPerMetre.
    const pcvr::Vec3 d = {e.head.x - st.headPosition.x, e.head.y - 2.0f - st.headPosition.y,
                          e.head.z - st.headPosition.z};
    const float len = pcvr::length(d);
    // At almost no distance there is no direction to divide out; -2 then counts as outside the
    // gaze cone.
    if (len <= 0.001f) return -2.0f;
    return (d.x * st.gazeDirection.x + d.y * st.gazeDirection.y + d.z * st.gazeDirection.z) / len;
}

float metresFromHead(const QuirkState& st, const QuirkCensusEntry& e) {
    return bw_quirks_flat_distance(e.pos, st.headPosition) / st.unitsPerMetre;
}

// lookUntil alone is not enough, because other looks set it too; petting, for one, clears gazeLook
// when it starts its own look.
bool looksUp(const QuirkState& st, const QuirkRecord& r) { return r.gazeLook && r.lookUntil > st.clock; }

// With the free one 10 degrees off, a busy one wins at 1 degree (1 < 10 - 8) but loses at 3. The
// fmin keeps a cosine rounded above 1 from making acos return NaN.
int choose(const Pick& free, const Pick& busy) {
    if (busy.creature < 0) return free.creature;
    if (free.creature < 0) return busy.creature;
    const float freeAngle = std::acos(std::fmin(free.cosine, 1.0f));
    const float busyAngle = std::acos(std::fmin(busy.cosine, 1.0f));
    return busyAngle < freeAngle - kBusyWinsBy ? busy.creature : free.creature;
}

// Besides choosing, this stamps gazeSeenTime on those inside the cone, eligible or not, and
// bw_quirks_notice_watch relies on that stamp afterwards, so it must run first.
int pickTarget(QuirkState& st) {
    Pick free, busy;
    const bool yield = (st.skipMask & kSkipYield) != 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        QuirkRecord& r = st.records[e.index];
        if (metresFromHead(st, e) > kNoticeMetres) continue;
        const float c = gazeCosine(st, e);
        if (c < kConeCos) {
            // A creature that ignored the gaze gets a new chance only after the gaze has been off
            // it for over a second, so a flickering gaze does not keep drawing again.
            if (st.clock - r.gazeSeenTime > 1.0) r.gazeIgnored = 0;
            continue;
        }
        r.gazeSeenTime = st.clock;
        if (!eligible(e, r)) continue;
        // With kSkipYield set nobody counts as dancing, so all candidates compete in the free pool
        // on angle alone.
        const bool dancing = r.move != 0 && bw_anims_is_moving(e.index) && !yield;
        Pick& pool = dancing ? busy : free;
        if (c > pool.cosine) pool = {e.index, c};
    }
    return choose(free, busy);
}

// A look already running is only renewed, so the counter and log record its beginning, not each
// frame the gaze stays.
void lookUpTarget(QuirkState& st, const QuirkCensusEntry& e, QuirkRecord& r) {
    if (looksUp(st, r)) {
        bw_quirks_look_up(e.index, kLookSeconds);
        return;
    }
    if (!bw_quirks_look_up(e.index, kLookSeconds)) return;
    r.gazeLook = 1;
    ++st.counters.notices;
    if (st.log)
        bw_quirks_log("notice: a %s Zibbet %d %.1f m away looks up at you (your gaze is on it)",
                      bw_quirks_colour_name(e.kind), e.index, double(metresFromHead(st, e)));
}

void sweptOver(QuirkState& st, const QuirkCensusEntry& e, QuirkRecord& r, int& others) {
    if (looksUp(st, r)) {
        bw_quirks_look_up(e.index, kLookSeconds);
        return;
    }
    if (r.gazeIgnored || r.nextGlanceTime > st.clock || others >= kOthersAtMost) return;
    // About 15 in 100 ignore the gaze, and gazeIgnored keeps that result so the draw is not
    // repeated every frame.
    if (bw_quirks_random() % 100u >= 85u) {
        r.gazeIgnored = 1;
        return;
    }
    if (!bw_quirks_look_up(e.index, kLookSeconds)) return;
    r.gazeLook = 1;
    ++others;
    ++st.counters.noticesInGaze;
}

void maybeGlance(QuirkState& st, const QuirkCensusEntry& e, QuirkRecord& r) {
    if (r.lookUntil > st.clock || r.nextGlanceTime > st.clock || r.kind != kQuirkNone) return;
    const float m = metresFromHead(st, e);
    if (m > kGlanceMetres) return;
    if (m > 0.001f) {
        const float dx = e.pos.x - st.headPosition.x, dz = e.pos.z - st.headPosition.z;
        const float c = (dx * st.facing.x + dz * st.facing.z) / std::hypot(dx, dz);
        if (c < kGlanceCos) return;
    }
    // Scaling by dt makes the chance about one in ten per second at any frame rate.
    if (!(bw_quirks_uniform() < st.dt * 0.1f)) return;
    const float u = bw_quirks_uniform();
    if (!bw_quirks_look_up(e.index, 1.8f + 1.2f * u)) return;
    r.gazeLook = 1;
    ++st.counters.noticesClose;
    // The same u sets both times: at 0.5 the look lasts 2.4 s and the next glance waits 8.5 s from
    // now.
    r.nextGlanceTime = st.clock + 3.0 + (4.0 + 3.0 * double(u));
}

} // namespace

void bw_quirks_notice_watch() {
    QuirkState& st = bw_quirks_state();
    // Cleared before the early return, so no old target survives while noticing is off.
    st.gazeNoticeTarget = -1;
    if ((st.skipMask & kSkipNotice) || !st.noticeYouSeen || st.travelling || st.whistling || st.censusCount == 0)
        return;
    const int target = pickTarget(st);
    st.gazeNoticeTarget = target;
    int others = 0;
    // Looks still running from earlier frames count towards the limit of two, not just the ones
    // started now.
    for (int i = 0; i < st.censusCount; ++i) {
        const int c = st.census[i].index;
        if (c != target && looksUp(st, st.records[c])) ++others;
    }
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        QuirkRecord& r = st.records[e.index];
        if (!eligible(e, r) || r.watchingHeld) continue;
        if (e.index == target)
            lookUpTarget(st, e, r);
        else if (st.clock - r.gazeSeenTime < 0.05)
            sweptOver(st, e, r, others);
        else
            maybeGlance(st, e, r);
    }
    // Ended looks lose their mark and get at least 0.5 s of rest; fmax keeps a longer rest set by
    // maybeGlance.
    for (int i = 0; i < st.censusCount; ++i) {
        QuirkRecord& r = st.records[st.census[i].index];
        if (!r.gazeLook || r.lookUntil > st.clock) continue;
        r.gazeLook = 0;
        r.nextGlanceTime = std::fmax(r.nextGlanceTime, st.clock + 0.5);
    }
}
