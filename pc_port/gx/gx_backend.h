// The OpenGL objects, capabilities and settings the back end keeps for the
// whole process. The back-end start-up fills them; the draw, the batching and
// the fixed-function restores read them.
#pragma once

#include <cstdint>
#include <string>

struct GXBackend {
    bool started = false; // the GL back end has started
    // A required entry point is missing: nothing is drawn (said once).
    bool unusable = false;
    bool unusable_logged = false;
    uint32_t main_vertex_array = 0;
    uint32_t stream_vertex_buffer = 0;

    // Capabilities the texture side reads.
    bool anisotropy_supported = false;
    float max_anisotropy = 1.0f;

    // The scalable render target, bound again after foreign GL code.
    bool render_target_active = false;
    uint32_t render_target_framebuffer = 0;
    uint32_t render_target_color = 0;
    uint32_t render_target_depth = 0; // a texture when depth_readable, else a renderbuffer
    bool render_target_depth_readable = false;

    // The resident mesh arena, filled by the mesh cache; nothing empties it.
    uint32_t arena_vertex_array = 0;
    uint32_t arena_buffer = 0;
    uint32_t arena_write_offset = 0;
    bool arena_ready = false;

    // Settings read once at start-up.
    bool gpu_skinning = false;
    bool mesh_cache = true;
    bool tev_specialize = true;
    int tev_max_stages = 16;

    // The program-binary cache (gx_binary_cache.h, which keeps its folder and
    // the driver identity): on where the driver offers binary formats, and
    // what it did this run.
    bool binary_cache_enabled = false;
    uint32_t binary_cache_hits = 0;
    uint32_t binary_cache_stores = 0;

    // The ubershader: its program and the vertex shader every program links.
    uint32_t ubershader_program = 0;
    uint32_t ubershader_vertex_shader = 0;

    // The GL texture the draw last bound on each texture unit (0 = none).
    uint32_t bound_textures[8] = {};
    // The program choice's remembered key is valid.
    bool last_key_valid = false;
};

extern GXBackend g_gx_backend;

// After code outside the draw path bound textures of its own (a frame copy,
// a post pass, an overlay): the record of what each unit holds is forgotten,
// so that the next draw binds its textures again instead of sampling what
// that code left bound.
inline void pc_gx_forget_texture_bindings() {
    for (uint32_t& t : g_gx_backend.bound_textures) t = 0;
}

constexpr uint32_t kPcGxArenaBytes = 0x3000000; // 48 MiB

// Starts the back end once, with the context current. Later calls do nothing.
void pc_gx_gl_init();
// The same with other shader texts (tests make one fail).
void pc_gx_gl_init_with_texts(const std::string& vertex_text, const std::string& fragment_text);
// The ubershader's locations, kept from start-up.
struct UniformLocations;
const UniformLocations& pc_gx_ubershader_locations();

// Whether a draw may reach GL: the back end started and nothing it needs is
// missing. Says once why not, the first time a draw is skipped.
bool pc_gx_backend_usable();

// Back to program start (tests): forgets the back end without deleting
// anything, so a test process may start it again.
void pc_gx_reset_backend();
