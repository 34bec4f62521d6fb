// The steps every quirk ends in: starting a move on a creature under a
// quirk kind, its looks at the player, a cheer with its voice, and the
// pickers that choose creatures by distance, direction and gaze.
#include <cmath>
#include <cstring>
#include <utility>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// Checks and carries out requests to put a creature into a quirk, and selects which creatures to
// ask. bw_quirks_start is the gate: role, rest and place rules come first, then the animation, and
// the record is written only after the animation has accepted the move. bw_quirks_cheer_nearby
// shows the usual path, from bw_quirks_nearest through bw_quirks_start to bw_quirks_cheer_voice.
// The pickers read the census and the head pose from the shared QuirkState, so these must be
// current before a call; relax flags in the same state loosen the rules.
constexpr int kColourGloamlet = 5;
constexpr int kRoleSquad = 1;
constexpr int kRoleIdle = 2;
constexpr float kTooCloseMetres = 0.6f;
constexpr double kTouchRest = 1.5;
constexpr float kNearTimeNeeded = 0.2f;
// The face point sits this far below the head point.
constexpr float kFaceDrop = 2.0f;
constexpr int kCheerSounds[4] = {10297, 10298, 10299, 10289};

bool squadOrIdle(int role) { return role == kRoleSquad || role == kRoleIdle; }

float metres(float units) { return units / bw_quirks_state().unitsPerMetre; }

// A Gloamlet's own take on a move: 0 when it has none.
int gloamletMove(int move, float& seconds) {
    // Zeroing seconds makes bw_quirks_start fall back on the hop's own length. A wave asked for 3
    // s thus becomes a hop whose endTime comes from bw_anims_move_seconds(kMoveHop), not from the
    // 3 s.
    switch (move) {
    case kMoveTambrel: return kMoveSway;
    case kMoveWave:
    case kMoveCheerup: seconds = 0.0f; return kMoveHop;
    case kMoveSalute: return kMoveBow;
    case kMoveClap: return kMoveJig;
    case kMoveHalfwave:
    case kMoveHighfive:
    case kMoveReady: return 0;
    default: return move;
    }
}

// Outside test mode only a quirkFree creature in the squad or idle role passes. Test mode adds
// hand walkers, and driven creatures in those two roles.
bool acceptedRole(const QuirkCensusEntry& e, bool test) {
    if (e.quirkFree) return squadOrIdle(e.role) || (test && e.handWalker);
    if (!test) return false;
    return (e.quirkDriven && squadOrIdle(e.role)) || e.handWalker;
}

bool restRulesPass(const QuirkState& st, const QuirkRecord& r, int kind) {
    if (st.testMode || st.allowWhilePetted) return true;
    // The near time applies to petting too; only the touch rest below is waived for kQuirkPetted,
    // because a petted creature has by nature just been touched.
    if (r.nearTime < kNearTimeNeeded) return false;
    return kind == kQuirkPetted || st.clock - r.lastTouchTime >= kTouchRest;
}

bool placeRulesPass(const QuirkState& st, int creature, const QuirkCensusEntry& e) {
    // allowWhilePetted lifts both place rules, while allowUnderHand and allowClose lift one each.
    // Test mode alone lifts neither.
    if (st.allowWhilePetted) return true;
    if (bw_quirks_under_hand(creature) && !st.allowUnderHand) return false;
    return st.allowClose || metres(bw_quirks_flat_distance(e.pos, st.headPosition)) >= kTooCloseMetres;
}

void facePoint(const QuirkCensusEntry& e, pcvr::Vec3& out) {
    out.x = e.head.x;
    out.y = e.head.y - kFaceDrop;
    out.z = e.head.z;
}

// The cosine between the gaze and the way from the head to the point; -2
// when the point is on the head.
float gazeCosine(pcvr::Vec3 point) {
    const QuirkState& st = bw_quirks_state();
    const pcvr::Vec3 d = point - st.headPosition;
    const float len = pcvr::length(d);
    // -2 is below any real cosine, so a point on the head loses to a creature with a true
    // direction.
    if (len <= 0.001f) return -2.0f;
    return (d.x * st.gazeDirection.x + d.y * st.gazeDirection.y + d.z * st.gazeDirection.z) / len;
}

