#include "Game/hooks/settings.h"

// The throw and pluck settings and the carry pop-ups' order answer their defaults until the settings
// store is read.
int settings_get_quickGrab() { return 0; }
float settings_factor_throwSpeedPct() { return 1.0f; }
int settings_get_mouseWheelAction() { return 0; }
int settings_get_throwCancelB() { return 0; }
int settings_get_holdToPluck() { return 0; }
int settings_get_carryCounterOrder() { return 0; }
