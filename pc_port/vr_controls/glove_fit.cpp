// The glove fit's steps: arming, the hold with its restarts, the
// evaluation's checks in the order a player is most likely to fail them,
// and the stored result.
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_controls/glove_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_render/eye_math.h"

using pcvr::VrMode;

namespace {

// Counted from the start of the fit; a refused try does not renew it.
constexpr double kGiveUpSeconds = 45.0;
constexpr double kShowSeconds = 4.0;
// The furthest a fitted rotation may lie from the built-in one before the pose is refused.
constexpr float kMostDegrees = 100.0f;

using pcvr::column;
using pcvr::cross;
using pcvr::dot;
using pcvr::length;
using pcvr::Vec3;

// Defaults to the identity, so a running sum has to be zeroed explicitly.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};
float qdot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
Quat normalised(Quat q) {
    const float l = std::sqrt(qdot(q, q));
    // The negated test also sends a NaN length to the identity.
    if (!(l > 1e-8f)) return Quat{};
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}
// The rotation of three columns, by the trace or the largest diagonal element.
Quat from_columns(Vec3 c0, Vec3 c1, Vec3 c2) {
    const float m00 = c0.x, m11 = c1.y, m22 = c2.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times the quaternion part it expects to be large, so s stays
    // well above zero. The identity has trace 3, s = 4 and w = 1; a half turn about x has trace
    // -1, takes the m00 branch with s = 4 and gives x = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(c1.z - c2.y) / s, (c2.x - c0.z) / s, (c0.y - c1.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(c1.x + c0.y) / s, 0.25f * s, (c2.y + c1.z) / s, (c2.x - c0.z) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(c2.x + c0.z) / s, (c2.y + c1.z) / s, 0.25f * s, (c0.y - c1.x) / s};
    }
    return normalised(q);
}
Quat rotation_of(const pcvr::Mat34& m) { return from_columns(column(m, 0), column(m, 1), column(m, 2)); }
// Rotation matrix columns of a unit quaternion.
void columns_of(const Quat& q, Vec3 c[3]) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    c[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)};
    c[1] = {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)};
    c[2] = {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)};
}
Vec3 rotate(const Vec3 c[3], Vec3 v) { return c[0] * v.x + c[1] * v.y + c[2] * v.z; }
// The transpose serves as the inverse, which holds only while the columns are orthonormal.
Vec3 rotate_back(const Vec3 c[3], Vec3 v) { return {dot(c[0], v), dot(c[1], v), dot(c[2], v)}; }
float degrees_between(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps a dot rounded above
    // 1 from making acos return NaN. A dot of 0.9659 is a half-angle of 15 degrees, so the result
    // is 30.
    return 2.0f * std::acos(std::min(1.0f, std::fabs(qdot(a, b)))) * 57.29578f;
}

void save_nothing() {}
void no_prompt(int32_t, const char*, float) {}

// The fit's whole state, kept between fits. The times are frame times in seconds, with -1 for
// none.
struct FitState {
    GloveFitCalls calls{save_nothing, no_prompt};
    bool running = false;
    double startTime = 0.0;
    // Set once both triggers are let go and cleared by a refusal, so that triggers kept pulled
    // cannot run one try after another.
    bool armed = false;
    double holdStart = -1.0;
    Vec3 startPosition[2];
    Quat startRotation[2];
    Quat rotationSum[2];
    Vec3 positionSum[2];
    Vec3 headPositionSum, headForwardSum;
    uint32_t samples = 0;
    uint32_t tries = 0;
    std::string refusal;
    double refusedUntil = -1.0;
    double fittedUntil = -1.0;
    // Starts at the largest value so that the first frame is not taken for one already stepped.
    uint64_t lastFrame = ~uint64_t{0};
    // The test switch: read once; dropped once it has started its fit.
    bool testRead = false;
    double testAfter = -1.0;
    double playSeconds = 0.0;
};

FitState& gloveFitState() {
    static FitState s;
    return s;
}

void tick(int hand, float seconds, float hertz, float amplitude) {
    const PcHostHeapScope host_heap;
    bw_vr_haptic_pulse(hand, seconds, hertz, amplitude);
}

