// The shoulder view's per-frame core. Drawing the second viewport costs the
// processor time a headset frame may not have, so the view watches for late
// headset frames: it drops to every other frame and then to the steady
// recording view, and comes back only after clean periods that grow after
// each failed return. Only the first call of a VR frame decides; later calls
// copy the frame's camera.
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_render/stream_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr_render/coop_target.h"
#include "pc_port/vr_render/popin_maths.h"
#include "pc_port/vr_render/view_calls.h"

namespace {

// Works out, once per VR frame, whether the shoulder view is on, whether this frame is drawn, and
// where its camera stands. The first bw_render_stream_camera call of a frame files away the last
// frame's timings, checks the play conditions, feeds the late-frame window, makes sure of a render
// target and then places the camera. Everything lives in one static StreamState. Its StreamFrame
// part is shared with the viewport hook, which marks the world as drawn and times the stages
// through the open and close calls, so a frame's cost reaches the rate figures one frame later.
constexpr PcEnvValue kTestStream("ZIBBET_VR_TEST_STREAM");
constexpr PcEnvValue kTestRate("BRIMWATER_STREAM_TEST_RATE");
constexpr PcEnvSwitch kStreamLog("BRIMWATER_STREAM_LOG", PcEnvRule::NonEmptyFirstNotZero);
constexpr float kPi = 3.14159265f;
constexpr float kFieldOfView = 65.0f;
// Counted in rate windows of about two seconds: half rate waits 8 windows (about 16 s) and at most
// 64 (about 128 s), the steady view 30 (about a minute) and at most 240 (about eight minutes).
constexpr int32_t kHalfRateStart = 8, kHalfRateMost = 64, kSteadyStart = 30, kSteadyMost = 240;
const char* const kStateNames[3] = {"every frame", "every other frame", "off (Steady View)"};

// Switching the view off and on clears the window and the retry marks but keeps state and the two
// grown waits, so leaving play does not shorten a wait already earned.
struct RateState {
    int32_t state = 0;
    bool viewOn = false;
    // Frames numbered below this are not counted, which keeps start-up and stalls out of the
    // window.
    int64_t nextCheckFrame = 0;
    int32_t frames = 0, late = 0;
    int32_t drawn = 0;
    double total = 0.0, most = 0.0, stage[4] = {};
    // True while every frame is being tried again after half rate; a late window during that time
    // doubles halfRateWindows.
    bool retrying = false;
    int32_t cleanWindows = 0, halfRateWindows = kHalfRateStart, steadyWindows = kSteadyStart;
    // lateInSteady records that frames were late with the view off, so the view was not the cause.
    // alternate flips on each half-rate frame and picks the ones drawn.
    bool lateInSteady = false, alternate = false;
    bool testLogged = false;
};

// Clearing a valid flag makes the next placement snap to its target instead of easing from an old
// position or angle. lift is in world units; wallFraction is the share of the way from pivot to
// eye.
struct Smoothing {
    bool positionValid = false;
    Vec3 feet;
    bool angleValid = false;
    float yaw = 0.0f, yawSpeed = 0.0f;
    float lift = 0.0f, wallFraction = 1.0f;
    double lastTime = -1.0, nextLogTime = 0.0;
};

// The previous frame's stage times, held because begin_frame clears the live ones before
// rate_check reads them.
struct Snapshot {
    bool present = false, measure = false;
    double ms[5] = {};
    uint64_t frame = 0;
};

struct StreamState {
    StreamFrame frame;
    RateState rate;
    Smoothing smooth;
    Snapshot snapshot;
    bool measureThis = false;
    float matrix[3][4] = {};
    float fieldOfView = 65.0f, aspect = 1.7777778f, nearDistance = 1.0f;
    int32_t pictureW = 0, pictureH = 0;
};

StreamState& streamViewState() {
    static StreamState s;
    return s;
}

float wrap(float a) {
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}

// One metre at the player's size, in world units.
float metre() {
    // An unmapped world, or a scale of 1 or less, falls back to 12.4 units. A larger worldScale
    // gives a shorter metre: 12.4 at scale 2 is 6.2, and every camera distance shrinks with it.
    const pcvr::WorldMapping& w = *bw_vr_world_mapping();
    const float upm = w.mapped && w.unitsPerMetre > 1.0f ? w.unitsPerMetre : 12.4f;
    return upm / std::clamp(bw_vr_settings()->worldScale, 0.5f, 2.0f);
}

// Frames in `seconds` at the headset's rate (90 Hz outside 30..500).
int32_t headset_frames(double seconds) {
    const float hz = bw_vr_frame()->refreshHz;
    const double rate = hz >= 30.0f && hz <= 500.0f ? hz : 90.0;
    return std::max<int32_t>(1, static_cast<int32_t>(std::lround(seconds * rate)));
}

double headset_hz() {
    const float hz = bw_vr_frame()->refreshHz;
    return hz >= 30.0f && hz <= 500.0f ? hz : 90.0;
}

// lastTime below zero makes place_camera treat its next call as a first one and snap.
void reset_smoothing(Smoothing& m) {
    m.positionValid = m.angleValid = false;
    m.yawSpeed = 0.0f;
    m.lift = 0.0f;
    m.wallFraction = 1.0f;
    m.lastTime = -1.0;
}

void reset_window(RateState& r) {
    r.frames = r.late = r.drawn = 0;
    r.total = r.most = 0.0;
    std::fill(std::begin(r.stage), std::end(r.stage), 0.0);
}

// Clears the window and the clean count as well, so a new state is judged only on frames counted
// in that state.
void change(RateState& r, int32_t to, const char* why) {
    std::printf("[VR stream] the shoulder view: %s -> %s (%s)\n", kStateNames[r.state], kStateNames[to], why);
    std::fflush(stdout);
    r.state = to;
    reset_window(r);
    r.cleanWindows = 0;
}

bool rate_held() {
    const char* t = kTestRate.text();
    return t && std::strcmp(t, "full") == 0;
}

void perf_line(const RateState& r) {
    // At least 1, so a window without a drawn frame prints zeros instead of dividing by zero.
    const double n = std::max(r.drawn, 1);
    std::printf(
        "[VR stream] perf: the shoulder view %s, %.2f ms CPU per drawn frame (max %.2f: its world %.2f, "
        "effects %.2f, gauges %.2f, camera %.2f), drawn %d/%d frames, %d late, %.0f Hz\n",
        kStateNames[r.state], r.total / n, r.most, r.stage[0] / n, r.stage[1] / n, r.stage[2] / n, r.stage[3] / n,
        r.drawn, r.frames, r.late, headset_hz());
    std::fflush(stdout);
}

// The end of a window at every frame, at half rate or in the steady view.
// Answers false when this frame is not to be drawn.
bool window_end(RateState& r, int32_t threshold) {
    char why[128];
    const int32_t late = r.late, frames = r.frames;
    if (r.state == 0) {
        if (late < threshold) {
            // Only a window with no late frame at all ends the trial; a few late ones below the
            // threshold keep the state but leave retrying set.
            if (late == 0) r.retrying = false;
            return true;
        }
        std::snprintf(why, sizeof why, "%d of %d headset frames late%s", late, frames, r.retrying ? " again" : "");
        // Each failed return doubles the wait at half rate, 8, 16, 32 and then 64 windows, so a PC
        // that cannot hold the full rate is disturbed less and less often.
        if (r.retrying) r.halfRateWindows = std::min(r.halfRateWindows * 2, kHalfRateMost);
        r.retrying = false;
        change(r, 1, why);
        return true;
    }
    if (r.state == 1) {
        if (late >= threshold) {
            std::snprintf(why, sizeof why, "%d of %d headset frames late at half rate; the headset keeps its %.0f Hz",
                          late, frames, headset_hz());
            change(r, 2, why);
            return false;
        }
        // Stricter than the threshold: a single late frame restarts the count, though it does not
        // drop the view.
        r.cleanWindows = late == 0 ? r.cleanWindows + 1 : 0;
        if (r.cleanWindows >= r.halfRateWindows) {
            r.retrying = true;
            change(r, 0, "no late frames at half rate: trying every frame again");
        }
        return true;
    }
    // In the steady view the window goes on counting with nothing drawn, which shows whether the
    // headset is late for some other reason.
    if (late >= threshold) {
        if (!r.lateInSteady) {
            std::printf("[VR stream] headset frames are late on Steady View too: not the shoulder view's doing\n");
            std::fflush(stdout);
            r.lateInSteady = true;
        }
        r.cleanWindows = 0;
        return false;
    }
    ++r.cleanWindows;
    // Lateness that went on without the view was not its fault, so one quiet window is enough to
    // return and the steady wait does not grow.
    if (r.lateInSteady) {
        r.lateInSteady = false;
        change(r, 1, "the PC is quiet again, and the late frames were not the shoulder view's");
    } else if (r.cleanWindows >= r.steadyWindows) {
        // Doubled on each attempt, not only on failed ones, so the next stay in the steady view
        // lasts longer: 30, 60, 120, then 240 windows.
        r.steadyWindows = std::min(r.steadyWindows * 2, kSteadyMost);
        change(r, 1, "a minute without late frames: trying the shoulder view again at half rate");
    }
    return r.state != 2;
}

// Counts this frame into the rate window; false when the view stays off.
bool rate_check(StreamState& s, uint64_t frame) {
    RateState& r = s.rate;
    // Adds the previous frame's cost, and only if that frame was counted and its world drawn;
    // otherwise the averages would take in grace-period frames.
    if (s.snapshot.present && s.snapshot.measure) {
        ++r.drawn;
        r.total += s.snapshot.ms[0];
        r.most = std::max(r.most, s.snapshot.ms[0]);
        for (int i = 0; i < 4; ++i) r.stage[i] += s.snapshot.ms[i + 1];
    }
    const bool held = rate_held();
    if (held && !r.testLogged) {
        r.testLogged = true;
        std::printf("[VR stream] test: the shoulder view stays at every frame (BRIMWATER_STREAM_TEST_RATE=full)\n");
        std::fflush(stdout);
    }
    s.measureThis = false;
    const int32_t periods = bw_vr_frame_periods();
    const int64_t now = static_cast<int64_t>(frame);
    // A frame of more than 8 periods is treated as a stall, not as lateness: it is left out, and
    // counting waits another half second (45 frames at 90 Hz).
    if (periods > 8) {
        r.nextCheckFrame = std::max(r.nextCheckFrame, now + headset_frames(0.5));
    } else if (now >= r.nextCheckFrame) {
        ++r.frames;
        if (periods > 1) ++r.late;
        s.measureThis = true;
    }
    const int32_t window = headset_frames(2.0);
    // At 90 Hz the window is 180 frames and the threshold 6; at 30 Hz it is 60 frames, whose 2 is
    // raised to 3.
    const int32_t threshold = std::max(3, static_cast<int32_t>(std::lround(window / 30.0)));
    // Ends a very bad window before its two seconds are up. At 90 Hz that takes 18 late frames
    // making up at least half of those counted, so 18 late of 36 is enough.
    const bool early = r.state != 2 && r.late >= 3 * threshold && 2 * r.late >= r.frames;
    if (r.frames < window && !early) return r.state != 2;
    perf_line(r);
    // With the test rate held, window_end is skipped, so late frames cannot change the state; the
    // figures are still printed and cleared.
    const bool on = held || window_end(r, threshold);
    reset_window(r);
    return on && r.state != 2;
}

// Samples twelve points from the look point to the camera's goal and raises the lift until each
// would clear the ground by 0.35 m.
void ground_clearance(Smoothing& m, const Vec3& target, const Vec3& goal, float dt, float mm) {
    float need = 0.0f;
    for (int i = 1; i <= 12; ++i) {
        const float f = static_cast<float>(i) / 12.0f;
        const Vec3 q = target + (goal - target) * f;
        const float h = bw_render_stream_ground_height(q.x, q.y + 4.0f * mm, q.z);
        // Lifting the far end by L raises the point at fraction f by only L * f, hence the
        // division: a point halfway along that is 0.2 m short needs 0.4 m. The -1e8 test drops the
        // -1e9 that means no ground.
        if (h > -1e8f && q.y < h + 0.35f * mm) need = std::max(need, (h + 0.35f * mm - q.y) / f);
    }
    const float wanted = std::min(need, 3.0f * mm);
    const float step = dt > 0.0f ? dt : 1.0f / 90.0f;
    // Rises with a time constant of 0.08 s and sinks with 0.6 s, so bumpy ground does not make the
    // camera bob. The step stands in for a zero dt after a snap.
    const float k = std::exp(-step / (wanted > m.lift ? 0.08f : 0.6f));
    m.lift += (wanted - m.lift) * (1.0f - k);
    // However slow the easing, the lift stays within one metre of what the ground asks for.
    m.lift = std::max(m.lift, wanted - mm);
}

float wall_pull(Smoothing& m, const Vec3& pivot, const Vec3& eye, float dt, float mm) {
    const float r = bw_render_stream_wall_fraction(pivot, eye);
    const float d = pcvr::length(eye - pivot);
    float w = 1.0f;
    // Stops 0.25 m before the hit but at least 0.45 m from the pivot. With 2 m to the eye and a
    // hit halfway, (1 - 0.25) / 2 gives 0.375, which is 0.75 m out.
    if (r < 1.0f && d > 0.001f) w = std::max(0.45f * mm / d, std::min(1.0f, (r * d - 0.25f * mm) / d));
    // Pulls in at once, since easing would leave the eye behind the wall for some frames, and
    // drifts back out with a time constant of half a second.
    if (w < m.wallFraction)
        m.wallFraction = w;
    else
        m.wallFraction += (w - m.wallFraction) * (1.0f - std::exp(-2.0f * dt));
    return m.wallFraction;
}

void smooth_yaw(Smoothing& m, float target, float dt) {
    if (!m.angleValid) {
        m.angleValid = true;
        m.yaw = target;
        m.yawSpeed = 0.0f;
        return;
    }
    // A critically damped spring: e approximates exp(-x), so the yaw settles without swinging past
    // and stays stable over long steps.
    constexpr float kOmega = 5.714286f;
    const float x = kOmega * dt, e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Wrapping the difference turns the short way across the seam: from 3.1 to a target of -3.1 is
    // about 0.08 rad, not 6.2.
    const float c = wrap(m.yaw - target), temp = (m.yawSpeed + kOmega * c) * dt;
    m.yawSpeed = (m.yawSpeed - kOmega * temp) * e;
    m.yaw = wrap(target + (c + temp) * e);
}

void camera_log(const Smoothing& m, const Vec3& feet, float facing, const Vec3& eye, const Vec3& look, float mm,
                double now) {
    if (!kStreamLog.on() || now < m.nextLogTime) return;
    const Vec3 flat{eye.x - m.feet.x, 0.0f, eye.z - m.feet.z};
    std::printf(
        "[VR stream] camera: feet (%.1f %.1f %.1f) facing %.0f, eye (%.1f %.1f %.1f) looks (%.2f %.2f "
        "%.2f), %.2f m back, lift %.2f m, wall %.2f\n",
        feet.x, feet.y, feet.z, wrap(facing) * 57.29578f, eye.x, eye.y, eye.z, look.x, look.y, look.z,
        pcvr::length(flat) / mm, m.lift / mm, m.wallFraction);
    std::fflush(stdout);
}

void place_camera(StreamState& s, const float* feetIn, float facing) {
    Smoothing& m = s.smooth;
    const double now = bw_vr_frame()->time;
    float dt = m.lastTime < 0 ? -1.0f : static_cast<float>(now - m.lastTime);
    m.lastTime = now;
    // A first call, a clock that went back or a gap over half a second (such as a stay in the
    // steady view) snaps the camera instead of sweeping it across the map.
    if (dt < 0.0f || dt > 0.5f) {
        m.positionValid = m.angleValid = false;
        dt = 0.0f;
    }
    dt = std::min(dt, 0.1f);
    const float mm = metre();
    const Vec3 feet{feetIn[0], feetIn[1], feetIn[2]};
    const float target = wrap(facing + kPi);
    // A jump of more than 3 m counts as a teleport, so lift, wall and angle start afresh too.
    if (!m.positionValid || pcvr::length(feet - m.feet) > 3.0f * mm) {
        m.positionValid = true;
        m.feet = feet;
        m.lift = 0.0f;
        m.wallFraction = 1.0f;
        m.angleValid = false;
    } else {
        m.feet = m.feet + (feet - m.feet) * (1.0f - std::exp(-dt / 0.12f));
    }
    smooth_yaw(m, target, dt);
    // The yaw is the captain's facing plus pi, so (sn, cs) points from the captain back towards
    // the camera; facing 0 looks along +z and puts the camera at -z.
    const float sn = std::sin(m.yaw), cs = std::cos(m.yaw);
    const float side = (bw_vr_settings()->leftHanded ? -0.35f : 0.35f) * mm;
    const Vec3& f = m.feet;
    // Pivot and look share a height of 1.36 m, but the pivot is over the feet, where the wall test
    // starts, and the look point is 1 m ahead.
    const Vec3 pivot{f.x, f.y + 0.85f * 1.6f * mm, f.z};
    const Vec3 look{f.x - sn * mm, f.y + 1.36f * mm, f.z - cs * mm};
    const Vec3 goal{f.x + sn * 1.6f * mm + cs * side, f.y + 2.2f * mm, f.z + cs * 1.6f * mm - sn * side};
    ground_clearance(m, look, goal, dt, mm);
    const Vec3 lifted = goal + Vec3{0.0f, m.lift, 0.0f};
    const Vec3 eye = pivot + (lifted - pivot) * wall_pull(m, pivot, lifted, dt, mm);
    // Taken afresh from the final eye, because lift and wall pull have moved it off the goal and
    // the smoothed yaw would no longer aim at the look point.
    const float yaw = std::atan2(eye.x - look.x, eye.z - look.z);
    const float flat = std::sqrt((eye.x - look.x) * (eye.x - look.x) + (eye.z - look.z) * (eye.z - look.z));
    const float pitch = std::clamp(std::atan2(look.y - eye.y, flat), -1.2f, 1.2f);
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    // Right, up and back must stay unit length and at right angles: give_camera inverts the matrix
    // by transposing this part.
    const float columns[4][3] = {
        {cy, 0.0f, -sy}, {sp * sy, cp, sp * cy}, {cp * sy, -sp, cp * cy}, {eye.x, eye.y, eye.z}};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) s.matrix[r][c] = columns[c][r];
    camera_log(m, feet, facing, eye, Vec3{-columns[2][0], -columns[2][1], -columns[2][2]}, mm, now);
    // Moved on only after camera_log, which tests the same time and would print nothing if it were
    // advanced first.
    if (kStreamLog.on() && now >= m.nextLogTime) m.nextLogTime = now + 0.25;
}

