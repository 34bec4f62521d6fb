#include "Game/hooks/settings.h"

// The record toggle and the overlay poll do nothing until the graphics
// appliers and the overlays answer them.
void settings_record_original_graphics(bool) {}
void overlay_poll_hooks() {}
