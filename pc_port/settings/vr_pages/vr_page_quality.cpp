// The headset page's quality, eye sizes, skip hold and setting queries (see
// vr_page_quality.h).
#include "pc_port/settings/vr_pages/vr_page_quality.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_optics.h"
#include "pc_port/vr_controls/controller_names.h"

namespace {

// Turns the Quality setting into a factor on the headset's recommended eye size and caps the
// result at what the headset or its link takes. In Auto, vr_page_quality_step counts late frames,
// compares GPU time with the frame budget and moves the level that vr_page_quality_factor then
// reads. One static record holds the call table, the Auto state, the test switches and the last
// logged values. A quality, skip-hold or radar switch that is set wins over the settings record.
constexpr float kLevelFactors[5] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f};
constexpr int kTopLevel = 4;
constexpr const char* kModeNames[4] = {"Auto", "High", "Medium", "Low"};
// So large that the 4096 px side limit decides for every unstreamed headset.
constexpr double kUnstreamedBudget = 1e12;
constexpr double kStreamedRate = 1.1e9;
constexpr double kStreamedCap = 12000000.0;
constexpr float kLargestSide = 4096.0f;

float real_refresh() { return bw_vr_frame()->refreshHz; }
void real_eye(std::uint32_t* w, std::uint32_t* h) {
    *w = bw_vr_frame()->eyeWidth;
    *h = bw_vr_frame()->eyeHeight;
}

// The renderer's GPU timer comes in with the game program (vr_page_calls.cpp);
// until then no time is measured and Auto stays where it is.
float no_gpu_time() { return 0.0f; }
void no_gpu_restart() {}

// Filled by position in the struct's field order; vrActive and streamed have the same type, so
// swapping those two would still compile.
VrPageQualityCalls real_quality_calls() {
    return VrPageQualityCalls{bw_vr_active,           real_refresh, real_eye,
                              bw_vr_headset_streamed, no_gpu_time,  no_gpu_restart};
}

struct QualityFile {
    VrPageQualityCalls calls = real_quality_calls();
    QualityAutoState autoState;
    VrPageSwitches switches;
    int lastWidth = -1, lastHeight = -1; // the eye size last logged
    float lastHeldAsked = -1.0f;         // the asked factor last logged as held
};
QualityFile& quality_file() {
    static QualityFile file;
    return file;
}
const VrPageQualityCalls& calls() { return quality_file().calls; }

// A "0" or "1" by its first character; anything else leaves the setting.
int zero_or_one(const char* name) {
    const char* v = std::getenv(name);
    // Only the first character counts, so "10" reads as 1; an empty value gives -1 like an unset
    // one.
    if (!v || (v[0] != '0' && v[0] != '1')) return -1;
    return v[0] - '0';
}

bool set(const char* name) { return std::getenv(name) != nullptr; }

void read_volume_at(VrPageSwitches& s) {
    const char* v = std::getenv("BRIMWATER_TEST_VOLUME_AT");
    if (!v) return;
    double at = 0.0;
    int music = 10, effects = 10;
    // The form is time:music:effects. "12.5:3" gives time 12.5, music 3 and effects 10; a time
    // alone leaves the switch off.
    const int got = std::sscanf(v, "%lf:%d:%d", &at, &music, &effects);
    if (got < 2) return;
    s.volumeAtSet = true;
    s.volumeAt = at;
    s.volumeMusic = std::clamp(music, 0, 10);
    s.volumeEffects = std::clamp(got >= 3 ? effects : 10, 0, 10);
}

void read_switches(VrPageSwitches& s) {
    s = VrPageSwitches{};
    s.read = true;
    if (const char* q = std::getenv("ZIBBET_VR_TEST_QUALITY"); q && *q) {
        s.testQualitySet = true;
        s.testQuality = std::atoi(q);
    }
    s.skipHold = zero_or_one("BRIMWATER_SKIP_HOLD");
    s.radarTreasures = zero_or_one("BRIMWATER_RADAR_TREASURES");
    s.skipTapY = set("BRIMWATER_TEST_SKIP_TAP_Y");
    s.sceneOld = set("BRIMWATER_TEST_F1_SCENE_OLD");
    s.laserLog = set("BRIMWATER_TEST_LASER_LOG");
    s.laserRaw = set("BRIMWATER_TEST_LASER_RAW");
    s.laserHd1 = set("BRIMWATER_TEST_LASER_HD1");
    if (const char* rows = std::getenv("BRIMWATER_TEST_ROWS"); rows && *rows) s.testRowsAfter = std::atof(rows);
    read_volume_at(s);
}

