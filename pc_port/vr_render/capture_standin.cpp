// No frame capture is written yet: a request is dropped.
#include "Game/hooks/vr_render.h"

void bw_render_request_capture(const char*) {}
