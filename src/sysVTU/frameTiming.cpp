// Frame timing. The display may run faster than the game's 60 Hz: a game
// tick then falls on some display frames only, and in the measured mode the
// game frame time follows the real one, smoothed and capped.
#include "FrameTiming.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTFader.h"
#include "System.h"
#include "frameTimingState.h"
#include "FrameLoopServices.h"
#include "hooks/vr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/host/pc_video.h"

namespace {

constexpr const char* kFrameTimingSource = "src/sysVTU/frameTiming";

TimingState& gTiming = gFrameTiming;
thread_local FrameTimeStats t_stats;

bool origTickAlways() {
    if (gTiming.origTickAlways < 0) gTiming.origTickAlways = std::getenv("ZIBBET_ORIG_TICK_ALWAYS") ? 1 : 0;
    return gTiming.origTickAlways == 1;
}

float ticksPerSecond() { return float(pc_os_bus_clock / 4); }

void recordStats(float dt) {
    FrameTimeStats& s = t_stats;
    s.valid = 1;
    if (dt <= 0.0f) {
        s.corrected = dt;
        s.raw = dt;
        return;
    }
    const float a = s.average;
    float average = dt;
    float carried = 0.0f;
    if (!(a <= 0.0f || dt > 1.6f * a || dt < 0.6f * a)) {
        average = a + (dt - a) * 0.1f;
        carried = s.jitter;
    }
    const float m = dt - average + carried;
    const float o = 0.1f * m;
    s.average = average;
    s.jitter = m - o;
    s.corrected = average + o;
    s.raw = dt;
    s.total += double(average + o);
}

// The measured mode's frame time: the real one, never below the display
// period, never above 1/30 s, and blended with the last frames.
float measuredFrameTime(std::uint64_t now) {
    float raw = gTiming.targetDt;
    // An unpaced run's game time goes by frames (the play clock): each frame
    // counts as one display period however long it took to draw, so that
    // its ticks and the frames held between them come on the same frames on
    // any machine. Converted in floating point: in integers every frame
    // under a second would read 0 and the hitch cap would never act.
    if (gTiming.lastTime != 0 && !pc_os_play_clock_by_frames())
        raw = float(double(now - gTiming.lastTime) / double(ticksPerSecond()));
    gTiming.lastTime = now;
    float dt = std::min(std::max(gTiming.targetDt, raw), 1.0f / 30.0f);
    if (gTiming.smoothedDt > 0.0f) dt = gTiming.smoothedDt * 0.8f + dt * 0.2f;
    gTiming.smoothedDt = dt;
    sys->deltaTime = dt;
    sys->frameScale = dt * 60.0f;
    gTiming.timeScale = dt / (1.0f / 30.0f);
    return dt;
}

// In a headset the game's step follows the display's periods; flat play keeps
// the measured one (the VR runtime hands it back unchanged).
float followHeadset(float dt) {
    const float vrDt = bw_vr_frame_time(dt);
    if (vrDt != dt && sys) {
        sys->deltaTime = vrDt;
        sys->frameScale = vrDt * 60.0f;
        gTiming.timeScale = vrDt / (1.0f / 30.0f);
    }
    return vrDt;
}

void advanceTick() {
    const float nominal = float(gTiming.retracesPerFrame) / 60.0f;
    const float cur = sys ? sys->deltaTime : nominal;
    const float period = 1.0f / float(System::getDisplayRate());
    const int n = std::max(1, int(std::floor(cur / period + 0.5f)));
    gTiming.tickAccum += float(n) * period;
    if (gTiming.tickAccum >= nominal - 0.0001f) {
        gTiming.tickDue = 1;
        gTiming.tickAccum -= nominal;
        if (gTiming.tickAccum > nominal || gTiming.tickAccum < 0.0f) gTiming.tickAccum = 0.0f;
    } else {
        gTiming.tickDue = 0;
    }
}

} // namespace

