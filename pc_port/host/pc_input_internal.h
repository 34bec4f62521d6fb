// What the event pump and the controller layer share inside the host, and the
// resets that tests use to start from the state at load.
#pragma once

#include <cstdint>

#include <SDL.h>

#include "pc_port/host/pc_input.h"

// The player whose read is running: 0, or 1 during player 1's controller read.
int pc_input_current_player();
void pc_input_set_current_player(int player);
void pc_input_set_free_cam_vertical(int player, float value);

// Whether key 1 or key 2 of an action is active: keyboard keys always, mouse
// buttons of key 2 always, mouse buttons of key 1 only in the Mouse Cursor
// mode while no speedrun runs.
bool pc_input_action_keys_active(int action, const uint8_t* keyboard_state, int state_len, uint32_t mouse_buttons);

// The digital actions and the pad bits they press.
struct pc_digital_action {
    int action;
    uint16_t bit;
};
inline constexpr pc_digital_action pc_digital_actions[] = {
    {PC_ACTION_A, PC_PAD_A},
    {PC_ACTION_B, PC_PAD_B},
    {PC_ACTION_X, PC_PAD_X},
    {PC_ACTION_Y, PC_PAD_Y},
    {PC_ACTION_Z, PC_PAD_Z},
    {PC_ACTION_L, PC_PAD_L},
    {PC_ACTION_R, PC_PAD_R},
    {PC_ACTION_START, PC_PAD_START},
    {PC_ACTION_DPAD_UP, PC_PAD_UP},
    {PC_ACTION_DPAD_DOWN, PC_PAD_DOWN},
    {PC_ACTION_DPAD_LEFT, PC_PAD_LEFT},
    {PC_ACTION_DPAD_RIGHT, PC_PAD_RIGHT},
};
// Presses a digital action: its bit, and for L and R the full trigger.
inline void pc_press_digital(pc_pad_status& pad, const pc_digital_action& d) {
    pad.buttons |= d.bit;
    if (d.action == PC_ACTION_L) pad.trigger_left = 255;
    if (d.action == PC_ACTION_R) pad.trigger_right = 255;
}

// Closes and forgets a removed controller; resolves the players again.
void pc_input_controller_removed(SDL_JoystickID instance_id);
// The controller list's handle for an instance id, or null.
SDL_GameController* pc_input_controller_by_id(SDL_JoystickID instance_id);
void pc_input_set_active_device_controller(bool controller);

// Back to the state at load (the controller list is closed and emptied).
void pc_input_reset_pump_state();
void pc_input_reset_controller_state();
