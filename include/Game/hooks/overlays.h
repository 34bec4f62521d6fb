// The PC screens the story and two-player sections open before their own
// menus (pc_port/settings): the co-op controller assignment, the captain
// choice, the speedrun settings, and the Expedition Lost notice. Each opens, tells whether it is still
// shown, and then gives its result: -1 while open, 0 backed out, 1 go on
// (the choices made on it are stored by then).
#pragma once

// The screens' results.
constexpr int kOverlayStillOpen = -1;
constexpr int kOverlayBackedOut = 0;
constexpr int kOverlayGoOn = 1;

void overlay_controllers_open();
bool overlay_controllers_is_open();
int overlay_controllers_result();

void overlay_captains_open();
bool overlay_captains_is_open();
int overlay_captains_result();

// The first opening also marks the screen's introduction page as seen in the
// settings file.
void overlay_speedrun_settings_open();
bool overlay_speedrun_is_open();
int overlay_speedrun_result();

// The Expedition Lost notice a lost Permadeath run left pending: the pending
// request opens it (true once per request); it is shown until the player
// dismisses it.
bool overlay_expedition_lost_open_pending();
bool overlay_expedition_lost_is_open();
