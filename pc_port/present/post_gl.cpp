/*
 * Holds the GL steps that drawing passes have in common and keeps the translator's cached view of
 * GL in line with them. A caller opens with pc_gx_post_begin_foreign_gl, so that queued geometry
 * is drawn under the state it was meant for, then readies targets, programs and textures and draws
 * one triangle. Those steps leave their own framebuffer, program and vertex array bound;
 * pc_gx_post_rebind_batch and pc_gx_post_invalidate_translator_state give the translator its batch
 * arrays and a fresh start. The functions share the pc_gl entry points and the g_gx and
 * g_gx_backend records.
 */
#include "pc_port/present/post_gl.h"

#include <cstdio>
#include <string>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/present/post.h"
#include "pc_port/present/screen_map.h"

namespace {

// The test seam: the label whose framebuffers report themselves incomplete.
struct PostGlSeam {
    std::string broken_target;
};

PostGlSeam g_seam;

bool target_broken(const char* label) {
    return label && !g_seam.broken_target.empty() && g_seam.broken_target == label;
}

// Works on whichever unit is active and leaves it at texture 0. The null data pointer reserves
// storage without filling it, so a target must be drawn or cleared before it is read.
void specify(const PcGxPostTarget& t, const PcGxTextureFormat& f) {
    pc_gl.glBindTexture(GL_TEXTURE_2D, t.texture);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, f.internal, t.w, t.h, 0, f.format, f.type, nullptr);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f.filter);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f.filter);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace

bool pc_gx_post_fbo_entry_points() {
    return pc_gl.glGenFramebuffers && pc_gl.glBindFramebuffer && pc_gl.glFramebufferTexture2D &&
           pc_gl.glCheckFramebufferStatus && pc_gl.glBlitFramebuffer;
}

bool pc_gx_post_scene_depth_texture() {
    return g_gx_backend.render_target_depth_readable && g_gx_backend.render_target_depth != 0;
}

bool pc_gx_post_ensure_target(PcGxPostTarget& t, int32_t w, int32_t h, const PcGxTextureFormat& f, const char* label) {
    const bool broken = target_broken(label);
    // The format is not compared, so one target must keep to one format. This return leaves the
    // framebuffer binding alone, while the path below ends with t.framebuffer bound.
    if (t.texture && t.w == w && t.h == h && !broken) return t.complete;
    if (!t.texture) {
        pc_gl.glGenTextures(1, &t.texture);
        pc_gl.glGenFramebuffers(1, &t.framebuffer);
    }
    t.w = w;
    t.h = h;
    specify(t, f);
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, f.attachment, GL_TEXTURE_2D, t.texture, 0);
    // A depth-only framebuffer has no colour image, and the default draw buffer can make it
    // incomplete, so this comes before the status check.
    if (f.attachment == GL_DEPTH_ATTACHMENT && pc_gl.glDrawBuffers) {
        const GLenum none = GL_NONE;
        pc_gl.glDrawBuffers(1, &none);
    }
    t.complete = pc_gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && !broken;
    // An incomplete target is specified again on the next try.
    if (!t.complete) t.w = t.h = 0;
    return t.complete;
}

void pc_gx_post_use_program(uint32_t program) {
    pc_gl.glUseProgram(program);
    pc_gx_bump_uniform_gen();
}

void pc_gx_post_bind_unit(int unit, uint32_t texture) {
    if (!pc_gl.glActiveTexture) return;
    pc_gl.glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    pc_gl.glBindTexture(GL_TEXTURE_2D, texture);
    if (unit < 8) g_gx_backend.bound_textures[unit] = 0;
}

void pc_gx_post_rebind_batch() {
    if (pc_gl.glBindVertexArray) pc_gl.glBindVertexArray(g_gx_backend.main_vertex_array);
    if (pc_gl.glBindBuffer) pc_gl.glBindBuffer(GL_ARRAY_BUFFER, g_gx_backend.stream_vertex_buffer);
}

void pc_gx_post_draw_triangle(uint32_t empty_vertex_array) {
    // Core profile refuses a draw with no vertex array bound, even when the shader reads no
    // attributes.
    pc_gl.glBindVertexArray(empty_vertex_array);
    pc_gl.glDrawArrays(GL_TRIANGLES, 0, 3);
}

void pc_gx_post_invalidate_translator_state() {
    pc_gx_forget_texture_bindings();
    ++g_gx.state_gen;
    pc_gx_bump_uniform_gen();
    pc_gx_forget_bound_program();
    pc_gx_bump_mapping_generation();
    if (g_gx_imm.prim.open) GXEnd();
}

void pc_gx_post_begin_foreign_gl() {
    pc_gx_draw_pending();
    ++g_gx.gl_state_changes;
    pc_gx_bump_mapping_generation();
}

uint32_t pc_gx_post_link(const char* vs, const char* fs, const char* vs_label, const char* fs_label,
                         bool bind_attributes, char* log, int log_size, bool* compile_failed) {
    // Cleared first, so a compile failure returns an empty log; with log_size 0 the log pointer is
    // not touched.
    if (log_size > 0) log[0] = '\0';
    const uint32_t v = pc_gx_post_compile_shader(GL_VERTEX_SHADER, vs, vs_label);
    const uint32_t f = v ? pc_gx_post_compile_shader(GL_FRAGMENT_SHADER, fs, fs_label) : 0;
    if (compile_failed) *compile_failed = !v || !f;
    if (!v || !f) {
        if (v) pc_gl.glDeleteShader(v);
        return 0;
    }
    uint32_t program = pc_gl.glCreateProgram();
    pc_gl.glAttachShader(program, v);
    pc_gl.glAttachShader(program, f);
    // Attribute locations take effect only at the next link, so binding them later would change
    // nothing.
    if (bind_attributes) pc_gx_bind_attrib_locations(program);
    pc_gl.glLinkProgram(program);
    GLint ok = GL_FALSE;
    pc_gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLsizei n = 0;
        if (log_size > 0) pc_gl.glGetProgramInfoLog(program, log_size, &n, log);
        pc_gl.glDeleteProgram(program);
        program = 0;
    }
    pc_gl.glDeleteShader(v);
    pc_gl.glDeleteShader(f);
    return program;
}

void pc_gx_post_break_target(const char* label) { g_seam.broken_target = label ? label : ""; }
