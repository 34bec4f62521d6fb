// The dancer gaze trial: a built-in check of the notice rule in a hard case.
// Eight times it has one creature dance a solo Tambrel, aims the gaze just
// beside it (much nearer the dancer than its neighbour) and counts whether
// the neighbour looked back and where the notice pick and the stare went;
// while it runs or pauses it overrides the headset's gaze.
#include <cmath>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr int kTrialTrials = 8;
// Eight trials that each run their full time and pause take about 8 x 4.1 = 33 seconds.
constexpr double kTrialSeconds = 2.6, kPauseSeconds = 1.5;
constexpr float kDancerNear = 1.0f, kDancerFar = 2.6f, kNeighbourFar = 2.9f, kThirdFar = 3.0f; // metres
constexpr float kAngleLeast = 4.0f, kAngleMost = 14.0f;                                        // degrees
// In game units, unlike the distances above, since it is compared with a flat distance that has
// not been scaled.
constexpr float kPairUnits = 35.0f;
constexpr float kAimShare = 0.3f;
constexpr int kTrialColourGloamlet = 5;
constexpr int kTrialRoleSquad = 1, kTrialRoleIdle = 2;
constexpr float kTrialRadToDeg = 57.29578f;

// A reset trial is expected to stand at kTrialPick without being told so, which is why that value
// is zero.
enum TrialState : int32_t { kTrialPick = 0, kTrialRunning = 1, kTrialPause = 2 };

// The unit way from the head to the point; false on the head.
bool trialWayTo(const QuirkState& st, pcvr::Vec3 point, pcvr::Vec3& out) {
    float len = 0.0f;
    for (int i = 0; i < 3; ++i) {
        out[i] = point[i] - st.headPosition[i];
        len += out[i] * out[i];
    }
    len = std::sqrt(len);
    // Avoids dividing by almost nothing. On false the output holds the raw difference, not a
    // direction, so it must not be used.
    if (len <= 0.001f) return false;
    for (int i = 0; i < 3; ++i) out[i] /= len;
    return true;
}

float trialFlatMetres(const QuirkState& st, const QuirkCensusEntry& e) {
    return bw_quirks_flat_distance(e.pos, st.headPosition) / st.unitsPerMetre;
}

// Takes the free squad member whose face lies nearest the gaze and returns its creature index, or
// -1 if none fits.
int trialPickDancer(const QuirkState& st) {
    int best = -1;
    // Below any cosine, so the first creature that passes the tests is always taken.
    float bestCos = -3.0f;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        const QuirkRecord& r = st.records[e.index];
        if (e.role != kTrialRoleSquad || !e.quirkFree || r.kind != kQuirkNone || r.move != 0 ||
            e.kind == kTrialColourGloamlet)
            continue;
        const float m = trialFlatMetres(st, e);
        pcvr::Vec3 face, way;
        bw_quirks_face_point(e, face);
        // The way is worked out last, once the distance has passed, and is used only if that
        // succeeds.
        if (m < kDancerNear || m > kDancerFar || !trialWayTo(st, face, way)) continue;
        const float c = pcvr::dot(way, st.gazeDirection);
        if (c > bestCos) {
            bestCos = c;
            best = e.index;
        }
    }
    return best;
}

// Looser than the dancer's test: idle creatures and ones already driven by a quirk will do, as
// long as what they are doing leaves them free to look back.
bool trialNeighbourKind(const QuirkState& st, const QuirkCensusEntry& e) {
    const QuirkRecord& r = st.records[e.index];
    if (!(e.quirkFree || e.quirkDriven) || !(e.role == kTrialRoleSquad || e.role == kTrialRoleIdle)) return false;
    if (r.kind == kQuirkHighFive || r.kind == kQuirkShy || r.kind == kQuirkPetted) return false;
    // Only the later stages of a doze rule a creature out; one at stage 0 or 1 can still be
    // picked.
    if (r.kind == kQuirkDoze && r.stage >= 2) return false;
    return !bw_anims_is_moving(e.index);
}

// The aim 0.3 of the way from the dancer's face to the other's, seen from the head.
bool trialAimBetween(const QuirkState& st, const QuirkCensusEntry& dancer, const QuirkCensusEntry& other,
                     pcvr::Vec3& out) {
    pcvr::Vec3 a, b, p;
    bw_quirks_face_point(dancer, a);
    bw_quirks_face_point(other, b);
    // If the two faces are 10 units apart, the aim is 3 from the dancer's and 7 from the
    // neighbour's.
    p = a + kAimShare * (b - a);
    return trialWayTo(st, p, out);
}

