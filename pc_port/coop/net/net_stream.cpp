// The pose stream: the own sample built each frame, the friend's samples in a
// ring, and the friend's pose shown a short adaptive delay behind them.
#include <algorithm>
#include <cmath>

#include "pc_port/coop/net/net_link.h"

namespace {

// Builds outgoing pose samples from local input and turns the friend's incoming ones into a pose
// to draw. bw_coop_net_receive_pose stores samples by arrival and updates estimates of clock
// offset, send interval and jitter in the link. bw_coop_net_display_pose reads those estimates to
// pick a moment on the friend's clock, then blends two samples around it, extends the newest or
// holds one. The two clocks are never set to each other; the smallest recent difference between
// arrival and send time bridges them.
constexpr double kNetClockWindow = 2.0;
constexpr double kNetClockRestart = -5.0;
constexpr double kNetClockJumpAhead = 15.0;
constexpr double kNetMaxExtrapolation = 0.1;
// Two samples that differ in either of these flags are neither blended nor used to extend a
// movement.
constexpr std::uint16_t kNetBlendBreakFlags = kNetFlagInPlay | kNetFlagFromAbove;
constexpr double kNetTwoPi = 6.283185307179586;

// The matrices have an implied last row of 0 0 0 1, so a's translation is added in the fourth
// column only. The product applies b first, then a.
pcvr::Mat34 multiply(const pcvr::Mat34& a, const pcvr::Mat34& b) {
    pcvr::Mat34 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            float v = c == 3 ? a.m[r][3] : 0.0f;
            for (int k = 0; k < 3; ++k) v += a.m[r][k] * b.m[k][c];
            out.m[r][c] = v;
        }
    return out;
}

// A positive yaw turns +z towards +x: at a quarter turn (0, 0, 1) becomes (1, 0, 0).
pcvr::Mat34 yaw_matrix(float yaw) {
    const float c = std::cos(yaw), s = std::sin(yaw);
    return {{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}}};
}

// Each branch solves for a large component first, so the division by s stays away from zero. The
// identity has trace 3, giving s = 4 and w = 1; a half turn about y has trace -1, takes the third
// branch and gives y = 1.
void rotation_to_quat(const pcvr::Mat34& m, float q[4]) {
    const float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    float x, y, z, w;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        w = 0.25f * s;
        x = (m.m[2][1] - m.m[1][2]) / s;
        y = (m.m[0][2] - m.m[2][0]) / s;
        z = (m.m[1][0] - m.m[0][1]) / s;
    } else if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2]) {
        const float s = std::sqrt(1.0f + m.m[0][0] - m.m[1][1] - m.m[2][2]) * 2;
        w = (m.m[2][1] - m.m[1][2]) / s;
        x = 0.25f * s;
        y = (m.m[0][1] + m.m[1][0]) / s;
        z = (m.m[0][2] + m.m[2][0]) / s;
    } else if (m.m[1][1] > m.m[2][2]) {
        const float s = std::sqrt(1.0f + m.m[1][1] - m.m[0][0] - m.m[2][2]) * 2;
        w = (m.m[0][2] - m.m[2][0]) / s;
        x = (m.m[0][1] + m.m[1][0]) / s;
        y = 0.25f * s;
        z = (m.m[1][2] + m.m[2][1]) / s;
    } else {
        const float s = std::sqrt(1.0f + m.m[2][2] - m.m[0][0] - m.m[1][1]) * 2;
        w = (m.m[1][0] - m.m[0][1]) / s;
        x = (m.m[0][2] + m.m[2][0]) / s;
        y = (m.m[1][2] + m.m[2][1]) / s;
        z = 0.25f * s;
    }
    const NetQuat n = bw_coop_net_normalize_quat(x, y, z, w);
    q[0] = n.x;
    q[1] = n.y;
    q[2] = n.z;
    q[3] = n.w;
}

// A room pose placed in the world by the mapping.
void to_world(const NetOwnInput& own, const pcvr::Mat34& room, float position[3], float orientation[4]) {
    // Yaw turns the room pose about the room's origin before the position is scaled to world units
    // and shifted. The scale never enters the matrix, so the orientation stays a pure rotation.
    const pcvr::Mat34 world = multiply(yaw_matrix(own.yaw), room);
    rotation_to_quat(world, orientation);
    (own.origin + own.unitsPerMetre * pcvr::position(world)).store(position);
}

std::uint32_t own_colour(std::int32_t activeCaptain) { return activeCaptain == 1 ? 0x1C48CCFFu : 0xC2180EFFu; }

// Stays true for one call after the view from above ends: inputs true, false, false return true,
// true, false. It changes the link's memory, so it should run once per sample.
bool viewing_from_above(CoopNetLink& link, const NetOwnInput& own) {
    const bool now = own.tabletop || own.peek || own.napLift > 0;
    const bool above = now || link.aboveMemory;
    // Storing now and not above is what lets the memory clear.
    link.aboveMemory = now;
    return above;
}

