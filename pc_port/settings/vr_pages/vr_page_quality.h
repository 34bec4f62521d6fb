// What the headset's settings page answers the rest of the VR layer each
// frame: the Quality setting's eye-image factor and its automatic mode that
// follows the GPU, the eye image size under the headset's and its link's
// limits, the largest Render Resolution the headset takes, the cutscene skip
// hold and its button's name, and the small setting queries (watch side,
// hide HUD, radar treasures, near fade). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// What the page reads of the VR runtime and the renderer; tests hand in a
// scripted frame source.
struct VrPageQualityCalls {
    bool (*vrActive)();
    float (*refreshHz)();
    void (*recommendedEye)(std::uint32_t* width, std::uint32_t* height);
    bool (*streamed)();
    // The last frame's GPU time in ms (0 or below: none yet), and its restart.
    float (*gpuFrameMs)();
    void (*restartGpuTiming)();
};
// Replaces the table (null entries keep the real calls); null restores it.
void vr_page_set_quality_calls(const VrPageQualityCalls* calls);

// The automatic quality's state between frames.
struct QualityAutoState {
    int level = 0; // 0..4: eyes at 100, 90, 80, 70, 60 %
    int lastModeLogged = -1;
    double nextDecision = 0.0;
    int frames = 0, late = 0;
    double secondStart = 0.0;
    float lateShare = 0.0f;
    bool enough = false;
    double roomStart = -1.0; // -1: no room period runs
};
QualityAutoState& vr_page_quality_state();

// The eye-image factor of the Quality setting (its automatic level in Auto).
float vr_page_quality_factor();
// The automatic quality's frame: `now` and `dt` are the VR frame's seconds.
void vr_page_quality_step(double now, float dt);

// The largest Render Resolution this headset takes now (0.5..2.0).
float vr_page_max_render_resolution();
// The headset's recommended eye size in, the size to draw out.
void vr_page_eye_image_size(std::int32_t* width, std::int32_t* height);

// Cutscene skips.
bool vr_page_skip_hold();
bool vr_page_skip_button_name(bool hold, char* out, std::size_t size);

// The settings other VR code asks each frame.
bool vr_page_watch_inside();
bool vr_page_radar_needs_detector();
struct NearFadeRange {
    float goneAt = 0.0f; // metres: nothing nearer shows
    float start = 0.0f;  // metres: the fade begins
};
NearFadeRange vr_page_near_fade_range();

// The test switches of the page, read once (tests read them anew).
struct VrPageSwitches {
    bool read = false;
    bool testQualitySet = false;
    int testQuality = 0;
    int skipHold = -1;       // BRIMWATER_SKIP_HOLD: 0, 1, else -1 (not set)
    int radarTreasures = -1; // BRIMWATER_RADAR_TREASURES likewise
    bool skipTapY = false;
    bool sceneOld = false;
    bool laserLog = false;
    bool laserRaw = false;
    bool laserHd1 = false;
    double testRowsAfter = -1.0; // BRIMWATER_TEST_ROWS: seconds of play, -1 off
    bool volumeAtSet = false;
    double volumeAt = 0.0;
    int volumeMusic = 10, volumeEffects = 10;
};
const VrPageSwitches& vr_page_switches();
VrPageSwitches& vr_page_switches_mutable();
// Forgets everything the page keeps and reads the switches again (tests).
void vr_page_quality_reset();
