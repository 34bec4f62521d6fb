/*
 * Turns the controller's angular rates into view or cursor movement once per update: the stored
 * bias is subtracted, small rates are dropped, and the rest is flipped, scaled and multiplied by
 * the frame time. While a calibration runs, the same update averages the samples instead and
 * stores their mean as the new bias in the settings. Sensor and clock calls go through g_src,
 * which tests can replace. The recentre latch stands apart from this path: one call sets it,
 * another takes it.
 */
#include "pc_port/host/pc_gyro.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_input.h"

namespace {

bool sdl_has_gyro(SDL_GameController* c) { return SDL_GameControllerHasSensor(c, SDL_SENSOR_GYRO) == SDL_TRUE; }
bool sdl_enable_gyro(SDL_GameController* c) {
    return SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_GYRO, SDL_TRUE) == 0;
}
bool sdl_read_gyro(SDL_GameController* c, float rates[3]) {
    return SDL_GameControllerGetSensorData(c, SDL_SENSOR_GYRO, rates, 3) == 0;
}
const char* sdl_name(SDL_GameController* c) {
    const char* n = SDL_GameControllerName(c);
    return n ? n : "Controller";
}
uint64_t sdl_counter() { return SDL_GetPerformanceCounter(); }
uint64_t sdl_frequency() { return SDL_GetPerformanceFrequency(); }

constexpr pc_gyro_source kSdlSource{sdl_has_gyro, sdl_enable_gyro, sdl_read_gyro, sdl_name, sdl_counter, sdl_frequency};
pc_gyro_source g_src = kSdlSource;

constexpr float kDeadBand = 0.015f; // rad/s below which a rate counts as still
constexpr float kCalibrationSeconds = 2.0f;
constexpr float kViewFactor = 0.3125f;  // radians of turn to view input
constexpr float kCursorPixels = 400.0f; // radians of turn to cursor pixels

SDL_GameController* g_controller = nullptr;
bool g_available = false;
uint64_t g_last_time = 0;
float g_cal_remaining = 0.0f;
double g_cal_sum_x = 0.0, g_cal_sum_y = 0.0, g_cal_sum_z = 0.0;
int g_cal_count = 0;
bool g_recentre_latch[2] = {false, false};

} // namespace

void pc_gyro_set_source(const pc_gyro_source* source) {
    // Starting from the SDL table each time keeps a partial source from inheriting entries of an
    // earlier one.
    g_src = kSdlSource;
    if (!source) return;
    if (source->has_gyro) g_src.has_gyro = source->has_gyro;
    if (source->enable_gyro) g_src.enable_gyro = source->enable_gyro;
    if (source->read_gyro) g_src.read_gyro = source->read_gyro;
    if (source->name) g_src.name = source->name;
    if (source->counter) g_src.counter = source->counter;
    if (source->frequency) g_src.frequency = source->frequency;
}

void pc_gyro_reset() {
    g_controller = nullptr;
    g_available = false;
    g_last_time = 0;
    g_cal_remaining = 0.0f;
    g_cal_sum_x = g_cal_sum_y = g_cal_sum_z = 0.0;
    g_cal_count = 0;
    g_recentre_latch[0] = g_recentre_latch[1] = false;
}

void pc_gyro_init() {
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
        std::printf("[PC Port] Gyro: sensor subsystem unavailable: %s\n", SDL_GetError());
}