namespace frame_timing {

FrameTimeStats& stats() { return t_stats; }
void setTimeBase(std::uint64_t (*timeBase)()) { gTiming.timeBase = timeBase ? timeBase : pc_os_get_time; }
int fpsMode() { return gTiming.fpsMode; }
void setFpsMode(int mode) { gTiming.fpsMode = mode; }
bool tickDue() { return gTiming.tickDue != 0; }
bool usesMeasuredTime() { return gTiming.useDeltaTime; }
float targetFrameTime() { return gTiming.targetDt; }
float timeScale() { return gTiming.timeScale; }

void resetForTest() {
    auto timeBase = gTiming.timeBase;
    gTiming = TimingState{};
    gTiming.timeBase = timeBase;
    t_stats = FrameTimeStats{};
}

void setForTest(float timeScale, bool tickDue) {
    gTiming.timeScale = timeScale;
    gTiming.tickDue = tickDue ? 1 : 0;
}

} // namespace frame_timing

void System::setFrameRate(int retraces) {
    gTiming.tickAccum = 0.0f;
    gTiming.retracesPerFrame = retraces;
    const int mode = gTiming.fpsMode;
    pc_video_set_driver_vsync_wanted(mode == 3);
    int multiple = mode == 2 ? 2 : mode == 3 ? (frameTimingMonitorRate() + 30) / 60 : 1;
    const bool measuredAllowed = mode > 0;
    gTiming.useDeltaTime = false;
    float frameTime;
    if (retraces == 2 && measuredAllowed) {
        const float period = mode == 2   ? 1.0f / 120.0f
                             : mode == 3 ? 1.0f / float(frameTimingMonitorRate())
                                         : 1.0f / 60.0f;
        gTiming.useDeltaTime = true;
        gTiming.targetDt = period;
        multiple = 1;
        frameTime = period;
    } else {
        multiple *= retraces;
        frameTime = float(retraces) / 60.0f;
    }
    (void)multiple; // the retrace multiple paces the headset only
    QFWDisplay* display = sys ? sys->display : nullptr;
    if (!display) QUTException::panic(kFrameTimingSource, __LINE__, "no display");
    sys->deltaTime = frameTime;
    sys->frameScale = frameTime * 60.0f;
    gTiming.timeScale = frameTime / (float(gTiming.retracesPerFrame) / 60.0f);
    display->setRetracesPerFrame(0);
    display->setTicksPerFrame(std::uint32_t(double(ticksPerSecond()) * double(frameTime) * 1.001001 - 100.0));
}

void System::reapplyFrameRate() {
    if (sys && sys->display) setFrameRate(gTiming.retracesPerFrame);
}

float System::getNominalFrameTime() { return float(gTiming.retracesPerFrame) / 60.0f; }

float System::getTickFraction() { return std::clamp(gTiming.tickAccum / getNominalFrameTime(), 0.0f, 1.0f); }

float System::getFadeLevel() {
    QFWDisplay* display = sys ? sys->display : nullptr;
    QUTFader* fader = display ? display->getFader() : nullptr;
    if (!fader) return 0.0f;
    if (fader->getStatus() == QUTFader::kCovered) return 1.0f;
    if (fader->getStatus() == QUTFader::kClear) return 0.0f;
    return float(fader->getAlpha()) / 255.0f;
}

void System::updateFrameTiming() {
    // First of all: the probe accounts the frame that just ended.
    automationCalls().timingProbeFrame();
    const std::uint64_t now = gTiming.timeBase();
    float dt;
    if (gTiming.useDeltaTime && sys) {
        dt = measuredFrameTime(now);
    } else {
        gTiming.lastTime = now;
        gTiming.smoothedDt = 0.0f;
        dt = sys ? sys->deltaTime : 0.0f;
    }
    dt = followHeadset(dt);
    recordStats(dt);
    if (origTickAlways()) {
        gTiming.tickDue = 1;
        return;
    }
    advanceTick();
}
