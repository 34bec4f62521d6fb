// Which controller is in each hand, the names of its face buttons, the
// control that plays each of the four control roles, and the controls layout
// record the cards and the watch draw their button art from. Every answer is
// worked out afresh from the runtime's render-model names and the VR
// settings, so a controller swapped mid-run is seen at the next question.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

// Per hand, from its render-model name. A hand without a name is a wand.
enum class ControllerFamily : int32_t { Touch = 0, TouchPlus = 1, Index = 2, ViveWand = 3, SteamFrame = 4 };

// One physical control: an empty name means the hand has none. `hand` is
// 'L' or 'R' where both hands carry a control of that name, else 0.
struct ControlName {
    std::string name;
    char hand = 0;
};

// The roles the texts speak of instead of buttons.
enum class ControlRole : int32_t { Start = 0, Switch = 1, Open = 2, Cards = 3 };

// Everything the controls art needs, filled fresh by each user.
struct ButtonControlNames {
    int32_t artKind[2] = {0, 0}; // 1 Index, 2 wand, 3 Steam Frame, 0 Touch
    ControlName secondary[2];    // left, right
    ControlName primary[2];      // left, right
    ControlName startControl;
    std::string startLabel;
    ControlName cardsControl;
    ControlName cardsOther;
    std::string menuPair;
};

// A name that is null or empty is a wand.
ControllerFamily bw_play_controller_family_of(const char* modelName);
ControllerFamily bw_play_controller_family(int hand);
const char* bw_play_controller_family_name(ControllerFamily family);
ControllerFamily bw_play_main_controller_family();
bool bw_play_has_thumbstick(int hand);
ControlName bw_play_primary_button(int hand);
ControlName bw_play_secondary_button(int hand);
std::string bw_play_control_short_text(const ControlName& control);
std::string bw_play_control_spoken_text(const ControlName& control);

// The hands as the texts name them: the main hand plays (the one hand in
// One-Handed play), the off hand is the other.
int bw_play_main_hand();
int bw_play_off_hand();
// 1 or 2 (the left or the right hand alone), else 0 for two-handed play.
int bw_play_one_handed();

// A role outside 0..3 names no control; `second` (may be null) is cleared
// first and gets the other hand's control where two do the cards role.
ControlName bw_play_control_name(int role, ControlName* second);
std::string bw_play_button_label(int role);
std::string bw_play_menu_pair_text();
ButtonControlNames bw_play_describe_controls();
uint32_t bw_play_controls_layout_hash(const ButtonControlNames& names);

// The glyph log, its captures and the cached switches back to their start (tests only).
void bw_play_glyph_reset_for_tests();
