// The helmet visor: once a present, whether it shows, how strongly (it
// fades over about 0.35 s), how the hour lights it and how fogged it is.
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_render/visor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/vr/hooks/vr_render.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/eye_math.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/overlays.h"
#include "pc_port/vr_render/sky.h"

namespace {

constexpr PcEnvValue kTestHelmet("BRIMWATER_TEST_HELMET");
constexpr PcEnvValue kTestHelmetVr("ZIBBET_VR_TEST_HELMET");
constexpr float kFadeSeconds = 0.35f;

// What lasts from one present to the next; the visor state the draw reads is rebuilt each time
// from this.
struct VisorModuleState {
    float fade = 0.0f;
    float fogLevel = 0.0f;
    double fogTime = 0.0;
    bool announced = false;
};

VisorModuleState& visorState() {
    static VisorModuleState s;
    return s;
}

// The test switch's strength when it is a number of 0 or more; -1 otherwise.
float switch_strength(const PcEnvValue& v) {
    // Empty text, text without a leading number, negatives and NaN all give -1, meaning not set.
    // Zero is a valid strength and forces the visor off.
    const char* text = v.text();
    if (!text || !*text) return -1.0f;
    char* end = nullptr;
    const double n = std::strtod(text, &end);
    return end != text && n >= 0.0 ? static_cast<float>(n) : -1.0f;
}

float smooth(float x) { return (3.0f - 2.0f * x) * x * x; }

// The fog falls with the square of the time left out of 2 seconds: a level of 1 is 0.25 after one
// second and 0 after two. A start time later than the frame's counts as no time passed.
float current_fog() {
    const VisorModuleState& s = visorState();
    const double g = (bw_vr_frame()->time - s.fogTime) * 0.5;
    if (g >= 1.0 || s.fogLevel <= 0.0f) return 0.0f;
    const float left = 1.0f - static_cast<float>(std::max(g, 0.0));
    return s.fogLevel * left * left;
}

bool playing() {
    const int32_t mode = bw_vr_mode();
    return pcvr::isPlayStage(mode);
}

void set_light(VisorState& v, float r, float g, float b, float brightness) {
    v.lightColour[0] = r;
    v.lightColour[1] = g;
    v.lightColour[2] = b;
    v.brightness = brightness;
}

// Warm white by day, sunset orange near the horizon, dim at night.
void light_of_the_hour(VisorState& v, float e) {
    // Three ramps over the sun's elevation in degrees: r rises from -2 to 6, t from -9 to 6, and u
    // from 0 at 20 up to 1 at the horizon. At 10 degrees r and t are past 1 and u is 0.5, so the
    // light is half way to orange at full brightness.
    const float r = (e + 2.0f) / 8.0f, t = (e + 9.0f) / 15.0f, u = (20.0f - e) / 20.0f;
    const float dimmed = t >= 1.0f ? 1.0f : 0.18f + 0.82f * smooth(std::max(t, 0.0f));
    const float su = smooth(std::clamp(u, 0.0f, 1.0f));
    // Below -2 degrees there is no daylight; the colour stays orange while the brightness sinks to
    // 0.18 at -9 degrees.
    if (r <= 0.0f) {
        v.daylight = 0.0f;
        set_light(v, 1.0f, 0.6f, 0.35f, t <= 0.0f ? 0.18f : 0.18f + 0.82f * smooth(std::min(t, 1.0f)));
        return;
    }
    v.daylight = r >= 1.0f ? 1.0f : smooth(r);
    if (r >= 1.0f && u <= 0.0f) {
        set_light(v, 1.0f, 0.97f, 0.9f, 1.0f);
    } else if (r < 1.0f && u >= 1.0f) {
        set_light(v, 1.0f, 0.6f, 0.35f, dimmed);
    } else {
        set_light(v, 1.0f, 0.97f - 0.37f * su, 0.9f - 0.55f * su, dimmed);
    }
}

} // namespace

