// Whether the friend is here to be drawn, the avatar's fade, the lines when
// the friend arrives or leaves, and the friend view the eye pass reads.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/coop/net/net_link.h"

namespace {

// Seconds from invisible to full: a 1/90 s frame adds about 0.056, so 18 frames. fade_out takes a
// rate instead: 2 empties a full fade in 0.5 s, 4 in 0.25 s.
constexpr float kNetFadeIn = 0.2f;
constexpr double kNetStaleAfter = 0.25;
constexpr std::uint32_t kNetMaxTraceLines = 2000;

const char* captain_name(std::int32_t model) {
    return model == 1 ? "Wemmet" : (model == 2 ? "the President" : "Kestor");
}

const char* area_name(std::int32_t area) {
    // Indexed by area number, so the order matters. Numbers outside 0 to 3 get the general name.
    static constexpr const char* kAreas[4] = {"the Hollow of Quiet", "the Morning Thicket", "the Puzzling Mere",
                                              "the Longing Heath"};
    return area >= 0 && area < 4 ? kAreas[area] : "a stage";
}

float metres_between(const float a[3], const float b[3], float unitsPerMetre) {
    return pcvr::length(pcvr::Vec3::of(a) - pcvr::Vec3::of(b)) / std::max(1.0f, unitsPerMetre);
}

// Both players must be in play, in the same area and outside a cave, and the friend's head must be
// valid. The own head need not be tracked.
bool counts_as_here(const CoopNetLink& link, const bw_coop_net_pose& d) {
    const std::uint16_t own = link.own.flags;
    return (d.flags & kNetFlagHeadValid) && (d.flags & kNetFlagInPlay) && (own & kNetFlagInPlay) &&
           link.own.area == d.area && !((own | d.flags) & kNetFlagInCave);
}

const char* elsewhere_reason(const CoopNetLink& link, const bw_coop_net_pose& d) {
    // The first match wins, so a friend in a menu inside a cave is reported as in a menu.
    if (!(d.flags & kNetFlagInPlay)) return "in a menu, a cutscene or loading";
    if (d.flags & kNetFlagFromAbove) return "viewing from above";
    if ((link.own.flags | d.flags) & kNetFlagInCave) return "a cave: not shared yet";
    return "another stage";
}

// Leaves drawn, alpha and frameNumber alone; drawn_alpha and bw_coop_net_presence set those.
void publish(bw_coop_net_friend_view& v, const bw_coop_net_pose& d) {
    v.colour = d.colour;
    v.captainModel = d.captainModel;
    v.unitsPerMetre = d.unitsPerMetre;
    v.headValid = (d.flags & kNetFlagHeadValid) != 0;
    std::copy(d.headPosition, d.headPosition + 3, v.headPosition);
    std::copy(d.headOrientation, d.headOrientation + 4, v.headOrientation);
    v.hands[0] = d.hands[0];
    v.hands[1] = d.hands[1];
    v.captainValid = (d.flags & kNetFlagCaptainValid) != 0;
    std::copy(d.captainPosition, d.captainPosition + 3, v.captainPosition);
    v.captainFacing = d.captainFacing;
}

float fade_in(float fade, float step) { return std::min(1.0f, fade + step / kNetFadeIn); }
float fade_out(float fade, float step, float rate) { return std::max(0.0f, fade - rate * step); }

// The friend became here this frame; returns the new fade.
float arrive(CoopNetLink& link, double now, const bw_coop_net_pose& d, float step, bool fresh) {
    bw_coop_net_log(link, "the friend is here: %s in %s, %.1f m from you", captain_name(d.captainModel),
                    area_name(d.area), metres_between(d.headPosition, link.own.headPosition, link.own.unitsPerMetre));
    if (link.firstSeen < 0) link.firstSeen = now;
    const bw_coop_net_friend_view& v = link.view;
    // Compares with the head last published, so it must run before publish. If the friend comes
    // back more than 1 m away, the fade restarts from nothing, or a half-faded avatar would jump
    // across the room. Closer than that, the old fade carries on.
    if (v.headValid && metres_between(d.headPosition, v.headPosition, d.unitsPerMetre) > 1)
        return fresh ? std::min(1.0f, step / kNetFadeIn) : 0.0f;
    return fresh ? fade_in(link.fade, step) : fade_out(link.fade, step, 2);
}

// Step 4: returns whether D was published this frame.
bool judge(CoopNetLink& link, double now, const NetDisplay& display, float step) {
    const bw_coop_net_pose& d = display.pose;
    const bool v = counts_as_here(link, d);
    // With the starting delay of 0.03 s, poses count as fresh for 0.28 s after the last one
    // arrived. A stale friend is still published but fades out.
    const bool fresh = now - link.lastPoseReceived < link.delay + kNetStaleAfter;
    if (v == link.here) {
        if (!v) {
            // The view is not updated while the friend is elsewhere, so the avatar fades where it
            // was last seen instead of moving to a place in another stage.
            link.fade = fade_out(link.fade, step, 2);
            return false;
        }
        link.fade = fresh ? fade_in(link.fade, step) : fade_out(link.fade, step, 2);
        publish(link.view, d);
        return true;
    }
    link.here = v;
    if (!v) {
        bw_coop_net_log(link, "the friend is elsewhere (%s): not drawn", elsewhere_reason(link, d));
        link.fade = fade_out(link.fade, step, 2);
        return false;
    }
    link.fade = arrive(link, now, d, step, fresh);
    publish(link.view, d);
    return true;
}

void drawn_alpha(CoopNetLink& link) {
    bw_coop_net_friend_view& v = link.view;
    float alpha = link.fade;
    if ((link.own.flags & kNetFlagHeadValid) && v.headValid) {
        const float d = metres_between(v.headPosition, link.own.headPosition, link.own.unitsPerMetre);
        // Hides the avatar as the two heads meet: gone at 0.3 m, full from 0.6 m. At 0.45 m s is
        // 0.5, and the smooth curve below gives half the fade. Without a tracked own head the fade
        // is used as it is.
        const float s = std::clamp((d - 0.3f) / 0.3f, 0.0f, 1.0f);
        alpha = link.fade * s * s * (3 - 2 * s);
    }
    v.alpha = alpha;
    v.drawn = alpha > 0.01f && v.headValid;
}

void trace(CoopNetLink& link, double now, const NetDisplay& display, bool published) {
    // A negative traceStart means no trace was asked for. The line cap is reached after about 22 s
    // at 90 frames/s.
    if (link.traceStart < 0 || link.firstSeen < 0 || link.traceLines >= kNetMaxTraceLines) return;
    const double since = now - link.firstSeen;
    if (since < link.traceStart || since > link.traceStart + link.traceLength) return;
    const bw_coop_net_friend_view& v = link.view;
    const float* q = v.headOrientation;
    // The head's forward (0, 0, -1) turned by the orientation.
    const float fx = -2 * (q[0] * q[2] + q[3] * q[1]);
    const float fy = -2 * (q[1] * q[2] - q[3] * q[0]);
    const float fz = -(1 - 2 * (q[0] * q[0] + q[1] * q[1]));
    const char* mode = !published ? "held" : (display.depth == -1 ? "extrapolated" : "between");
    std::printf(
        "[Net] trace frame %u t %.4f head %.2f %.2f %.2f yaw %.2f pitch %.2f right %.2f %.2f %.2f %s %d u "
        "%.2f delay %.1f ms alpha %.2f\n",
        static_cast<unsigned>(v.frameNumber), now, v.headPosition[0], v.headPosition[1], v.headPosition[2],
        std::atan2(-fx, -fz) * 57.29578, std::asin(std::clamp(fy, -1.0f, 1.0f)) * 57.29578, v.hands[1].position[0],
        v.hands[1].position[1], v.hands[1].position[2], mode, display.depth, display.fraction, link.delay * 1000.0,
        v.alpha);
    std::fflush(stdout);
    ++link.traceLines;
}

} // namespace

void bw_coop_net_presence(CoopNetLink& link, double now, const NetOwnInput& own) {
    // Limits what one frame can do to the fade: a 2 s stall counts as 0.1 s, at most half a
    // fade-in, and a dt of 0 still moves it a little.
    const float step = std::clamp(own.dt, 0.001f, 0.1f);
    link.view.frameNumber = own.vrFrame;
    NetDisplay display;
    bool computed = false, published = false;
    if (link.state != NetLinkState::linked) {
        link.here = false;
        // Fades twice as fast with no link as when a linked friend is merely elsewhere or has sent
        // no poses yet.
        link.fade = fade_out(link.fade, step, 4);
    } else if (link.ringCount == 0) {
        link.here = false;
        link.fade = fade_out(link.fade, step, 2);
    } else {
        computed = bw_coop_net_display_pose(link, now, display);
        published = computed && judge(link, now, display, step);
    }
    // Runs even when no display pose was found, because the own head may have moved nearer to the
    // avatar and the fade may have changed.
    drawn_alpha(link);
    if (computed) trace(link, now, display, published);
}
