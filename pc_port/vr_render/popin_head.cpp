// The head's side of the culling for a free head: how fast the head turns,
// the margins that follow from it, the far distances, the switches that turn
// the culling off or alternate it, and the head's view in the world. No game
// type is needed here, so the present and the hole log link without them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/popin.h"
#include "pc_port/vr_render/popin_maths.h"

namespace {

// Turns the head's tracked pose into the margins, distances and view that the plane culling uses.
// Once per VR frame the tracker compares the pose with the previous one and keeps a speed and a
// briefly held peak; the margins read that peak, so the tracker has to run before them.
// Environment values can fix the margin, the distances and whether the culling runs at all. The
// trackers share one static state with the cut tracking.
constexpr PcEnvValue kMargin("BRIMWATER_POPIN_MARGIN");
constexpr PcEnvValue kFar("BRIMWATER_POPIN_FAR");
constexpr PcEnvValue kCullFar("BRIMWATER_POPIN_CULL_FAR");
constexpr PcEnvValue kPopin("BRIMWATER_POPIN");
constexpr PcEnvValue kAb("BRIMWATER_POPIN_AB");

// Unset and empty count the same.
bool given(const PcEnvValue& v) { return v.text() && *v.text(); }

double popin_number(const PcEnvValue& v, double fallback) { return given(v) ? v.number(fallback) : fallback; }

// The head's rotation as a unit quaternion (w, x, y, z), by the trace.
void quaternion(const pcvr::Mat34& r, double q[4]) {
    const double m00 = r.m[0][0], m11 = r.m[1][1], m22 = r.m[2][2], trace = m00 + m11 + m22;
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q[0] = 0.25 * s;
        q[1] = (r.m[2][1] - r.m[1][2]) / s;
        q[2] = (r.m[0][2] - r.m[2][0]) / s;
        q[3] = (r.m[1][0] - r.m[0][1]) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q[0] = (r.m[2][1] - r.m[1][2]) / s;
        q[1] = 0.25 * s;
        q[2] = (r.m[0][1] + r.m[1][0]) / s;
        q[3] = (r.m[0][2] + r.m[2][0]) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q[0] = (r.m[0][2] - r.m[2][0]) / s;
        q[1] = (r.m[0][1] + r.m[1][0]) / s;
        q[2] = 0.25 * s;
        q[3] = (r.m[1][2] + r.m[2][1]) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q[0] = (r.m[1][0] - r.m[0][1]) / s;
        q[1] = (r.m[0][2] + r.m[2][0]) / s;
        q[2] = (r.m[1][2] + r.m[2][1]) / s;
        q[3] = 0.25 * s;
    }
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (n <= 1e-8) {
        q[0] = 1.0;
        q[1] = q[2] = q[3] = 0.0;
        return;
    }
    for (int i = 0; i < 4; ++i) q[i] /= n;
}

float turn_degrees(const pcvr::Mat34& a, const pcvr::Mat34& b) {
    double p[4], q[4];
    quaternion(a, p);
    quaternion(b, q);
    // A quaternion and its negative are the same rotation, so the sign is dropped; otherwise a
    // small turn could read as nearly 360 degrees. A quarter turn gives 0.707 and so 90 degrees.
    const double dot = std::fabs(p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3]);
    return static_cast<float>(2.0 * std::acos(std::min(dot, 1.0)) * 57.295776);
}

// The longer of the display's refresh interval and the real frame time, so slow frames widen the
// margins. Rates below 30 Hz, 0 included, count as 30.
float refresh_step(const pcvr::FrameState& f) { return std::max(1.0f / std::max(f.refreshHz, 30.0f), f.dt); }

} // namespace

PopinState& bw_render_popin_state() {
    static PopinState s;
    return s;
}

const pcvr::FrameState& bw_render_head_turn_speed() {
    const pcvr::FrameState& f = *bw_vr_frame();
    PopinHeadTurn& t = bw_render_popin_state().head;
    // Several calls can fall in one frame; the later ones must not measure again, as the pose has
    // not changed.
    if (f.frameNumber == t.lastFrame) return f;
    t.lastFrame = f.frameNumber;
    if (!f.head.tracked) {
        // A turn across a tracking gap is not measured: the first tracked frame afterwards only
        // sets a new baseline. Speed and peak keep their last values meanwhile.
        t.havePrevious = false;
        return f;
    }
    if (t.havePrevious && f.time > t.previousTime) {
        t.speed = static_cast<float>(turn_degrees(t.previous, f.head.pose) / (f.time - t.previousTime));
        // A peak is held for a quarter of a second unless beaten: after 200 degrees per second a
        // slower 50 leaves it at 200 until the time is up, then replaces it. The margin thus does
        // not collapse the moment the head slows.
        if (t.speed >= t.peak || f.time - t.peakTime > 0.25) {
            t.peak = t.speed;
            t.peakTime = f.time;
        }
    }
    t.havePrevious = true;
    t.previous = f.head.pose;
    t.previousTime = f.time;
    return f;
}