void copy_out(const StreamState& s, float matrix[3][4], float* fieldOfView, float* aspect, float* nearDistance) {
    if (matrix) std::memcpy(matrix, s.matrix, sizeof s.matrix);
    if (fieldOfView) *fieldOfView = s.fieldOfView;
    if (aspect) *aspect = s.aspect;
    if (nearDistance) *nearDistance = s.nearDistance;
}

// The frame's bookkeeping: last frame's stage times kept when its world was
// drawn, this frame's cleared.
void begin_frame(StreamState& s, uint64_t frame) {
    // Must come first: a stage still open adds its time to f.ms here, before the copy and the
    // clearing below.
    bw_render_stream_close_stage();
    StreamFrame& f = s.frame;
    s.snapshot.present = f.worldDrawnThisFrame;
    s.snapshot.measure = s.measureThis;
    if (f.worldDrawnThisFrame) {
        std::memcpy(s.snapshot.ms, f.ms, sizeof f.ms);
        s.snapshot.frame = f.frame;
    } else {
        std::fill(std::begin(s.snapshot.ms), std::end(s.snapshot.ms), 0.0);
    }
    f.frame = frame;
    // lastDrawn and lastDrawnFrame are left alone, because the window uses them to go on showing a
    // half-rate picture.
    f.drawThisFrame = f.worldDrawnThisFrame = f.cameraValid = false;
    f.viewport = -1;
    f.openStage = -1;
    std::fill(std::begin(f.ms), std::end(f.ms), 0.0);
}