// No other creature near the head lies as near the aim as the candidate.
bool trialAimClear(const QuirkState& st, int dancer, const QuirkCensusEntry& candidate, pcvr::Vec3 aim) {
    pcvr::Vec3 face, way;
    bw_quirks_face_point(candidate, face);
    if (!trialWayTo(st, face, way)) return false;
    const float own = pcvr::dot(way, aim);
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        // The dancer is left out because it is meant to be nearer the aim than the candidate;
        // counting it would refuse every pair.
        if (e.index == candidate.index || e.index == dancer || trialFlatMetres(st, e) > kThirdFar) continue;
        pcvr::Vec3 f, w;
        bw_quirks_face_point(e, f);
        // A tie counts as blocked, so the candidate must be strictly nearer the aim than any third
        // creature.
        if (trialWayTo(st, f, w) && pcvr::dot(w, aim) >= own) return false;
    }
    return true;
}

// Returns the suitable neighbour that stands closest to the dancer, or -1. The angle is written
// only when one is found.
int trialPickNeighbour(const QuirkState& st, const QuirkCensusEntry& dancer, float* angle) {
    pcvr::Vec3 dancerFace, dancerWay;
    bw_quirks_face_point(dancer, dancerFace);
    if (!trialWayTo(st, dancerFace, dancerWay)) return -1;
    int best = -1;
    float bestUnits = 0.0f;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (e.index == dancer.index || !trialNeighbourKind(st, e) || trialFlatMetres(st, e) > kNeighbourFar) continue;
        pcvr::Vec3 face, way, aim;
        bw_quirks_face_point(e, face);
        if (!trialWayTo(st, face, way)) continue;
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
        // the clamp prevents that.
        const float degrees = std::acos(std::fmin(1.0f, std::fmax(-1.0f, pcvr::dot(way, dancerWay)))) * kTrialRadToDeg;
        const float units = bw_quirks_flat_distance(e.pos, dancer.pos);
        if (degrees < kAngleLeast || degrees > kAngleMost || units > kPairUnits) continue;
        if (!trialAimBetween(st, dancer, e, aim) || !trialAimClear(st, dancer.index, e, aim)) continue;
        if (best < 0 || units < bestUnits) {
            best = e.index;
            bestUnits = units;
            *angle = degrees;
        }
    }
    return best;
}

void trialAimGaze(QuirkState& st) {
    const QuirkCensusEntry* d = bw_quirks_entry(st.gazeTrial.dancer);
    const QuirkCensusEntry* n = bw_quirks_entry(st.gazeTrial.neighbour);
    pcvr::Vec3 aim;
    // If either creature has gone, the gaze is left as it came in.
    if (d && n && trialAimBetween(st, *d, *n, aim))
        for (int i = 0; i < 3; ++i) st.gazeDirection[i] = aim[i];
}

// Clears the counts of one trial only. The totals over the run, and lastStare, carry on.
void trialClearCounts(QuirkGazeTrial& t) {
    t.frames = t.noticeNeighbour = t.noticeDancer = t.dancerMoving = t.lookedBack = 0;
    t.stareNeighbour = t.stareDancer = t.stareNobody = t.stareHeldOff = 0;
}

void trialPickPair(QuirkState& st) {
    QuirkGazeTrial& t = st.gazeTrial;
    // Both counters move before a pair is found, so a pick that fails still uses up one of the
    // eight trials and the run is sure to end.
    ++t.number;
    --t.trialsLeft;
    t.dancer = t.neighbour = -1;
    t.dancer = trialPickDancer(st);
    if (const QuirkCensusEntry* d = bw_quirks_entry(t.dancer)) t.neighbour = trialPickNeighbour(st, *d, &t.angle);
    // The dance is asked for last, so nothing starts dancing unless a neighbour has been found
    // too.
    if (t.dancer >= 0 && t.neighbour >= 0 && bw_quirks_antic_solo_tambrel(t.dancer)) {
        t.state = kTrialRunning;
        trialClearCounts(t);
        t.stateTime = st.clock;
        trialAimGaze(st);
        return;
    }
    bw_quirks_log("dancer gaze trial %d: no dancer and neighbour to try (dancer %d, neighbour %d)", t.number, t.dancer,
                  t.neighbour);
    t.state = kTrialPause;
    t.stateTime = st.clock;
}

void trialCountFrame(QuirkState& st) {
    QuirkGazeTrial& t = st.gazeTrial;
    ++t.frames;
    if (st.gazeNoticeTarget == t.neighbour) ++t.noticeNeighbour;
    if (st.gazeNoticeTarget == t.dancer) ++t.noticeDancer;
    if (bw_anims_is_moving(t.dancer)) ++t.dancerMoving;
    // These four outcomes exclude each other; only a third creature sets lastStare. A held-off
    // stare is counted separately and can fall in the same frame as any of them.
    if (st.stareTarget == t.neighbour)
        ++t.stareNeighbour;
    else if (st.stareTarget == t.dancer)
        ++t.stareDancer;
    else if (st.stareTarget < 0)
        ++t.stareNobody;
    else
        t.lastStare = st.stareTarget;
    if (st.stareHoldOffUntil > st.clock) ++t.stareHeldOff;
    const QuirkRecord& n = st.records[t.neighbour];
    // A look counts only if it came from the gaze, has not run out and is really being played by
    // the animation.
    if (n.gazeLook && n.lookUntil > st.clock && bw_anims_is_watching(t.neighbour)) ++t.lookedBack;
}