int quality_mode() {
    const VrPageSwitches& s = vr_page_switches();
    return s.testQualitySet ? s.testQuality : bw_vr_settings()->quality;
}

float level_factor(int level) { return kLevelFactors[std::clamp(level, 0, kTopLevel)]; }

float mode_factor(int mode, int level) {
    switch (mode) {
    case 0: return level_factor(level);
    case 1: return 1.0f;
    case 2: return 0.85f;
    case 3: return 0.7f;
    default: return 1.0f;
    }
}

float refresh_or_default() {
    const float r = calls().refreshHz();
    return r <= 30.0f ? 90.0f : r;
}

void log_level(const char* reason, float gpuMs, float budgetMs) {
    std::printf("[VR quality] %s: eyes at %.0f%% of their size (GPU %.1f ms of a %.1f ms frame)\n", reason,
                double(vr_page_quality_factor() * 100.0f), double(gpuMs), double(budgetMs));
    std::fflush(stdout);
}

// The counters of the current second; before the decision time each frame
// starts them anew, so a new level gets a clean start.
void count_frame(QualityAutoState& q, double now, float dt, float refresh) {
    if (now < q.nextDecision) {
        q.frames = q.late = 0;
        q.secondStart = now;
        q.enough = false;
        return;
    }
    ++q.frames;
    // At 90 Hz a frame is late past 16.7 ms, one and a half frame times.
    if (dt > 1.5f / refresh) ++q.late;
    if (now - q.secondStart < 1.0) return;
    q.lateShare = float(q.late) / float(std::max(1, q.frames));
    // A second with fewer frames than half the refresh rate, under 45 at 90 Hz, is too thin to
    // judge by. That also discards the first one, which can close after a single frame because
    // secondStart begins at 0.
    q.enough = q.frames >= int(std::floor(refresh * 0.5f));
    q.frames = q.late = 0;
    q.secondStart = now;
}

// True when the quality stepped down (or would have, at the lowest level).
bool step_down(QualityAutoState& q, double now, float gpuMs, float budgetMs) {
    const float load = gpuMs / budgetMs;
    const bool lateSecond = q.enough && q.lateShare > 0.05f;
    const char* reason = lateSecond ? "Auto, frames late" : "Auto, the GPU full";
    // Late frames count against the quality only when the GPU is over 55 % busy, since at a light
    // GPU load a smaller image would hardly help. Without them the bar is 85 %: at 90 Hz, about
    // 6.1 ms against 9.4 ms of an 11.1 ms frame.
    if (!(lateSecond ? load > 0.55f : load > 0.85f)) return false;
    // The finished second is spent, so that it cannot trigger another step.
    q.enough = false;
    q.roomStart = -1.0;
    // At the lowest level nothing changes, but true still keeps step_up from running this frame.
    if (q.level >= kTopLevel) return true;
    ++q.level;
    q.nextDecision = now + 1.0;
    calls().restartGpuTiming();
    log_level(reason, gpuMs, budgetMs);
    return true;
}

void step_up(QualityAutoState& q, double now, float gpuMs, float budgetMs) {
    if (q.level <= 0) return;
    const float k = level_factor(q.level - 1) / level_factor(q.level);
    // GPU time is taken to grow with the pixel count, the square of the side factor. From level 1
    // to 0 k is 1 / 0.9, so the load must be below 0.7 / 1.235 = 0.567. The predicted 0.7 stays
    // under the 0.85 of step_down, so that a step up is not undone at once.
    const bool room = gpuMs / budgetMs * k * k < 0.7f && q.enough && q.lateShare <= 0.0f;
    if (!room) {
        q.roomStart = -1.0;
        return;
    }
    // Room has to last 3 s over the frames that get here; one without it sets roomStart back to
    // -1.
    if (q.roomStart < 0.0) q.roomStart = now;
    if (now - q.roomStart < 3.0) return;
    --q.level;
    q.roomStart = -1.0;
    q.nextDecision = now + 1.5;
    calls().restartGpuTiming();
    log_level("Auto, room", gpuMs, budgetMs);
}

