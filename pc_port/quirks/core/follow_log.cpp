// The squad and hand log, for tuning: twice a second (with the detailed
// quirk log) how the squad follows the captain and what the hands and the
// stare are doing. It changes nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// Counted on st.clock. The metre limits in this block are multiplied by unitsPerMetre before use,
// so they hold at any world scale.
constexpr double kFollowLogPeriod = 0.5;
constexpr float kFollowMetres = 60.0f;
// Taken off a distance before it is divided by unitsPerMetre, so this one has to stay in game
// units.
constexpr float kHeldHeadRadius = 3.38f; // game units
// Counted in log rounds, not frames: at one round per half second the heads lines come about every
// 2.5 seconds.
constexpr int kHeadsEvery = 5;
constexpr int kHeadsListed = 8;
constexpr float kHeadsWithin = 4.0f; // metres
// An entry is started only below this mark. In the 600-byte buffer that leaves at least 81 bytes,
// terminator included, for the last one.
constexpr size_t kHeadsListFull = 520;

// The array is scratch space: followLine refills it on each call, and only the first n entries it
// was told of mean anything.
struct FollowLogState {
    double nextFollowLog;
    int32_t followLogCount;
    Game::BwNearbyZibbi around[kQuirkCensusMax];
};
FollowLogState g_followLog;

// Metres right, up and ahead of the head in its horizontal frame.
void eyeRelative(const QuirkState& st, pcvr::Vec3 point, pcvr::Vec3& out) {
    const pcvr::Vec3 d = {(point.x - st.headPosition.x) / st.unitsPerMetre,
                          (point.y - st.headPosition.y) / st.unitsPerMetre,
                          (point.z - st.headPosition.z) / st.unitsPerMetre};
    const float fx = st.facing.x, fz = st.facing.z;
    // Looking along -z (facing 0, -1), a point 2 m to +x, 1 m up and 3 m to -z comes out as right
    // 2, up 1, ahead 3. The results are true metres only while facing has length one in the
    // horizontal plane.
    out.x = d.x * -fz + d.z * fx;
    out.y = d.y;
    out.z = d.x * fx + d.z * fz;
}

// A direction in the head's horizontal frame.
void eyeDirection(const QuirkState& st, pcvr::Vec3 v, pcvr::Vec3& out) {
    // The same turn as eyeRelative, but with no head position taken off and no scaling, so a unit
    // normal stays a unit normal.
    const float fx = st.facing.x, fz = st.facing.z;
    out.x = v.x * -fz + v.z * fx;
    out.y = v.y;
    out.z = v.x * fx + v.z * fz;
}

// The order ranks the answers: a whistle hides walking, and speed is looked at only when neither
// flag is set.
const char* playerDoing(const QuirkState& st) {
    if (st.whistling) return "whistle";
    if (st.travelling) return "walk";
    return st.status.speed > 1.5f ? "move" : "stand";
}

void followLine(const QuirkState& st) {
    // Asks the game afresh around the captain instead of using st.census, so the count does not
    // depend on what the census holds.
    const int n = bw_quirks_game().nearby(st.status.pos.x, st.status.pos.z, kFollowMetres * st.unitsPerMetre,
                                          g_followLog.around, kQuirkCensusMax);
    int squad = 0, farthest = -1, busy = 0, moving = 0;
    float farthestMetres = 0.0f;
    for (int i = 0; i < n; ++i) {
        const QuirkCensusEntry e = bw_quirks_census_entry_of(g_followLog.around[i]);
        if (e.role != 1) continue;
        ++squad;
        const float m = bw_quirks_flat_distance(e.pos, st.status.pos) / st.unitsPerMetre;
        // The test for a negative index lets the first squad member in even at 0 m. With no squad
        // the line reads 0.0 m and Zibbet -1.
        if (farthest < 0 || m > farthestMetres) {
            farthest = e.index;
            farthestMetres = m;
        }
        // Moving is counted only among the busy, so busy minus moving cannot go below zero: 5 busy
        // with 3 moving logs 3 playing and 2 fading or looking.
        if (!bw_anims_is_busy(e.index)) continue;
        ++busy;
        moving += bw_anims_is_moving(e.index) ? 1 : 0;
    }
    bw_quirks_log(
        "follow: squad %d, farthest %.1f m from the captain (Zibbet %d), %d in moves of ours (%d playing, %d fading "
        "or looking); you %s",
        squad, double(farthestMetres), farthest, busy, moving, busy - moving, playerDoing(st));
}