// Whether the view is wanted this frame; `waiting` tells the play conditions
// apart from the rest.
bool view_wanted(bool canUse, const float* feet, const float* facing, bool* waiting) {
    const VrViewCalls& calls = bw_render_view_calls();
    *waiting = false;
    if (!bw_vr_active() || bw_vr_test_no_window() || bw_render_stream_window_mode() != 2 || !feet || !facing)
        return false;
    const int32_t mode = bw_vr_mode();
    // Only these conditions set waiting; a wrong window mode or missing input counts as plainly
    // off.
    const bool play = canUse && pcvr::isPlayStage(mode) && calls.inPlay() && !calls.coopTwoPlayers();
    *waiting = !play;
    return play;
}

bool switch_on_or_off(StreamState& s, bool on, bool waiting, uint64_t frame) {
    RateState& r = s.rate;
    if (on != r.viewOn) {
        std::printf("[VR stream] the shoulder view: %s\n",
                    on ? "on - the other captain's viewport drawn from behind yours"
                       : (waiting ? "waiting (not in play)" : "off"));
        std::fflush(stdout);
    }
    if (on && !r.viewOn) {
        reset_window(r);
        r.retrying = r.lateInSteady = false;
        r.cleanWindows = 0;
        // Four seconds without counting (360 frames at 90 Hz), so the cost of starting up is not
        // held against the view.
        r.nextCheckFrame = static_cast<int64_t>(frame) + headset_frames(4.0);
    }
    r.viewOn = on;
    if (!on) {
        s.frame.cameraValid = false;
        reset_smoothing(s.smooth);
    }
    return on;
}

