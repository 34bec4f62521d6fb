// The pop-in hole log: what the level-of-detail pass culled is kept for the
// frame and tested against the real view volumes of the two eyes after each
// view, so a hole the culling left shows as a count and a line. Nothing here
// changes what is drawn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Game/hooks/vr_render.h"
#include "Sys/Sphere.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/popin.h"
#include "pc_port/vr_render/popin_maths.h"
#include "pc_port/vr_render/world_hooks.h"

namespace {

constexpr PcEnvSwitch kLog("BRIMWATER_LOG_POPIN", PcEnvRule::Present);
// The cap holds for the whole run: the count sits in LogState outside Window, so the summary's
// reset does not give the lines back.
constexpr int32_t kHoleLines = 300;
// A hole further out than this is still counted and can still become the nearest; it just gets no
// line of its own.
constexpr float kHoleLineMetres = 30.0f;
// The summary text spells out "within 6 m" by hand, so a change here needs the same change in that
// string.
constexpr float kNearMetres = 6.0f;

struct PopinHoleRecord {
    float x, y, z, radius;
    char name[24];
};
// Four floats (16 bytes) and the 24 byte name make 40 with no padding.
static_assert(sizeof(PopinHoleRecord) == 40);

struct EyeVolume {
    PopinWorldFrame frame;
    float tl, tr, tb, tt;
    // 1 / sqrt(1 + t^2) of each edge, so that each test is a few products.
    float nl, nr, nb, nt;
};

// The eyes of one VR frame in the world, built once per frame.
struct EyeCache {
    // No real frame carries this number, so the first call of build_eyes goes on to build.
    uint64_t frame = ~0ull;
    bool usable = false;
    EyeVolume eyes[2];
    // Distances and angles are taken from the head, while visibility is tested from each eye.
    Vec3 head, sight;
    float unitsPerMetre = 15.6f;
};

// The counts between two summary lines. The summary replaces the whole struct, so a field added
// here starts again with every line.
struct Window {
    int32_t views = 0, viewsWithHoles = 0;
    long tested = 0, culled = 0, leftOut = 0, near = 0, beyond = 0;
    // The large start value lets the first hole found become the nearest one, whatever its
    // distance.
    float lastCullDistance = 0.0f, topSpeed = 0.0f, nearest = 1e9f;
    char nearestText[64] = "";
};

// What outlives a single call: the objects waiting for a tally, the eyes of the current frame, the
// open window, and the two values that run across windows.
struct LogState {
    std::vector<PopinHoleRecord> holes;
    uint64_t holesFrame = ~0ull;
    EyeCache eyes;
    Window window;
    int32_t holeLines = 0;
    // A negative time means that no window has been started yet.
    double summaryTime = -1.0;
};

LogState& popinLogState() {
    static LogState s;
    return s;
}

void build_eyes(EyeCache& c) {
    const pcvr::FrameState& f = *bw_vr_frame();
    if (c.frame == f.frameNumber) return;
    // Stored before the tracking check, so a frame without usable eyes is remembered as such and
    // is not tried again until the number changes.
    c.frame = f.frameNumber;
    const pcvr::WorldMapping& w = *bw_vr_world_mapping();
    c.usable = bw_vr_active() && w.mapped && f.head.tracked;
    if (!c.usable) return;
    c.unitsPerMetre = bw_render_units_per_metre();
    const PopinWorldFrame head = popin_world_frame(f.head.pose, w);
    c.head = head.position;
    // The frame's third axis points backward, so the line of sight is its negative.
    c.sight = head.back * -1.0f;
    for (int eye = 0; eye < 2; ++eye) {
        const pcvr::EyeInfo& e = f.eyes[eye];
        // Scales x - depth * t into a true distance from the edge plane, which can then be
        // compared with a radius. For t = 1 the factor is 0.7071.
        auto norm = [](float t) { return 1.0f / std::sqrt(1.0f + t * t); };
        c.eyes[eye] = {popin_world_frame(popin_compose(f.head.pose, e.eyeToHead), w),
                       e.tanLeft,
                       e.tanRight,
                       e.tanTop,
                       e.tanBottom,
                       norm(e.tanLeft),
                       norm(e.tanRight),
                       norm(e.tanTop),
                       norm(e.tanBottom)};
    }
}

// The eye's four edges as planes through it: a sphere further out than its
// radius behind any of them, or wholly behind the eye, is out of its view.
bool in_eye(const EyeVolume& e, const Vec3& centre, float radius) {
    // The test errs towards "in view": each plane is tried alone, so a sphere just outside a
    // corner can pass all four.
    const Vec3 d = centre - e.frame.position;
    const float x = pcvr::dot(d, e.frame.right), y = pcvr::dot(d, e.frame.up), z = pcvr::dot(d, e.frame.back),
                depth = -z;
    // z grows backward. A sphere of radius 2 centred 3 units behind the eye is out, but at 1 unit
    // behind it goes on to the edge tests.
    if (z > radius) return false;
    // With tl = -1, a centre at x = -12 and depth 10 gives (-12 + 10) * 0.7071 = -1.41: a radius
    // of 2 still reaches into view, a radius of 1 does not.
    return (x - depth * e.tl) * e.nl >= -radius && (depth * e.tr - x) * e.nr >= -radius &&
           (y - depth * e.tb) * e.nb >= -radius && (depth * e.tt - y) * e.nt >= -radius;
}

void append(LogState& s, const char* name, float x, float y, float z, float radius) {
    PopinHoleRecord r{x, y, z, radius, {}};
    // Names are cut to 23 characters and the terminator; a null or empty name is kept as "?".
    std::snprintf(r.name, sizeof r.name, "%s", name && *name ? name : "?");
    // Held while push_back may allocate; the test reset holds the same scope while it replaces the
    // vector.
    const PcHostHeapScope cHeap;
    s.holes.push_back(r);
}

// The angle off the line of sight in degrees (0 at the head itself).
float angle_off(float length, float along) {
    // Rounding can push the ratio just past 1, where acos gives NaN, hence the clamp. A length of
    // 10 with 5 along the sight gives 60 degrees.
    return length <= 1e-4f ? 0.0f : std::acos(std::clamp(along / length, -1.0f, 1.0f)) * 57.29578f;
}

// A hole's counts; its angle is worked out only for a line or a new nearest.
void note_hole(LogState& s, const PopinHoleRecord& r, float length, float along) {
    Window& w = s.window;
    const float metres = length / s.eyes.unitsPerMetre;
    ++w.leftOut;
    if (metres < kNearMetres) ++w.near;
    const bool printed = s.holeLines < kHoleLines && metres < kHoleLineMetres;
    // Most of the saving is here: a hole that is neither printed nor nearer leaves before the
    // acos.
    if (metres >= w.nearest && !printed) return;
    const float angle = angle_off(length, along);
    if (metres < w.nearest) {
        w.nearest = metres;
        std::snprintf(w.nearestText, sizeof w.nearestText, "%s %.1f m %.0f deg", r.name, metres, angle);
    }
    if (!printed) return;
    ++s.holeLines;
    const pcvr::FrameState& f = *bw_vr_frame();
    std::printf(
        "[popin] hole: t=%.2f frame %llu %s at %.1f m, %.0f deg off the line of sight (r %.0f), head %.0f "
        "deg/s\n",
        f.time, static_cast<unsigned long long>(f.frameNumber), r.name, metres, angle, r.radius,
        bw_render_head_speed_now());
}

void summary(LogState& s) {
    const double now = bw_vr_frame()->time;
    // The first call only starts the clock, so the first line comes at least one second of frame
    // time later.
    if (s.summaryTime < 0) s.summaryTime = now;
    if (now - s.summaryTime < 1.0) return;
    const Window& w = s.window;
    const bool hole = w.nearestText[0] != 0;
    std::printf(
        "[popin] t=%.1f mode %d: %d frames, %d with holes; %ld LOD updates, %ld culled; in view: %ld left "
        "out (%ld within 6 m), %ld beyond the far plane (%.0f); head up to %.0f deg/s%s%s\n",
        now, bw_vr_mode(), w.views, w.viewsWithHoles, w.tested, w.culled, w.leftOut, w.near, w.beyond,
        w.lastCullDistance, w.topSpeed, hole ? "; nearest: " : "", hole ? w.nearestText : "");
    // Also pushes out the hole lines printed since the last summary, which note_hole leaves in the
    // buffer.
    std::fflush(stdout);
    s.window = Window{};
    s.summaryTime = now;
}

} // namespace

