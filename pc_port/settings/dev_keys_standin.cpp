#include "Game/hooks/settings.h"

// The overlay poll does nothing until the overlays answer it.
void overlay_poll_hooks() {}