void recommended(double* w, double* h) {
    std::uint32_t ew = 0, eh = 0;
    calls().recommendedEye(&ew, &eh);
    *w = std::max<std::uint32_t>(1, ew);
    *h = std::max<std::uint32_t>(1, eh);
}

// The largest factor of the recommended size the headset takes: 4096 px a
// side, and for a streamed headset what its link carries at this rate.
float headset_limit(double w, double h) {
    double budget = kUnstreamedBudget;
    if (calls().streamed()) {
        const double r = calls().refreshHz();
        // At 120 Hz the link's budget is 1.1e9 / 120 = 9.17 million pixels per eye image; below
        // about 91.7 Hz the 12 million cap is the smaller one. The r > 60 test also keeps a zero
        // rate out of the division.
        budget = r > 60.0 && kStreamedRate / r < kStreamedCap ? kStreamedRate / r : kStreamedCap;
    }
    // The root turns a pixel budget into a side factor: 3000 x 3000 at 120 Hz streamed gives
    // sqrt(9.17 / 9) = 1.009, which is under 4096 / 3000 = 1.365 and so decides.
    return float(std::min(double(kLargestSide) / std::max(w, h), std::sqrt(budget / (w * h))));
}

} // namespace

void vr_page_set_quality_calls(const VrPageQualityCalls* given) {
    VrPageQualityCalls& c = quality_file().calls;
    // Starting from the real calls drops the entries of an earlier table, so that two replacements
    // do not mix.
    c = real_quality_calls();
    if (!given) return;
    if (given->vrActive) c.vrActive = given->vrActive;
    if (given->refreshHz) c.refreshHz = given->refreshHz;
    if (given->recommendedEye) c.recommendedEye = given->recommendedEye;
    if (given->streamed) c.streamed = given->streamed;
    if (given->gpuFrameMs) c.gpuFrameMs = given->gpuFrameMs;
    if (given->restartGpuTiming) c.restartGpuTiming = given->restartGpuTiming;
}

QualityAutoState& vr_page_quality_state() { return quality_file().autoState; }

const VrPageSwitches& vr_page_switches() { return vr_page_switches_mutable(); }

VrPageSwitches& vr_page_switches_mutable() {
    VrPageSwitches& s = quality_file().switches;
    if (!s.read) read_switches(s);
    return s;
}

// The call table stays as it was last set, so a test can reset between cases and keep its scripted
// frames.
void vr_page_quality_reset() {
    QualityFile& f = quality_file();
    f.autoState = QualityAutoState{};
    f.lastWidth = f.lastHeight = -1;
    f.lastHeldAsked = -1.0f;
    read_switches(f.switches);
}

float vr_page_quality_factor() { return mode_factor(quality_mode(), quality_file().autoState.level); }

void vr_page_quality_step(double now, float dt) {
    QualityAutoState& q = quality_file().autoState;
    int mode = quality_mode();
    // An unknown mode acts as High here, as the default of mode_factor does, and the index into
    // kModeNames stays in range.
    if (mode > 3 || mode < 0) mode = 1;
    if (mode != q.lastModeLogged) {
        q.lastModeLogged = mode;
        if (mode != 0) q.level = 0;
        std::printf("[VR quality] %s (eyes at %.0f%% of their size)\n", kModeNames[mode],
                    double(vr_page_quality_factor() * 100.0f));
        std::fflush(stdout);
    }
    if (mode != 0) {
        q.level = 0;
        return;
    }
    const float refresh = refresh_or_default();
    const float budgetMs = 1000.0f / refresh;
    // Has to run before the wait check below, since it is what clears the counters during the wait
    // after a step.
    count_frame(q, now, dt, refresh);
    if (now < q.nextDecision) return;
    const float gpuMs = calls().gpuFrameMs();
    // Without a measured time there is no decision, so with the default no_gpu_time Auto keeps its
    // level.
    if (gpuMs <= 0.0f) return;
    if (!step_down(q, now, gpuMs, budgetMs)) step_up(q, now, gpuMs, budgetMs);
}

