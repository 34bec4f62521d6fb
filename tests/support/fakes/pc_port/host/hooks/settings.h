// Fake of pc_port/host/hooks/settings.h: the settings and F1 menu answers the
// host reads, and what it asked of them.
#pragma once

#include <cstdint>
#include <string>

namespace zbtest::fake::host {

struct Settings {
    int tool_status = -1;       // settings_cli_main's answer
    bool menu_captures = false; // f1menu_poll_keyboard's answer
    uint16_t console_pad = 0;   // the last f1menu_note_console_pad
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
};
Settings& settings();

} // namespace zbtest::fake::host