// Measures in three dimensions, height included, unlike bw_quirks_flat_distance, which the place
// rules use. The result is in game units.
float headDistance(const QuirkCensusEntry& e) {
    const QuirkState& st = bw_quirks_state();
    const pcvr::Vec3 d = e.head - st.headPosition;
    return pcvr::length(d);
}

} // namespace

bool bw_quirks_start(int creature, int move, float seconds, int kind) {
    QuirkState& st = bw_quirks_state();
    const QuirkCensusEntry* e = bw_quirks_entry(creature);
    if (!e || !acceptedRole(*e, st.testMode != 0)) return false;
    if (e->kind == kColourGloamlet) {
        move = gloamletMove(move, seconds);
        if (move == 0) return false;
    }
    QuirkRecord& r = st.records[creature];
    if (!restRulesPass(st, r, kind) || !placeRulesPass(st, creature, *e)) return false;
    // The old quirk ends before the new move is tried, so a creature whose animation is then
    // refused is left without its former quirk. Restarting the same kind skips this.
    if (r.kind != kQuirkNone && r.kind != kind) bw_quirks_end(creature, "something else");
    if (!bw_anims_start(creature, move, seconds)) {
        ++st.counters.refusals;
        return false;
    }
    // Starting a kind that is already running extends endTime but keeps the first startTime, so
    // the quirk's age counts from its beginning.
    if (r.kind != kind) r.startTime = st.clock;
    r.kind = uint8_t(kind);
    r.move = uint8_t(move);
    r.endTime = st.clock + (seconds > 0.0f ? double(seconds) : double(bw_anims_move_seconds(move)));
    return true;
}

void bw_quirks_face_point(const QuirkCensusEntry& e, pcvr::Vec3& out) { facePoint(e, out); }

bool bw_quirks_look_at_point(int creature, pcvr::Vec3 point, float seconds) {
    QuirkState& st = bw_quirks_state();
    const QuirkCensusEntry* e = bw_quirks_entry(creature);
    if (!e || !(e->quirkFree || e->quirkDriven) || !squadOrIdle(e->role)) return false;
    bw_anims_watch(creature, point, seconds);
    // The watch request may not take, so the result is asked for before the game is told and the
    // look is recorded.
    if (!bw_anims_is_watching(creature)) return false;
    if (bw_quirks_game().lookAtCaptain(creature, seconds + 0.35f)) ++st.counters.heldOffLooks;
    QuirkRecord& r = st.records[creature];
    // Only ever extends the look: with lookUntil at 12.0, a 1 s look at clock 10.0 leaves 12.0 in
    // place.
    r.lookUntil = std::fmax(r.lookUntil, st.clock + double(seconds));
    return true;
}

bool bw_quirks_look_up(int creature, float seconds) {
    return bw_quirks_look_at_point(creature, bw_quirks_state().headPosition, seconds);
}

bool bw_quirks_cheer_voice(int creature) {
    QuirkState& st = bw_quirks_state();
    if (creature < 0 || creature >= kQuirkRecords) return false;
    bw_anims_look_at(creature, st.headPosition);
    // Drawn before the sound is chosen; swapping the two draws would change the outcome for a
    // given random state.
    const float u = bw_quirks_uniform();
    const int sound = kCheerSounds[bw_quirks_random() & 3u];
    bw_quirks_queue_voice(creature, sound, 0.05f + 0.2f * u);
    QuirkRecord& r = st.records[creature];
    r.savedCooldown = r.cooldownUntil;
    // For 4 s this keeps bw_quirks_cheer_nearby and the shy reaction from choosing the creature
    // again; the earlier cooldown is kept in savedCooldown.
    r.cooldownUntil = st.clock + 4.0;
    return true;
}

int bw_quirks_cheer_nearby(float inMetres, int count, const pcvr::Vec3* direction, float minCos) {
    QuirkState& st = bw_quirks_state();
    int list[2 * kQuirkCensusMax];
    // Asks for twice as many creatures as should cheer, because some will be refused below, and
    // caps that at the size of list. For a count of 5 it collects up to 10.
    const int wanted = count * 2 < 2 * kQuirkCensusMax ? count * 2 : 2 * kQuirkCensusMax;
    const int n = bw_quirks_nearest(list, wanted, st.headPosition.x, st.headPosition.z, inMetres * st.unitsPerMetre,
                                    direction, minCos, true, true);
    int cheered = 0;
    for (int i = 0; i < n && cheered < count; ++i) {
        const int c = list[i];
        const QuirkCensusEntry* e = bw_quirks_entry(c);
        if (st.records[c].cooldownUntil > st.clock || metres(bw_quirks_flat_distance(e->pos, st.headPosition)) < 0.9f)
            continue;
        // The third, sixth and so on to cheer does a jig. A refusal does not advance cheered, so
        // the next candidate is offered the same move.
        const bool jig = (cheered + 1) % 3 == 0;
        if (!bw_quirks_start(c, jig ? kMoveJig : kMoveCheer, jig ? 3.3f : 0.0f, kQuirkCheer)) continue;
        bw_quirks_cheer_voice(c);
        ++cheered;
    }
    return cheered;
}

