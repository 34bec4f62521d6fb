// The squad and hand log, for tuning: twice a second (with the detailed
// quirk log) how the squad follows the captain and what the hands and the
// stare are doing. It changes nothing.
#include <cmath>
#include <cstdio>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr double kFollowLogPeriod = 0.5;
constexpr float kFollowMetres = 60.0f;
constexpr float kHeldHeadRadius = 3.38f; // game units

struct FollowLogState {
    double nextFollowLog;
    int32_t followLogCount;
    QuirkCensusEntry around[kQuirkCensusMax];
};
FollowLogState g_followLog;

// Metres right, up and ahead of the head in its horizontal frame.
void eyeRelative(const QuirkState& st, const float point[3], float out[3]) {
    const float d[3] = {(point[0] - st.headPosition[0]) / st.unitsPerMetre,
                        (point[1] - st.headPosition[1]) / st.unitsPerMetre,
                        (point[2] - st.headPosition[2]) / st.unitsPerMetre};
    const float fx = st.facing[0], fz = st.facing[2];
    out[0] = d[0] * -fz + d[2] * fx;
    out[1] = d[1];
    out[2] = d[0] * fx + d[2] * fz;
}

// A direction in the head's horizontal frame.
void eyeDirection(const QuirkState& st, const float v[3], float out[3]) {
    const float fx = st.facing[0], fz = st.facing[2];
    out[0] = v[0] * -fz + v[2] * fx;
    out[1] = v[1];
    out[2] = v[0] * fx + v[2] * fz;
}

const char* playerDoing(const QuirkState& st) {
    if (st.whistling) return "whistle";
    if (st.travelling) return "walk";
    return st.status.speed > 1.5f ? "move" : "stand";
}

void followLine(const QuirkState& st) {
    const int n = bw_quirks_game().nearby(st.status.pos[0], st.status.pos[2], kFollowMetres * st.unitsPerMetre,
                                          g_followLog.around, kQuirkCensusMax);
    int squad = 0, farthest = -1, busy = 0, moving = 0;
    float farthestMetres = 0.0f;
    for (int i = 0; i < n; ++i) {
        const QuirkCensusEntry& e = g_followLog.around[i];
        if (e.role != 1) continue;
        ++squad;
        const float m = bw_quirks_flat_distance(e.pos, st.status.pos) / st.unitsPerMetre;
        if (farthest < 0 || m > farthestMetres) {
            farthest = e.index;
            farthestMetres = m;
        }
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
        float palm[3], normal[3];
        eyeRelative(st, hand.palmPoint, palm);
        eyeDirection(st, hand.palmNormal, normal);
        const int fiveWith = hand.highFiveTarget >= 0 ? hand.highFiveTarget : hand.leaping;
        bw_quirks_log(
            "hand %s: palm at (%.2f %.2f %.2f) m, facing (%.2f %.2f %.2f), %s, %.2f m/s, five: %d%s; on a "
            "head: %d (pets %d)%s",
            h == 0 ? "left" : "right", double(palm[0]), double(palm[1]), double(palm[2]), double(normal[0]),
            double(normal[1]), double(normal[2]), hand.open ? "open" : "closed", double(hand.speed), fiveWith,
            fiveWord(hand.highFiveState), hand.touchCandidate, hand.touchTracked,
            st.frameTime - hand.lastWaveTime < 0.8 ? ", waving" : "");
    }
}

void stareLine(const QuirkState& st) {
    const char* reason = bw_quirks_hold_off_reason();
    const int target = st.stareTarget;
    if (!reason && target < 0) return;
    bw_quirks_log("stare: on Zibbet %d for %.1f s%s%s", target,
                  target >= 0 ? double(st.records[target].stareTime) : 0.0, reason ? "; held off: " : "",
                  reason ? reason : "");
}

// A world point in the room's tracking space, metres.
void trackingPoint(const QuirkState& st, const float world[3], float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = (world[i] - st.mappingOrigin[i]) / st.unitsPerMetre;
    const float c = std::cos(st.mappingYaw), s = std::sin(st.mappingYaw);
    const float x = out[0], z = out[2];
    out[0] = x * c - z * s;
    out[2] = x * s + z * c;
}

float palmToHeldHead(const QuirkState& st, const QuirkHand& hand) {
    if (!hand.tracked) return -1.0f;
    const float d[3] = {hand.palmPoint[0] - st.status.heldHead[0], hand.palmPoint[1] - st.status.heldHead[1],
                        hand.palmPoint[2] - st.status.heldHead[2]};
    return (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) - kHeldHeadRadius) / st.unitsPerMetre;
}

void heldLine(const QuirkState& st) {
    if (!st.status.holding || st.status.heldIndex < 0) return;
    float top[3];
    trackingPoint(st, st.status.heldHead, top);
    bw_quirks_log(
        "held Zibbet %d: head top at (%.2f %.2f %.2f) tracking m; palms from its head's surface: left "
        "%.2f m, right %.2f m",
        st.status.heldIndex, double(top[0]), double(top[1]), double(top[2]), double(palmToHeldHead(st, st.hands[0])),
        double(palmToHeldHead(st, st.hands[1])));
}

} // namespace

void bw_quirks_follow_log() {
    const QuirkState& st = bw_quirks_state();
    if (!st.logDetail || !st.statusValid || st.clock < g_followLog.nextFollowLog) return;
    g_followLog.nextFollowLog = st.clock + kFollowLogPeriod;
    ++g_followLog.followLogCount;
    followLine(st);
    handLines(st);
    stareLine(st);
    heldLine(st);
}

void bw_quirks_forget_follow_log() {
    g_followLog.nextFollowLog = 0.0;
    g_followLog.followLogCount = 0;
}
