// The game's time step in a headset. A frame on screen for two display
// periods must move the world by two periods, and the step must not wobble
// with the jitter of the frame-start measurements, or creatures and the camera
// judder: so the step is a whole number of periods, the count most recent
// frames took, and the periods late frames cost are paid back a little at a
// time once they add up.
#include "pc_port/vr/vr_frame_time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pc_port/vr/vr_frame.h"

namespace pcvr {
namespace {

constexpr double kFastestStep = 1.0 / 240.0;
// Frame starts further apart than this are loads or stalls: they neither
// enter the statistics nor leave periods to repay.
constexpr double kCatchUpInterval = 0.25;
constexpr int kMostSettled = 4;
// No display runs faster; a runtime that reports more is held here, so that
// the period counts and windows stay small numbers.
constexpr float kFastestDisplayHz = 1000.0f;

// n as the clock saw it, overruled by the display counter when the two agree
// to within one period (the counter knows better, the clock only roughly).
int periods_covered(FrameTiming& t, double interval, double period, std::optional<std::uint64_t> counter) {
    // Held before rounding: a stalled clock's interval must not overflow the count.
    const double periods = std::clamp(interval / period, 0.0, 1e6);
    int n = std::max(1, int(std::lround(periods)));
    if (!counter) return n;
    if (t.previousCounter && *counter > *t.previousCounter) {
        const std::uint64_t d = *counter - *t.previousCounter;
        if (d <= std::uint64_t(n) + 1 && d + 1 >= std::uint64_t(n)) n = int(d);
    }
    t.previousCounter = counter;
    return n;
}

bool measures_steps(const FrameTiming& t) { return t.mode == StepMode::Measured || t.uncapped; }

void write_history(FrameTiming& t, std::int32_t p) {
    t.history[t.historyNext % t.history.size()] = p;
    t.historyNext = (t.historyNext + 1) % t.history.size();
}

// One more period this frame while periods are owed and the frame is not at
// its 50 ms cap.
void catch_up_step(FrameTiming& t, std::int32_t& n, double period) {
    const std::int32_t cap = std::max(1, int(std::floor(kSlowestStep / period + 1e-6)));
    if (n >= cap) return;
    --t.owed;
    ++t.stats.paidBack;
    ++n;
    if (t.owed == 0) t.catching = false;
}

std::int32_t display_locked_periods(FrameTiming& t, std::int32_t p, double period) {
    std::int32_t n = t.settled;
    if (!t.catchUp) return n;
    // About 100 ms of periods may be owed before the game starts repaying.
    const std::int32_t window = std::max<std::int32_t>(2, std::int32_t(std::lround(0.1 / period)));
    t.owed = std::clamp(t.owed + p - n, 0, 3 * window);
    if (t.owed > window) {
        t.catching = true;
        catch_up_step(t, n, period);
    } else if (t.catching && t.owed != 0) {
        catch_up_step(t, n, period);
    } else if (t.catching) {
        t.catching = false;
    }
    return n;
}

void count_step(FrameTiming& t, float dt, double rate) {
    ++t.stats.ticks;
    const double v = double(dt) * rate;
    const double r = std::max(std::round(v), 1.0);
    if (std::fabs(v - r) / rate * 1000.0 > 0.5) ++t.stats.offGrid;
    if (t.catchUp) t.stats.gameTime += dt;
}

} // namespace

float display_rate(float refreshHz) {
    if (!(refreshHz > 30.0f)) return 90.0f;
    return std::min(refreshHz, kFastestDisplayHz);
}

DisplayPeriods display_periods(float refreshHz) {
    const double period = 1.0 / double(display_rate(refreshHz));
    return {period, std::max(1, int(std::floor(kSlowestStep / period + 1e-6)))};
}

StepMode step_mode_from_text(const char* value) {
    if (!value) return StepMode::DisplayLocked;
    if (std::strcmp(value, "measured") == 0) return StepMode::Measured;
    if (std::strcmp(value, "literal") == 0) return StepMode::Literal;
    return StepMode::DisplayLocked;
}

FrameStart frame_start(FrameTiming& t, double now, float refreshHz, std::optional<std::uint64_t> counter) {
    const DisplayPeriods d = display_periods(refreshHz);
    const double interval = t.previousStart ? now - *t.previousStart : d.period;
    t.previousStart = now;

    const int n = std::min(periods_covered(t, interval, d.period, counter), d.most);
    t.n = n;
    t.interval = interval;
    t.newFrame = true;

    const float dt = measures_steps(t) ? float(std::clamp(interval, kFastestStep, kSlowestStep)) : float(n * d.period);
    const bool counted = interval <= kCatchUpInterval;
    t.catchUp = counted;
    if (!counted) {
        t.owed = 0;
        t.catching = false;
    }
    return {n, interval, d.period, counted, dt};
}

std::int32_t settled_periods(const std::array<std::int32_t, 16>& history) {
    std::array<int, kMostSettled + 1> votes{};
    for (std::int32_t p : history) ++votes[std::clamp(p, 1, kMostSettled)];
    std::int32_t best = 1;
    for (std::int32_t p = 2; p <= kMostSettled; ++p)
        if (votes[p] > votes[best]) best = p;
    return best;
}

float frame_step(FrameTiming& t, float measuredDt, float refreshHz, float& frameDt) {
    if (!t.newFrame) return measuredDt;
    t.newFrame = false;
    const std::int32_t p = t.n;
    write_history(t, p);
    t.settled = settled_periods(t.history);

    const double rate = display_rate(refreshHz);
    const double period = 1.0 / rate;

    float dt;
    if (t.mode == StepMode::Measured) {
        dt = measuredDt;
    } else if (t.uncapped) {
        dt = frameDt;
    } else {
        const std::int32_t n = t.mode == StepMode::Literal ? p : display_locked_periods(t, p, period);
        dt = float(n * period);
        frameDt = dt;
    }
    count_step(t, dt, rate);
    return dt;
}

void head_world_pose(const Pose34& head, float unitsPerMetre, float yaw, Vec3 origin, Pose34& out) {
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    const float r[3][3] = {{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}};
    // Built aside first: a caller may move a pose in place.
    Pose34 world;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            world[row][col] = r[row][0] * head[0][col] + r[row][1] * head[1][col] + r[row][2] * head[2][col];
        const float moved = r[row][0] * head[0][3] + r[row][1] * head[1][3] + r[row][2] * head[2][3];
        world[row][3] = origin[row] + unitsPerMetre * moved;
    }
    std::memcpy(out, world, sizeof(world));
}

} // namespace pcvr

// ---------------------------------------------------------------------------
// The game's entry points, over the one timing record of the run.

namespace {
pcvr::FrameTiming g_timing;
} // namespace

pcvr::FrameTiming& bw_vr_frame_timing() { return g_timing; }

void bw_vr_frame_timing_reset() {
    g_timing = pcvr::FrameTiming{};
    g_timing.mode = pcvr::step_mode_from_text(std::getenv("ZIBBET_VR_DT"));
}

float bw_vr_frame_dt(float measuredDt) {
    if (!bw_vr_active()) return measuredDt;
    pcvr::FrameState* frame = bw_vr_frame();
    return pcvr::frame_step(g_timing, measuredDt, frame->refreshHz, frame->dt);
}

std::int32_t bw_vr_frame_periods() { return g_timing.n; }

pcvr::Mat34 bw_vr_head_world_pose(pcvr::Mat34* out) {
    const pcvr::WorldMapping* map = bw_vr_world_mapping();
    pcvr::Mat34 world;
    pcvr::head_world_pose(bw_vr_frame()->head.pose.m, map->unitsPerMetre, map->yaw, map->origin, world.m);
    if (out) *out = world;
    return world;
}
