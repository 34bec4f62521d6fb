// Every value a row can take, found by stepping the row through the menu
// copy and putting the copy back; the widget drawn for it (none, a list of
// choices, a slider, a switch, a button) and its knob; the option list a
// picker opens and the pick of one option; the laser's slider pull, the
// press on a row and on the quick bar; and the row step that the menu's
// focus input runs, with its change log and the Experience switch question.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The most steps a value list walks each way from the current value.
inline constexpr int kValueListReach = 64;

enum class RowWidget : int { None = 0, Choices = 1, Slider = 2, Switch = 3, Button = 4 };

// The value list of one row, keyed by (tab, row); (-1, -1) holds nothing.
struct ValueList {
    int tab = -1;
    int row = -1;
    std::vector<std::string> values;
};
const ValueList& f1menu_value_list();
void f1menu_row_value_list(int tab, int row);

// The widget a list of values draws as.
RowWidget f1menu_widget_of(const std::vector<std::string>& values);
RowWidget f1menu_row_widget_state(int tab, int row, int* knob, int* count);
RowWidget f1menu_row_widget(int tab, int row, int* knob, int* count);
void f1menu_widget_cache_clear();
int f1menu_widget_cache_size();

// The option list of a row with the index of its present value (-1 none).
const std::vector<std::string>& f1menu_row_options(int tab, int row, int* current);
void f1menu_row_pick(int tab, int row, int index);
void f1menu_laser_set_slider(int tab, int row, float fraction);
void f1menu_row_press(int tab, int row);
void f1menu_quick_bar_press(int position);
void f1menu_row_step(int tab, int row, int step);

// The Experience switch's question, while it waits for the player.
struct ExperienceAsk {
    bool open = false;
    int tab = -1;
    int row = -1;
    int step = 0;
    bool expanded = false; // the target: Expanded, else Classic
    int count = 0;
    std::string list;
    std::uint64_t deadlineMs = 0;
};
const ExperienceAsk& f1menu_experience_ask();
void f1menu_experience_ask_drop();
// Set by the row self-test around its steps: the Experience row then
// changes without asking.
void f1menu_set_row_test_running(bool on);
// The time of the last held-back costly VR step.
std::uint64_t f1menu_vr_change_ms();