bool bw_render_popin_log_on() { return kLog.on(); }

void bw_render_popin_note_object(const char* name, float x, float y, float z, float radius, bool visible) {
    if (!bw_render_popin_log_on() || !bw_vr_active()) return;
    LogState& s = popinLogState();
    const uint64_t frame = bw_vr_frame()->frameNumber;
    // The first object of a new frame drops whatever an earlier frame left without a tally, so
    // holes of two frames never mix.
    if (frame != s.holesFrame) {
        s.holes.clear();
        s.holesFrame = frame;
    }
    // Counted before the visibility check, so the culled count is a part of this one.
    ++s.window.tested;
    if (visible) return;
    ++s.window.culled;
    append(s, name, x, y, z, radius);
}

// Returns 1 if either eye sees the sphere, 0 if neither does and -1 if the frame has no usable
// eyes; on -1 the outputs stay unwritten. Each output may be null. It works with the log switched
// off too. Note the units: metres is converted, along stays in world units.
int bw_render_sphere_in_eyes(float x, float y, float z, float radius, float* metres, float* along, float* angleDeg) {
    EyeCache& c = popinLogState().eyes;
    build_eyes(c);
    if (!c.usable) return -1;
    const Vec3 centre{x, y, z}, d = centre - c.head;
    const float length = pcvr::length(d), ahead = pcvr::dot(d, c.sight);
    if (metres) *metres = length / c.unitsPerMetre;
    if (along) *along = ahead;
    if (angleDeg) *angleDeg = angle_off(length, ahead);
    return in_eye(c.eyes[0], centre, radius) || in_eye(c.eyes[1], centre, radius) ? 1 : 0;
}

