// Gyro aiming from player 0's game controller, and presence reports.
#pragma once

#include <cstdint>
#include <string>

#include <SDL.h>

// Starts SDL's sensor subsystem; failure is only reported.
void pc_gyro_init();
// Once a frame from the event pump: reads the gyroscope and turns it into
// cursor motion or, in first-person view, view turning.
void pc_gyro_update(SDL_GameController* controller, bool menu_open, bool first_person);
bool pc_gyro_available();
void pc_gyro_start_calibration(); // 2 s of frames, only while a gyro is available
float pc_gyro_calibration_remaining();
void pc_gyro_request_recentre();
bool pc_gyro_take_recentre();

// What the gyro needs of SDL, replaceable by tests (no SDL controller has a
// gyroscope under test). Null entries keep the SDL defaults.
struct pc_gyro_source {
    bool (*has_gyro)(SDL_GameController* controller);
    bool (*enable_gyro)(SDL_GameController* controller);               // true on success
    bool (*read_gyro)(SDL_GameController* controller, float rates[3]); // false on error
    const char* (*name)(SDL_GameController* controller);
    uint64_t (*counter)();
    uint64_t (*frequency)();
};
void pc_gyro_set_source(const pc_gyro_source* source); // null restores SDL
// Forgets the controller, the frame time and any calibration.
void pc_gyro_reset();

// Presence: what the player is doing, kept for an outside service that is off.
void presence_start(const char* application_name);
void presence_update(const char* details, const char* state, const char* extra);
struct pc_presence_snapshot {
    std::string details, state, extra;
    double last_update_s; // monotonic seconds; -1000 before the first update
};
pc_presence_snapshot presence_snapshot();
