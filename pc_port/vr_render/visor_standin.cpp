// The renderer draws no helmet visor yet: the script's fog request is kept,
// the last one, for whoever asks.
#include "pc_port/vr/hooks/vr_render.h"

namespace {
float g_visorFog = 0.0f;
} // namespace

void bw_render_fog_visor(float amount) { g_visorFog = amount; }
