// The value every F1 menu row shows and its change with Left, Right and A,
// the action rows included (the Data tab, the A-only VR rows, the Sound
// cycle, the microphone question, the sub-page picks). Everything works on
// the menu copy of the settings; what a change pushes live it pushes only
// while neither `settings_quiet_apply` nor `settings_tool_mode` is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc_port/settings/file/settings_store.h"
#include "pc_port/vr/pcvr.h"

inline constexpr std::size_t kValueTextBytes = 128;

void f1menu_row_value_text(int tab, int index, char* buffer, std::size_t size);
std::string f1menu_row_value(int tab, int index);
// step -1 Left, +1 Right, 0 none; press is A.
enum class RowPress : bool { No = false, Yes = true };
void f1menu_row_change(int tab, int index, int step, RowPress press);

// The VR page's number rows: the entry nearest the current value (the
// earlier on a tie), then the one before it (left) or after it (right),
// stopping at the list's ends.
float f1menu_step_in_list(float current, const float* list, int count, bool left, bool right);

// The VR keys' defaults as the menu compares with them and Reset puts back.
void vr_page_default_settings(pcvr::VrSettings& block);

// Set around a change of Render Resolution or Quality by the row step: the
// change stays in the menu copy until the stick is let go.
bool f1menu_costly_step();
void f1menu_set_costly_step(bool on);

// The binding capture a row of the Keyboard or Gamepad page started.
struct BindingWait {
    bool waiting = false;
    int page = 0;
    int row = -1;
    bool second = false; // the second key
};
const BindingWait& f1menu_binding_wait();
void f1menu_binding_wait_end();
// Which player's pad bindings the Gamepad page shows (0 or 1).
void f1menu_set_gamepad_player(int player);

// The option rows of the game kind: Left, Right (forward) over each
// option's list or switch; the Hard rows do not move in a Hard run.
void f1menu_step_option_row(int option, bool left, bool forward);
// The field of a game switch option, or null for a list option or an
// unknown number.
const std::int32_t* f1menu_game_switch_field(const SettingsRecord& record, int option);
std::int32_t* f1menu_game_switch_field(SettingsRecord& record, int option);
