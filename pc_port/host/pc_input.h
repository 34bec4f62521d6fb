// Keyboard, mouse and game controllers: the event pump, the two control modes,
// the 25 bindable actions with their key and controller bindings, the
// controller list and the two players' devices.
#pragma once

#include <cstddef>
#include <cstdint>

#include <SDL.h>

#include "pc_port/host/pc_pad.h"

// ---- event pump and control modes ----

// Drains SDL's event queue. With a pad array it also writes channels 0 and 1
// from the keyboard, the mouse and the players' controllers.
void pc_input_pump(pc_pad_status* status);

constexpr int PC_CONTROL_CLASSIC = 0;
constexpr int PC_CONTROL_MOUSE_CURSOR = 1;

void pc_input_set_control_mode(int mode); // 0 or 1; others are ignored
int pc_input_get_control_mode();
// An overlay menu owns the mouse while open (cursor shown, no capture).
void pc_input_set_menu_open(bool open);
bool pc_input_menu_owns_mouse();
void pc_input_set_mouse_sensitivity(float value); // clamped to 0.1..10
float pc_input_get_mouse_sensitivity();

// Aiming cursor motion in pixels, each axis clamped to ±4096.
float pc_input_get_cursor_dx();
float pc_input_get_cursor_dy();
void pc_input_add_cursor_delta(float dx, float dy);
void pc_input_clear_cursor_delta();

// First-person and free-camera turning, per player, each clamped to ±1.
void pc_input_add_view_yaw(float amount); // the current player
void pc_input_add_view_yaw_for(int player, float amount);
void pc_input_add_view_pitch(float amount); // the current player
float pc_input_take_view_yaw(int player);
float pc_input_take_view_pitch(int player);
float pc_input_get_free_cam_vertical(int player);

int pc_input_take_wheel_steps();
uint32_t pc_input_take_mouse_clicks(); // bit n-1: mouse button n went down
bool pc_input_take_lock_on(int player);
bool pc_input_take_swarm_press(int player);
bool pc_input_swarm_held_p1();
bool pc_input_swarm_held_p2();
bool pc_input_is_captured_by_menu();

constexpr int PC_DEVICE_EVENT_KEYBOARD = 1;
constexpr int PC_DEVICE_EVENT_CONTROLLER = 2;
// The last keyboard key or controller button press not yet taken.
bool pc_input_take_last_device_event(int* kind, int* id);
void pc_input_clear_last_device_event();
// True when F9 was pressed less than 500 ms ago; clears the request.
bool pc_input_take_debug_day_end();

// ---- actions and bindings ----

constexpr int PC_ACTION_COUNT = 25;
enum pc_action : int {
    PC_ACTION_A = 0,
    PC_ACTION_B,
    PC_ACTION_X,
    PC_ACTION_Y,
    PC_ACTION_Z,
    PC_ACTION_START,
    PC_ACTION_L,
    PC_ACTION_R,
    PC_ACTION_DPAD_UP,
    PC_ACTION_DPAD_DOWN,
    PC_ACTION_DPAD_LEFT,
    PC_ACTION_DPAD_RIGHT,
    PC_ACTION_STICK_UP,
    PC_ACTION_STICK_DOWN,
    PC_ACTION_STICK_LEFT,
    PC_ACTION_STICK_RIGHT,
    PC_ACTION_CSTICK_UP,
    PC_ACTION_CSTICK_DOWN,
    PC_ACTION_CSTICK_LEFT,
    PC_ACTION_CSTICK_RIGHT,
    PC_ACTION_SWARM,
    PC_ACTION_LOCK_ON,
    PC_ACTION_FIRST_PERSON,
    PC_ACTION_GYRO_RECENTER,
    PC_ACTION_SPEEDRUN_RESET,
};

// Key codes: 0 none, 1..511 SDL scancodes, 512..520 mouse button (code - 512).
constexpr int PC_KEY_MOUSE_BASE = 512;
constexpr int PC_KEY_MOUSE_LEFT = 513;
constexpr int PC_KEY_MOUSE_MIDDLE = 514;
constexpr int PC_KEY_MOUSE_RIGHT = 515;
constexpr int PC_KEY_CODE_MAX = 520;

int pc_input_get_key1(int action); // 0 for an unknown action
int pc_input_get_key2(int action);
void pc_input_set_key1(int action, int code);
void pc_input_set_key2(int action, int code);
int pc_input_default_key1(int action);
void pc_input_reset_key_bindings();
// Controller control codes: -1 the action's default, 0..20 SDL controller
// buttons, 1000..1011 an axis direction (axis = code / 2 - 500, odd codes
// positive).
int pc_input_get_pad_binding(int action);
void pc_input_set_pad_binding(int action, int code);
// The control an action takes while its binding is -1: -1 when it has none
// (the sticks' directions read the sticks themselves) or the action is unknown.
int pc_input_default_pad_control(int action);
const char* pc_input_action_name(int action);
const char* pc_input_key_name(int code);
const char* pc_input_pad_control_name(int code);
// Whether a key code is down in a keyboard state of `state_len` entries and a
// mouse button mask. Codes outside the keyboard state and the mouse buttons
// (negative, 0, 512, past the state, above 520) are never down.
bool pc_input_is_key_down(int code, const uint8_t* keyboard_state, uint32_t mouse_buttons,
                          int state_len = SDL_NUM_SCANCODES);
bool pc_input_is_pad_control_down(SDL_GameController* controller, int code);
int pc_input_capture_pad_control(SDL_GameController* controller);
bool pc_input_any_pad_control_down(SDL_GameController* controller);
void pc_input_set_dead_zone(int value); // clamped to 0..127
int pc_input_get_dead_zone();
void pc_input_set_left_stick_invert(int bits); // bit 0 x, bit 1 y
int pc_input_get_left_stick_invert();
void pc_input_set_right_stick_invert(int bits);
int pc_input_get_right_stick_invert();

// Key 2 of every action as a text file of "action code" lines. Writing goes
// through a temporary file; false when the file cannot be written or read.
bool pc_input_save_key2_file(const char* path);
bool pc_input_load_key2_file(const char* path);

// ---- controllers and players ----

void pc_input_controller_added(int device_index);
int pc_input_controller_count();
const char* pc_input_controller_name(int instance_id);
SDL_GameController* pc_input_get_player1_pad();
SDL_GameController* pc_input_get_player2_pad();
bool pc_input_is_player2_on_keyboard();

constexpr int PC_PLAYER_DEVICE_AUTO = 0;
constexpr int PC_PLAYER_DEVICE_KEYBOARD = 1;
constexpr int PC_PLAYER_DEVICE_CONTROLLER = 2;
void pc_input_assign_player_device(int player, int kind, int instance_id);
int pc_input_get_player_device(int player, int* instance_id);
void pc_input_reset_player_devices();
bool pc_input_controller_is_active_device();

// Reads a controller into pad fields for the current player (bindings, dead
// zone, invert flags, free camera). Returns whether it showed activity.
bool pc_input_read_controller(SDL_GameController* controller, pc_pad_status* pad, bool* swarm_held);
// The name of the control behind a button glyph letter of the game's texts.
void pc_input_glyph_label(char glyph, char* buffer, size_t size);
