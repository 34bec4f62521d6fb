#include "Game/hooks/settings.h"

// The developer keys stay off and the record toggle and overlay poll do
// nothing until the settings screen and the overlays answer them.
bool settings_get_debugKeys() { return false; }
void settings_record_original_graphics(bool) {}
void overlay_poll_hooks() {}
