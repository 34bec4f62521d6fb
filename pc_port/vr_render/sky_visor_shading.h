// The fragment sources of the compositor's sky and visor programs (GLSL
// 330): the sky's gradient, clouds, sun and open horizon, and the helmet
// glass with its frame, collar, smudges, glints and fog.
#pragma once

const char* bw_render_sky_fragment();
const char* bw_render_visor_fragment();