const char* fiveWord(int state) {
    switch (state) {
    case 1: return " (offered)";
    case 2: return " (taken)";
    case 3: return " (the leap)";
    default: return "";
    }
}

void handLines(const QuirkState& st) {
    for (int h = 0; h < 2; ++h) {
        const QuirkHand& hand = st.hands[h];
        if (!hand.tracked) continue;
        pcvr::Vec3 palm, normal;
        eyeRelative(st, hand.palmPoint, palm);
        eyeDirection(st, hand.palmNormal, normal);
        // A high five target wins over a leaping creature, so the number fits the state word when
        // both are set.
        const int fiveWith = hand.highFiveTarget >= 0 ? hand.highFiveTarget : hand.leaping;
        // A hand still reads as waving for 0.8 after its last wave, measured on frameTime and not
        // on the clock that paces this log.
        bw_quirks_log(
            "hand %s: palm at (%.2f %.2f %.2f) m, facing (%.2f %.2f %.2f), %s, %.2f m/s, five: %d%s; on a "
            "head: %d (pets %d)%s",
            h == 0 ? "left" : "right", double(palm.x), double(palm.y), double(palm.z), double(normal.x),
            double(normal.y), double(normal.z), hand.open ? "open" : "closed", double(hand.speed), fiveWith,
            fiveWord(hand.highFiveState), hand.touchCandidate, hand.touchTracked,
            st.frameTime - hand.lastWaveTime < 0.8 ? ", waving" : "");
    }
}

void stareLine(const QuirkState& st) {
    const char* reason = bw_quirks_hold_off_reason();
    const int target = st.stareTarget;
    // Silent only when there is neither a stare nor a reason. A hold-off without a target still
    // logs, as Zibbet -1 for 0.0 s, and the test on target keeps -1 from indexing the records.
    if (!reason && target < 0) return;
    bw_quirks_log("stare: on Zibbet %d for %.1f s%s%s", target,
                  target >= 0 ? double(st.records[target].stareTime) : 0.0, reason ? "; held off: " : "",
                  reason ? reason : "");
}

// Measures to the surface of a sphere round the held head, so a palm inside it gives a small
// negative number. An untracked hand gives -1.
float palmToHeldHead(const QuirkState& st, const QuirkHand& hand) {
    if (!hand.tracked) return -1.0f;
    const pcvr::Vec3 d = hand.palmPoint - st.status.heldHead;
    return (pcvr::length(d) - kHeldHeadRadius) / st.unitsPerMetre;
}

void heldLine(const QuirkState& st) {
    if (!st.status.holding || st.status.heldIndex < 0) return;
    pcvr::Vec3 top;
    bw_quirks_room_point(st.status.heldHead, top);
    bw_quirks_log(
        "held Zibbet %d: head top at (%.2f %.2f %.2f) tracking m; palms from its head's surface: left "
        "%.2f m, right %.2f m",
        st.status.heldIndex, double(top.x), double(top.y), double(top.z), double(palmToHeldHead(st, st.hands[0])),
        double(palmToHeldHead(st, st.hands[1])));
}

// The squad members nearest the head for the heads lines, nearest first.
int nearestHeads(const QuirkState& st, int* out) {
    // Runs parallel to out, which must have room for kHeadsListed entries.
    float distances[kHeadsListed];
    int kept = 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (e.role != 1 || !e.quirkFree || bw_quirks_under_hand(e.index)) continue;
        const float d = bw_quirks_flat_distance(e.pos, st.headPosition);
        if (d > kHeadsWithin * st.unitsPerMetre) continue;
        // Keeps the census row i, not the creature's index. headsList looks the rows up in
        // st.census, so they are good only until the census is rebuilt.
        bw_quirks_keep_nearest(out, distances, kept, kHeadsListed, i, d);
    }
    bw_quirks_sort_nearest(out, distances, kept);
    return kept;
}