bool picture(StreamState& s) {
    int32_t w = 0, h = 0;
    if (!bw_render_window_view_size(&w, &h)) return false;
    if (!bw_render_coop_make_target(w, h)) {
        // Going to the steady state also spaces out the attempts: picture is not reached again
        // until the rate returns to half.
        if (s.rate.state != 2) change(s.rate, 2, "no render target");
        return false;
    }
    if (w != s.pictureW || h != s.pictureH) {
        s.pictureW = w;
        s.pictureH = h;
        std::printf("[VR stream] the shoulder view's picture: %dx%d\n", w, h);
        std::fflush(stdout);
    }
    return true;
}

} // namespace

bool bw_render_stream_camera(bool canUseViewport, int32_t viewportIndex, bool alreadyHeld, const float* feet,
                             const float* facing, float matrix[3][4], float* fieldOfView, float* aspect,
                             float* nearDistance) {
    StreamState& s = streamViewState();
    const uint64_t frame = bw_vr_frame()->frameNumber;
    // Later calls must not run the work again, or the frame would be counted twice and the
    // smoothing stepped twice. On a false answer the values copied are only the stored ones.
    if (s.frame.frame == frame) {
        copy_out(s, matrix, fieldOfView, aspect, nearDistance);
        return s.frame.cameraValid;
    }
    begin_frame(s, frame);
    const double started = bw_vr_now_ms();
    bool waiting = false;
    const bool wanted = view_wanted(canUseViewport, feet, facing, &waiting);
    if (!switch_on_or_off(s, wanted, waiting, frame)) return false;
    // rate_check goes first so that frames are counted in the steady view too; when it says no, no
    // render target is asked for.
    if (!rate_check(s, frame) || !picture(s)) return false;
    place_camera(s, feet, *facing);
    s.fieldOfView = kFieldOfView;
    s.aspect = static_cast<float>(s.pictureW) / static_cast<float>(s.pictureH);
    s.nearDistance = 0.05f * metre();
    copy_out(s, matrix, fieldOfView, aspect, nearDistance);
    StreamFrame& f = s.frame;
    f.cameraValid = true;
    f.viewport = viewportIndex;
    int32_t tw = 0, th = 0;
    bw_render_coop_target_size(&tw, &th);
    // The viewport is borrowed only after this call answers true, so the first frame has a camera
    // but no drawing; drawing starts once the section already holds it.
    bool draw = alreadyHeld && tw > 0 && th > 0;
    if (s.rate.state == 1) {
        draw = draw && s.rate.alternate;
        s.rate.alternate = !s.rate.alternate;
    }
    f.drawThisFrame = draw;
    f.ms[4] = bw_vr_now_ms() - started;
    return true;
}