void own_hands(bw_coop_net_pose& p, const NetOwnInput& own) {
    static constexpr std::uint16_t kPresent[2] = {kNetFlagLeftHand, kNetFlagRightHand};
    static constexpr std::uint16_t kGlove[2] = {kNetFlagLeftGlove, kNetFlagRightGlove};
    for (int h = 0; h < 2; ++h) {
        const NetOwnHandInput& in = own.hands[h];
        // A skipped hand keeps its defaults, and its flag bits stay clear.
        if (!in.connected || !in.poseValid) continue;
        bw_coop_net_hand& hand = p.hands[h];
        to_world(own, multiply(in.controller, in.gloveFrame), hand.position, hand.orientation);
        std::copy(in.curls, in.curls + 3, hand.curls);
        hand.gloveFlag = in.gloveFlag != 0;
        hand.present = true;
        // The present field serves only the local sample; the wire carries this flag, from which
        // bw_coop_net_read_pose sets present again.
        p.flags |= kPresent[h];
        if (in.gloveFlag) p.flags |= kGlove[h];
    }
}

void own_play(bw_coop_net_pose& p, const NetOwnInput& own) {
    // The in-play flag must already be set in the sample when this runs.
    if (!(p.flags & kNetFlagInPlay)) {
        p.area = -1;
        p.captainModel = 0;
        return;
    }
    if (own.playerKnown) {
        std::copy(own.playerPosition, own.playerPosition + 3, p.captainPosition);
        p.captainFacing = own.facingKnown ? own.facing : 0.0f;
        p.flags |= kNetFlagCaptainValid;
    }
    p.area = own.courseIndex;
    p.captainModel = std::max(0, own.captainModel);
    if (own.inCave) p.flags |= kNetFlagInCave;
}

// Each offset is the clock difference plus that datagram's travel time, so the smallest comes from
// the fastest one. Offsets of 100.030, 100.012 and 100.050 give 100.012. Samples older than the
// window are skipped, which lets the result rise again if the clocks drift.
double min_offset(const CoopNetLink& link, double now, double fallback) {
    double best = 0;
    bool any = false;
    for (int i = 0; i < link.clockCount; ++i) {
        const NetClockSample& c = link.clock[i];
        if (now - c.arrival > kNetClockWindow) continue;
        if (!any || c.offset < best) best = c.offset;
        any = true;
    }
    return any ? best : fallback;
}

const NetRingSlot& nth_newest(const CoopNetLink& link, int i) {
    // Here 0 is the newest and ringCount - 1 the oldest. Adding the slot count before the modulo
    // keeps the index from going negative.
    return link.ring[(link.newest - i + kNetRingSlots) % kNetRingSlots];
}

float lerp(float a, float b, float f) { return a + (b - a) * f; }

void lerp3(const float a[3], const float b[3], float f, float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = lerp(a[i], b[i], f);
}

void extrapolate3(float p[3], const float n[3], const float o[3], float scale) {
    for (int i = 0; i < 3; ++i) p[i] = n[i] + (n[i] - o[i]) * scale;
}

void extrapolate(const bw_coop_net_pose& n, const bw_coop_net_pose& o, double t, bw_coop_net_pose& out) {
    // Copied first, so the early return shows the newest sample unchanged. Orientations, curls and
    // facing are not extended.
    out = n;
    const double span = n.senderTime - o.senderTime;
    // Movement is carried on for at most 0.1 s. With samples at 0.95 and 1.00 and t = 1.02, u is
    // 0.02 and the scale 0.4, so positions go on by 0.4 of the last step.
    const double u = std::min(kNetMaxExtrapolation, t - n.senderTime);
    if (span <= 1e-4 || u <= 0 || (n.flags & kNetBlendBreakFlags) != (o.flags & kNetBlendBreakFlags)) return;
    const float scale = static_cast<float>(u / span);
    if (n.flags & o.flags & kNetFlagHeadValid) extrapolate3(out.headPosition, n.headPosition, o.headPosition, scale);
    for (int h = 0; h < 2; ++h)
        if (n.hands[h].present && o.hands[h].present)
            extrapolate3(out.hands[h].position, n.hands[h].position, o.hands[h].position, scale);
    if (n.flags & o.flags & kNetFlagCaptainValid)
        extrapolate3(out.captainPosition, n.captainPosition, o.captainPosition, scale);
}

