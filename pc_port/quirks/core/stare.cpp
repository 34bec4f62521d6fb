// A long look at one creature: the stare watcher keeps the time the gaze
// rests on it, and after 3.2 s the creature gets shy and peeks back at the
// player. A hand up or a gesture on the way cuts the stare short.
#include <cmath>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/anims/moves.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// Runs once per frame step to turn a steady gaze into a shy reaction. bw_quirks_stare_watch first
// drops out or wipes the stare when something holds it off, then picks one target by distance and
// angle, adds the step's dt to that creature's record and hands it to tryShy. Once the time and
// the cooldowns allow it, tryShy calls bw_quirks_shy, which starts the peek through
// bw_quirks_start. The target index lives in the shared QuirkState and the gathered time in each
// creature's record, so a short glance away need not lose it.
constexpr float kStareReach = 3.5f;         // metres, horizontal
// A wider cone for keeping a target than for taking one stops the stare from flickering at the
// edge: at 12 degrees a current target is kept, but a new one is not taken.
constexpr float kStareKeepCos = 0.9702957f; // 14 degrees
constexpr float kStareTakeCos = 0.9848077f; // 10 degrees
constexpr double kStareHoldOff = 1.0;
constexpr double kStareForgotten = 0.25;
constexpr float kShyAfter = 3.2f;
constexpr double kShyAgainAnyone = 10.0;
constexpr double kShyAgainSame = 25.0;
constexpr double kShyRetry = 2.0;
constexpr float kStareFaceBelowHead = 2.0f; // units
constexpr uint32_t kShySound = 10288;

bool stareFree(const QuirkCensusEntry& e) {
    return (e.quirkFree || e.quirkDriven) && (e.role == QuirkCensusEntry::kSquad || e.role == QuirkCensusEntry::kFree);
}

// The quirks a stare may interrupt; the solo Tambrel only with `dancing`.
bool stareKind(int kind, bool dancing) {
    switch (kind) {
    case kQuirkNone:
    case kQuirkSway:
    case kQuirkWatch:
    case kQuirkLookUp:
    case kQuirkPeek:
    case kQuirkTwirl:
    case kQuirkYawn:
    case kQuirkHum: return true;
    case kQuirkSoloTambrel: return dancing;
    default: return false;
    }
}

// Divides by the length of d only, so gazeDirection has to be a unit vector for the cosine limits
// to hold.
float stareCosine(const QuirkState& st, const QuirkCensusEntry& e) {
    const pcvr::Vec3 d = {e.head.x - st.headPosition.x, e.head.y - kStareFaceBelowHead - st.headPosition.y,
                          e.head.z - st.headPosition.z};
    const float len = pcvr::length(d);
    if (len < 1e-4f) return 1.0f;
    return (d.x * st.gazeDirection.x + d.y * st.gazeDirection.y + d.z * st.gazeDirection.z) / len;
}

bool staringHeldOff(QuirkState& st) {
    if (const char* reason = bw_quirks_hold_off_reason()) {
        st.stareHoldOffUntil = st.clock + kStareHoldOff;
        if (st.log && st.stareTarget >= 0 && st.records[st.stareTarget].stareTime > 1.0f)
            bw_quirks_log("stare: %.1f s on Zibbet %d cut short (%s)", double(st.records[st.stareTarget].stareTime),
                          st.stareTarget, reason);
    }
    // The hold-off outlasts its reason by a second: a reason last seen at clock 50.0 keeps stares
    // at zero until 51.0.
    if (st.clock >= st.stareHoldOffUntil) return false;
    for (int i = 0; i < st.censusCount; ++i) st.records[st.census[i].index].stareTime = 0.0f;
    st.stareTarget = -1;
    return true;
}

