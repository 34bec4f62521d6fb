// What the event pump and the controller layer share inside the host, and the
// resets that tests use to start from the state at load.
#pragma once

#include <cstdint>

#include <SDL.h>

// The player whose read is running: 0, or 1 during player 1's controller read.
int pc_input_current_player();
void pc_input_set_current_player(int player);
void pc_input_set_free_cam_vertical(int player, float value);

// Whether key 1 or key 2 of an action is active: keyboard keys always, mouse
// buttons of key 2 always, mouse buttons of key 1 only in the Mouse Cursor
// mode while no speedrun runs.
bool pc_input_action_keys_active(int action, const uint8_t* keyboard_state, int state_len,
                                 uint32_t mouse_buttons);

// Closes and forgets a removed controller; resolves the players again.
void pc_input_controller_removed(SDL_JoystickID instance_id);
// The controller list's handle for an instance id, or null.
SDL_GameController* pc_input_controller_by_id(SDL_JoystickID instance_id);
void pc_input_set_active_device_controller(bool controller);

// Back to the state at load (the controller list is closed and emptied).
void pc_input_reset_pump_state();
void pc_input_reset_controller_state();