float bw_render_stream_ground_height(float x, float y, float z) {
    const float h = bw_render_view_calls().groundHeight(x, y, z);
    // -1e9 lies below the -1e8 limit in ground_clearance, so a bad answer counts as no ground.
    return std::isfinite(h) ? h : -1e9f;
}

float bw_render_stream_wall_fraction(Vec3 a, Vec3 b) {
    const Vec3 d = b - a;
    const float length = pcvr::length(d);
    // Half a world unit, not half a metre; it also keeps the division below away from zero.
    if (length < 0.5f) return 1.0f;
    float from[3], to[3], hit[3] = {};
    a.store(from);
    b.store(to);
    if (!bw_render_view_calls().segmentHit(from, to, hit)) return 1.0f;
    // Projects the hit onto the segment: a hit 5 units along a 20-unit segment gives 100 / 400 =
    // 0.25.
    return std::clamp(pcvr::dot(Vec3::of(hit) - a, d) / (length * length), 0.0f, 1.0f);
}

StreamFrame& bw_render_stream_frame() { return streamViewState().frame; }

// Also true on frames where the view is off, since begin_frame stamps the number before anything
// is decided; callers that need a camera test cameraValid as well.
bool bw_render_stream_ran_this_frame() { return streamViewState().frame.frame == bw_vr_frame()->frameNumber; }

