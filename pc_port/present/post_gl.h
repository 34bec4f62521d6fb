// GL steps the post passes, the shadow step and the overlays share: their
// own textures and framebuffers, program switches that keep the translator's
// caches honest, and handing GL back to the translator afterwards.
#pragma once

#include <SDL_opengl.h>

#include <cstdint>

// A texture target: the texture is made once and re-specified whenever the
// size changes; the framebuffer is checked each time it is (re)made.
struct PcGxPostTarget {
    uint32_t texture = 0;
    uint32_t framebuffer = 0;
    int32_t w = 0, h = 0;
    bool complete = false;
};

struct PcGxTextureFormat {
    GLint internal;
    GLenum format;
    GLenum type;
    GLint filter;
    GLenum attachment;
};
constexpr PcGxTextureFormat kPcGxRgba8Linear{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, GL_COLOR_ATTACHMENT0};

// Makes or resizes the target; true when its framebuffer is complete. The
// label names the target for the test seam below.
bool pc_gx_post_ensure_target(PcGxPostTarget& t, int32_t w, int32_t h, const PcGxTextureFormat& f, const char* label);
// Test seam: every framebuffer made under `label` ("output", "occlusion",
// "bloom", "depth of field", "shadow map", "shadow mask", "kept sides", "player shadow map")
// reports itself incomplete, as a driver refusing the attachment would. Null
// clears it.
void pc_gx_post_break_target(const char* label);

// Framebuffer objects exist (generate, bind, attach, check, blit).
bool pc_gx_post_fbo_entry_points();
// The scene target's depth is a texture the passes can sample.
bool pc_gx_post_scene_depth_texture();

// glUseProgram and one step of the program-binding generation (never 0).
void pc_gx_post_use_program(uint32_t program);
// Binds a texture on a unit (skipped without glActiveTexture).
void pc_gx_post_bind_unit(int unit, uint32_t texture);
// The translator's batch vertex array and its stream buffer again.
void pc_gx_post_rebind_batch();
// One full-screen triangle from the empty vertex array.
void pc_gx_post_draw_triangle(uint32_t empty_vertex_array);
// The translator's cached GL state is stale: bound textures forgotten, the
// state, uniform and mapping generations moved on, the next draw binds its
// program again, an open immediate primitive ended.
void pc_gx_post_invalidate_translator_state();
// Draws pending immediate vertices and the open batch, counts one state change
// and moves the mapping generation on: the opening of every operation here
// that changes GL state behind the translator.
void pc_gx_post_begin_foreign_gl();

// Compiles and links a vertex and a fragment source (attribute locations bound
// first when asked); 0 on failure, with the link log in `log` (up to `log_size`
// bytes) for the caller's own message; `compile_failed` tells the two failures
// apart. Shaders are deleted in every case.
uint32_t pc_gx_post_link(const char* vs, const char* fs, const char* vs_label, const char* fs_label,
                         bool bind_attributes, char* log, int log_size, bool* compile_failed = nullptr);
