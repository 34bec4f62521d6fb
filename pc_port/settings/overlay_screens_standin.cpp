// The controller assignment, captain choice and speedrun settings screens
// until they are built: opening one shows nothing, none is ever shown, and
// each answers "go on" at once with the choices already stored, so play
// reaches the file select and the stage select.
#include "Game/hooks/overlays.h"

void overlay_controllers_open() {}
bool overlay_controllers_is_open() { return false; }
int overlay_controllers_result() { return kOverlayGoOn; }

void overlay_captains_open() {}
bool overlay_captains_is_open() { return false; }
int overlay_captains_result() { return kOverlayGoOn; }

void overlay_speedrun_settings_open() {}
bool overlay_speedrun_is_open() { return false; }
int overlay_speedrun_result() { return kOverlayGoOn; }