void log_line(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

const char* fit_word() { return bw_vr_settings()->handFitted ? "fitted" : "the built-in fit"; }

// Leaves the VR settings alone, so a fit stored earlier stays in use.
void end_fit(FitState& s, const char* line) {
    s.running = false;
    s.calls.showFitPrompt(0, nullptr, 0.0f);
    log_line(line);
}

// Ends the try but not the fit: `running` stays set, and clearing `armed` makes the player let go
// of both triggers before the next hold.
void refuse(FitState& s, const char* reason, const std::string& detail) {
    const double now = bw_vr_frame()->time;
    s.refusal = reason;
    s.refusedUntil = now + kShowSeconds;
    s.armed = false;
    s.holdStart = -1.0;
    for (int hand = 0; hand < 2; ++hand) tick(hand, 0.04f, 60.0f, 0.5f);
    std::printf("[VR] glove fit: try %u refused: %s (%s)\n", s.tries, reason, detail.c_str());
    std::fflush(stdout);
}

void begin_hold(FitState& s, const pcvr::FrameState& f) {
    s.holdStart = f.time;
    s.samples = 0;
    s.headPositionSum = s.headForwardSum = Vec3{};
    for (int hand = 0; hand < 2; ++hand) {
        // Explicit zeros, because a default Quat has w = 1 and would pull the mean towards the
        // identity.
        s.rotationSum[hand] = Quat{0, 0, 0, 0};
        s.positionSum[hand] = Vec3{};
        s.startPosition[hand] = column(f.hands[hand].grip.pose, 3);
        s.startRotation[hand] = rotation_of(f.hands[hand].grip.pose);
        tick(hand, 0.02f, 180.0f, 0.3f);
    }
}

// Compares with the pose at the start of the hold, not the previous frame, so a slow drift adds up
// and restarts the hold too.
bool hold_moved(const FitState& s, const pcvr::FrameState& f) {
    for (int hand = 0; hand < 2; ++hand) {
        const pcvr::Mat34& pose = f.hands[hand].grip.pose;
        if (length(column(pose, 3) - s.startPosition[hand]) > 0.04f) return true;
        if (degrees_between(rotation_of(pose), s.startRotation[hand]) > 10.0f) return true;
    }
    return false;
}

void add_sample(FitState& s, const pcvr::FrameState& f) {
    for (int hand = 0; hand < 2; ++hand) {
        Quat q = rotation_of(f.hands[hand].grip.pose);
        // The same rotation can arrive as q or -q. Turning each sample to the side of the start
        // rotation keeps them from cancelling in the sum.
        if (qdot(q, s.startRotation[hand]) < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
        Quat& sum = s.rotationSum[hand];
        sum = {sum.x + q.x, sum.y + q.y, sum.z + q.z, sum.w + q.w};
        s.positionSum[hand] = s.positionSum[hand] + column(f.hands[hand].grip.pose, 3);
    }
    s.headPositionSum = s.headPositionSum + column(f.head.pose, 3);
    // The head looks along its negative z axis, so that column is subtracted.
    s.headForwardSum = s.headForwardSum - column(f.head.pose, 2);
    ++s.samples;
}

// One hand's checks; false after a refusal. `fit` gets the fitted rotation
// and `angle` its distance from the built-in one.
bool fit_hand(FitState& s, int hand, Vec3 E, Vec3 F, Vec3 R, Quat* fit, float* angle) {
    // The sign of the hand's own side: with it, one set of formulas serves both hands.
    const float v = hand ? 1.0f : -1.0f;
    const float n = float(s.samples);
    Vec3 rc[3];
    // The normalised sum is the mean rotation, close enough because a hold spans only a few
    // degrees.
    columns_of(normalised(s.rotationSum[hand]), rc);
    const Vec3 C = s.positionSum[hand] * (1.0f / n);
    pcvr::Mat34 B;
    // Sampling gives the built-in frame without the player's earlier fit or tuning. It is switched
    // off again before any check can return, or every later glove frame would lack them too.
    bw_play_set_glove_sampling(true);
    bw_play_glove_frame(B, hand);
    bw_play_set_glove_sampling(false);
    // The glove's origin in the room: the built-in offset carried along by the averaged controller
    // pose.
    const Vec3 G = rotate(rc, column(B, 3)) + C;
    const Vec3 d = G - E;
    // All three are metres from the eyes. A right hand 0.10 m left of the middle has out = -0.10
    // and is refused below; a left hand there has out = 0.10 and passes.
    const float ahead = F.x * d.x + F.z * d.z, out = v * dot(R, d), below = -d.y;
    char detail[128];
    std::snprintf(detail, sizeof detail, "%s hand %.2f m ahead of the eyes, %.2f m out, %.2f m below",
                  hand ? "right" : "left", ahead, out, below);
    // `refuse` returns nothing, so the comma supplies the false.
    if (ahead < 0.25f) return refuse(s, "Stretch both arms out in front of you.", detail), false;
    if (d.y > 0.05f) return refuse(s, "Keep both hands below your eyes.", detail), false;
    if (out < -0.05f) return refuse(s, "Left controller in the left hand, right in the right.", detail), false;
    // The shoulder is estimated from the head: 18 cm to the hand's side, 6 cm behind the eyes and
    // 24 cm below them.
    const Vec3 S = E + R * (0.18f * v) - F * 0.06f - Vec3{0.0f, 0.24f, 0.0f};
    const Vec3 A = S - G;
    if (length(A) < 0.3f) return refuse(s, "Stretch both arms out in front of you.", detail), false;
    const Vec3 a = A * (1.0f / length(A));
    const Vec3 vr = R * v;
    // The sideways direction with its part along the arm taken out. Its length is the sine of the
    // angle between the arm and sideways, so 0.3 refuses an arm within about 17 degrees of
    // pointing straight out to the side.
    const Vec3 P = vr - a * dot(vr, a);
    if (length(P) < 0.3f) return refuse(s, "Point both arms forward.", detail), false;
    // The glove's axes in the room are p for y, a (from glove to shoulder) for z and their cross
    // product for x. Turning them back through the mean rotation puts them in the controller's
    // space, where the fit is stored.
    const Vec3 p = P * (1.0f / length(P));
    *fit = from_columns(rotate_back(rc, cross(p, a)), rotate_back(rc, p), rotate_back(rc, a));
    *angle = degrees_between(*fit, rotation_of(B));
    if (*angle > kMostDegrees) {
        std::snprintf(detail, sizeof detail, "%s hand %.0f deg from the built-in fit (most %.0f)",
                      hand ? "right" : "left", *angle, kMostDegrees);
        return refuse(s, "Hold the controllers as in play, thumbs up.", detail), false;
    }
    return true;
}

// True when the fit succeeded.
bool evaluate(FitState& s) {
    ++s.tries;
    const Vec3 flat{s.headForwardSum.x, 0.0f, s.headForwardSum.z};
    // A head facing straight up or down leaves nothing level to take a forward direction from.
    if (length(flat) < 0.001f) return refuse(s, "Look straight ahead.", "no level look direction"), false;
    const Vec3 E = s.headPositionSum * (1.0f / float(s.samples));
    const Vec3 F = flat * (1.0f / length(flat));
    // The level right-hand direction: looking along (0, 0, -1) gives (1, 0, 0).
    const Vec3 R{-F.z, 0.0f, F.x};
    Quat fit[2];
    float angle[2] = {0, 0};
    // Both hands must pass before any setting is written, so a refused right hand cannot leave a
    // new left one behind.
    for (int hand = 0; hand < 2; ++hand)
        if (!fit_hand(s, hand, E, F, R, &fit[hand], &angle[hand])) return false;
    pcvr::VrSettings* settings = bw_vr_settings();
    settings->handFitted = true;
    // Stored in the order x, y, z, w, which the glove frame reads back.
    const float left[4] = {fit[0].x, fit[0].y, fit[0].z, fit[0].w}, right[4] = {fit[1].x, fit[1].y, fit[1].z, fit[1].w};
    std::copy(left, left + 4, settings->handRotationL);
    std::copy(right, right + 4, settings->handRotationR);
    s.calls.saveVrChanges();
    for (int hand = 0; hand < 2; ++hand) tick(hand, 0.12f, 120.0f, 0.6f);
    std::printf("[VR] glove fit: fitted (try %u, %u samples): left %.0f deg from the built-in fit, right %.0f deg\n",
                s.tries, s.samples, angle[0], angle[1]);
    std::fflush(stdout);
    s.running = false;
    s.fittedUntil = bw_vr_frame()->time + kShowSeconds;
    return true;
}

void test_start(FitState& s, bool playRunning) {
    if (!s.testRead) {
        s.testRead = true;
        const char* v = std::getenv("ZIBBET_VR_TEST_FIT");
        // An unset or empty variable leaves -1, which means no test start; text that is no number
        // reads as 0 and starts at the first play frame.
        if (v && *v) s.testAfter = std::atof(v);
    }
    if (s.testAfter < 0.0 || !playRunning) return;
    s.playSeconds += bw_vr_frame()->dt;
    // The small slack absorbs rounding in the summed frame times.
    if (s.playSeconds + 1e-9 < s.testAfter) return;
    // Cleared first, so the switch starts one fit only.
    s.testAfter = -1.0;
    bw_play_start_glove_fit();
}

bool hold_frame(const FitState& s, const pcvr::FrameState& f) {
    if (!f.head.tracked || !s.armed) return false;
    for (const pcvr::HandState& h : f.hands)
        if (!h.connected || !h.grip.tracked || !(h.trigger > 0.6f)) return false;
    return true;
}

// One frame of a running fit: waits for the pose, gathers samples and evaluates them once the hold
// is long enough.
void running_step(FitState& s, const pcvr::FrameState& f) {
    if (!hold_frame(s, f)) {
        // `armed` is left as it is, so after a short tracking loss the hold restarts from zero
        // without a new trigger pull.
        s.holdStart = -1.0;
        // Arming needs both triggers under 0.25 while holding needs both above 0.6; values in
        // between do neither.
        if (f.hands[0].trigger < 0.25f && f.hands[1].trigger < 0.25f) s.armed = true;
        s.calls.showFitPrompt(1, f.time < s.refusedUntil ? s.refusal.c_str() : nullptr, 0.0f);
        return;
    }
    // A new hold takes this same frame as its first sample, so the sums are never empty when
    // evaluated.
    if (s.holdStart < 0.0 || hold_moved(s, f)) begin_hold(s, f);
    add_sample(s, f);
    const float progress = std::clamp(float(2.0 * (f.time - s.holdStart)), 0.0f, 1.0f);
    // Three samples are asked for as well as the time, so that a stall cannot pass off one or two
    // poses as a hold.
    if (f.time - s.holdStart >= 0.5 - 1e-9 && s.samples >= 3 && evaluate(s)) {
        s.calls.showFitPrompt(2, nullptr, 1.0f);
        return;
    }
    // After a refusal in this frame holdStart is negative again, so the bar drops to 0 and the
    // reason shows at once.
    s.calls.showFitPrompt(1, f.time < s.refusedUntil ? s.refusal.c_str() : nullptr,
                          s.holdStart < 0.0 ? 0.0f : progress);
}

} // namespace

void bw_play_set_glove_fit_calls(const GloveFitCalls* calls) {
    GloveFitCalls& c = gloveFitState().calls;
    // The entries are copied over the defaults, so they can be called without a null check.
    c = GloveFitCalls{save_nothing, no_prompt};
    if (!calls) return;
    if (calls->saveVrChanges) c.saveVrChanges = calls->saveVrChanges;
    if (calls->showFitPrompt) c.showFitPrompt = calls->showFitPrompt;
}

void bw_play_start_glove_fit() {
    if (!bw_vr_active()) return;
    FitState& s = gloveFitState();
    s.running = true;
    s.startTime = bw_vr_frame()->time;
    // Triggers already pulled when the fit starts do not count until they are let go.
    s.armed = false;
    s.tries = 0;
    s.refusal.clear();
    s.refusedUntil = -1.0;
    s.holdStart = -1.0;
    s.fittedUntil = -1.0;
    std::printf(
        "[VR] glove fit: started: hold the controllers as in play, arms out, thumbs up, and pull both "
        "triggers (now %s)\n",
        fit_word());
    std::fflush(stdout);
}

bool bw_play_glove_fit_running() { return gloveFitState().running; }

int32_t bw_play_glove_fit_mode_filter(int32_t mode, bool settingsOpen) {
    // The step comes before the test of `running`, so a fit that ends in this frame gives play
    // back in the same frame.
    bw_play_glove_fit_step(bw_vr_active() && mode == VrMode::Play && !settingsOpen);
    return mode == VrMode::Play && gloveFitState().running ? pcvr::modeWord(VrMode::HeldStage) : mode;
}

const char* bw_play_glove_fit_label() { return gloveFitState().running ? "Fitting..." : ""; }

void bw_play_glove_fit_step(bool playRunning) {
    FitState& s = gloveFitState();
    const pcvr::FrameState& f = *bw_vr_frame();
    // A second call within one frame would add the same pose twice and count its play time twice.
    if (s.lastFrame == f.frameNumber) return;
    s.lastFrame = f.frameNumber;
    test_start(s, playRunning);
    if (!s.running) {
        // Outside a fit the card is set every frame, which is what takes the fitted card down
        // after its four seconds.
        s.calls.showFitPrompt(f.time < s.fittedUntil ? 2 : 0, nullptr, 0.0f);
        return;
    }
    if (!playRunning) return end_fit(s, "[VR] glove fit: stopped (play stopped)\n");
    const bool menu = f.hands[0].menu.pressed || f.hands[1].menu.pressed;
    const bool late = f.time - s.startTime > kGiveUpSeconds;
    if (menu || late) {
        char line[160];
        std::snprintf(line, sizeof line, "[VR] glove fit: %s after %u tries; the fit stays %s\n",
                      late ? "given up" : "cancelled", s.tries,
                      bw_vr_settings()->handFitted ? "as fitted" : "the built-in one");
        return end_fit(s, line);
    }
    running_step(s, f);
}

void bw_play_glove_fit_reset_for_tests() {
    const PcHostHeapScope host_heap;
    // This also puts the default calls back, so an installed table has to be set again.
    gloveFitState() = FitState{};
}