// The 100.0 makes the sum a double before the division: 9 of 12 frames gives 75, not 0.
double trialShare(int part, int frames) { return frames > 0 ? 100.0 * part / frames : 0.0; }

void trialJudge(QuirkState& st) {
    QuirkGazeTrial& t = st.gazeTrial;
    const bool dancerHere = bw_quirks_entry(t.dancer) != nullptr;
    const char* verdict = "not judged (the dance stopped, a Zibbet went, or a third one was nearer your gaze)";
    // Of 200 frames, the dancer must have moved in at least 180 and the notice pick must have been
    // on one of the pair in at least 180. Otherwise a missing look back would say nothing about
    // the rule.
    const bool usable = t.frames > 0 && dancerHere && t.dancerMoving >= 0.9 * t.frames &&
                        t.noticeNeighbour + t.noticeDancer >= 0.9 * t.frames;
    if (usable) {
        ++t.judged;
        // Of those 200 frames, 140 with a look back are enough.
        const bool looked = t.lookedBack >= 0.7 * t.frames;
        if (looked) ++t.judgedLookedBack;
        verdict = looked ? "LOOKED BACK" : "DID NOT LOOK BACK";
    }
    bw_quirks_log(
        "dancer gaze trial %d: dancer %d, the Zibbet beside it %d (%.1f deg apart as you see them): it looked "
        "back at you %.0f %% of %.1f s and your stare was on it %.0f %% (on the dancer %.0f %%); the one your "
        "gaze was on: it %.0f %%, the dancer %.0f %%; %s",
        t.number, t.dancer, t.neighbour, double(t.angle), trialShare(t.lookedBack, t.frames), st.clock - t.stateTime,
        trialShare(t.stareNeighbour, t.frames), trialShare(t.stareDancer, t.frames),
        trialShare(t.noticeNeighbour, t.frames), trialShare(t.noticeDancer, t.frames), verdict);
    if (st.log)
        bw_quirks_log(
            "dancer gaze trial %d: the stare - on nobody %d of %d frames (held off by a gesture %d), last on "
            "Zibbet %d",
            t.number, t.stareNobody, t.frames, t.stareHeldOff, t.lastStare);
    // Ends the dance here so that the dancer does not carry it into the pause.
    if (dancerHere) bw_quirks_end(t.dancer, "the trial is over");
    t.state = kTrialPause;
    t.stateTime = st.clock;
}

void trialRun(QuirkState& st) {
    QuirkGazeTrial& t = st.gazeTrial;
    // Counted before the time check, so the frame that ends the trial is in the totals that
    // trialJudge divides by.
    trialCountFrame(st);
    if (st.clock - t.stateTime < kTrialSeconds && bw_quirks_entry(t.dancer)) return trialAimGaze(st);
    trialJudge(st);
}

void trialPause(QuirkState& st) {
    QuirkGazeTrial& t = st.gazeTrial;
    if (st.clock - t.stateTime < kPauseSeconds) {
        // Straight up: nobody is looked at between trials.
        st.gazeDirection.x = st.gazeDirection.z = 0.0f;
        st.gazeDirection.y = 1.0f;
        return;
    }
    // With trials left, the next call picks a new pair. With none, this state is what makes
    // bw_quirks_dancer_gaze_trial return at once, so the summary is logged a single time.
    t.state = kTrialPick;
    if (t.trialsLeft > 0) return;
    bw_quirks_log("dancer gaze: %d trials judged, the Zibbet beside the dancer looked back in %d%s", t.judged,
                  t.judgedLookedBack, (st.skipMask & kSkipYield) ? " (round 8's choice)" : "");
}

} // namespace

void bw_quirks_start_gaze_trial() {
    QuirkState& st = bw_quirks_state();
    QuirkGazeTrial& t = st.gazeTrial;
    // Starting again in the middle of a run drops all its counts and starts from the first trial.
    t = QuirkGazeTrial{};
    t.trialsLeft = kTrialTrials;
    // Zero is a usable creature index, so nobody has to be written as -1 after the reset.
    t.dancer = t.neighbour = t.lastStare = -1;
    t.stateTime = st.clock;
    bw_quirks_log("test quirk dancergaze: %d trials, a dancer beside the Zibbet your gaze is meant for%s", kTrialTrials,
                  (st.skipMask & kSkipYield) ? " (round 8's choice: ZIBBET_VR_QUIRKS_SKIP=yield)" : "");
}

void bw_quirks_dancer_gaze_trial() {
    QuirkState& st = bw_quirks_state();
    QuirkGazeTrial& t = st.gazeTrial;
    // Both parts are needed: trialsLeft is already 0 while the eighth trial runs and pauses, and
    // testing it alone would cut that trial off.
    if (t.trialsLeft < 1 && t.state == kTrialPick) return;
    switch (t.state) {
    case kTrialPick: return trialPickPair(st);
    case kTrialRunning: return trialRun(st);
    default: return trialPause(st);
    }
}