float bw_render_head_speed_now() { return bw_render_popin_state().head.speed; }
float bw_render_head_speed_peak() { return bw_render_popin_state().head.peak; }

float bw_render_popin_margin() {
    // A given margin of 0 or more is used as it is, past the clamp. The fallback of -1 makes text
    // that is no number count as not given.
    if (given(kMargin) && kMargin.number(-1.0) >= 0.0) return static_cast<float>(kMargin.number(0.0));
    const pcvr::FrameState& f = *bw_vr_frame();
    // Allows for two frames of turning: a peak of 180 degrees per second at 90 Hz gives 4 + 2 *
    // 180 / 90 = 8 degrees.
    return std::clamp(4.0f + 2.0f * bw_render_popin_state().head.peak * refresh_step(f), 4.0f, 30.0f);
}

float bw_render_popin_margin_wide() {
    if (given(kMargin) && kMargin.number(-1.0) >= 0.0) return static_cast<float>(kMargin.number(0.0));
    const pcvr::FrameState& f = *bw_vr_frame();
    // Adds a thirtieth of a second to the step: the same 180 degrees per second at 90 Hz gives 6 +
    // 360 * (1/90 + 1/30) = 22 degrees.
    return std::clamp(6.0f + 2.0f * bw_render_popin_state().head.peak * (refresh_step(f) + 1.0f / 30.0f), 6.0f, 45.0f);
}

// Widens the sides by the snap angle as soon as a stick leans sideways, so the view after the snap
// is already covered. A given margin switches this off.
float bw_render_popin_side_margin() {
    if (given(kMargin) || !bw_vr_active() || bw_vr_settings()->turnMode != 0) return 0.0f;
    const pcvr::FrameState& f = *bw_vr_frame();
    for (const pcvr::HandState& hand : f.hands) {
        const float x = std::fabs(hand.stick[0]), y = std::fabs(hand.stick[1]);
        if (hand.connected && x > 0.3f && x > y) return std::clamp(bw_vr_settings()->snapAngleDeg, 0.0f, 90.0f);
    }
    return 0.0f;
}

float bw_render_popin_far() {
    const double v = popin_number(kFar, 0.0);
    // Values of 100 or less, and text that is no number, fall back to the default.
    return v > 100.0 ? static_cast<float>(v) : 12800.0f;
}

float bw_render_popin_cull_far() {
    const double v = popin_number(kCullFar, 0.0);
    return v > 100.0 ? static_cast<float>(v) : 5000.0f;
}

bool bw_render_popin_enabled() {
    if (given(kPopin) && kPopin.text()[0] == '0') return false;
    const double period = popin_number(kAb, 0.0);
    if (!(period > 0.0) || !bw_vr_active()) return true;
    const double now = bw_vr_frame()->time;
    // Even periods use the new culling and odd ones the old: with a period of 10 seconds, t = 25
    // falls in period 2 and is new, t = 15 is old.
    const int32_t ab = static_cast<int64_t>(std::floor(now / period)) % 2 == 0 ? 1 : 0;
    PopinState& s = bw_render_popin_state();
    if (ab != s.ab) {
        s.ab = ab;
        std::printf("[popin] A/B: the %s culling from t=%.1f\n", ab ? "new" : "old", now);
        std::fflush(stdout);
    }
    return ab == 1;
}

uint32_t bw_render_popin_cuts() { return bw_render_popin_state().cut.cuts; }

bool bw_render_head_view_frame(pcvr::Vec3* position, pcvr::Vec3* right, pcvr::Vec3* up, pcvr::Vec3* forward,
                               float* halfH, float* halfV) {
    const pcvr::FrameState& f = *bw_vr_frame();
    const pcvr::WorldMapping& w = *bw_vr_world_mapping();
    // On false none of the outputs is written, so a caller must not read them.
    if (!bw_vr_active() || !w.mapped || !f.head.tracked) return false;
    const PopinWorldFrame frame = popin_world_frame(f.head.pose, w);
    *position = frame.position;
    *right = frame.right;
    *up = frame.up;
    *forward = -frame.back;
    // Takes the widest tangent of both eyes on either side, as the eyes' views are lopsided and
    // one symmetric view has to cover both. The tangent is then enlarged by a tenth: 1.0 becomes
    // about 47.7 degrees instead of 45.
    float th = 0.0f, tv = 0.0f;
    for (const pcvr::EyeInfo& e : f.eyes) {
        th = std::max({th, std::fabs(e.tanLeft), std::fabs(e.tanRight)});
        tv = std::max({tv, std::fabs(e.tanTop), std::fabs(e.tanBottom)});
    }
    *halfH = std::atan(1.1f * th);
    *halfV = std::atan(1.1f * tv);
    return true;
}

void bw_render_popin_cull_reset_for_tests() { bw_render_popin_state() = PopinState{}; }