// One heads list; it stops growing once it is full.
void headsList(const QuirkState& st, const int* rows, int count, bool tracking, char* list, size_t size) {
    size_t used = 0;
    // With no rows the list stays an empty string, and the log line simply ends after its colon.
    list[0] = '\0';
    for (int i = 0; i < count && used < kHeadsListFull; ++i) {
        const QuirkCensusEntry& e = st.census[rows[i]];
        pcvr::Vec3 p;
        if (tracking)
            bw_quirks_room_point(e.head, p);
        else
            eyeRelative(st, e.head, p);
        const int n = std::snprintf(list + used, size - used, " %d %s (%.2f %.2f %.2f)", e.index,
                                    bw_quirks_colour_name(e.kind), double(p.x), double(p.y), double(p.z));
        if (n < 0) break;
        // snprintf returns the length it wanted, not what it wrote. With 600 bytes, 515 used and
        // 90 wanted, the sum 605 is cut to 599, so size - used never wraps and the loop ends.
        used = std::min(size - 1, used + size_t(n));
    }
}

void headsLines(const QuirkState& st) {
    int rows[kHeadsListed];
    // Both lists are written from the same rows, so their entries match one for one.
    const int n = nearestHeads(st, rows);
    char list[600];
    headsList(st, rows, n, false, list, sizeof list);
    bw_quirks_log("squad heads round your eyes (m: right, up, ahead):%s", list);
    headsList(st, rows, n, true, list, sizeof list);
    bw_quirks_log("squad heads in tracking space (m):%s", list);
}

// A creature called up to a hand: where its head is and how the palm is
// held to it.
void stepUpLines(const QuirkState& st) {
    for (int h = 0; h < 2; ++h) {
        const QuirkHand& hand = st.hands[h];
        const QuirkCensusEntry* e = bw_quirks_entry(st.handCreature[h]);
        if (!hand.tracked || !e) continue;
        const float radius = bw_quirks_head_radius(*e);
        // The head point is the top of the head; the centre lies one radius below it.
        const pcvr::Vec3 centre = {e->head.x, e->head.y - radius, e->head.z};
        const pcvr::Vec3 d = centre - hand.palmPoint;
        const float distance = pcvr::length(d);
        // The cosine between the palm's normal and the way to the head's centre: 1 is turned
        // straight to it, 0 edge on, -1 turned away. A palm on the centre has no direction and
        // reads 0.
        const float turned =
            distance > 1e-6f ? (d.x * hand.palmNormal.x + d.y * hand.palmNormal.y + d.z * hand.palmNormal.z) / distance
                             : 0.0f;
        pcvr::Vec3 top;
        bw_quirks_room_point(e->head, top);
        bw_quirks_log(
            "step-up Zibbet %d under the %s hand: head top at (%.2f %.2f %.2f) tracking m; the palm %.2f m "
            "from its head's surface, turned to it %.2f",
            e->index, h == 0 ? "left" : "right", double(top.x), double(top.y), double(top.z),
            double((distance - radius) / st.unitsPerMetre), double(turned));
    }
}

} // namespace

void bw_quirks_follow_log() {
    const QuirkState& st = bw_quirks_state();
    if (!st.logDetail || !st.statusValid || st.clock < g_followLog.nextFollowLog) return;
    // Set from the present clock, not from the last due time, so a long gap gives one round of
    // lines and no burst to catch up.
    g_followLog.nextFollowLog = st.clock + kFollowLogPeriod;
    ++g_followLog.followLogCount;
    followLine(st);
    if (st.logTrace && g_followLog.followLogCount % kHeadsEvery == 0) headsLines(st);
    handLines(st);
    stareLine(st);
    stepUpLines(st);
    heldLine(st);
}

void bw_quirks_forget_follow_log() {
    // Back to zero so that a clock that starts again is not held silent by a due time from before.
    g_followLog.nextFollowLog = 0.0;
    g_followLog.followLogCount = 0;
}
