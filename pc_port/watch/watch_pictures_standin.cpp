// No VR controls are assigned yet, so no button picture is remembered and no
// draw is given a replacement.
#include "QSystem/Q2D/hooks/watch.h"

void bw_watch_replace_button_picture(const void*, const char*) {}

int bw_watch_picture_draw_hook(const void*, float, float, float, float, const void**, int32_t*, int32_t*) { return 0; }