float vr_page_max_render_resolution() {
    double w = 1, h = 1;
    recommended(&w, &h);
    const float limit = headset_limit(w, h);
    // Divides the quality factor out, so that resolution times quality meets the limit: a limit of
    // 1.2 with Medium gives 1.2 / 0.85 = 1.41.
    return std::clamp(limit / std::max(0.1f, vr_page_quality_factor()), 0.5f, 2.0f);
}

void vr_page_eye_image_size(std::int32_t* width, std::int32_t* height) {
    QualityFile& f = quality_file();
    double w = 1, h = 1;
    recommended(&w, &h);
    const float resolution = std::clamp(bw_vr_settings()->supersample, 0.5f, 2.0f);
    const float quality = vr_page_quality_factor();
    const float asked = resolution * quality;
    const float limit = headset_limit(w, h);
    float factor = asked;
    if (asked > limit) {
        factor = limit;
        // Logged once per asked factor, not each frame; coming back under the limit clears the
        // mark, so the next hold is logged again.
        if (asked != f.lastHeldAsked) {
            f.lastHeldAsked = asked;
            std::printf("[VR] eye images held to %.0f%% of the headset's size (asked %.0f%%): %s\n",
                        double(limit * 100.0f), double(asked * 100.0f),
                        calls().streamed() ? "what its link takes at this refresh rate" : "4096 px a side");
        }
    } else {
        f.lastHeldAsked = -1.0f;
    }
    const int outW = std::max(64, int(std::lround(w * factor)));
    const int outH = std::max(64, int(std::lround(h * factor)));
    if (outW != f.lastWidth || outH != f.lastHeight) {
        f.lastWidth = outW;
        f.lastHeight = outH;
        std::printf("[VR] eye images %dx%d: Render Resolution %.0f%% x Quality %.0f%% of SteamVR's %dx%d\n", outW, outH,
                    double(resolution * 100.0f), double(quality * 100.0f), int(w), int(h));
    }
    std::fflush(stdout);
    if (width) *width = outW;
    if (height) *height = outH;
}

bool vr_page_skip_hold() {
    // Comes first, so a forced switch does nothing while VR is off.
    if (!calls().vrActive()) return false;
    const int forced = vr_page_switches().skipHold;
    if (forced >= 0) return forced == 1;
    return bw_vr_settings()->skipHold == 1;
}

bool vr_page_skip_button_name(bool hold, char* out, std::size_t size) {
    // On false the buffer is left untouched, so the caller must not read a name from it.
    if (!calls().vrActive() || !out || size == 0) return false;
    std::string name;
    if (bw_play_one_handed() != 0) {
        name = bw_play_has_thumbstick(bw_play_main_hand()) ? "the stick" : "the trackpad";
    } else {
        // The captain-switch button (B) skips; the test switch names the
        // pause button (Y) for a tap.
        const bool pause = !hold && vr_page_switches().skipTapY;
        name = bw_play_button_label(int(pause ? ControlRole::Start : ControlRole::Switch));
    }
    std::snprintf(out, size, "%s", name.c_str());
    return true;
}

bool vr_page_watch_inside() { return bw_vr_settings()->watchSide == 1; }

bool vr_page_radar_needs_detector() {
    const int forced = vr_page_switches().radarTreasures;
    if (forced >= 0) return forced == 1;
    return bw_vr_settings()->radarTreasures == 1;
}

NearFadeRange vr_page_near_fade_range() {
    // Setting 2 has no case of its own: it and any unknown value take the default range, while 0
    // gives a range of no length at distance 0.
    switch (bw_vr_settings()->nearFade) {
    case 0: return {0.0f, 0.0f};
    case 1: return {0.12f, 0.4f};
    case 3: return {0.35f, 0.8f};
    default: return {0.25f, 0.6f};
    }
}