void bw_render_stream_close_stage() {
    StreamFrame& f = streamViewState().frame;
    if (f.openStage < 0) return;
    const double took = bw_vr_now_ms() - f.stageStart;
    // The total grows by closed stages only; the camera's own time stays apart in ms[4].
    f.ms[0] += took;
    f.ms[1 + f.openStage] += took;
    f.openStage = -1;
}

// Does not close a stage already running, whose time would be lost, so close first. The stage must
// be 0 to 2, as 3 would land in the camera's slot.
void bw_render_stream_open_stage(int32_t stage) {
    StreamFrame& f = streamViewState().frame;
    f.openStage = stage;
    f.stageStart = bw_vr_now_ms();
}

int32_t bw_render_stream_rate() { return streamViewState().rate.state; }

bool bw_render_stream_mode_overridden() {
    const char* t = kTestStream.text();
    if (!t || !*t) return false;
    char* end = nullptr;
    const long v = std::strtol(t, &end, 10);
    // Leading digits are enough, so "2x" counts as set; "-1", an empty text or plain words leave
    // the player's setting in force.
    return end != t && v >= 0;
}

int32_t bw_render_stream_window_mode() {
    if (bw_render_stream_mode_overridden()) return static_cast<int32_t>(kTestStream.integer(0));
    return bw_vr_settings()->streamView;
}

StreamRateCounts bw_render_stream_rate_counts() {
    const StreamState& s = streamViewState();
    StreamRateCounts c;
    c.frames = s.rate.frames;
    c.late = s.rate.late;
    c.cleanWindows = s.rate.cleanWindows;
    c.halfRateWindows = s.rate.halfRateWindows;
    c.steadyWindows = s.rate.steadyWindows;
    c.nextCheckFrame = s.rate.nextCheckFrame;
    c.retrying = s.rate.retrying;
    c.lateInSteady = s.rate.lateInSteady;
    c.lift = s.smooth.lift;
    c.wallFraction = s.smooth.wallFraction;
    return c;
}

// Also forgets the grown waits and the frame number, so the next camera call does the full work
// even within the same VR frame.
void bw_render_stream_view_reset_for_tests() { streamViewState() = StreamState{}; }
