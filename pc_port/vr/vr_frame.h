// The runtime's per-frame services beyond the shared header: the frame step
// and its pacing, loading frames, the time step's helpers, the session's end
// and reconnect, and eye submission. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_frame_time.h"

// ---------------------------------------------------------------------------
// The clock every frame measurement and pacing wait reads (the
// high-resolution counter and a millisecond sleep); tests put their own.

struct VrClock {
    std::uint64_t (*counter)();
    std::uint64_t (*frequency)();
    void (*delayMs)(std::uint32_t ms);
};
const VrClock& bw_vr_clock();
// Null goes back to SDL's counter and delay.
void bw_vr_set_clock(const VrClock* clock);

// ---------------------------------------------------------------------------
// Runtime frame (vr_frame.cpp).

void bw_vr_steamvr_frame();
// The controllers' share of the SteamVR step: both hands read (through
// SteamVR Input when it is ready, else their own state), and one more step of
// loading a hand's controller model (0 left, 1 right).
void bw_vr_read_controllers();
void bw_vr_load_controller_model(int hand);
// Waits until one display period of `hz` has passed since the pacer's last time.
void bw_vr_pace_display(pcvr::DisplayPacer& pacer, float hz);
// Report slots: 0 compose, 1 mirror swap, 2 idle, 3 port overlays, 4 events.
void bw_vr_perf_add(int slot, float ms);
void bw_vr_perf_add_submit(double ms);
void bw_vr_perf_add_handoff(double ms);
bool bw_vr_loading_frame(std::uint32_t leftTexture, std::uint32_t rightTexture, const pcvr::Mat34& headPose);
bool bw_vr_loading_frame_due();
void bw_vr_release_all_buttons();
// The frame in progress ends at the hand-off; loading frames wait for the next.
void bw_vr_end_frame_in_progress();
// A stay in VR lets loading frames be sent again; a reconnect forgets the
// previous frame start and display counter.
void bw_vr_allow_loading_frames();
void bw_vr_forget_frame_start();
namespace pcvr {
// The report's p95 of the frames' own work: the sorted samples' element at
// min(count - 1, count x 0.95).
float tick_work_p95(std::vector<float> samples);
} // namespace pcvr
// The runtime frame's state back to its start; tests only.
void bw_vr_frame_reset_for_tests();

// ---------------------------------------------------------------------------
// Time step (vr_frame_time.cpp).

// The display periods the last VR frame covered (at least 1).
std::int32_t bw_vr_frame_periods();
// The head pose in game-world coordinates, through the world mapping.
pcvr::Mat34 bw_vr_head_world_pose(pcvr::Mat34* out);
// The frame timing record the runtime frame measures into.
pcvr::FrameTiming& bw_vr_frame_timing();

// ---------------------------------------------------------------------------
// Session end and reconnect (vr_reconnect.cpp).

// Keeps the first reason a session ends for and logs it; later ones change nothing.
void bw_vr_offer_end_reason(const char* reason);
bool bw_vr_has_end_reason();
bool bw_vr_wait_for_steamvr();
void bw_vr_reconnect_check();
// SteamVR went away and the game waits in the headset for it.
bool bw_vr_steamvr_closed();
const pcvr::Mat34& bw_vr_closed_head();
// The closed state back to its start; tests only.
void bw_vr_reconnect_reset_for_tests();

// ---------------------------------------------------------------------------
// Eye submission (vr_submit.cpp).

void bw_vr_submit_eye(std::int32_t eye, std::uint32_t texture);
void bw_vr_compositor_result(pcvr::CompositorCall kind, std::int32_t code);
// The back end's own measure of the game's GPU time per frame; -1: none.
float bw_vr_headset_app_gpu_ms();
