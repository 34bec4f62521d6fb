// The rows that do something instead of holding a value: the Data tab, the
// A-only VR rows, the Sound cycle, the Use My Microphone question, the
// Render Resolution limit and the picks on the sub-pages. They run inside
// `f1menu_row_change`; their own state lives here.
#pragma once

#include <cstdint>
#include <string>

// The project's feedback page, which Report a Bug fills in.
inline constexpr const char* kFeedbackPageAddress = "https://brimwater.example.org/feedback";
inline constexpr std::uint64_t kBackToShipWindowMs = 3000;
inline constexpr std::uint64_t kLibraryResultMs = 5000;

// A VR row's action or question; false when the id is a plain setting.
bool f1menu_vr_action(int id, int step, bool press);
// The value text of a VR action row, an Audio row or a row that only shows
// a state; empty for other ids.
std::string f1menu_vr_action_text(int id);
// After a Render Resolution step: a step up past what this headset uses
// puts `old` back.
void f1menu_render_resolution_limit(float old, bool up);

void f1menu_data_action(int id);
const char* f1menu_data_action_text(int id);

// The Resolution page's pick: the size into the menu copy, pushed live with
// the keep prompt unless quiet or in the tool.
void f1menu_pick_resolution(int row);
// The keep prompt of a display change starts.
void f1menu_start_keep_prompt(std::uint64_t nowMs);
struct KeepPrompt {
    bool active = false;
    std::uint64_t startMs = 0;
};
const KeepPrompt& f1menu_keep_prompt();
void f1menu_pick_hd_model(int row);
int f1menu_hd_model_install_row();

// The Sound row's state: 0 All On, 1 Music Off, 2 All Off, 3 Sound Effects Off.
int f1menu_sound_mode();
const char* f1menu_sound_mode_name(int mode);

// The action rows' own state; forgotten by tests.
void f1menu_actions_reset();
// The setup Report a Bug names: the monitor, or the headset's controllers.
std::string f1menu_bug_report_setup();
// The address Report a Bug opens, for this setup.
std::string f1menu_bug_report_address(const std::string& setup);
// The address the save folder opens as: "file://" and the folder,
// percent-encoded but for its '/'.
std::string f1menu_folder_address(const std::string& folder);