// The first test switch wins over the second, and both win over the settings, even with the HUD
// hidden. The upper limit of 1 applies to all three sources.
float bw_render_helmet_strength() {
    float s = switch_strength(kTestHelmet);
    if (s < 0.0f) s = switch_strength(kTestHelmetVr);
    if (s < 0.0f) {
        const pcvr::VrSettings* v = bw_vr_settings();
        s = v->hideHud || !v->helmet ? 0.0f : std::max(v->helmetOpacity, 0.1f);
    }
    return std::min(s, 1.0f);
}

void bw_render_update_visor(float dt, bool worldDrawn, const float sunHead[3], float sunElevationDegrees, bool inCave) {
    VisorModuleState& s = visorState();
    VisorState& v = bw_render_visor_state();
    // Cleared before anything else, so each early return below leaves the visor disabled for this
    // frame.
    v = VisorState{};
    const float strength = bw_vr_active() ? bw_render_helmet_strength() : 0.0f;
    const float step = std::min(std::max(dt, 0.0f) / kFadeSeconds, 1.0f);
    if (bw_vr_active() && strength > 0.0f && worldDrawn && playing()) {
        // Each step covers a share of the distance left: at 0.035 s a frame the share is 0.1, so
        // the fade goes 0, 0.1, 0.19. A frame of 0.35 s or longer finishes it at once.
        s.fade += (1.0f - s.fade) * step;
        if (s.fade <= 0.0f) return;
    } else {
        s.fade *= 1.0f - step;
        // Multiplying alone would only creep towards zero, so a small remainder is cut off to end
        // the fade.
        if (s.fade < 0.01f) s.fade = 0.0f;
        if (s.fade <= 0.0f || !worldDrawn) return;
    }
    v.enabled = 1;
    v.strength = strength * s.fade;
    v.fog = current_fog();
    for (int i = 0; i < 3; ++i) v.sunHead[i] = sunHead[i];
    if (inCave) {
        v.daylight = 0.0f;
        set_light(v, 1.0f, 0.97f, 0.9f, 0.3f);
    } else {
        light_of_the_hour(v, sunElevationDegrees);
    }
    // The line is printed once, at the first frame that shows the visor, until the test reset
    // clears the flag.
    if (!s.announced) {
        s.announced = true;
        std::printf("[VR helmet] on: Helmet Strength %.2f (fading in)\n", static_cast<double>(strength));
        std::fflush(stdout);
    }
}

// The negated comparisons also turn away NaN.
void bw_render_fog_visor(float amount) {
    if (!bw_vr_active() || !(bw_render_helmet_strength() > 0.0f) || !(amount > 0.0f)) return;
    VisorModuleState& s = visorState();
    // New fog adds to what is left: 0.6 asked one second after 0.8 finds 0.2 remaining and gives
    // 0.8. The remainder has to be read before the start time below is replaced.
    s.fogLevel = std::min(std::min(amount, 1.0f) + current_fog(), 1.0f);
    s.fogTime = bw_vr_frame()->time;
}

void bw_render_update_visor_for_frame(float dt, bool worldDrawn) {
    const SkyState sky = bw_render_sky_at_hour();
    pcvr::Vec3 sun = sky.sunDir;
    // A direction of almost no length is left alone rather than divided by zero.
    if (pcvr::length(sun) > 1e-6f) sun = sun * (1.0f / pcvr::length(sun));
    // Rounding can push a unit vector's y just past 1, where the arc sine is NaN, hence the clamp;
    // the factor turns radians into degrees.
    const float elevation = std::asin(std::clamp(sun.y, -1.0f, 1.0f)) * 57.29578f;
    // Into head space: the transpose of the head's rotation in the world.
    const pcvr::Mat34 head =
        bw_vr_world_mapping()->mapped ? eyemath::world_map().pose(bw_vr_frame()->head.pose) : bw_vr_frame()->head.pose;
    const float inHead[3] = {pcvr::dot(pcvr::column(head, 0), sun), pcvr::dot(pcvr::column(head, 1), sun),
                             pcvr::dot(pcvr::column(head, 2), sun)};
    bw_render_update_visor(dt, worldDrawn, inHead, elevation, bw_render_neighbours().inCave());
}

void bw_render_visor_reset_for_tests() { visorState() = VisorModuleState{}; }
