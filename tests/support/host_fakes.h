// Stand-ins for everything the host calls upwards (settings, game modes, VR,
// presentation, crash report, system layer), with their answers and the
// calls they saw kept in one record, for tests and benchmarks of the host.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc_port/host/host_hooks.h"

namespace zbtest {

struct HostFakes {
    // settings and menus
    int tool_status = -1;       // settings_run_tool's answer
    bool menu_captures = false; // f1menu_poll_keyboard's answer
    int f1_requests = 0;
    int settings_init_calls = 0;
    bool first_person[2] = {false, false};
    int first_person_toggles[2] = {0, 0};
    bool free_camera = false;
    float free_cam_pad_factor = 1.0f;
    bool gyro_enabled = false;
    float gyro_sensitivity = 1.0f;
    int gyro_invert = 0;
    float gyro_bias[3] = {0, 0, 0};
    int gyro_bias_stores = 0;
    std::string seed_text;
    // game modes
    bool speedrun = false;
    // VR
    bool vr_on = false;
    bool vr_quit = false;
    bool mirror_swap_due = true;
    int vr_starts = 0;
    int vr_handoffs = 0;
    std::vector<double> mirror_swap_ms;
    double vr_now_ms = 0.0;
    bool vr_glyph = false;
    std::string vr_glyph_text;
    std::function<void(pc_pad_status*)> vr_fill_pad;
    std::function<void(pc_pad_status*)> autopilot_fill_pad;
    // presentation
    int presents = 0;
    int logical_width = 0, logical_height = 0;
    // crash report
    int crash_filter_calls = 0;
    std::string crashlog_version, crashlog_build;
    // system layer
    int refresh_rate = 60;
    bool system_exists = false;
    uint32_t section_ticks = 0;
    float frame_time = 1.0f / 60.0f;
    bool heap_exists = false;
    pc_vi_heap_figures heap{};
    // The per-frame hooks in the order they ran (only while recording).
    bool record_hooks = false;
    std::vector<std::string> hook_calls;
};

HostFakes& host_fakes();
void reset_host_fakes();

} // namespace zbtest