void bw_render_popin_tally(float cullDistance) {
    if (!bw_render_popin_log_on() || !bw_vr_active()) return;
    LogState& s = popinLogState();
    bw_render_head_turn_speed();
    Window& w = s.window;
    ++w.views;
    w.lastCullDistance = cullDistance;
    w.topSpeed = std::max(w.topSpeed, bw_render_head_speed_now());
    const long before = w.leftOut;
    EyeCache& c = s.eyes;
    build_eyes(c);
    for (const PopinHoleRecord& r : s.holes) {
        // Without usable eyes nothing is tested, but the view still counts and the list is still
        // emptied below.
        if (!c.usable) break;
        const Vec3 centre{r.x, r.y, r.z};
        if (!in_eye(c.eyes[0], centre, r.radius) && !in_eye(c.eyes[1], centre, r.radius)) continue;
        const Vec3 d = centre - c.head;
        const float along = pcvr::dot(d, c.sight);
        // Only a sphere wholly past the far plane counts as beyond. At a cull distance of 1000 and
        // 1050 along the sight, radius 20 is beyond (1030) and radius 60 is a hole (990). A
        // distance of 0 or less turns the check off.
        if (cullDistance > 0.0f && along - r.radius > cullDistance) {
            ++w.beyond;
            continue;
        }
        note_hole(s, r, pcvr::length(d), along);
    }
    // A second view in the same frame is therefore tested only against objects noted after this
    // point.
    s.holes.clear();
    if (w.leftOut > before) ++w.viewsWithHoles;
    summary(s);
}

// The window's counts fall back to zero after each summary, while holeLines runs on; kept is the
// number of objects still waiting for a tally.
PopinLogCounts bw_render_popin_log_counts() {
    const LogState& s = popinLogState();
    PopinLogCounts c;
    c.views = s.window.views;
    c.viewsWithHoles = s.window.viewsWithHoles;
    c.tested = s.window.tested;
    c.culled = s.window.culled;
    c.leftOut = s.window.leftOut;
    c.near = s.window.near;
    c.beyond = s.window.beyond;
    c.holeLines = s.holeLines;
    c.kept = s.holes.size();
    return c;
}

void bw_render_popin_reset_for_tests() {
    {
        const PcHostHeapScope cHeap;
        popinLogState() = LogState{};
    }
    bw_render_popin_cull_reset_for_tests();
}

// The creatures' level of detail reports each decision through its own hook.
bool bw_render_popin_log_enabled() { return bw_render_popin_log_on(); }

void bw_render_log_popin(const char* name, const Sys::Sphere& sphere, bool culled) {
    bw_render_popin_note_object(name, sphere.center.x, sphere.center.y, sphere.center.z, sphere.radius, !culled);
}
