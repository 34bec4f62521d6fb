// The shoulder view: a third-person picture of VR play for the desktop
// window, drawn through the game's second viewport from a camera behind and
// above the captain's shoulder into the monitor target, while the headset
// keeps its own frames. Its per-frame core decides once a frame whether the
// view is on, keeps the draw rate (every frame, every other frame, or the
// steady recording view instead) by watching for late headset frames, and
// places the camera. The viewport loop and the window's side are
// stream_window.h's. Main thread only.
#pragma once

#include <cstdint>

#include "pc_port/vr/vr_vec3.h"

// Called for every section frame with two viewports: true when the shoulder
// view is on this frame, with its camera (3 x 4, columns right, up, back and
// the eye; it looks along -back), field of view, aspect and near distance.
bool bw_render_stream_camera(bool canUseViewport, int32_t viewportIndex, bool alreadyHeld, const float* feet,
                             const float* facing, float matrix[3][4], float* fieldOfView, float* aspect,
                             float* nearDistance);
// The map's ground height below a point; -1e9 without a map or an answer.
float bw_render_stream_ground_height(float x, float y, float z);
// How far along the segment the camera may go before the map's collision.
float bw_render_stream_wall_fraction(pcvr::Vec3 from, pcvr::Vec3 to);

// The frame's state the viewport loop and the window read and write.
constexpr int kStreamStages = 3; // 0 world, 1 effects, 2 gauges and 2D
struct StreamFrame {
    uint64_t frame = ~0ull; // the VR frame the work was done for
    bool drawThisFrame = false, worldDrawnThisFrame = false, cameraValid = false;
    int32_t viewport = -1;
    int32_t openStage = -1;
    double stageStart = 0.0;
    // Milliseconds: total, the three stages, the camera.
    double ms[5] = {};
    bool lastDrawn = false;
    uint64_t lastDrawnFrame = 0;
};
StreamFrame& bw_render_stream_frame();
// The frame work of the current VR frame has run.
bool bw_render_stream_ran_this_frame();
// Closes the open stage's timing into the frame's sums; opens one.
void bw_render_stream_close_stage();
void bw_render_stream_open_stage(int32_t stage);

// The rate: 0 every frame, 1 every other frame, 2 off (the steady view).
int32_t bw_render_stream_rate();
// The window mode: ZIBBET_VR_TEST_STREAM when it is a number of 0 or more,
// else the setting; whether the override is set.
int32_t bw_render_stream_window_mode();
bool bw_render_stream_mode_overridden();

// The rate window's figures, for tests.
struct StreamRateCounts {
    int32_t frames = 0, late = 0, cleanWindows = 0, halfRateWindows = 0, steadyWindows = 0;
    int64_t nextCheckFrame = 0;
    bool retrying = false, lateInSteady = false;
    float lift = 0.0f, wallFraction = 1.0f;
};
StreamRateCounts bw_render_stream_rate_counts();

void bw_render_stream_view_reset_for_tests();