// A hand found in only one sample is shown from that sample. When both have it, present is not
// written here, as blend has already copied the newer pose into out.
void blend_hand(const bw_coop_net_hand& o, const bw_coop_net_hand& n, float f, bw_coop_net_hand& out) {
    if (!o.present) {
        out = n;
        return;
    }
    if (!n.present) {
        out = o;
        return;
    }
    lerp3(o.position, n.position, f, out.position);
    bw_coop_net_slerp(o.orientation, n.orientation, f, out.orientation);
    lerp3(o.curls, n.curls, f, out.curls);
    out.gloveFlag = f < 0.5f ? o.gloveFlag : n.gloveFlag;
}

void blend(const bw_coop_net_pose& o, const bw_coop_net_pose& n, float f, bw_coop_net_pose& out) {
    // Whatever is not blended below, such as area, colour and flags, comes from the newer sample.
    // A change of a break flag shows that sample whole.
    out = n;
    if ((o.flags & kNetBlendBreakFlags) != (n.flags & kNetBlendBreakFlags)) return;
    if (o.flags & n.flags & kNetFlagHeadValid) {
        lerp3(o.headPosition, n.headPosition, f, out.headPosition);
        bw_coop_net_slerp(o.headOrientation, n.headOrientation, f, out.headOrientation);
    }
    for (int h = 0; h < 2; ++h) blend_hand(o.hands[h], n.hands[h], f, out.hands[h]);
    if (o.flags & n.flags & kNetFlagCaptainValid) {
        lerp3(o.captainPosition, n.captainPosition, f, out.captainPosition);
        // The remainder takes the shorter way round. From 3.1 to -3.1 the plain difference is
        // -6.2, but the turn becomes about 0.083, so the halfway facing is near 3.14.
        const float turn = static_cast<float>(std::remainder(n.captainFacing - o.captainFacing, kNetTwoPi));
        out.captainFacing = o.captainFacing + turn * f;
    }
    out.unitsPerMetre = lerp(o.unitsPerMetre, n.unitsPerMetre, f);
}

void show_held(const NetRingSlot& slot, NetDisplay& out) {
    out.pose = slot.pose;
    out.mode = NetDisplayMode::held;
    out.depth = 0;
    out.fraction = 0;
}

} // namespace

bw_coop_net_pose bw_coop_net_build_own_sample(CoopNetLink& link, double now, const NetOwnInput& own) {
    bw_coop_net_pose p;
    p.senderTime = now;
    if (own.vrMode == 2 || own.vrMode == 4) p.flags |= kNetFlagInPlay;
    p.colour = own_colour(own.activeCaptain);
    if (viewing_from_above(link, own)) {
        p.flags |= kNetFlagFromAbove;
        // While the view is from above, head and hands are left out and the last cached scale is
        // sent in place of the current one.
        p.unitsPerMetre = link.unitsCache;
    } else {
        p.unitsPerMetre = own.unitsPerMetre;
        // The cached range matches what the receiving side accepts for unitsPerMetre.
        if (own.mapped && own.unitsPerMetre >= 1 && own.unitsPerMetre <= 200) link.unitsCache = own.unitsPerMetre;
        if (own.mapped && own.headTracked) {
            to_world(own, own.head, p.headPosition, p.headOrientation);
            p.flags |= kNetFlagHeadValid;
        }
        if (own.mapped) own_hands(p, own);
    }
    // Runs last because it tests the in-play flag set above.
    own_play(p, own);
    return p;
}

void bw_coop_net_clear_receive_state(CoopNetLink& link) {
    link.ringCount = 0;
    // With newest at -1, the next sample lands in slot 0.
    link.newest = -1;
    link.clockCount = 0;
    link.clockNext = 0;
    link.intervalEstimate = link.sendInterval;
    link.jitter = 0;
    // A negative round trip means none has been measured yet.
    link.roundTrip = -1;
    link.latestFriendTime = 0;
    link.latestFriendArrival = 0;
    link.lastPoseReceived = 0;
}