int pickStareTarget(QuirkState& st) {
    bool keep = false;
    int best = -1;
    float bestCos = kStareTakeCos;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        QuirkRecord& r = st.records[e.index];
        // Solo Tambrel passes here, so a dancer gathers stare time, but tryShy refuses it until
        // the dance is over. Other busy creatures lose their time at once.
        if (!stareFree(e) || !stareKind(r.kind, true)) {
            r.stareTime = 0.0f;
            continue;
        }
        if (bw_quirks_flat_distance(st.headPosition, e.pos) > kStareReach * st.unitsPerMetre) continue;
        const float c = stareCosine(st, e);
        if (e.index == st.stareTarget && c >= kStareKeepCos) keep = true;
        if (c > bestCos) {
            bestCos = c;
            best = e.index;
        }
    }
    // The current target wins even when another creature is closer to the gaze, as long as it
    // stays inside the keep cone.
    return keep ? st.stareTarget : best;
}

void tryShy(QuirkState& st, int creature) {
    QuirkRecord& r = st.records[creature];
    if (r.stareTime < kShyAfter || !stareKind(r.kind, false) || st.clock - st.lastShyTime < kShyAgainAnyone ||
        st.clock < r.nextShyTime || st.clock < r.cooldownUntil)
        return;
    const float stared = r.stareTime;
    // Cleared before the attempt, so after a refusal the stare has to build up from zero again.
    r.stareTime = 0.0f;
    if (bw_quirks_shy(creature, stared)) {
        st.lastShyTime = st.clock;
        r.nextShyTime = st.clock + kShyAgainSame;
        return;
    }
    if (st.log)
        bw_quirks_log("stare: you looked at Zibbet %d for %.1f s, but it cannot get shy just now", creature,
                      double(stared));
    r.nextShyTime = st.clock + kShyRetry;
}

} // namespace

bool bw_quirks_shy(int creature, float staredSeconds) {
    QuirkState& st = bw_quirks_state();
    const QuirkCensusEntry* e = bw_quirks_entry(creature);
    if (!e || !stareFree(*e)) return false;
    QuirkRecord& r = st.records[creature];
    if (!stareKind(r.kind, false)) return false;
    if (r.kind != kQuirkNone) bw_quirks_end(creature, "stared at");
    if (r.lookUntil > st.clock) bw_anims_watch(creature, st.headPosition, 0.0f);
    r.lookUntil = 0.0;
    r.gazeLook = 0;
    // Lifts the minimum distance for this one start, since the player may be standing right next
    // to the creature being stared at.
    st.allowClose = 1;
    const bool started = bw_quirks_start(creature, kMovePeek, 4.0f, kQuirkShy);
    st.allowClose = 0;
    if (!started) return false;
    bw_anims_look_at(creature, st.headPosition);
    bw_quirks_queue_voice(creature, int(kShySound), 0.1f);
    ++st.counters.shy;
    bw_quirks_log("stare: you looked at a %s Zibbet %d %.1f m away for %.1f s; it gets shy and peeks at you",
                  bw_quirks_colour_name(e->kind), creature,
                  double(bw_quirks_flat_distance(st.headPosition, e->pos) / st.unitsPerMetre), double(staredSeconds));
    return true;
}

void bw_quirks_stare_watch() {
    QuirkState& st = bw_quirks_state();
    if ((st.skipMask & kSkipShy) || st.travelling || st.whistling) return;
    if (staringHeldOff(st)) return;
    st.stareTarget = pickStareTarget(st);
    for (int i = 0; i < st.censusCount; ++i) {
        QuirkRecord& r = st.records[st.census[i].index];
        if (st.census[i].index == st.stareTarget) continue;
        // A gap of up to 0.25 s in the gaze keeps the gathered time. With 2.0 s on record, a 0.1 s
        // glance away resumes at 2.0, while 0.3 s starts over.
        if (st.clock - r.staredAt > kStareForgotten) r.stareTime = 0.0f;
    }
    if (st.stareTarget < 0) return;
    QuirkRecord& target = st.records[st.stareTarget];
    target.stareTime += st.dt;
    target.staredAt = st.clock;
    tryShy(st, st.stareTarget);
}