int bw_quirks_nearest(int* list, int count, float x, float z, float radius, const pcvr::Vec3* direction, float minCos,
                      bool squadOnly, bool withoutQuirkOnly) {
    const QuirkState& st = bw_quirks_state();
    // Also protects bw_quirks_keep_nearest, which needs a capacity of at least one. The caller's
    // list must have room for count values.
    if (count <= 0) return 0;
    float distances[2 * kQuirkCensusMax];
    int kept = 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        const QuirkRecord& r = st.records[e.index];
        if (!e.quirkFree || !(e.role == kRoleSquad || (!squadOnly && e.role == kRoleIdle))) continue;
        if (bw_quirks_under_hand(e.index)) continue;
        if (withoutQuirkOnly && (r.kind != kQuirkNone || r.gameHeld)) continue;
        const float dx = e.pos.x - x, dz = e.pos.z - z, d = std::sqrt(dx * dx + dz * dz);
        if (d > radius) continue;
        // The cone is flat, ignoring height. A creature practically on the centre has no direction
        // and passes, and a minCos of -1 or less turns the test off.
        if (direction && minCos > -1.0f && d > 0.001f) {
            const float dl = std::hypot(direction->x, direction->z);
            // A direction pointing straight up or down has no flat part, so it matches nobody
            // outside the centre.
            if (dl <= 0.0f || (direction->x * dx + direction->z * dz) / (dl * d) < minCos) continue;
        }
        bw_quirks_keep_nearest(list, distances, kept, count, e.index, d);
    }
    bw_quirks_sort_nearest(list, distances, kept);
    return kept;
}

int bw_quirks_gaze_pick() {
    const QuirkState& st = bw_quirks_state();
    int best = -1;
    // The cosine of 12 degrees. The first candidate has to beat it by the 6e-4 margin as well.
    float bestCos = 0.9781476f, bestDistance = 0.0f;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (!e.quirkFree || e.role != kRoleSquad) continue;
        const float d = headDistance(e);
        if (d <= 0.001f || metres(d) > 7.0f) continue;
        pcvr::Vec3 face;
        facePoint(e, face);
        const float c = gazeCosine(face);
        const bool beats = c > bestCos + 6e-4f;
        // Nearly equal angles go to the nearer creature. With a best of 0.9900 at 60 units, 0.9904
        // at 45 units is a tie and wins on distance.
        const bool ties = best >= 0 && std::fabs(c - bestCos) <= 6e-4f && d < bestDistance;
        if (!beats && !ties) continue;
        best = e.index;
        // A tie leaves bestCos alone, so a chain of small ties cannot drift away from the best
        // angle.
        if (beats) bestCos = c;
        bestDistance = d;
    }
    return best;
}

int bw_quirks_other_near_gaze(int excluded) { return bw_quirks_near_gaze(excluded, GazeColours::Any); }

int bw_quirks_near_gaze(int excluded, GazeColours colours) {
    const QuirkState& st = bw_quirks_state();
    int best = -1;
    // Lower than anything gazeCosine returns, so there is no cone here: with a single creature in
    // range, even one behind the player is returned.
    float bestCos = -3.0f;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (e.index == excluded || !e.quirkFree || e.role != kRoleSquad) continue;
        if (colours == GazeColours::Gloamlets && e.kind != kColourGloamlet) continue;
        const float m = metres(headDistance(e));
        if (m < 0.6f || m > 6.0f) continue;
        pcvr::Vec3 face;
        facePoint(e, face);
        const float c = gazeCosine(face);
        if (c > bestCos) {
            bestCos = c;
            best = e.index;
        }
    }
    return best;
}