void bw_coop_net_receive_pose(CoopNetLink& link, double now, const bw_coop_net_pose& sample) {
    ++link.counters.got;
    ++link.counters.posesThisPeriod;
    if (link.ringCount > 0) {
        const double d = sample.senderTime - link.ring[link.newest].pose.senderTime;
        // Duplicates and late arrivals are dropped before they touch any estimate, though the
        // counters have counted them. This keeps send times in the ring strictly rising.
        if (d <= 0 && d > kNetClockRestart) return;
        // A step back of 5 s or more is taken as a restarted sender clock. Old samples and offsets
        // belong to the former clock, so both are emptied and this sample starts afresh.
        if (d <= kNetClockRestart) {
            link.ringCount = 0;
            link.newest = -1;
            link.clockCount = 0;
            link.clockNext = 0;
        } else if (d > kNetClockJumpAhead) {
            return;
        } else if (d < 0.5) {
            // Gaps of half a second or more are left out of the average. The estimate moves a
            // tenth of the way: from 0.050, a gap of 0.070 gives 0.052.
            link.intervalEstimate += (std::clamp(d, 0.004, 0.2) - link.intervalEstimate) * 0.1;
        }
    }
    link.newest = (link.newest + 1) % kNetRingSlots;
    link.ring[link.newest] = {sample, now};
    link.ringCount = std::min(link.ringCount + 1, kNetRingSlots);
    // Stored before min_offset is called, so this sample is part of the minimum and its lateness
    // cannot be negative.
    link.clock[link.clockNext] = {now - sample.senderTime, now};
    link.clockNext = (link.clockNext + 1) % kNetClockSamples;
    link.clockCount = std::min(link.clockCount + 1, kNetClockSamples);
    link.lastPoseReceived = now;
    link.latestFriendTime = sample.senderTime;
    link.latestFriendArrival = now;
    const double m = min_offset(link, now, now - sample.senderTime);
    // Jitter is a slow average of lateness over the fastest recent datagram, each capped at 0.5 s.
    // From 0, a sample 0.02 s late raises it to 0.001.
    link.jitter += (std::min(0.5, std::max(0.0, (now - sample.senderTime) - m)) - link.jitter) * 0.05;
    if (sample.echo > 0) {
        // Echo is read against this side's clock, and hold is the time to subtract for the
        // friend's side: now 10.080, echo 10.000 and hold 0.030 make 50 ms. The first value is
        // taken whole, later ones by a tenth.
        const double r = (now - sample.echo - sample.hold) * 1000.0;
        if (r >= 0 && r < 5000) link.roundTrip = link.roundTrip < 0 ? r : link.roundTrip + (r - link.roundTrip) * 0.1;
    }
}

bool bw_coop_net_display_pose(CoopNetLink& link, double now, NetDisplay& out) {
    if (link.ringCount == 0) return false;
    const NetRingSlot& newest = nth_newest(link, 0);
    const double m = min_offset(link, now, newest.arrival - newest.pose.senderTime);
    // The delay grows with send interval and jitter: 0.05 and 0.005 give 0.075 + 0.010 + 0.008 =
    // 0.093 s.
    link.delay = std::clamp(1.5 * link.intervalEstimate + 2 * link.jitter + 0.008, 0.02, 0.25);
    // Subtracting m moves the local time onto the friend's clock, so t compares directly with
    // senderTime.
    const double t = now - m - link.delay;
    const NetRingSlot& oldest = nth_newest(link, link.ringCount - 1);
    if (link.ringCount == 1 || oldest.pose.senderTime >= t) {
        show_held(link.ringCount == 1 ? newest : oldest, out);
        return true;
    }
    if (t >= newest.pose.senderTime) {
        // At least two samples exist here, since a single one was held above.
        extrapolate(newest.pose, nth_newest(link, 1).pose, t, out.pose);
        out.mode = NetDisplayMode::extrapolated;
        out.depth = -1;
        out.fraction = 0;
        return true;
    }
    // Walks from the newest back. The first sample not later than t is the older neighbour, and
    // the one visited before it is the newer.
    for (int i = 1; i < link.ringCount; ++i) {
        const bw_coop_net_pose& o = nth_newest(link, i).pose;
        if (o.senderTime > t) continue;
        const bw_coop_net_pose& n = nth_newest(link, i - 1).pose;
        // For t = 1.02 between samples at 1.00 and 1.05 the fraction is 0.4.
        const double f = std::clamp((t - o.senderTime) / std::max(1e-6, n.senderTime - o.senderTime), 0.0, 1.0);
        blend(o, n, static_cast<float>(f), out.pose);
        out.mode = NetDisplayMode::between;
        out.depth = i;
        out.fraction = f;
        return true;
    }
    show_held(oldest, out);
    return true;
}

void bw_coop_net_slerp(const float a[4], const float b[4], float f, float out[4]) {
    float c[4] = {b[0], b[1], b[2], b[3]};
    float d = a[0] * c[0] + a[1] * c[1] + a[2] * c[2] + a[3] * c[3];
    // A quaternion and its negative are the same rotation; flipping one makes the blend follow the
    // shorter arc.
    if (d < 0) {
        for (float& v : c) v = -v;
        d = -d;
    }
    float wa, wb;
    // For nearly equal rotations sin(theta) approaches zero, so plain linear weights are used. The
    // normalization below restores unit length.
    if (d > 0.9995f) {
        wa = 1 - f;
        wb = f;
    } else {
        const float theta = std::acos(d);
        wa = std::sin((1 - f) * theta) / std::sin(theta);
        wb = std::sin(f * theta) / std::sin(theta);
    }
    const NetQuat q = bw_coop_net_normalize_quat(a[0] * wa + c[0] * wb, a[1] * wa + c[1] * wb, a[2] * wa + c[2] * wb,
                                                 a[3] * wa + c[3] * wb);
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}
