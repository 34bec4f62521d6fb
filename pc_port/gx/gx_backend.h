// The OpenGL objects and caches the back end keeps for the whole process. The
// back-end start-up fills them; the fixed-function restores read them.
#pragma once

#include <cstdint>

struct GXBackend {
    bool started = false; // the GL back end has started
    uint32_t main_vertex_array = 0;
    uint32_t stream_vertex_buffer = 0;
    // The scalable render target, bound again after foreign GL code.
    bool render_target_active = false;
    uint32_t render_target_framebuffer = 0;
    // The GL texture the draw last bound on each texture unit (0 = none).
    uint32_t bound_textures[8] = {};
    // The program choice's remembered key is valid.
    bool last_key_valid = false;
};

extern GXBackend g_gx_backend;