void pc_gyro_update(SDL_GameController* controller, bool menu_open, bool first_person) {
    // The sensor is probed only when the pointer changes, so a controller whose enabling failed is
    // not tried again until a different pointer, or null, has come between.
    if (controller != g_controller) {
        g_controller = controller;
        g_available = false;
        if (controller && g_src.has_gyro(controller) && g_src.enable_gyro(controller)) {
            g_available = true;
            std::printf("[PC Port] Gyro: using controller sensor (%s)\n", g_src.name(controller));
        }
    }

    uint64_t now = g_src.counter();
    float dt = 0.0f;
    // Zero means no earlier frame: the first update gets a dt of 0 and moves nothing.
    if (g_last_time != 0) {
        uint64_t freq = g_src.frequency();
        double seconds = freq ? double(now - g_last_time) / double(freq) : 0.0;
        // The cap limits the jump after a stall: at 1 rad/s, a 3 s pause counts as 0.1 rad, not 3.
        dt = float(std::min(seconds, 0.1));
    }
    // Stored before the early returns below, so time spent without a usable sensor is not added to
    // the next good reading.
    g_last_time = now;

    if (!g_available || !g_controller) return;
    float rates[3] = {0, 0, 0};
    if (!g_src.read_gyro(g_controller, rates)) return;

    if (g_cal_remaining > 0.0f) {
        g_cal_sum_x += rates[0];
        g_cal_sum_y += rates[1];
        g_cal_sum_z += rates[2];
        ++g_cal_count;
        // The current sample is already counted, so the divisor is at least 1. The bias is written
        // only here, at the end, and a failed read returns earlier, which pauses the countdown.
        if (g_cal_remaining - dt <= 0.0f) {
            g_cal_remaining = 0.0f;
            float bias[3] = {float(g_cal_sum_x / g_cal_count), float(g_cal_sum_y / g_cal_count),
                             float(g_cal_sum_z / g_cal_count)};
            settings_set_gyroBias(bias);
            std::printf("[PC Port] Gyro calibrated: bias %.4f %.4f %.4f rad/s\n", bias[0], bias[1], bias[2]);
        } else {
            g_cal_remaining -= dt;
        }
        return;
    }

    // Checked after the calibration branch, so calibrating works with a menu open or the gyro
    // switched off.
    if (!settings_get_gyroEnabled() || menu_open || dt <= 0.0f) return;
    float bias[3] = {0, 0, 0};
    settings_get_gyroBias(bias);
    float pitch = rates[0] - bias[0];
    float yaw = rates[1] - bias[1];
    // The band is a threshold and is not subtracted: 0.014 becomes 0, while 0.016 passes whole.
    if (std::fabs(pitch) < kDeadBand) pitch = 0.0f;
    if (std::fabs(yaw) < kDeadBand) yaw = 0.0f;
    if (pitch == 0.0f && yaw == 0.0f) return;
    int invert = settings_get_gyroInvert();
    // Bit 0 flips yaw and bit 1 flips pitch, so 3 flips both.
    if (invert & 1) yaw = -yaw;
    if (invert & 2) pitch = -pitch;
    float sensitivity = settings_get_gyroSensitivity();
    // Rate times time gives an angle. At 1 rad/s, 0.016 s and sensitivity 1 it is 0.016 rad: 0.005
    // of view input, or 6.4 cursor pixels with the sign reversed.
    yaw *= dt * sensitivity;
    pitch *= dt * sensitivity;
    if (first_person) {
        pc_input_add_view_yaw(kViewFactor * yaw);
        pc_input_add_view_pitch(kViewFactor * pitch);
    } else {
        pc_input_add_cursor_delta(-yaw * kCursorPixels, -pitch * kCursorPixels);
    }
}

bool pc_gyro_available() { return g_available; }

void pc_gyro_start_calibration() {
    // Without a gyro no sample would arrive and the countdown would never end.
    if (!g_available) return;
    g_cal_remaining = kCalibrationSeconds;
    g_cal_sum_x = g_cal_sum_y = g_cal_sum_z = 0.0;
    g_cal_count = 0;
}

float pc_gyro_calibration_remaining() { return g_cal_remaining; }

void pc_gyro_request_recentre() { g_recentre_latch[0] = g_recentre_latch[1] = true; }

// True once after a request; several requests before a take merge into one.
bool pc_gyro_take_recentre() {
    bool was = g_recentre_latch[0];
    g_recentre_latch[0] = false;
    return was;
}
