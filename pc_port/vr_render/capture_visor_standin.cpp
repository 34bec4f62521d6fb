// The renderer takes no pictures and draws no visor yet: the script's
// capture and visor requests are kept, the last of each, for whoever asks.
#include <string>

#include "pc_port/vr/hooks/vr_render.h"

namespace {
struct Requests {
    std::string capture;
    float visorFog = 0.0f;
};
Requests g_requests;
} // namespace

void bw_render_request_capture(const char* name) { g_requests.capture = name ? name : ""; }
void bw_render_fog_visor(float amount) { g_requests.visorFog = amount; }
